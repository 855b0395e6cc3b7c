// The battle leader tables: one table with its ranked rows of users or schools.
#pragma once

#include "src/classes/school_records.h"
#include "src/profile/classes/profile.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct QuizBattleLeaderRow
{
    qint64 wins = 0;
    qint64 points = 0;
    std::optional<qint64> usersCount;
    std::optional<Profile> user;
    std::optional<DrivingSchool> school;

    static QuizBattleLeaderRow fromJson(const QJsonObject &json);
};

struct QuizBattleLeadersData
{
    QString title;
    QString date;
    bool compact = false;
    QList<QuizBattleLeaderRow> leaders;

    // "total" must be an integer (not kept).
    static QuizBattleLeadersData fromJson(const QJsonObject &json);
};
