// The outcome of a live battle as the battle channel's "result" brings it.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

struct QuizBattleResult
{
    QString description;
    qint64 winner = 0;                     // user id; 0 is a draw
    QMap<qint64, QList<qint64>> answers;   // user id → outcome per statement (1 correct)

    // Throws FormatException: "status" not a string, "description" not a string, "winner" or
    // "loser" not an integer, "answers" not an object, a key not an integer, a value not a list
    // of integers.
    static QuizBattleResult fromJSON(const QJsonObject &json);
};
