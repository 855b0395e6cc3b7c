// The battle page's energy as the service's answer gives it.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

struct BattleEnergy
{
    qint64 energy = 0;
    std::optional<QString> energyIsOut; // none when absent or null
    QString explain;                    // "<p>Нет содержимого</p>" when absent

    // A key of another type throws FormatException.
    static BattleEnergy fromJson(const QJsonObject &json);
};
