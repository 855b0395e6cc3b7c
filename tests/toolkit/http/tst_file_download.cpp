/*
 * Downloads files through the HTTP client from local test servers and checks both the outcome and
 * what is left on disk. Each download goes to the same target path, and its callbacks fill an
 * Outcome that the test polls until `done` before looking at the directory. The cases cover plain
 * and compressed bodies, failures that must keep an earlier file, bodies that unpack past the size
 * limit, cancelling and replacing. One test feeds the inflater directly, without a server. The
 * directory is emptied before each test row, so a file found there comes from that row.
 */
#include "support/test_main.h"

#include "support/endless_answer.h"
#include "support/fake_service.h"
#include "toolkit/http/body_decoding.h"
#include "toolkit/http/http_client.h"
#include "toolkit/http/stream_inflater.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <optional>

namespace {
// What one download reported. `done` is set by finally whichever way the call ends, so tests wait
// on it and only then read `succeeded` or `error`; `progress` holds (received, total) pairs in
// order of arrival.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    std::optional<ServiceError> error;
    QList<QPair<qint64, qint64>> progress;
};

// Digits and spaces after a PDF header, cut to exactly `size` bytes. The fixed seed makes equal
// sizes give equal bytes, so a test can call it again for the expected content instead of keeping
// the first copy.
QByteArray pdfLike(int size)
{
    QByteArray data = "%PDF-1.4\n";
    QRandomGenerator rng(7);
    while (data.size() < size)
        data += QByteArray::number(rng.generate()) + ' ';
    data.truncate(size);
    return data;
}

