// The socket.io server library in a Node process on loopback over TLS, scripted by the test.
//
//   SocketIoRig rig;
//   QVERIFY2(rig.start(&error), qPrintable(error));   // the fake service's certificate: trust
//                                                     // it with FakeService before connecting
//   rig.emitEvent("user", QJsonObject{...});
//   QTRY_COMPARE(rig.eventNames(), QStringList({"token", "lobby"}));
//
// See socket_io_rig.js for the commands. Everything the rig reports is kept in order.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class SocketIoRig : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        QString certFile; // empty: the fake service's
        QString keyFile;
        int pingInterval = 25000;
        int pingTimeout = 20000;
    };
    SocketIoRig();
    ~SocketIoRig() override;

    bool start(QString *error) { return start(Setup(), error); }
    bool start(const Setup &setup, QString *error);
    quint16 port() const { return m_port; }

    void command(QJsonObject command); // waits for its "done"
    void send(const QJsonObject &command); // does not wait
    void emitEvent(const QString &event, const QJsonValue &argument = QJsonValue(QJsonValue::Undefined));
    void kill() { command({{"cmd", "kill"}}); }
    void serverDisconnect() { command({{"cmd", "disconnect"}}); }
    void reject(bool on) { command({{"cmd", "reject"}, {"on", on}}); }
    void stall() { command({{"cmd", "stall"}}); }
    void pings(int interval, int timeout) { command({{"cmd", "pings"}, {"interval", interval}, {"timeout", timeout}}); }
    void echo(bool on) { command({{"cmd", "echo"}, {"on", on}}); }
    void hold(bool on) { command({{"cmd", "hold"}, {"on", on}}); }
    void raw(const QString &packet) { command({{"cmd", "raw"}, {"data", packet}}); }
    // Starts streaming one text frame of `bytes`; returns at once (see huge() in the script).
    void huge(qint64 bytes) { send({{"cmd", "huge"}, {"bytes", bytes}}); }
    int doneCount() const { return m_done; }

    QList<QJsonObject> reports() const { return m_reports; }
    // Received events in order ({"event", "args", "socket"}).
    QList<QJsonObject> events() const;
    QStringList eventNames() const;
    int count(const QString &type) const; // reports of that type ("connection", "pong", …)
    void clear() { m_reports.clear(); }

signals:
    void reported(const QJsonObject &report);

private:
    void readLines();

    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_reports;
    quint16 m_port = 0;
    int m_done = 0;
};
