#include "support/test_main.h"

#include "support/fake_service.h"
#include "toolkit/updater.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QByteArray run(const QStringList &args, const QByteArray &input = {})
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    openssl.write(input);
    openssl.closeWriteChannel();
    openssl.waitForFinished(60000);
    return openssl.readAllStandardOutput();
}

} // namespace

class UpdaterTest : public QObject
{
    Q_OBJECT

    FakeService m_service; // made first: it points the extra CA setting at its test CA
    QTemporaryDir m_dir;
    QString m_key, m_otherKey;
    QByteArray m_publicPem, m_package;

    QString makeKey(const QString &name)
    {
        const QString params = m_dir.filePath(name + "-params.pem");
        const QString key = m_dir.filePath(name + ".pem");
        run({"genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:2048", "-out", params});
        run({"genpkey", "-paramfile", params, "-out", key});
        return key;
    }
    QByteArray sign(const QByteArray &data, const QString &key)
    {
        const QString file = m_dir.filePath("to-sign");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        return run({"dgst", "-sha256", "-sign", key, file}).toBase64();
    }
    void serveFeed(const QString &version, const QString &url, const QByteArray &signature)
    {
        QByteArray xml = "<?xml version=\"1.0\"?><rss><channel><item><title>x</title><enclosure url=\"" + url.toUtf8()
                         + "\" version=\"" + version.toUtf8() + "\"";
        if (!signature.isNull())
            xml += " dsaSignature=\"" + signature + "\"";
        xml += " type=\"application/octet-stream\"/></item>"
               "<item><enclosure url=\"" + m_service.baseUrl().toUtf8() + "/old.zip\" version=\"1.0.0+1\"/></item>"
               "</channel></rss>";
        m_service.onResponse("GET", "/appcast.xml", FakeResponse::bytes(xml, "application/xml"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_key = makeKey("key");
        m_otherKey = makeKey("other");
        m_publicPem = run({"pkey", "-in", m_key, "-pubout"});
        QVERIFY(m_publicPem.startsWith("-----BEGIN PUBLIC KEY-----"));
        m_package = QByteArray(3 << 20, 'v') + "package";
        m_service.onResponse("GET", "/downloads/package.zip", FakeResponse::bytes(m_package, "application/zip"));
        m_service.onResponse("GET", "/downloads/changed.zip", FakeResponse::bytes(m_package + "!", "application/zip"));
    }
    void init() { DesktopUpdater::instance().setFeedURL(QUrl(m_service.baseUrl() + "/appcast.xml")); }
    void cleanup() { DesktopUpdater::instance().useCarriedKey(); }

    void verifiesOnlyASignedPackageFromTheCarriedKey_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("signedBy"); // "key", "other", "" (unsigned)
        QTest::addColumn<bool>("carriesKey");
        QTest::addColumn<QString>("refusal"); // empty: verified
        QTest::newRow("signed newer package") << "1.4.0+1" << "/downloads/package.zip" << "key" << true << "";
        QTest::newRow("unsigned") << "1.4.0+2" << "/downloads/package.zip" << "" << true << "not signed";
        QTest::newRow("changed after signing") << "1.4.0+3" << "/downloads/changed.zip" << "key" << true
                                               << "does not match";
        QTest::newRow("another key") << "1.4.0+4" << "/downloads/package.zip" << "other" << true << "does not match";
        QTest::newRow("no key carried") << "1.4.0+5" << "/downloads/package.zip" << "key" << false << "no update key";
        QTest::newRow("http address") << "1.4.0+6" << "http" << "key" << true << "HTTPS";
    }
    void verifiesOnlyASignedPackageFromTheCarriedKey()
    {
        QFETCH(QString, version);
        QFETCH(QString, path);
        QFETCH(QString, signedBy);
        QFETCH(bool, carriesKey);
        QFETCH(QString, refusal);
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(carriesKey ? m_publicPem : QByteArray());
        const QString url = path == "http" ? m_service.baseUrl().replace("https://", "http://") + "/downloads/package.zip"
                                           : m_service.baseUrl() + path;
        const QByteArray signature = signedBy.isEmpty() ? QByteArray() : sign(m_package, signedBy == "key" ? m_key : m_otherKey);
        serveFeed(version, url, signature);
        const int downloadsBefore = m_service.requestsTo("/downloads/package.zip").size();
        QSignalSpy verified(&updater, &DesktopUpdater::verified);
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        updater.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(verified.size() + refused.size() == 1, 20000);
        QString file;
        if (refusal.isEmpty()) {
            QCOMPARE(verified.first().at(0).toString(), version);
            file = verified.first().at(1).toString();
        } else {
            QCOMPARE(refused.first().at(0).toString(), version);
            QVERIFY2(refused.first().at(1).toString().contains(refusal), qPrintable(refused.first().at(1).toString()));
            file = refused.first().at(2).toString();
        }
        if (path == "http") {
            QVERIFY(file.isEmpty());
            QCOMPARE(m_service.requestsTo("/downloads/package.zip").size(), downloadsBefore);
        } else {
            QVERIFY(!file.isEmpty());
        }
        QVERIFY2(file.isEmpty() || !QFile::exists(file), qPrintable(file)); // gone either way

        // Once per version: a second check downloads nothing.
        const int after = m_service.requestsTo(path == "/downloads/changed.zip" ? "/downloads/changed.zip" : "/downloads/package.zip").size();
        QSignalSpy checked(&updater, &DesktopUpdater::checked);
        updater.checkForUpdates();
        QTRY_COMPARE(checked.size(), 1);
        QTest::qWait(50);
        QCOMPARE(verified.size() + refused.size(), 1);
        QCOMPARE(m_service.requestsTo(path == "/downloads/changed.zip" ? "/downloads/changed.zip" : "/downloads/package.zip").size(), after);
    }

    void aFeedWithoutANewerVersionDownloadsNothing()
    {
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(m_publicPem);
        serveFeed("1.3.5+26", m_service.baseUrl() + "/downloads/package.zip", sign(m_package, m_key));
        const int before = m_service.requestsTo("/downloads/package.zip").size();
        QSignalSpy checked(&updater, &DesktopUpdater::checked);
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        updater.checkForUpdates();
        QTRY_COMPARE(checked.size(), 1);
        QCOMPARE(checked.first().at(0).toBool(), false);
        QCOMPARE(m_service.requestsTo("/downloads/package.zip").size(), before);
        QCOMPARE(refused.size(), 0);
    }

    void readsTheNewestItemsEnclosure()
    {
        const QByteArray xml = "<rss><channel>"
                               "<item><enclosure url=\"https://h/a.zip\" version=\"1.3.6+1\" dsaSignature=\"AAEC\"/></item>"
                               "<item><version>1.4.0+2</version><enclosure url=\"https://h/b.zip\" dsaSignature=\"not base64!\"/></item>"
                               "</channel></rss>";
        const auto item = DesktopUpdater::newestItem(xml);
        QVERIFY(item);
        QCOMPARE(item->version, QString("1.4.0+2"));
        QCOMPARE(item->url, QUrl("https://h/b.zip"));
        QVERIFY(!item->signatureValid);
        QVERIFY(!DesktopUpdater::newestItem("<rss><channel><item>"));
    }
};

VELORA_TEST_MAIN(UpdaterTest)
#include "tst_updater.moc"
