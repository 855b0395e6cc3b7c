/*
 * Runs one WebSocket at a time through two handshakes, the transport's open packet and then the
 * join of the default namespace, and hands incoming events to the registered handlers. Text enters
 * at onText(), which deals with the transport's packets and passes the rest to onSocketPacket(),
 * and that ends in dispatch(). Losses of the transport meet in onTransportLost(), which reports
 * them and may arm the retry timer that calls open() again. Handlers may call back into the client
 * or delete it, so state is settled before dispatch() and checked again after it.
 */
#include "toolkit/socket_io/socket_io_client.h"

#include "toolkit/network_access.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <QtDebug>
#include <algorithm>
#include <cmath>

namespace {

// A hostile server must not make us buffer without limit (a frame's length arrives before its
// body, so a larger one is refused before it is read).
constexpr quint64 kMaxIncomingBytes = 1024 * 1024;
// The liveness window from the open packet, kept where a timer can run it.
constexpr qint64 kMinPingWindow = 1000;
constexpr qint64 kMaxPingWindow = 10 * 60 * 1000;

// Events the client raises itself; a server sending one of these names is ignored.
bool isReservedEvent(const QString &event)
{
    return event == QLatin1String("connect") || event == QLatin1String("disconnect")
           || event == QLatin1String("connect_error");
}

} // namespace

namespace socketio {

qint64 pingWindow(const QJsonValue &interval, const QJsonValue &timeout)
{
    // Each part is clamped before the addition, so huge values from the server cannot overflow the
    // sum. Two missing values give 25000 + 20000 = 45000, and two zeros give the minimum of 1000.
    const qint64 i = std::clamp<qint64>(interval.toInteger(25000), 0, kMaxPingWindow);
    const qint64 t = std::clamp<qint64>(timeout.toInteger(20000), 0, kMaxPingWindow);
    return std::clamp<qint64>(i + t, kMinPingWindow, kMaxPingWindow);
}

int reconnectDelay(int attempt, double random, int base, int max, double factor)
{
    // The work is done in double and capped before the conversion to int, as 1000 doubled 30 times
    // would not fit. With the default arguments, attempt 2 and random 0.25 give 4000 * 0.75 =
    // 3000, while attempt 3 ranges from 4000 up to the cap of 5000.
    const double grown = double(base) * std::pow(2.0, std::clamp(attempt, 0, 30));
    const double moved = grown * (1.0 + factor * (2.0 * std::clamp(random, 0.0, 1.0) - 1.0));
    return int(std::min<double>(moved, max));
}

} // namespace socketio

