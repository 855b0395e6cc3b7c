/*
 * Answers each connection with a fixed head and then one body piece over and over, queueing more
 * only as the client reads. The constructor listens and hands each connection to serve(), whose
 * readyRead slot collects the request and starts a pump that bytesWritten keeps going. The pieces
 * left are counted per connection, while m_sent adds up all of them. The peak_memory functions
 * read Linux's /proc/self; take reset() first and pass its result to growthSince().
 */
#include "endless_answer.h"

#include <QFile>
#include <QTcpSocket>
#include <memory>

EndlessAnswer::EndlessAnswer(const QByteArray &head, const QByteArray &piece, qint64 count)
    : m_head(head), m_piece(piece), m_count(count)
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString EndlessAnswer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void EndlessAnswer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    auto left = std::make_shared<qint64>(m_count);
    // A few pieces in the socket at a time: the next go out as the client reads.
    auto pump = [this, socket, left] {
        // A piece is added only while under four are queued, so with 1 MiB pieces the backlog
        // stays below 5 MiB.
        while (*left > 0 && socket->bytesToWrite() < 4 * m_piece.size()) {
            socket->write(m_piece);
            m_sent += m_piece.size();
            --*left;
        }
        if (*left == 0 && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, request, pump, this] {
        // Checked before the new bytes are added, so only the read that completes the blank line
        // starts the answer, and later ones start nothing.
        const bool answering = request->contains("\r\n\r\n");
        *request += socket->readAll();
        if (answering || !request->contains("\r\n\r\n"))
            return;
        socket->write(m_head);
        pump();
    });
}

namespace peak_memory {

namespace {
qint64 statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
} // namespace

qint64 reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the peak starts again from the present size
    return statusKb("VmRSS:") * 1024;
}

qint64 growthSince(qint64 base) { return statusKb("VmHWM:") * 1024 - base; }

} // namespace peak_memory
