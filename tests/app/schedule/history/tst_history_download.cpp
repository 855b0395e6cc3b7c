/*
 * Drives the PDF download button of the lesson history against a fake server and checks what is
 * left behind: the files in a downloads folder, the files opened and the message shown. A typical
 * test sets the server's answer, adds a button, calls download(), waits until isLoading() is false
 * and then reads the folder, the recording launcher and the snack bar. The temporary folder is
 * shared by the tests, so init() empties it. The clock is fixed because the report's file name
 * contains the day.
 */
#include "support/test_main.h"

#include "src/schedule/history/schedule_history_download_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/recording_launcher.h"
#include "support/store_fixture.h"
#include "toolkit/clock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Builds a body of exactly the given size: the header, 16-byte pieces until it is long enough,
// then a cut. The content depends on the size alone, so a test can call it again for the expected
// bytes.
QByteArray report(int size)
{
    QByteArray data = "%PDF-1.4\n";
    while (data.size() < size)
        data += "0123456789abcdef";
    data.truncate(size);
    return data;
}

// The null strings are sent as bare keys: driver_id goes out without "=" or a value. The order
// here is the order in the request.
const http::Query kQuery = {{"year", "2024"}, {"month", "5"}, {"driver_id", QString()}, {"student_id", QString()},
                            {"offset", "0"}, {"filter", "base"}};

} // namespace

class HistoryDownloadTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    QTemporaryDir m_downloads;
    // Owns the buttons added to it, so deleting the window in cleanup() also deletes them.
    QWidget *m_window = nullptr;
    RecordingLauncher *m_launcher = nullptr;

    QString reportPath() const { return m_downloads.filePath("Отчет о занятиях May 17, 2024.pdf"); }
    // Hidden files are listed too, so a partial file left under a hidden name would be counted.
    QStringList files() const { return QDir(m_downloads.path()).entryList(QDir::Files | QDir::Hidden); }
    // A file that cannot be opened reads as empty, so a missing report fails the comparison with
    // its expected bytes.
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Takes the last label found if several messages are present, and an empty string if there is
    // none.
    QString snackText() const
    {
        const auto labels = m_window->findChildren<QLabel *>("snackText");
        return labels.isEmpty() ? QString() : labels.last()->text();
    }
    ScheduleHistoryDownloadButton *addButton()
    {
        auto *button = new ScheduleHistoryDownloadButton(kQuery, m_window);
        button->move(20, 20);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        button->show();
        return button;
    }

