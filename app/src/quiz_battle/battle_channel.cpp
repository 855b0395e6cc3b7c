/*
 * Connects one battle screen to the service and turns event payloads into typed values. The
 * channel owns a socket client: the constructor only configures it, open() registers the handlers
 * and connects, sendToken() and send() emit, and close() or the destructor disconnects. The
 * readers in the namespace are free functions for the handlers to call; they throw FormatException
 * on a payload of the wrong shape.
 */
#include "src/quiz_battle/battle_channel.h"

#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "toolkit/key_value_store.h"
#include "src/classes/app_settings.h"
#include "toolkit/socket_io/socket_io_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>

namespace battle {

QMap<qint64, qint64> readIntMap(const QJsonValue &value, const QString &key)
{
    if (!value.isObject())
        throw FormatException(key, QStringLiteral("expected an object"));
    const QJsonObject object = value.toObject();
    QMap<qint64, qint64> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The path names the exact entry in the error, for example "battles.17".
        const QString at = key + QLatin1Char('.') + it.key();
        const std::optional<qint64> id = jsonkit::parseInt(it.key());
        if (!id)
            throw FormatException(at, QStringLiteral("expected an integer key"));
        const std::optional<qint64> number = jsonkit::parseInt(jsonkit::valueText(it.value()));
        if (!number)
            throw FormatException(at, QStringLiteral("expected an integer"));
        // The map is local, so a throw halfway leaves the caller's map as it was. Two keys that
        // parse to the same integer share one entry, and the later one wins.
        out.insert(*id, *number);
    }
    return out;
}

void readQuiz(const QJsonValue &payload, const QuizTarget &into)
{
    if (!payload.isObject())
        throw FormatException(QStringLiteral("quiz"), QStringLiteral("expected an object"));
    // The duration is clamped, so 0 becomes 1 and 5000 becomes 3600. A missing "battles" reads as
    // undefined, which readIntMap() refuses.
    const QJsonObject json = payload.toObject();
    *into.duration = std::clamp<qint64>(jsonkit::requireInt(json, QStringLiteral("duration")), kMinDuration, kMaxDuration);
    *into.battles = readIntMap(json.value(QStringLiteral("battles")), QStringLiteral("battles"));
    // Unlike "battles", "issues" may be absent; the list is then cleared so that the statements of
    // an earlier quiz don't stay.
    if (!jsonkit::has(json, QStringLiteral("issues"))) {
        into.issues->clear();
        return;
    }
    *into.issues = jsonkit::recordList<ExamIssue>(jsonkit::requireArray(json, QStringLiteral("issues")),
                                                  QStringLiteral("issues"));
}

Profile readProfile(const QJsonValue &payload)
{
    // toObject() would quietly turn any other value into an empty object, so the type is checked
    // first.
    if (!payload.isObject())
        throw FormatException(QStringLiteral("profile"), QStringLiteral("expected an object"));
    return Profile::fromJson(payload.toObject());
}

} // namespace battle

QString BattleChannel::host() { return QUrl(settings::serviceBase()).host(); }

BattleChannel::BattleChannel(QObject *parent) : QObject(parent)
{
    SocketIoClient::Options options;
    options.host = host();
    options.port = settings::battlePort();
    options.path = QStringLiteral("/socket.io");
    m_socket = new SocketIoClient(options, this);
}

// The socket is a child of this object and is deleted only after this body, so the pointer is
// still valid here.
BattleChannel::~BattleChannel() { m_socket->disconnect(); }

void BattleChannel::open(const Handlers &h)
{
    // The table points into h and is used only during this call.
    const std::pair<const char *, const Handler *> order[] = {
        {"connect", &h.connect}, {"disconnect", &h.disconnect}, {"user", &h.user},
        {"enemy", &h.enemy}, {"enemy_disconnected", &h.enemyDisconnected}, {"enemy_ready", &h.enemyReady},
        {"quiz", &h.quiz}, {"start", &h.start}, {"result", &h.result}, {"progress", &h.progress},
        {"connect_error", &h.connectError},
    };
    // An empty std::function is skipped, since calling one would throw. Registering comes before
    // connect() so that no early event finds its handler missing.
    for (const auto &[event, handler] : order)
        if (*handler)
            m_socket->on(QString::fromLatin1(event), *handler);
    m_socket->connect();
}

void BattleChannel::sendToken()
{
    // Read from the store at each call, so a token that changed since the last connection is
    // picked up. A stored value that isn't a string counts as none.
    const QJsonValue token = KeyValueStore::get(store_keys::defaultStore).read(store_keys::token);
    if (token.isString())
        m_socket->emitEvent(QStringLiteral("token"), token);
    else
        m_socket->emitEvent(QStringLiteral("token"));
}

void BattleChannel::send(const QString &event, const QJsonValue &argument) { m_socket->emitEvent(event, argument); }

void BattleChannel::close() { m_socket->disconnect(); }
