#include "support/test_main.h"

#include "support/dev_clip.h"
#include "support/fake_video.h"
#include "toolkit/video/video_controller.h"
#include "toolkit/video/video_player_view.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

namespace {

// A loopback HTTPS server with its own certificate, answering every GET with the clip and
// honouring byte ranges the way a media host does.
class ClipServer : public QObject
{
public:
    bool start(const QString &dir)
    {
        m_cert = dir + "/cert.pem";
        const QString key = dir + "/key.pem";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", m_cert,
                                  "-days", "1", "-subj", "/CN=localhost", "-addext",
                                  "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(key), certFile(m_cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(&certFile));
        config.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        m_server.setSslConfiguration(config);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection()))
                serve(socket);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString certificate() const { return m_cert; }
    QUrl url() const { return QUrl(QStringLiteral("https://localhost:%1/clip.webm").arg(m_server.serverPort())); }
    int requests = 0;

private:
    void serve(QSslSocket *socket)
    {
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            QByteArray &head = m_heads[socket];
            head += socket->readAll();
            if (!head.contains("\r\n\r\n"))
                return;
            requests++;
            const QByteArray clip = dev_clip::bytes();
            qint64 from = 0, to = clip.size() - 1;
            const auto m = QRegularExpression("Range: bytes=(\\d+)-(\\d*)", QRegularExpression::CaseInsensitiveOption)
                               .match(QString::fromLatin1(head));
            QByteArray answer;
            if (m.hasMatch()) {
                from = m.captured(1).toLongLong();
                if (!m.captured(2).isEmpty())
                    to = qMin<qint64>(to, m.captured(2).toLongLong());
                answer = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) + '-'
                    + QByteArray::number(to) + '/' + QByteArray::number(clip.size()) + "\r\n";
            } else {
                answer = "HTTP/1.1 200 OK\r\n";
            }
            const QByteArray body = clip.mid(from, to - from + 1);
            answer += "Content-Type: video/webm\r\nAccept-Ranges: bytes\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(answer + body);
            socket->disconnectFromHost();
            m_heads.remove(socket);
        });
    }

    QSslServer m_server;
    QString m_cert;
    QHash<QSslSocket *, QByteArray> m_heads;
};

} // namespace

class VideoPlaybackTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ClipServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(!dev_clip::path().isEmpty());
        QVERIFY(m_server.start(m_dir.path()));
        // trusted the way the fake and the dev service are: through the extra CA setting
        qputenv("VELORA_EXTRA_CA", m_server.certificate().toUtf8());
    }

    void realBackendPlaysTheClipOverHttps()
    {
        FakeStreamExtractor extractor;
        extractor.streams = FakeStreamExtractor::streamsAt(m_server.url(), {360});
        ScopedExtractor scoped(&extractor);

        QWidget host;
        host.resize(640, 360);
        VideoController controller(QStringLiteral("clip"), VideoOptions{});
        VideoPlayerView view(&controller, {}, &host);
        view.resize(640, 360);
        host.show();
        int result = -1;
        controller.prepare([&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 15000);
        QCOMPARE(result, 1);
        QTRY_VERIFY_WITH_TIMEOUT(controller.position() > 500, 10000);
        QVERIFY(controller.isPlaying());
        QVERIFY(!controller.hasError());
        QVERIFY(m_server.requests > 0);
    }

    void missingStreamFailsPreparation()
    {
        FakeStreamExtractor extractor;
        QUrl missing = m_server.url();
        missing.setPort(1); // nothing listens there
        extractor.streams = FakeStreamExtractor::streamsAt(missing, {360});
        ScopedExtractor scoped(&extractor);
        VideoController controller(QStringLiteral("clip"), VideoOptions{});
        int result = -1;
        controller.prepare([&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 15000);
        QCOMPARE(result, 0);
        QVERIFY(controller.hasError());
    }
};

VELORA_TEST_MAIN(VideoPlaybackTest)
#include "tst_video_playback.moc"
