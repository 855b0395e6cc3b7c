// One finished quiz battle, as the home page and the battle history show it.
#pragma once

#include "src/profile/classes/profile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct QuizBattleResultDB
{
    Profile winner;
    Profile loser;
    qint64 winnerPoints = 0;
    qint64 loserPoints = 0;
    QDateTime createdAt; // UTC

    static QuizBattleResultDB fromJSON(const QJsonObject &json);
    // The battle's age: "3 дня назад", "1 час назад", "0 минут назад".
    QString fromNow() const;
};
