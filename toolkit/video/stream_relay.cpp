/*
 * Serves registered streams on a loopback HTTP port and copies the origin's answers to the
 * requester. publish() starts the server on first use and files the origin under a random token;
 * serve() makes a RelayConnection for each accepted socket, which looks the token up and sends the
 * upstream request. pump() moves the body and is driven from both ends, by bytes arriving from the
 * origin and bytes leaving for the client. Connections read m_entries only when their request head
 * is complete, so withdrawing an entry blocks new requests but does not cut off a running copy.
 */
#include "toolkit/video/stream_relay.h"

#include "toolkit/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtDebug>

namespace {
constexpr qint64 maxRequestHead = 16 * 1024;
constexpr qint64 chunk = 64 * 1024;
// Used on both sides: as the reply's read buffer and as the mark for unsent socket bytes. A write
// may pass it by up to one chunk, since 511 KiB queued still lets 64 KiB more in.
constexpr qint64 socketBacklog = 512 * 1024;
} // namespace

// One request of the media backend: read its head, fetch the origin, copy the answer back.
class RelayConnection : public QObject
{
public:
    RelayConnection(StreamRelay *relay, QTcpSocket *socket)
        : QObject(relay), m_relay(relay), m_socket(socket)
    {
        // The server owns the socket until here; now it is deleted together with this connection.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &RelayConnection::readHead);
        connect(socket, &QTcpSocket::bytesWritten, this, &RelayConnection::pump);
        connect(socket, &QTcpSocket::disconnected, this, &RelayConnection::close);
    }

private:
    void readHead()
    {
        // One request per connection: whatever the client sends after the head is ignored.
        if (m_reply || m_answered)
            return;
        // The head may arrive in several pieces, so they are collected until the blank line shows
        // up.
        m_head += m_socket->readAll();
        const int end = m_head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_head.size() > maxRequestHead)
                answer(431, "Request Header Fields Too Large");
            return;
        }
        // trimmed() removes the '\r' left by the split. "GET /ab12 HTTP/1.1" gives the method
        // "GET" and the token "ab12". value() yields an empty array for a missing part, so a
        // malformed line ends in 405 or 404.
        const QList<QByteArray> lines = m_head.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0);
        const QByteArray token = requestLine.value(1).mid(1);
        if (method != "GET" && method != "HEAD") {
            answer(405, "Method Not Allowed");
            return;
        }
        const auto it = m_relay->m_entries.constFind(token);
        if (it == m_relay->m_entries.constEnd()) {
            answer(404, "Not Found");
            return;
        }
        QNetworkRequest request(it->origin);
        for (const auto &h : it->headers)
            request.setRawHeader(h.first, h.second);
        // Byte ranges must match the origin's bytes: no transparent inflation.
        request.setRawHeader("Accept-Encoding", "identity");
        // Starts after the request line. Range is the only client header carried over; the others
        // come from the entry.
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "range")
                request.setRawHeader("Range", line.mid(colon + 1).trimmed());
        }
        // Follows redirects, except from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_reply = method == "HEAD" ? network::manager()->head(request) : network::manager()->get(request);
        m_reply->setParent(this);
        // When a slow client makes pump() stop reading, the reply fills up to this size instead of
        // holding the whole video in memory.
        m_reply->setReadBufferSize(socketBacklog);
        connect(m_reply, &QNetworkReply::readyRead, this, &RelayConnection::pump);
        // An answer without a body brings no readyRead(), so the end of the reply has to start
        // pump() as well.
        connect(m_reply, &QNetworkReply::finished, this, &RelayConnection::pump);
    }

    void writeAnswerHead()
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No status means no HTTP answer came at all, as after a failed lookup or TLS handshake.
        // An origin's own 404 or 416 has a status and is passed on.
        if (status == 0) {
            qWarning().noquote() << "video stream request failed:" << m_reply->errorString();
            answer(502, "Bad Gateway");
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' '
            + m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
        for (const QByteArray &name : {QByteArray("Content-Type"), QByteArray("Content-Length"),
                                      QByteArray("Content-Range"), QByteArray("Accept-Ranges")}) {
            if (m_reply->hasRawHeader(name))
                head += name + ": " + m_reply->rawHeader(name) + "\r\n";
        }
        // Closing the connection marks the end of the body when the origin gave no length.
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
        m_headSent = true;
    }

    void pump()
    {
        if (!m_reply || m_answered)
            return;
        const bool done = m_reply->isFinished();
        if (!m_headSent) {
            // Waits for body bytes or the end of the reply, when the status and headers are known.
            if (!done && m_reply->bytesAvailable() == 0)
                return;
            writeAnswerHead();
            if (m_answered)
                return;
        }
        while (m_reply->bytesAvailable() > 0 && m_socket->bytesToWrite() < socketBacklog)
            m_socket->write(m_reply->read(chunk));
        // A finished reply may still hold unread bytes; bytesWritten() then brings pump() back
        // until it is empty. disconnectFromHost() sends what is queued before it closes.
        if (done && m_reply->bytesAvailable() == 0) {
            m_answered = true;
            m_socket->disconnectFromHost();
        }
    }

    void answer(int status, const QByteArray &reason)
    {
        m_answered = true;
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        m_socket->disconnectFromHost();
    }

    void close()
    {
        if (m_reply && !m_reply->isFinished()) {
            // abort() emits finished() at once, which would run pump() on a socket that has
            // already gone.
            m_reply->disconnect(this);
            m_reply->abort();
        }
        deleteLater();
    }

    StreamRelay *m_relay;
    QTcpSocket *m_socket;
    QByteArray m_head;
    QNetworkReply *m_reply = nullptr;
    bool m_headSent = false;
    bool m_answered = false;
};

StreamRelay &StreamRelay::instance()
{
    // A child of the application object, so the first call has to come after that object exists.
    static StreamRelay *relay = new StreamRelay(QCoreApplication::instance());
    return *relay;
}

StreamRelay::StreamRelay(QObject *parent) : QObject(parent) {}

QUrl StreamRelay::publish(const QUrl &origin, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        // Port 0 lets the system pick a free port. A failed server is deleted so that the next
        // publish() tries again.
        if (!m_server->listen(QHostAddress::LocalHost, 0)) {
            qWarning().noquote() << "video relay cannot listen:" << m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return QUrl();
        }
        connect(m_server, &QTcpServer::newConnection, this, &StreamRelay::serve);
    }
    QByteArray token;
    // Four 32-bit numbers of 8 hex digits make 32 characters; the padding turns "ab" into
    // "000000ab".
    for (int i = 0; i < 4; ++i)
        token += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    m_entries.insert(token, Entry{origin, headers});
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server->serverPort());
    url.setPath(QLatin1Char('/') + QString::fromLatin1(token));
    return url;
}

void StreamRelay::withdraw(const QUrl &published)
{
    // Drops the leading slash to get the key back; an empty or unknown address removes nothing.
    m_entries.remove(published.path().mid(1).toLatin1());
}

void StreamRelay::serve()
{
    // One signal may stand for several waiting sockets, so the queue is drained. Each connection
    // deletes itself when its socket disconnects.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new RelayConnection(this, socket);
}
