// A hostile plain-HTTP server on 127.0.0.1 whose answer body is made piece by piece as the
// client takes it (gigabytes without holding them), and the process's peak memory, for tests
// that check a client refuses such answers without growing.
//
//   EndlessAnswer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(1 << 20, '1'), 1024);
//   ... request server.url("/a") ...
//   QVERIFY(server.sent() < …);
#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

class EndlessAnswer : public QObject
{
public:
    // Every request is answered with `head`, then `piece` `count` times, then the connection closes.
    EndlessAnswer(const QByteArray &head, const QByteArray &piece, qint64 count);

    QString url(const QString &path) const;
    qint64 sent() const { return m_sent; } // body bytes written so far, over every connection

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_head;
    QByteArray m_piece;
    qint64 m_count;
    qint64 m_sent = 0;
};

namespace peak_memory {
// Forgets the process's peak resident size, and gives the present one.
qint64 reset();
// How far the resident size rose above the `reset()` level since then, in bytes.
qint64 growthSince(qint64 base);
} // namespace peak_memory
