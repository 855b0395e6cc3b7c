/*
 * Reads the energy answer with a fallback for each key, so an empty object gives 0, no energyIsOut
 * and the placeholder paragraph.
 */
#include "src/quiz_battle/classes/battle_energy.h"

#include "src/classes/json_kit.h"

BattleEnergy BattleEnergy::fromJson(const QJsonObject &json)
{
    BattleEnergy e;
    e.energy = jsonkit::intOr(json, QStringLiteral("energy"), 0);
    e.energyIsOut = jsonkit::optString(json, QStringLiteral("energy_is_out"));
    e.explain = jsonkit::stringOr(json, QStringLiteral("explain"), QStringLiteral("<p>Нет содержимого</p>"));
    return e;
}
