/*
 * Tests the updater from feed to verdict against a local HTTPS service, with real DSA keys and
 * signatures made by the openssl program. A test sets the public key, publishes a feed with
 * serveFeed(), calls checkForUpdates() and waits for one of the updater's signals. The updater is
 * a single shared object, so init() sets its feed address and cleanup() takes the test key away.
 * It handles a version only once, so the tests that expect a download use versions of their own.
 * Downloads go to a temporary folder that belongs to this test.
 */
#include "support/test_main.h"

#include "support/fake_service.h"
#include "toolkit/timer_source.h"
#include "toolkit/updater.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QUuid>

namespace {

// Blocks until openssl ends, for at most 60 seconds, and returns its standard output only. A
// failure shows up as missing output, not as an error, so callers have to check what they get.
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
    // Paths of private keys. The updater is given the public half of the first one, so a signature
    // by the second is well formed but must not match.
    QString m_key, m_otherKey;
    QByteArray m_publicPem, m_package;

    // DSA keys are made in two steps: first the parameters, then a key from them. Returns the path
    // of the private key.
    QString makeKey(const QString &name)
    {
        const QString params = m_dir.filePath(name + "-params.pem");
        const QString key = m_dir.filePath(name + ".pem");
        run({"genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:2048", "-out", params});
        run({"genpkey", "-paramfile", params, "-out", key});
        return key;
    }
    // Signs the SHA-256 digest of the data and returns the signature as Base64 on a single line,
    // ready for the feed's XML attribute. The data file is overwritten by each call.
    QByteArray sign(const QByteArray &data, const QString &key)
    {
        const QString file = m_dir.filePath("to-sign");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        return run({"dgst", "-sha256", "-sign", key, file}).toBase64();
    }
    // Publishes a feed with the given package first and an old 1.0.0+1 item after it. A length of
    // 0 leaves the length attribute out, and so does a null signature with its own. An empty
    // signature that is not null would still write the attribute.
    void serveFeed(const QString &version, const QString &url, const QByteArray &signature, qint64 length = 0)
    {
        QByteArray xml = "<?xml version=\"1.0\"?><rss><channel><item><title>x</title><enclosure url=\"" + url.toUtf8()
                         + "\" version=\"" + version.toUtf8() + "\"";
        if (length > 0)
            xml += " length=\"" + QByteArray::number(length) + "\"";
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
        // Packages go to a temporary folder of this test alone: other programs' are not ours to see.
        QVERIFY(QDir(m_dir.path()).mkpath("tmp"));
        qputenv("TMPDIR", m_dir.filePath("tmp").toUtf8());
        // Makes sure that Qt really took the new folder before anything is written to it or
        // counted in it.
        QCOMPARE(QDir::tempPath(), m_dir.filePath("tmp"));
        m_key = makeKey("key");
        m_otherKey = makeKey("other");
        m_publicPem = run({"pkey", "-in", m_key, "-pubout"});
        // This is where a missing or failing openssl is noticed, since run() reports no errors.
        QVERIFY(m_publicPem.startsWith("-----BEGIN PUBLIC KEY-----"));
        // The size is 3 MiB plus 7 bytes, 3,145,735 in all, so it arrives in many pieces. The
        // changed package differs by one added byte, enough to break the signature.
        m_package = QByteArray(3 << 20, 'v') + "package";
        m_service.onResponse("GET", "/downloads/package.zip", FakeResponse::bytes(m_package, "application/zip"));
        m_service.onResponse("GET", "/downloads/changed.zip", FakeResponse::bytes(m_package + "!", "application/zip"));
    }
    void init() { DesktopUpdater::instance().setFeedURL(QUrl(m_service.baseUrl() + "/appcast.xml")); }
    void cleanup() { DesktopUpdater::instance().useCarriedKey(); }

    // Each row has its own version, because the updater would pass over one it has already dealt
    // with. The refusal column is a part of the expected reason.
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
        // The path "http" is only a marker: the test turns it into the address of the good package
        // without TLS.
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
        // The signature is always made over the unchanged package, which is what makes the row
        // with the changed one fail. An unsigned row passes a null array so that the attribute is
        // missing from the feed.
        const QByteArray signature = signedBy.isEmpty() ? QByteArray() : sign(m_package, signedBy == "key" ? m_key : m_otherKey);
        serveFeed(version, url, signature);
        // The service keeps counting over all rows, so only the difference from this number says
        // anything.
        const int downloadsBefore = m_service.requestsTo("/downloads/package.zip").size();
        QSignalSpy verified(&updater, &DesktopUpdater::verified);
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        updater.checkForUpdates();
        // Exactly one verdict is expected, whichever it is. The branches below then tell whether
        // it was the right one.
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
        // The plain address must be refused before any request is made, so there is no file name
        // and the count has not moved.
        if (path == "http") {
            QVERIFY(file.isEmpty());
            QCOMPARE(m_service.requestsTo("/downloads/package.zip").size(), downloadsBefore);
        } else {
            QVERIFY(!file.isEmpty());
        }
        QVERIFY2(file.isEmpty() || !QFile::exists(file), qPrintable(file)); // gone either way