SocketIoClient::SocketIoClient(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_random(m_options.randomSeed)
{
    m_openTimer = TimerSource::singleShot(m_options.timeout, this);
    m_pingTimer = TimerSource::singleShot(m_pingWindow, this);
    m_retryTimer = TimerSource::singleShot(0, this);
    QObject::connect(m_openTimer, &SourceTimer::timeout, this, [this] { onTransportLost(QStringLiteral("timeout")); });
    QObject::connect(m_pingTimer, &SourceTimer::timeout, this, [this] { onTransportLost(QStringLiteral("ping timeout")); });
    QObject::connect(m_retryTimer, &SourceTimer::timeout, this, [this] {
        if (m_wanted && !m_socket)
            open();
    });
}

SocketIoClient::~SocketIoClient()
{
    // Aborting can emit synchronously, so the handlers and the socket's connections go first and
    // nothing calls into a half-destroyed client.
    m_handlers.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QString SocketIoClient::address() const
{
    QString host = m_options.host;
    // A bare IPv6 address needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString path = m_options.path;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QStringLiteral("wss://%1:%2%3?EIO=4&transport=websocket").arg(host).arg(m_options.port).arg(path);
}

void SocketIoClient::connect()
{
    // A pending retry also counts as connecting, so calling this again does not shorten the wait.
    // With reconnection off, a lost transport leaves m_wanted set but no socket and no timer, and
    // the call then opens a new one.
    if (m_wanted && (m_socket || m_retryTimer->isActive()))
        return;
    m_wanted = true;
    m_attempts = 0;
    m_retryTimer->stop();
    if (!m_socket)
        open();
}

bool SocketIoClient::isConnecting() const { return m_socket && !m_joined; }

bool SocketIoClient::reconnectPending() const { return m_retryTimer->isActive(); }

void SocketIoClient::on(const QString &event, Handler handler) { m_handlers.append({event, std::move(handler)}); }

void SocketIoClient::emitEvent(const QString &event, const QJsonValue &argument)
{
    // The name and argument form one JSON array, such as 42["chat",5]. An Undefined argument is
    // left out because appending it would send null.
    QJsonArray frame{event};
    if (!argument.isUndefined())
        frame.append(argument);
    const QString packet = QStringLiteral("42") + QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    if (m_joined)
        sendText(packet);
    else
        m_queue.append(packet);
}

void SocketIoClient::disconnect()
{
    m_wanted = false;
    m_handlers.clear();
    // Tells a dispatch() further up the call stack to stop, since it runs from its own copy of the
    // handlers and would not notice that the list was cleared.
    ++m_handlerGeneration;
    m_queue.clear();
    m_retryTimer->stop();
    // The leave packet has to be sent while the socket is still there. As the handlers are already
    // gone, no "disconnect" event follows.
    if (m_socket && m_joined)
        sendText(QStringLiteral("41"));
    m_joined = false;
    closeTransport(true);
}

void SocketIoClient::open()
{
    network::ensureTlsTrust();
    m_opened = false;
    m_joined = false;
    m_retry = true;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    // Each connection remembers its own socket, so a late signal from a replaced transport is told
    // apart from the current one and ignored.
    QWebSocket *socket = m_socket;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            onText(text);
    });
    // A failure can raise both error and disconnected. The first to arrive clears m_socket in
    // closeTransport(), so the second no longer matches and the loss is reported once.
    const auto lost = [this, socket] {
        if (socket == m_socket)
            onTransportLost(socket->errorString());
    };
    QObject::connect(socket, &QWebSocket::disconnected, this, lost);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, lost);
    m_openTimer->start(m_options.timeout);
    socket->open(QUrl(address()));
}

void SocketIoClient::closeTransport(bool graceful)
{
    m_openTimer->stop();
    m_pingTimer->stop();
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this); // closing emits synchronously: no way back into this object
    if (graceful)
        socket->close();
    else
        socket->abort();
    // Deletion is deferred because this may be running inside one of the socket's own signals.
    socket->deleteLater();
}

void SocketIoClient::onTransportLost(const QString &reason)
{
    // Both flags are copied before the handlers run, because a handler that calls connect() resets
    // them through open().
    const bool wasJoined = m_joined;
    const bool retry = m_retry;
    m_joined = false;
    closeTransport();
    QPointer<SocketIoClient> self(this);
    dispatch(wasJoined ? QStringLiteral("disconnect") : QStringLiteral("connect_error"),
             wasJoined ? QJsonValue(QJsonValue::Undefined) : QJsonValue(reason));
    if (self && retry)
        scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    // A handler may have called disconnect(), which clears m_wanted, or connect(), which has
    // already made a new socket. Neither case may get a retry on top.
    if (!m_wanted || !m_options.reconnection || m_socket)
        return;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int delay = socketio::reconnectDelay(m_attempts, unit(m_random), m_options.reconnectionDelay,
                                               m_options.reconnectionDelayMax, m_options.randomizationFactor);
    ++m_attempts;
    m_retryTimer->start(delay);
}

void SocketIoClient::sendText(const QString &text)
{
    if (m_socket)
        m_socket->sendTextMessage(text);
}

void SocketIoClient::onText(const QString &text)
{
    if (text.isEmpty())
        return;
    const QChar type = text.at(0);
    if (type == QLatin1Char('0')) { // open
        const QJsonObject open = QJsonDocument::fromJson(text.mid(1).toUtf8()).object();
        m_pingWindow = int(socketio::pingWindow(open.value(QStringLiteral("pingInterval")),
                                                open.value(QStringLiteral("pingTimeout"))));
        m_opened = true;
        // The join gets a full time-out of its own, so an attempt may take up to twice
        // m_options.timeout.
        m_openTimer->start(m_options.timeout); // now for the namespace's answer
        m_pingTimer->start(m_pingWindow);
        sendText(QStringLiteral("40"));
    } else if (type == QLatin1Char('2')) { // ping
        sendText(QStringLiteral("3"));
        // Each ping restarts the window. If it runs out, the transport is treated as lost even
        // though the socket reported no error.
        m_pingTimer->start(m_pingWindow);
    } else if (type == QLatin1Char('1')) { // the server closes the transport
        onTransportLost(QStringLiteral("transport close"));
    } else if (type == QLatin1Char('4') && m_opened) {
        onSocketPacket(text.mid(1));
    }
}

