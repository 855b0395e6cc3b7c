// The battle server of the battle screen's tests: a SocketIoRig the battle channel reaches, and
// the shapes of what the server sends.
#pragma once

#include "support/socket_io_rig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace battle_rig {

// Starts `rig` for a test on the manual clock: pings that outlast the clock's jumps (the rig pings
// in real time) and VELORA_BATTLE_PORT pointed at it.
bool start(SocketIoRig &rig, QString *error);

// A player as the server names one, with 3 wins and 21 points.
QJsonObject player(int id, const QString &name, const QString &city = QStringLiteral("Казань"));

// "Утверждение номер <id>" with its explanation; no picture when `image` is empty.
QJsonObject statement(int id, const QJsonArray &correct = {0}, const QString &image = {});

// The "quiz" event: a `duration`-second battle of `issues` between players 17 and 42.
QJsonObject quiz(int duration, const QJsonArray &issues);

// The first argument of each "answer" the client sent, in order.
QList<QJsonObject> answers(const SocketIoRig &rig);

} // namespace battle_rig