private slots:
    void init()
    {
        m_service.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(12, 0)));
        // Set before a button exists, and set again for each test, which also undoes the missing
        // folder of aMissingDownloadsFolderSaysSo().
        qputenv("VELORA_DOWNLOADS_DIR", m_downloads.path().toUtf8());
        for (const QString &name : files())
            QFile::remove(m_downloads.filePath(name));
        m_window = new QWidget;
        m_window->resize(800, 600);
        m_window->show();
        m_launcher = new RecordingLauncher;
    }
    void cleanup()
    {
        // The window goes first, taking a button that may still be busy with it, so that none is
        // left to use the launcher after it is deleted.
        delete m_window;
        delete m_launcher;
        Clock::reset();
    }

    void theReportLandsInDownloadsAndOpens()
    {
        QCOMPARE(ScheduleHistoryDownloadButton::fileName(QDate(2024, 5, 17)), QStringLiteral("Отчет о занятиях May 17, 2024.pdf"));
        // 200 KiB in pieces of 8 KiB makes 25 pieces, enough for progress to be seen between the
        // first and the last.
        m_service.onResponse("GET", "/api/mobile/v2/pdf",
                             FakeResponse::bytes(report(200 * 1024), "application/pdf").chunked(8 * 1024, 5));
        auto *button = addButton();
        QStringList seen;
        button->download();
        // Checked straight after the call: the button is blocked at once, before an answer
        // arrives, so a second press cannot start another download.
        QVERIFY(button->isLoading());
        QVERIFY(!button->button()->isUsable());
        // The condition is polled, and each poll also samples the progress text, so the texts seen
        // are a selection and not a full list.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     if (button->progressText())
                                         seen << *button->progressText();
                                     return !button->isLoading();
                                 }()),
                                 20000);
        // The client adds more after "&v=", so the query is cut there and just the part from
        // kQuery is compared.
        QCOMPARE(m_service.lastRequest().rawQuery.section("&v=", 0, 0),
                 QStringLiteral("year=2024&month=5&driver_id&student_id&offset=0&filter=base"));
        QVERIFY(!seen.isEmpty());
        QVERIFY(seen.first().endsWith('%'));
        QCOMPARE(read(reportPath()), report(200 * 1024));
        // One file exactly: no partial file is left beside the finished report.
        QCOMPARE(files().size(), 1);
        QCOMPARE(m_launcher->openedFiles, QStringList{QDir::toNativeSeparators(reportPath())});
        QCOMPARE(snackText(), QStringLiteral("Файл сохранен в папке Загрузки."));
        QCOMPARE(button->button()->options().title, QStringLiteral("PDF"));
    }

    void aReportNeverReplacesAFileOfTheSameName()
    {
        // The user's own file of that name, then two reports of the same day.
        {
            QFile own(reportPath());
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("mine");
        }
        // The number goes before the extension, so the file still opens as a PDF. Three files of
        // one day give the plain name, (1) and (2).
        const QString first = m_downloads.filePath("Отчет о занятиях May 17, 2024 (1).pdf");
        const QString second = m_downloads.filePath("Отчет о занятиях May 17, 2024 (2).pdf");
        auto *button = addButton();
        for (const QByteArray &body : {QByteArray("%PDF-first"), QByteArray("%PDF-second")}) {
            m_service.onResponse("GET", "/api/mobile/v2/pdf", FakeResponse::bytes(body, "application/pdf"));
            button->download();
            QTRY_VERIFY_WITH_TIMEOUT(!button->isLoading(), 20000);
        }
        QCOMPARE(read(reportPath()), QByteArray("mine"));
        QCOMPARE(read(first), QByteArray("%PDF-first"));
        QCOMPARE(read(second), QByteArray("%PDF-second"));
        QCOMPARE(files().size(), 3);
        // The file opened is the numbered one just saved, not the user's own under the plain name.
        QCOMPARE(m_launcher->openedFiles, (QStringList{QDir::toNativeSeparators(first), QDir::toNativeSeparators(second)}));
        // A name that is free is returned unchanged; the number is added only on a clash.
        QCOMPARE(ScheduleHistoryDownloadButton::freePath(m_downloads.path(), "report"), m_downloads.filePath("report"));
    }

    void aReportPastTheSizeLimitIsRefusedAndLeavesNoFile()
    {
        // A small answer that unpacks to far more than any report: a red text, no file.
        QByteArray huge = "%PDF-1.4\n";
        // Repeated zeros compress to very little, so the limit has to be applied to the unpacked
        // 80 MiB and not to the bytes received.
        huge += QByteArray(80 * 1024 * 1024, '0');
        m_service.onResponse("GET", "/api/mobile/v2/pdf", FakeResponse::bytes(huge, "application/pdf").gzip());
        auto *button = addButton();
        button->download();
        QTRY_VERIFY_WITH_TIMEOUT(!button->isLoading(), 20000);
        QCOMPARE(snackText(), QStringLiteral("Ответ сервера слишком велик"));
        QVERIFY(files().isEmpty());
        QVERIFY(m_launcher->openedFiles.isEmpty());
    }

    void withoutALengthThereIsNoPercentage()
    {
        // The last argument leaves out the length, so there is no total from which a percentage
        // could be worked out.
        m_service.onResponse("GET", "/api/mobile/v2/pdf",
                             FakeResponse::bytes(report(64 * 1024), "application/pdf").chunked(4096, 5, false));
        auto *button = addButton();
        button->download();
        bool percentWhileRunning = false;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     // "100%" is let through, since it can be shown once the body
                                     // is complete and loading has not yet ended. Any other text
                                     // while loading fails the test.
                                     if (button->isLoading() && button->progressText() && *button->progressText() != "100%")
                                         percentWhileRunning = true;
                                     return !button->isLoading();
                                 }()),
                                 20000);
        QVERIFY(!percentWhileRunning);
        QCOMPARE(read(reportPath()), report(64 * 1024));
    }

    void leavingDuringTheDownloadKeepsTheEarlierFileAndOpensNothing()
    {
        {
            QFile earlier(reportPath());
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("%PDF-earlier");
        }
        m_service.onResponse("GET", "/api/mobile/v2/pdf", FakeResponse::bytes(report(64 * 1024), "application/pdf").chunked(1024, 30));
        // A guarded pointer, which turns null when the button is deleted below.
        QPointer<ScheduleHistoryDownloadButton> button = addButton();
        button->download();
        // Waits for the first progress, so that the button is deleted in the middle of the
        // download and not before it began.
        QTRY_VERIFY_WITH_TIMEOUT(button->progressText().has_value(), 20000);
        delete button;
        // Retried because a partial file may take a moment to go; in the end just the earlier
        // report may remain.
        QTRY_COMPARE(files(), QStringList{QFileInfo(reportPath()).fileName()});
        QCOMPARE(read(reportPath()), QByteArray("%PDF-earlier"));
        QVERIFY(m_launcher->openedFiles.isEmpty());
        QCOMPARE(snackText(), QString());
    }

    void failuresAreRedAndSaveNothing_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("error status") << FakeResponse::error(500, "x") << QString();
        // The status is a success here, but the body is JSON, which must not be saved under a PDF
        // name.
        QTest::newRow("not a report") << FakeResponse::json(QJsonObject{{"status", "success"}}) << QString();
    }

    void failuresAreRedAndSaveNothing()
    {
        QFETCH(FakeResponse, response);
        m_service.onResponse("GET", "/api/mobile/v2/pdf", response);
        auto *button = addButton();
        button->download();
        QTRY_VERIFY_WITH_TIMEOUT(!button->isLoading(), 20000);
        QVERIFY(files().isEmpty());
        QVERIFY(m_launcher->openedFiles.isEmpty());
        // The wording is left open: some message must appear, and it must not be the one for
        // success.
        QVERIFY(!snackText().isEmpty());
        QVERIFY(snackText() != QStringLiteral("Файл сохранен в папке Загрузки."));
        QVERIFY(button->button()->isUsable());
    }

    void aMissingDownloadsFolderSaysSo()
    {
        // A path inside the temporary folder that is never created.
        qputenv("VELORA_DOWNLOADS_DIR", (m_downloads.path() + "/missing").toUtf8());
        auto *button = addButton();
        button->download();
        // Read without waiting, because the folder is checked within the call itself, before a
        // request is sent; the request count of 0 confirms it.
        QCOMPARE(snackText(), QStringLiteral("Неизвестная ошибка"));
        QVERIFY(!button->isLoading());
        QCOMPARE(m_service.requestCount(), 0);
    }
};

VELORA_TEST_MAIN(HistoryDownloadTest)
#include "tst_history_download.moc"