// Peels the packet from the left: type, optional namespace up to a comma, optional id digits,
// JSON. For 2/,7["chat",1] the type is 2, the namespace "/" and the digits "7", which leaves
// ["chat",1].
void SocketIoClient::onSocketPacket(const QString &packet)
{
    if (packet.isEmpty())
        return;
    const QChar type = packet.at(0);
    QString rest = packet.mid(1);
    if (rest.startsWith(QLatin1Char('/'))) {
        const int comma = rest.indexOf(QLatin1Char(','));
        const QString nsp = comma < 0 ? rest : rest.left(comma);
        if (nsp != QLatin1String("/"))
            return; // another namespace
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
    }
    int digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    rest = rest.mid(digits); // an acknowledgement id: we never acknowledge

    if (type == QLatin1Char('0')) { // namespace joined
        if (m_joined)
            return;
        m_openTimer->stop();
        m_joined = true;
        // The back-off restarts only after a join, so a server that opens transports but does not
        // let the client in is still retried at growing intervals.
        m_attempts = 0;
        QPointer<SocketIoClient> self(this);
        dispatch(QStringLiteral("connect"), QJsonValue(QJsonValue::Undefined));
        // m_joined is already set during the "connect" handlers, so what they emit goes out ahead
        // of the queue. If one of them disconnects or deletes the client, nothing is flushed.
        if (self && m_joined)
            flushQueue();
    } else if (type == QLatin1Char('1')) { // the server left us: no reconnection
        // Cleared before the handlers run, so a "disconnect" handler that calls connect() starts
        // afresh. Handlers and queue are kept, and queued packets go out after a later join.
        m_wanted = false;
        m_retry = false;
        const bool wasJoined = m_joined;
        m_joined = false;
        closeTransport(true);
        if (wasJoined)
            dispatch(QStringLiteral("disconnect"), QJsonValue(QJsonValue::Undefined));
    } else if (type == QLatin1Char('4')) { // the namespace refused us: the attempt ends
        m_wanted = false;
        m_retry = false;
        m_joined = false;
        closeTransport(true);
        const QJsonValue message = QJsonDocument::fromJson(rest.toUtf8()).object().value(QStringLiteral("message"));
        dispatch(QStringLiteral("connect_error"), message.isString() ? message : QJsonValue(QStringLiteral("refused")));
    } else if (type == QLatin1Char('2') && m_joined) {
        const QJsonDocument doc = QJsonDocument::fromJson(rest.toUtf8());
        const QJsonArray frame = doc.array();
        // Anything but an array that starts with an event name is dropped silently. Arguments
        // after the first are not passed on.
        if (!doc.isArray() || frame.isEmpty() || !frame.at(0).isString() || isReservedEvent(frame.at(0).toString()))
            return;
        dispatch(frame.at(0).toString(), frame.size() > 1 ? frame.at(1) : QJsonValue(QJsonValue::Undefined));
    }
}

void SocketIoClient::dispatch(const QString &event, const QJsonValue &argument)
{
    // The matches are copied because a handler may change m_handlers through on() or disconnect().
    // A handler added during the run first sees the next event.
    QList<Handler> matching;
    for (const auto &[name, handler] : std::as_const(m_handlers))
        if (name == event)
            matching.append(handler);
    QPointer<SocketIoClient> self(this);
    const int generation = m_handlerGeneration;
    for (const Handler &handler : std::as_const(matching)) {
        handler(argument);
        // self is tested first, since the generation cannot be read once the client has been
        // deleted.
        if (!self || generation != m_handlerGeneration)
            return;
    }
}

void SocketIoClient::flushQueue()
{
    const QStringList queued = std::exchange(m_queue, {});
    for (const QString &packet : queued)
        sendText(packet);
}
