/*
 * Runs a Node script as a child process and talks to it in lines of JSON: commands go to its
 * standard input, reports come back on its standard output. readLines() sorts that output into the
 * port, a count of finished commands and the stored reports, which the query methods filter.
 * start() has to succeed before commands are sent, since it launches the process and waits for the
 * port.
 */
#include "socket_io_rig.h"

#include "fake_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>

SocketIoRig::SocketIoRig()
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SocketIoRig::readLines);
}

SocketIoRig::~SocketIoRig()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing standard input gives the script an end-of-file and 2 seconds to exit; after that
        // it is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

bool SocketIoRig::start(const Setup &setup, QString *error)
{
    const QString script = QDir(QStringLiteral(VELORA_TESTS_DIR)).absoluteFilePath("support/socket_io_rig.js");
    const QString cert = setup.certFile.isEmpty() ? FakeService::serverCertFile() : setup.certFile;
    const QString key = setup.keyFile.isEmpty() ? FakeService::serverKeyFile() : setup.keyFile;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("node"), {script, "--cert", cert, "--key", key, "--ping-interval",
                                             QString::number(setup.pingInterval), "--ping-timeout",
                                             QString::number(setup.pingTimeout)});
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(30000);
    // The port stays 0 until a "ready" line is read. Each turn waits at most 100 ms, so an early
    // exit or the 30-second limit is noticed soon.
    while (m_port == 0) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            *error = QStringLiteral("the socket.io rig did not get ready");
            return false;
        }
        m_process.waitForReadyRead(100);
        readLines();
    }
    return true;
}

void SocketIoRig::readLines()
{
    m_buffer += m_process.readAllStandardOutput();
    int end;
    // A read may stop mid-line: of two lines where the second is half there, the first is handled
    // and the half stays in m_buffer until its newline arrives.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        const QJsonObject report = QJsonDocument::fromJson(line).object();
        const QString type = report.value("type").toString();
        if (type == QLatin1String("ready")) {
            m_port = quint16(report.value("port").toInt());
        } else if (type == QLatin1String("done")) {
            ++m_done;
        } else if (!report.isEmpty()) {
            m_reports.append(report);
            emit reported(report);
        }
    }
}

void SocketIoRig::send(const QJsonObject &command)
{
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

void SocketIoRig::command(QJsonObject command)
{
    const int before = m_done;
    send(command);
    QDeadlineTimer deadline(10000);
    // With 3 done before, the wait ends when m_done moves off 3, after 10 seconds, or when the
    // process stops. qWait runs the event loop, through which readLines() is called.
    while (m_done == before && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        QTest::qWait(5);
}

void SocketIoRig::emitEvent(const QString &event, const QJsonValue &argument)
{
    QJsonObject c{{"cmd", "emit"}, {"event", event}};
    // An undefined argument leaves "arg" out of the command, while a JSON null is sent as null.
    if (!argument.isUndefined())
        c.insert("arg", argument);
    command(c);
}

QList<QJsonObject> SocketIoRig::events() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_reports)
        if (r.value("type").toString() == QLatin1String("event"))
            out.append(r);
    return out;
}

QStringList SocketIoRig::eventNames() const
{
    QStringList out;
    for (const QJsonObject &r : events())
        out.append(r.value("event").toString());
    return out;
}

int SocketIoRig::count(const QString &type) const
{
    int n = 0;
    for (const QJsonObject &r : m_reports)
        n += r.value("type").toString() == type;
    return n;
}
