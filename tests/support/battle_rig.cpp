/*
 * Starts the battle server and points the program at it, builds the JSON that tests send through
 * it, and picks the client's answers out of the events it recorded.
 */
#include "support/battle_rig.h"

namespace battle_rig {

bool start(SocketIoRig &rig, QString *error)
{
    SocketIoRig::Setup setup;
    setup.pingTimeout = 300000;
    if (!rig.start(setup, error))
        return false;
    // The port is known only after a successful start; on failure the variable is left as it was.
    qputenv("VELORA_BATTLE_PORT", QByteArray::number(rig.port()));
    return true;
}

QJsonObject player(int id, const QString &name, const QString &city)
{
    return {{"id", id}, {"name", name}, {"image", ""}, {"city", city}, {"quiz_battle_wins", 3}, {"quiz_battle_points", 21}};
}

QJsonObject statement(int id, const QJsonArray &correct, const QString &image)
{
    // Without an image the list is empty; it does not hold an empty string.
    return {{"id", id}, {"title", QStringLiteral("Утверждение номер %1").arg(id)}, {"comment", "<p>Пояснение</p>"},
            {"correct_answers", correct}, {"images", image.isEmpty() ? QJsonArray{} : QJsonArray{image}},
            {"answered", QJsonArray{}}, {"sets", QJsonArray{}}};
}

QJsonObject quiz(int duration, const QJsonArray &issues)
{
    // One value is a number and the other a string, so the client meets both forms.
    return {{"duration", duration}, {"battles", QJsonObject{{"17", 3}, {"42", "5"}}}, {"issues", issues}};
}

QList<QJsonObject> answers(const SocketIoRig &rig)
{
    QList<QJsonObject> out;
    // An answer whose first argument is no object still adds an empty one, so the count stays
    // right.
    for (const QJsonObject &e : rig.events())
        if (e.value(QStringLiteral("event")).toString() == QLatin1String("answer"))
            out << e.value(QStringLiteral("args")).toArray().at(0).toObject();
    return out;
}

} // namespace battle_rig
