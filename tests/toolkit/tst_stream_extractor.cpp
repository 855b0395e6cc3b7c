/*
 * Tests how a video id becomes a list of playable streams and how one of them is chosen. The
 * parsing and choice tests call the static and free functions directly with JSON or streams built
 * by the helpers. The others run a shell script in place of the extractor program: answer()
 * prepares its output, run() starts an extraction and waits for the callback, and the files the
 * script leaves behind show what it was given. The script is found through an environment
 * variable, so a test that changes the environment puts it back before its checks.
 */
#include "support/test_main.h"

#include "support/fake_service.h"
#include "support/log_capture.h"
#include "toolkit/video/stream_extractor.h"
#include "toolkit/video/video_stream.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(QList<int>)

namespace {

// A height of 0 leaves the key out altogether, which is how a format of unknown height is
// described.
QJsonObject format(const QString &url, int height, const QString &vcodec, const QString &acodec,
                   const QString &protocol = QStringLiteral("https"))
{
    QJsonObject f{{"url", url}, {"vcodec", vcodec}, {"acodec", acodec}, {"protocol", protocol}, {"ext", "webm"}};
    if (height > 0)
        f.insert("height", height);
    return f;
}

// The formats keep the order given here, which matters where two of them share a height.
QByteArray report(const QJsonArray &formats)
{
    return QJsonDocument(QJsonObject{{"id", "x"}, {"formats", formats}}).toJson();
}

// The height is also part of the address, so streams of different heights have different
// addresses.
QList<VideoStream> ofHeights(const QList<int> &heights)
{
    QList<VideoStream> list;
    for (int h : heights) {
        VideoStream s;
        s.url = QUrl(QStringLiteral("https://media.test/%1").arg(h));
        s.height = h;
        list.append(s);
    }
    return list;
}

} // namespace

class StreamExtractorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Written by the script as soon as it starts, so its existence proves that the program was
    // run.
    QString m_argsFile;
    QString m_answerFile;
    // Holds the path of the certificate bundle the script was given. A copy of the bundle itself
    // goes beside it with ".pem" added, because the original is gone by the time a test can look.
    QString m_bundleFile;

    // A stand-in for the extractor program: records its arguments one per line and prints the
    // prepared answer, or fails / hangs as told by the answer file's first word.
    void writeProgram()
    {
        const QString script = m_dir.filePath("extractor");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file paths are written into the script text, so they must be set before this runs.
        // The arguments are recorded before the answer is looked at, so even a failing or hanging
        // run leaves them. Only the first four bytes of the answer are compared: "hello" gives
        // "hell", matches no case and is printed as it is.
        f.write("#!/bin/sh\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + m_argsFile.toUtf8() + "'\n"
                "if [ -n \"$SSL_CERT_FILE\" ]; then printf '%s\\n' \"$SSL_CERT_FILE\" > '" + m_bundleFile.toUtf8() + "';"
                " cp \"$SSL_CERT_FILE\" '" + m_bundleFile.toUtf8() + ".pem'; fi\n"
                "case \"$(head -c 4 '" + m_answerFile.toUtf8() + "')\" in\n"
                "  FAIL) echo 'ERROR: unsupported' >&2; exit 1;;\n"
                "  HANG) sleep 5;;\n"
                "esac\n"
                "cat '" + m_answerFile.toUtf8() + "'\n");
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Each extraction in this class finds the script through this setting.
        qputenv("VELORA_YT_DLP", script.toUtf8());
        qputenv("VELORA_VIDEO_SHORT_LINK", "https://short.test/");
    }

    // Call this before run(): the script reads the file while it runs. Truncating keeps the tail
    // of a longer earlier answer out of a shorter one.
    void answer(const QByteArray &text)
    {
        QFile f(m_answerFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Turns the callback into a return value by running the event loop until it comes. After 10
    // seconds it gives up and returns an empty result with a warning, so the caller's checks
    // decide. The context dies with this call, which keeps a late answer away from the local
    // variables captured by reference.
    ExtractionResult run(const QString &id)
    {
        YtDlpExtractor extractor;
        QObject context;
        ExtractionResult result;
        bool done = false;
        extractor.extract(id, &context, [&](const ExtractionResult &r) {
            result = r;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qWarning() << "extraction did not end";
        return result;
    }

private slots:
    // The paths come first because writeProgram() copies them into the script.
    void initTestCase()
    {
        m_argsFile = m_dir.filePath("args");
        m_answerFile = m_dir.filePath("answer");
        m_bundleFile = m_dir.filePath("bundle");
        writeProgram();
    }

    // An arguments file from an earlier test would make it look as if the program had been started
    // in this one.
    void init() { QFile::remove(m_argsFile); }

    void qualityChoice_data()
    {
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<int>("played");
        QTest::newRow("all three: the first of the priority") << QList<int>{360, 720, 1080} << 1080;
        QTest::newRow("no 1080: 720") << QList<int>{240, 360, 480, 720, 1440} << 720;
        // The priority list goes before sheer height: 1440 is not in {1080, 720, 360}, so 360 is
        // played although it is lower.
        QTest::newRow("only 360 of the listed, even beside a higher one") << QList<int>{1440, 360} << 360;
        // With no listed height on offer the largest one wins, here 480 out of 240, 480 and 144.
        QTest::newRow("none of the listed: the best offered") << QList<int>{240, 480, 144} << 480;
        QTest::newRow("a plain media address: its one stream") << QList<int>{0} << 0;
    }
    void qualityChoice()
    {
        QFETCH(QList<int>, offered);
        QFETCH(int, played);
        const QList<VideoStream> streams = ofHeights(offered);
        const int index = chooseStream(streams, {1080, 720, 360});
        QVERIFY(index >= 0);
        QCOMPARE(streams[index].height, played);
        // With nothing to choose from there is no valid index, and callers must test for -1 before
        // using it.
        QCOMPARE(chooseStream({}, {1080, 720, 360}), -1);
    }

    void reportParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<int>>("heights");
        const QString u = QStringLiteral("https://media.test/");
        // The sound-only entry and the 1080 picture-only entry drop out, and the rest come back
        // highest first, although the report lists 360 before 720.
        QTest::newRow("only single-file streams with picture and sound")
            << report({format(u + "a", 0, "none", "opus"), format(u + "360", 360, "avc1", "mp4a"),
                       format(u + "1080v", 1080, "vp9", "none"), format(u + "720", 720, "avc1", "mp4a"),
                       format(u + "720hls", 720, "avc1", "mp4a", "m3u8_native")})
            << QList<int>{720, 360};
        // Both unwanted entries still claim the "https" protocol, the default of format(), so the
        // scheme of the address itself has to rule them out.
        QTest::newRow("addresses other than http(s) are never handed to the player")
            << report({format("file:///etc/passwd", 720, "vp8", "vorbis"), format("rtmp://x/y", 480, "vp8", "vorbis"),
                       format(u + "360", 360, "vp8", "vorbis")})
            << QList<int>{360};
        // A null or absent codec means unknown, unlike "none", which says the picture or sound is
        // missing. Such a stream is kept, with height 0.
        QTest::newRow("a direct media link: one stream of unknown height")
            << report({QJsonObject{{"url", u + "clip.webm"}, {"protocol", "https"}, {"vcodec", QJsonValue()}}})
            << QList<int>{0};
        QTest::newRow("a report without formats but with its own address")
            << QJsonDocument(QJsonObject{{"url", u + "clip.webm"}, {"ext", "webm"}}).toJson() << QList<int>{0};
        QTest::newRow("nothing playable") << report({format(u + "a", 0, "none", "opus")}) << QList<int>{};
        QTest::newRow("not JSON") << QByteArray("ERROR: boom") << QList<int>{};
        QTest::newRow("JSON but not an object") << QByteArray("[1,2]") << QList<int>{};
    }
    void reportParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<int>, heights);
        const ExtractionResult r = YtDlpExtractor::parseReport(json);
        // An empty list of heights in the table stands for a failed parse, which must also bring
        // an error text and no streams.
        QCOMPARE(r.ok, !heights.isEmpty());
        QCOMPARE(offeredQualities(r.streams), heights);
        if (!r.ok)
            QVERIFY(!r.error.isEmpty());
    }

    // Two formats of height 720 must shrink to one stream. The later one replaces the earlier as a
    // whole, so the address and the request headers belong together.
    void laterFormatOfSameHeightWinsAndKeepsItsHeaders()
    {
        QJsonObject better = format("https://media.test/good", 720, "vp9", "opus");
        better.insert("http_headers", QJsonObject{{"User-Agent", "UA/1"}});
        const ExtractionResult r =
            YtDlpExtractor::parseReport(report({format("https://media.test/poor", 720, "avc1", "mp4a"), better}));
        QVERIFY(r.ok);
        QCOMPARE(r.streams.size(), 1);
        QCOMPARE(r.streams[0].url, QUrl("https://media.test/good"));
        QCOMPARE(r.streams[0].headers, (QList<QPair<QByteArray, QByteArray>>{{"User-Agent", "UA/1"}}));
    }

    void idIsOneArgumentAfterTheShortLink()
    {
        answer(report({format("https://media.test/360", 360, "vp8", "vorbis")}));
        const ExtractionResult r = run(QStringLiteral("dQw-4_w9Wg"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.streams.value(0).url, QUrl("https://media.test/360"));
        QFile args(m_argsFile);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // Each argument ends with a newline, so the split leaves an empty last element. The
        // address is therefore at size - 2 and the "--" before it at size - 3.
        const QList<QByteArray> lines = args.readAll().split('\n');
        // the address is the last argument, alone, after the end of the options
        QCOMPARE(lines.value(lines.size() - 2), QByteArray("https://short.test/dQw-4_w9Wg"));
        QCOMPARE(lines.value(lines.size() - 3), QByteArray("--"));
        QVERIFY(lines.contains("--dump-single-json"));
    }

    void badIdsNeverReachTheProgram_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("space") << "abc def";
        QTest::newRow("shell command") << "x;touch pwned";
        QTest::newRow("substitution") << "$(id)";
        QTest::newRow("path") << "../../etc/passwd";
        QTest::newRow("query") << "abc?list=1";
        QTest::newRow("letters beyond ASCII") << "видео";
        QTest::newRow("newline") << "abc\n--exec";
        // In a regular expression "$" also matches just before a final newline, so a pattern that
        // ends with it can accept this id.
        QTest::newRow("trailing newline") << "abc\n";
    }
    void badIdsNeverReachTheProgram()
    {
        QFETCH(QString, id);
        QVERIFY(!StreamExtractor::isValidVideoId(id));
        // The prepared answer is a good one: if the id got through, the run would succeed and
        // leave an arguments file, and both checks below would fail.
        answer(report({format("https://media.test/360", 360, "vp8", "vorbis")}));
        const ExtractionResult r = run(id);
        QVERIFY(!r.ok);
        QVERIFY(!QFile::exists(m_argsFile));
    }

    void programFailures_data()
    {
        QTest::addColumn<QByteArray>("answerText");
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("the program reports an error") << QByteArray("FAIL") << QByteArray();
        QTest::newRow("the program prints no JSON") << QByteArray("hello") << QByteArray();
        // The answer plays no part here, because the script that would print it is never started.
        QTest::newRow("the program is missing") << QByteArray("{}") << QByteArray("/nonexistent/yt-dlp");
    }
    void programFailures()
    {
        QFETCH(QByteArray, answerText);
        QFETCH(QByteArray, program);
        const QByteArray saved = qgetenv("VELORA_YT_DLP");
        if (!program.isEmpty())
            qputenv("VELORA_YT_DLP", program);
        answer(answerText);
        const ExtractionResult r = run(QStringLiteral("abc"));
        // Restored before the checks, since a failing one leaves the function at once and later
        // tests would run the wrong program.
        qputenv("VELORA_YT_DLP", saved);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void trustBundleIsATemporaryFileGoneAfterTheRun()
    {
        // Both folders are made before TMPDIR changes. The bundle must turn up in the second one,
        // and the first, made the working directory, must stay empty.
        QTemporaryDir workDir, tempDir;
        const QString savedDir = QDir::currentPath();
        const QByteArray savedTmp = qgetenv("TMPDIR");
        QDir::setCurrent(workDir.path());
        qputenv("TMPDIR", tempDir.path().toUtf8());
        qputenv("VELORA_EXTRA_CA", FakeService::caFile().toUtf8());
        answer(report({format("https://media.test/360", 360, "vp8", "vorbis")}));
        const ExtractionResult r = run(QStringLiteral("abc"));
        // The whole environment is put back before the first check, so that a failure here does
        // not spread to other tests.
        qunsetenv("VELORA_EXTRA_CA");
        qputenv("TMPDIR", savedTmp);
        QDir::setCurrent(savedDir);
        QVERIFY2(r.ok, qPrintable(r.error));

        QFile seen(m_bundleFile);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        const QString bundle = QString::fromUtf8(seen.readAll().trimmed());
        QCOMPARE(QFileInfo(bundle).absolutePath(), QFileInfo(tempDir.path()).absoluteFilePath());
        QFile copy(m_bundleFile + ".pem");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile ca(FakeService::caFile());
        QVERIFY(ca.open(QIODevice::ReadOnly));
        // The certificate is read and encoded again, so that any other text in the CA file does
        // not affect the search in the bundle.
        QVERIFY(copy.readAll().contains(QSslCertificate(ca.readAll()).toPem()));
        // The answer can arrive before the bundle is removed, so the check waits for it to go.
        QTRY_VERIFY(!QFile::exists(bundle));
        QVERIFY(QDir(workDir.path()).isEmpty());
    }

    void closedContextGetsNoAnswer()
    {
        // The script sleeps for 5 seconds on this word, so the program is still running when the
        // context goes away.
        answer("HANG");
        YtDlpExtractor extractor;
        bool called = false;
        LogCapture log;
        {
            QObject context;
            extractor.extract(QStringLiteral("abc"), &context, [&](const ExtractionResult &) { called = true; });
            // The context may close only after the program has really started, otherwise there
            // would be no running process to end.
            QTRY_VERIFY(QFile::exists(m_argsFile));
        }
        QTest::qWait(100);
        QVERIFY(!called);
        // the program is ended quietly, not left for QProcess to kill with a warning
        QCOMPARE(log.linesStartingWith(QStringLiteral("QProcess:")), QStringList());
    }
};

VELORA_TEST_MAIN(StreamExtractorTest)
#include "tst_stream_extractor.moc"
