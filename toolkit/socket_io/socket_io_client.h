// A socket.io (protocol 5, Engine.IO 4) client over a WebSocket, with reconnection and a send queue.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

class QWebSocket;
class SourceTimer;

namespace socketio {

// The wait before reconnection attempt `attempt` (0 for the first): `base` doubled per attempt,
// moved by up to `factor` of itself either way by `random` (in [0, 1): 0 is the lowest, 0.5
// none), capped at `max`.
int reconnectDelay(int attempt, double random, int base = 1000, int max = 5000, double factor = 0.5);

// The liveness window of an open packet's "pingInterval" and "pingTimeout" (ms): their sum,
// with missing values at their defaults and the result kept between 1 s and 10 min.
qint64 pingWindow(const QJsonValue &interval, const QJsonValue &timeout);

} // namespace socketio

class SocketIoClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString host;                 // without port
        quint16 port = 0;
        QString path = QStringLiteral("/socket.io");
        bool reconnection = true;
        int reconnectionDelay = 1000;
        int reconnectionDelayMax = 5000;
        double randomizationFactor = 0.5;
        int timeout = 20000;          // per attempt, to get the open packet, then the join
        quint32 randomSeed = std::random_device{}();
    };
    // The argument of an event; Undefined when it came without one.
    using Handler = std::function<void(const QJsonValue &argument)>;

    explicit SocketIoClient(Options options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // "wss://host:port/socket.io/?EIO=4&transport=websocket"
    QString address() const;

    // Starts connecting (and reconnecting after drops) until disconnect(). Nothing when already
    // connected or connecting.
    void connect();
    // Handlers of one event run in the order they were added. Besides the server's events:
    // "connect" (the namespace is joined), "disconnect" (it was left, for any reason) and
    // "connect_error" (an attempt failed before the join, or the namespace refused it; the
    // argument is the reason's text). Only the client raises these three.
    void on(const QString &event, Handler handler);
    // Sends an event with at most one argument (none when Undefined); while down it is queued
    // and sent, in order, after the next "connect" handlers have run.
    void emitEvent(const QString &event, const QJsonValue &argument = QJsonValue(QJsonValue::Undefined));
    // Leaves the namespace and closes the transport; drops every handler, the queue and any
    // pending reconnection. connect() may start again.
    void disconnect();

    bool isConnected() const { return m_joined; }
    // connect() holds: the client is connected or will try again (false after a refusal, the
    // server leaving us, or disconnect()).
    bool isActive() const { return m_wanted; }
    // A transport is open or being opened (the namespace may not be joined yet).
    bool isConnecting() const;
    bool reconnectPending() const;
    int queuedCount() const { return int(m_queue.size()); }

private:
    void open();
    void closeTransport(bool graceful = false);
    void onTransportLost(const QString &reason);
    void scheduleReconnect();
    void onText(const QString &text);
    void onSocketPacket(const QString &packet);
    void sendText(const QString &text);
    void dispatch(const QString &event, const QJsonValue &argument);
    void flushQueue();

    Options m_options;
    std::mt19937 m_random;
    QWebSocket *m_socket = nullptr;
    SourceTimer *m_openTimer = nullptr;   // waiting for the open packet, then the join
    SourceTimer *m_pingTimer = nullptr;   // no ping for interval + time-out
    SourceTimer *m_retryTimer = nullptr;
    bool m_wanted = false;   // connect() called and no disconnect() since
    bool m_opened = false;   // Engine.IO open packet received on this transport
    bool m_joined = false;   // namespace connected
    bool m_retry = true;     // this transport's loss may be followed by a reconnect
    int m_attempts = 0;
    int m_handlerGeneration = 0; // a disconnect() inside a handler stops the others
    int m_pingWindow = 45000;
    QList<QPair<QString, Handler>> m_handlers;
    QStringList m_queue;     // encoded "42[...]" packets
};
