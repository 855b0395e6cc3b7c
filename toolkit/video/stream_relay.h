// Loopback HTTP relay that lets the media backend fetch streams through our network layer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QTcpServer;

// The media backend's own HTTP client can neither trust our extra CA nor send the headers a
// stream asks for. It reads from http://127.0.0.1:<port>/<random token> instead, and the relay
// forwards each request (with its Range) through network::manager(), which verifies the origin's
// certificate like every other request.
class StreamRelay : public QObject
{
    Q_OBJECT
public:
    static StreamRelay &instance();

    // A loopback address serving `origin`; invalid when the relay cannot listen.
    QUrl publish(const QUrl &origin, const QList<QPair<QByteArray, QByteArray>> &headers);
    void withdraw(const QUrl &published);
    int publishedCount() const { return m_entries.size(); }

private:
    explicit StreamRelay(QObject *parent = nullptr);
    void serve();

    struct Entry
    {
        QUrl origin;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    QTcpServer *m_server = nullptr;
    QHash<QByteArray, Entry> m_entries;
    friend class RelayConnection;
};
