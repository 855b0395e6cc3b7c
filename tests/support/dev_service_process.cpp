/*
 * Runs the Node dev service as a child process and points the program at it through environment
 * variables. start() launches it, polls a ready file for the ports, then exports the hosts and the
 * certificate; it has to succeed before baseUrl() is of use. The log, the ready file and the
 * certificate share one state directory, which stop() removes.
 */
#include "dev_service_process.h"

#include "support/test_main.h"
#include "toolkit/network_access.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

bool DevServiceProcess::start(QString *error)
{
    test_env::atVerdict([this] { stop(); });
    const QString server = QDir(QStringLiteral(VELORA_TESTS_DIR)).absoluteFilePath("../tools/dev-service/server.js");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file, which log() reads back for the error messages.
    m_process.setStandardOutputFile(m_stateDir.filePath("dev-service.log"));
    m_process.start(QStringLiteral("node"), {server, "--state-dir", m_stateDir.path(), "--port", "0"});
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    // The service writes both ports in one go, but a read may come between the file's creation
    // and its content: wait for the whole of it.
    const QString ready = m_stateDir.filePath("ready");
    QDeadlineTimer deadline(30000);
    QList<QByteArray> lines;
    for (;;) {
        QFile file(ready);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            lines = content.trimmed().split('\n');
            // Two line ends mean both ports are complete. Content such as "5012\n50" has only one,
            // so the loop reads again and does not take 50 for the battle port.
            if (content.count('\n') >= 2)
                break;
        }
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            *error = QStringLiteral("the dev service did not get ready:\n") + log();
            return false;
        }
        QThread::msleep(50);
    }
    // A missing or unreadable number becomes 0, which counts as a failure for this port; for the
    // battle port it only leaves VELORA_BATTLE_PORT unset here.
    m_port = quint16(lines.value(0).trimmed().toUInt());
    m_battlePort = quint16(lines.value(1).trimmed().toUInt());
    if (!m_port) {
        *error = QStringLiteral("the dev service's ready file names no port:\n") + log();
        return false;
    }
    if (m_battlePort)
        qputenv("VELORA_BATTLE_PORT", QByteArray::number(m_battlePort));
    const QByteArray host = "localhost:" + QByteArray::number(m_port);
    qputenv("VELORA_SERVICE_HOST", host);
    qputenv("VELORA_CONTENT_HOST", host);
    qputenv("VELORA_TILE_HOST", host);
    qputenv("VELORA_EXTRA_CA", m_stateDir.filePath("ca.pem").toUtf8());
    network::ensureTlsTrust();
    return m_port != 0;
}

DevServiceProcess::~DevServiceProcess() { stop(); }

// Asks the process to end and kills it after 5 s. The directory goes last, as the process writes
// its log there. A repeated call, as from the destructor, finds no process to end.
void DevServiceProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_stateDir.remove();
}

QString DevServiceProcess::baseUrl() const { return QStringLiteral("https://localhost:%1").arg(m_port); }

// Empty when the file cannot be opened, as after stop().
QString DevServiceProcess::log() const
{
    QFile file(m_stateDir.filePath("dev-service.log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