        // Once per version: a second check downloads nothing.
        const int after = m_service.requestsTo(path == "/downloads/changed.zip" ? "/downloads/changed.zip" : "/downloads/package.zip").size();
        // This spy is made after the first check, so the one signal it waits for belongs to the
        // second.
        QSignalSpy checked(&updater, &DesktopUpdater::checked);
        updater.checkForUpdates();
        QTRY_COMPARE(checked.size(), 1);
        // Gives a wrongly started download or a second verdict time to show before the counts are
        // compared.
        QTest::qWait(50);
        QCOMPARE(verified.size() + refused.size(), 1);
        QCOMPARE(m_service.requestsTo(path == "/downloads/changed.zip" ? "/downloads/changed.zip" : "/downloads/package.zip").size(), after);
    }

    void aFeedWithoutANewerVersionDownloadsNothing()
    {
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(m_publicPem);
        // The package is sound and signed with the right key, so only its version can keep it from
        // being downloaded.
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

    void aSilentServerEndsAtTheDeadline_data()
    {
        QTest::addColumn<QString>("silent"); // "feed" or "package"
        QTest::addColumn<int>("deadlineMs");
        // The limits are 2 minutes for the feed and 30 minutes, 1,800,000 ms, for the package.
        QTest::newRow("feed") << "feed" << 120000;
        QTest::newRow("package") << "package" << 30 * 60 * 1000;
    }
    void aSilentServerEndsAtTheDeadline()
    {
        QFETCH(QString, silent);
        QFETCH(int, deadlineMs);
        TimerSource::useManual();
        // Restores the real timers on every way out, including a failed check that returns early.
        const auto real = qScopeGuard([] { TimerSource::useReal(); });
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(m_publicPem);
        // The random build number keeps the second row from meeting a version that the first has
        // already used up.
        const QString version = "1.5.0+" + QString::number(QRandomGenerator::global()->bounded(1000000));
        serveFeed(version, m_service.baseUrl() + "/downloads/trickle.zip", sign(m_package, m_key));
        // A byte now and then keeps the inactivity timeout from ending either.
        const FakeResponse trickle = FakeResponse::bytes(QByteArray(100000, 'v'), "application/octet-stream").chunked(1, 20);
        // Must come after serveFeed(), which sets a normal answer for the same path.
        if (silent == "feed")
            m_service.onResponse("GET", "/appcast.xml", trickle);
        m_service.onResponse("GET", "/downloads/trickle.zip", trickle);
        QSignalSpy failed(&updater, &DesktopUpdater::failed);
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        const QString path = silent == "feed" ? "/appcast.xml" : "/downloads/trickle.zip";
        const qsizetype before = m_service.requestsTo(path).size();
        updater.checkForUpdates();
        // The request has to be under way before the clock is moved, since advance() can only run
        // out a deadline that has been set.
        QTRY_COMPARE(m_service.requestsTo(path).size(), before + 1);
        // Stops one second short, at 119,000 ms for the feed, where nothing may have ended yet.
        // The next step lands exactly on the limit.
        TimerSource::advance(deadlineMs - 1000);
        QTest::qWait(50);
        QCOMPARE(failed.size() + refused.size(), 0);
        TimerSource::advance(1000);
        if (silent == "feed") {
            // A feed that runs out of time has no version to refuse, so it ends with failed. A
            // package ends with refused, and its partial file must be gone.
            QTRY_COMPARE(failed.size(), 1);
        } else {
            QTRY_COMPARE(refused.size(), 1);
            QVERIFY(refused.first().at(1).toString().contains("download failed"));
            QVERIFY(!QFile::exists(refused.first().at(2).toString()));
        }
    }

    void feedsAndPackagesPastTheirLimitsAreRefused()
    {
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(m_publicPem);
        // A package longer than its feed says.
        serveFeed("1.6.0+1", m_service.baseUrl() + "/downloads/package.zip", sign(m_package, m_key), 1000);
        // The feed promises 1000 bytes and the service sends over 3 million. The signature is
        // correct, so the size alone must cause the refusal.
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        updater.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(refused.size() == 1, 20000);
        QVERIFY2(refused.first().at(1).toString().contains("слишком велик"), qPrintable(refused.first().at(1).toString()));
        QVERIFY(!QFile::exists(refused.first().at(2).toString()));

        // A feed past 1 MiB is not read.
        m_service.onResponse("GET", "/appcast.xml",
                             FakeResponse::bytes("<rss>" + QByteArray(DesktopUpdater::kMaxFeedSize, ' ') + "</rss>", "application/xml"));
        // The spaces alone fill the limit and the two tags add 11 bytes, so the body is just over
        // it. The check then counts as failed and not as checked.
        QSignalSpy failed(&updater, &DesktopUpdater::failed);
        QSignalSpy checked(&updater, &DesktopUpdater::checked);
        updater.checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(failed.size() == 1, 20000);
        QCOMPARE(checked.size(), 0);
    }

    void leftoverPartialPackagesAreRemoved()
    {
        // A package a killed run was writing, and one another running program writes now.
        const QDir temp = QDir::temp();
        // A fresh id keeps these names apart from files that other tests left in the same folder.
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        const QString stale = temp.filePath("velora-update-" + id + "-stale.part");
        // The extra ending after ".part" is the kind Qt adds to a temporary file while it is being
        // saved, so the clean-up has to match more than names ending in ".part".
        const QString staleTemporary = temp.filePath("velora-update-" + id + "-saving.part.Ab12Cd");
        const QString live = temp.filePath("velora-update-" + id + "-live.part");
        for (const QString &path : {stale, staleTemporary, live}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'p'));
            // The data must reach the file before its time is set, or the write at closing would
            // make it look new again.
            f.flush();
            // Only the age tells the files apart: two were last changed an hour ago, the live one
            // just now.
            if (path != live)
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // The clean-up is meant to spare this file, so the test has to remove it itself.
        const auto tidy = qScopeGuard([live] { QFile::remove(live); });
        DesktopUpdater::removeLeftovers();
        QVERIFY(!QFile::exists(stale));
        QVERIFY(!QFile::exists(staleTemporary));
        QVERIFY(QFile::exists(live));
    }

    void quittingDuringADownloadLeavesNoPartialPackage()
    {
        DesktopUpdater &updater = DesktopUpdater::instance();
        updater.setPublicKeyPem(m_publicPem);
        // The folder is compared with its state before the test, hidden files included, so files
        // already there do not count as leftovers.
        const QStringList before = QDir::temp().entryList({"velora-update-*"}, QDir::Files | QDir::Hidden);
        serveFeed("1.7.0+1", m_service.baseUrl() + "/downloads/slow.zip", sign(m_package, m_key));
        // In pieces of 64 KiB the package takes 49 of them, so the download is still going on when
        // the quit comes.
        m_service.onResponse("GET", "/downloads/slow.zip",
                             FakeResponse::bytes(m_package, "application/zip").chunked(64 * 1024, 20));
        QSignalSpy verified(&updater, &DesktopUpdater::verified);
        QSignalSpy refused(&updater, &DesktopUpdater::refused);
        updater.checkForUpdates();
        QTRY_COMPARE(m_service.requestsTo("/downloads/slow.zip").size(), 1);
        QTest::qWait(100);
        // Runs the handlers of the quit signal without ending the application. The direct
        // connection means they have finished when the call returns, so the folder can be checked
        // at once.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // Nothing more is written after the quit, and nothing of the download stays.
        QCOMPARE(QDir::temp().entryList({"velora-update-*"}, QDir::Files | QDir::Hidden), before);
        QTest::qWait(200);
        QCOMPARE(QDir::temp().entryList({"velora-update-*"}, QDir::Files | QDir::Hidden), before);
        // A download cut short by quitting brings no verdict at all.
        QCOMPARE(verified.size() + refused.size(), 0);
    }

    void readsTheNewestItemsEnclosure()
    {
        const QByteArray xml = "<rss><channel>"
                               "<item><enclosure url=\"https://h/a.zip\" version=\"1.3.6+1\" dsaSignature=\"AAEC\"/></item>"
                               "<item><version>1.4.0+2</version><enclosure url=\"https://h/b.zip\" dsaSignature=\"not base64!\"/></item>"
                               "</channel></rss>";
        // The second item wins because 1.4.0+2 is above 1.3.6+1, and its version comes from a
        // child element instead of an attribute. A signature that is not Base64 does not drop the
        // item: it is returned with signatureValid false.
        const auto item = DesktopUpdater::newestItem(xml);
        QVERIFY(item);
        QCOMPARE(item->version, QString("1.4.0+2"));
        QCOMPARE(item->url, QUrl("https://h/b.zip"));
        QVERIFY(!item->signatureValid);
        // A feed that breaks off in the middle yields no item.
        QVERIFY(!DesktopUpdater::newestItem("<rss><channel><item>"));
    }
};

VELORA_TEST_MAIN(UpdaterTest)
#include "tst_updater.moc"