// A file that can't be opened reads as empty, so a missing file fails a comparison with expected
// content rather than stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class FileDownloadTest : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    std::shared_ptr<http::Client> m_client;
    QTemporaryDir m_dir;
    QObject m_owner;

    QString target() const { return m_dir.filePath("report.pdf"); }
    // Hidden files are listed too, so a partial file left under a dot name would also show up.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Starts a download to target() and returns at once. `out` is captured by reference and must
    // outlive the call. An empty `address` means the fake service's /pdf; `maxBytes` of 0 leaves
    // the client's own limit in force.
    http::Call *download(Outcome &out, const CancelToken &token = {}, qint64 maxBytes = 0, const QString &address = {})
    {
        http::RequestOptions options;
        options.url = address.isEmpty() ? m_service->baseUrl() + "/pdf" : address;
        options.maxBytes = maxBytes;
        options.responseType = http::ResponseType::File;
        options.saveTo = target();
        options.requiredPrefix = "%PDF-";
        options.cancelToken = token;
        options.onProgress = [&out](qint64 received, qint64 total) { out.progress.append({received, total}); };
        auto *call = m_client->send(options);
        call->then(&m_owner, [&out](const http::Response &) { out.succeeded = true; },
                   [&out](const ServiceError &e) { out.error = e; })
            ->finally(&m_owner, [&out] { out.done = true; });
        return call;
    }

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        m_client = http::Client::create({m_service->baseUrl(), {{"Accept-Encoding", "gzip, deflate, br"}}});
    }

    void init()
    {
        // Answers and files of the previous row are both dropped: a report.pdf left behind could
        // pass for the result of the next download.
        m_service->clear();
        for (const QString &name : files())
            QFile::remove(m_dir.filePath(name));
    }

    void compressedBodiesStreamIntoTheFile_data()
    {
        QTest::addColumn<FakeResponse>("response");
        const QByteArray body = pdfLike(300 * 1024);
        const auto plain = FakeResponse::bytes(body, "application/pdf");
        QTest::newRow("plain, with length") << plain.chunked(16 * 1024, 1);
        QTest::newRow("plain, no length") << plain.chunked(16 * 1024, 1, false);
        QTest::newRow("gzip") << plain.gzip().chunked(4096, 1);
        QTest::newRow("deflate") << plain.deflate().chunked(4096, 1);
        QTest::newRow("br, no length") << plain.brotli().chunked(4096, 1, false);
    }

    void compressedBodiesStreamIntoTheFile()
    {
        QFETCH(FakeResponse, response);
        m_service->onResponse("GET", "/pdf", response);
        Outcome out;
        download(out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 20000);
        QVERIFY2(out.succeeded, out.error ? qPrintable(out.error->description()) : "");
        // Compared with the unpacked bytes whatever the encoding on the wire, so the file must
        // hold the decoded body.
        QCOMPARE(readFile(target()), pdfLike(300 * 1024));
        QCOMPARE(files(), QStringList{"report.pdf"});
        QVERIFY(!out.progress.isEmpty());
        const bool withLength = response.withLength;
        QCOMPARE(out.progress.first().second > 0, withLength); // Qt reports the size it saw once the body ends
    }

    void severalGzipMembersAreOneBody()
    {
        // The gzip format lets members follow one another, and their contents join into one body:
        // 11 bytes from the first and 6 from the second make 17.
        QByteArray encoded = http::gzipCompress("%PDF-first ") + http::gzipCompress("second");
        std::unique_ptr<http::StreamInflater> inflater = http::StreamInflater::create("gzip");
        QByteArray out;
        const auto collect = [&out](const char *data, qsizetype size) { out.append(data, size); return true; };
        for (char c : encoded) // one byte at a time: state must carry across pieces
            QVERIFY(inflater->feed(QByteArray(1, c), collect));
        QVERIFY(inflater->finish());
        QCOMPARE(out, QByteArray("%PDF-first second"));

        auto truncated = http::StreamInflater::create("gzip");
        // The first member is the longer one, so a third of the whole ends inside it. Feeding a
        // cut stream succeeds, since more could still come; only finish() can tell that the end is
        // missing.
        QVERIFY(truncated->feed(encoded.left(encoded.size() / 3), collect));
        QVERIFY(!truncated->finish());
        // An encoding without an inflater gives a null pointer.
        QVERIFY(!http::StreamInflater::create("compress"));
    }

    void aFailedDownloadLeavesTheEarlierFileAlone_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("maxBytes"); // 0: the client's
        QTest::addColumn<QString>("message"); // empty: any
        const int format = int(ServiceError::Kind::Format);
        QTest::newRow("error status") << FakeResponse::error(500, "x") << int(ServiceError::Kind::Http) << qint64(0) << "";
        QTest::newRow("not the expected file") << FakeResponse::html(200) << format << qint64(0) << "";
        QTest::newRow("dropped") << FakeResponse::drop() << int(ServiceError::Kind::Connection) << qint64(0) << "";
        // The body carries the expected prefix but is not gzip data, so unpacking it is what
        // fails.
        QTest::newRow("corrupt gzip")
            << FakeResponse::bytes("%PDF-" + QByteArray(100, 'x'), "application/pdf").withHeader("Content-Encoding", "gzip")
            << format << qint64(0) << "";

        // Past a limit of 256 KiB; each bomb unpacks to 16 MiB from one small piece of the answer.
        const QString tooLarge = QStringLiteral("Ответ сервера слишком велик");
        const qint64 limit = 256 * 1024;
        // 300 KiB against a limit of 256 KiB: one row declares that length up front, the other
        // leaves it to be found while receiving.
        const auto plain = FakeResponse::bytes(pdfLike(300 * 1024), "application/pdf");
        // Repeated zeros pack to a small fraction of the limit, so these rows are refused only if
        // the unpacked bytes are counted.
        const auto bomb = FakeResponse::bytes("%PDF-" + QByteArray(16 * 1024 * 1024, '0'), "application/pdf");
        FakeResponse nested = bomb.gzip();
        nested.body = http::gzipCompress(nested.body);
        // Replaces all headers, so that the two layers of gzip are both named.
        nested.headers = {{"Content-Encoding", "gzip, gzip"}};
        QTest::newRow("plain, declared past the limit") << plain << format << limit << tooLarge;
        QTest::newRow("plain, no length, past the limit") << plain.chunked(16 * 1024, 1, false) << format << limit << tooLarge;
        QTest::newRow("gzip bomb") << bomb.gzip() << format << limit << tooLarge;
        QTest::newRow("deflate bomb") << bomb.deflate() << format << limit << tooLarge;
        QTest::newRow("br bomb") << bomb.brotli() << format << limit << tooLarge;
        QTest::newRow("gzip, gzip bomb") << nested << format << limit << tooLarge;
    }

    void aFailedDownloadLeavesTheEarlierFileAlone()
    {
        QFETCH(FakeResponse, response);
        QFETCH(int, kind);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, message);
        {
            // The inner scope closes the file, which flushes it to disk before the download
            // starts.
            QFile earlier(target());
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        m_service->onResponse("GET", "/pdf", response);
        Outcome out;
        download(out, {}, maxBytes);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 20000);
        QVERIFY(out.error);
        QCOMPARE(int(out.error->kind()), kind);
        if (!message.isEmpty())
            QCOMPARE(out.error->message(), message);
        QCOMPARE(readFile(target()), QByteArray("earlier"));
        // Retried, as a temporary file may disappear slightly after the call reports its end.
        QTRY_COMPARE(files(), QStringList{"report.pdf"});
    }

    void aFourGibibyteBombIsRefusedWithLittleMemory_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("gzip, gzip") << QByteArray("gzip, gzip");
    }
    void aFourGibibyteBombIsRefusedWithLittleMemory()
    {
        // 64 gzip members of 64 MiB each: about 4 MB on the wire, 4 GiB unpacked.
        QFETCH(QByteArray, encoding);
        QByteArray member = http::gzipCompress("%PDF-" + QByteArray(64 * 1024 * 1024 - 5, '0'));
        qint64 count = 64;
        if (encoding == "gzip, gzip") {
            // Packs the 64 members as one outer gzip body sent once, so both layers must be
            // unpacked as a stream to reach the same 4 GiB.
            member = http::gzipCompress(member.repeated(64));
            count = 1;
        }
        // The headers give no Content-Length and the body ends with the connection, so nothing
        // announces its size in advance.
        EndlessAnswer server("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Encoding: " + encoding
                                 + "\r\nConnection: close\r\n\r\n",
                             member, count);
        // Taken after the 64 MiB member is built and packed, which keeps the test's own peak out
        // of the measured growth.
        const qint64 base = peak_memory::reset();
        Outcome out;
        download(out, {}, 0, server.url("/pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 120000);
        const qint64 growth = peak_memory::growthSince(base);
        qInfo("a 4 GiB bomb (%s): refused after %lld KiB sent, memory grew by %lld MiB at most", encoding.constData(),
              server.sent() >> 10, growth >> 20);
        QVERIFY(out.error);
        QCOMPARE(out.error->message(), QStringLiteral("Ответ сервера слишком велик"));
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer holds freed blocks in quarantine: memory is measured in the plain build.
        QVERIFY2(growth < 100 * 1024 * 1024, qPrintable(QString::number(growth >> 20)));
#endif
        // No earlier file was written here, so a refused download must leave the directory empty.
        QTRY_COMPARE(files(), QStringList());
    }

    void cancellingMidwayLeavesNoPartialFile()
    {
        // 64 KiB in pieces of 1 KiB makes 64 pieces, which leaves time to cancel while the body is
        // still arriving.
        m_service->onResponse("GET", "/pdf", FakeResponse::bytes(pdfLike(64 * 1024), "application/pdf").chunked(1024, 20));
        Outcome out;
        CancelToken token;
        download(out, token);
        // An entry with 0 bytes received is not enough: the cancel has to come after part of the
        // body has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!out.progress.isEmpty() && out.progress.last().first > 0, 20000);
        token.cancel();
        QTRY_VERIFY(out.done);
        QVERIFY(out.error && out.error->is(ServiceError::Kind::Cancelled));
        QTRY_COMPARE(files(), QStringList());
    }

    void aSecondDownloadReplacesTheFirst()
    {
        m_service->onResponse("GET", "/pdf", FakeResponse::bytes("%PDF-one", "application/pdf"));
        Outcome first;
        download(first);
        QTRY_VERIFY(first.done);
        // Both bodies are 8 bytes long, so only the content shows which one is in the file.
        m_service->onResponse("GET", "/pdf", FakeResponse::bytes("%PDF-two", "application/pdf"));
        Outcome second;
        download(second);
        QTRY_VERIFY(second.done);
        QVERIFY(second.succeeded);
        QCOMPARE(readFile(target()), QByteArray("%PDF-two"));
        QCOMPARE(files(), QStringList{"report.pdf"});
    }
};

VELORA_TEST_MAIN(FileDownloadTest)
#include "tst_file_download.moc"
