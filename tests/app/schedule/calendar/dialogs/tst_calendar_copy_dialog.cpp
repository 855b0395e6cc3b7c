// Copying a day or a week: the two checks, the notices, the copy and its failures.
#include "support/test_main.h"

#include <QPointer>

#include "../calendar_fixture.h"
#include "src/schedule/calendar/dialogs/calendar_copy_dialog.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/schedule/calendar/parts/calendar_navbar_buttons.h"
#include "src/shared/date_change_control.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"

#include <QScrollArea>
#include <QScrollBar>

// The dialog asks the service about a source and a destination date, and the two answers decide
// its stage: "ready" offers the copy button, while "none", "busy" and "destinationError" do not.
// The tests set those answers, open the dialog, wait with settled() and then read the stage or
// send the copy. Checks and copy share one path and differ by method, GET against POST, so
// requests are told apart by order or by method. Most tests open the dialog over a bare host
// widget; the last one goes through the real calendar.
class CalendarCopyDialogTest : public CalendarFixture
{
    Q_OBJECT
    const QString kCopy = QStringLiteral("/api/mobile/v2/schedule/copy");
    // Made anew in init() and deleted in cleanup(), so a dialog left open by one test does not
    // reach the next.
    QWidget *m_host = nullptr;

    // Answers the checks by date: `busy` dates hold lessons.
    void serveChecks(const QMap<QString, QJsonArray> &byDate)
    {
        // The map is captured by value because the handler runs after serveChecks() has returned
        // and the caller's temporary is gone.
        m_service.on("GET", kCopy, [byDate](const FakeRequest &r) {
            // A date without an entry yields an empty array, meaning a day without lessons. Keys
            // must be written as the dialog sends them, without leading zeros: "2024-3-5".
            return FakeResponse::json(QJsonObject{{"ids", byDate.value(r.queryValue("date"))}});
        });
    }
    // Starts from 5 March 2024, the day the fixture's clock is fixed at. A successful copy deletes
    // the dialog, so a test that goes on using the pointer afterwards must hold it in a QPointer.
    CalendarCopyDialog *open(std::function<void(int)> onCopied = {})
    {
        OverlayRoute *route = CalendarCopyDialog::open(m_host, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), std::move(onCopied));
        return route->findChild<CalendarCopyDialog *>();
    }
    // Both checks must be over, since the stage depends on the two answers together.
    static bool settled(CalendarCopyDialog *d) { return !d->isSourceLoading() && !d->isDestinationLoading(); }

    // Every text of the dialog is shown whole: each label as tall as its wrapped text needs, each
    // one-line caption as wide as its text, and all of them inside the dialog's visible card.
    static void verifyNothingClipped(CalendarCopyDialog *dialog)
    {
        QWidget *card = OverlayRoute::of(dialog)->body();
        const QRect visible = card->rect();
        for (QLabel *label : card->findChildren<QLabel *>()) {
            // isVisibleTo() asks about visibility within the card, so labels of notices that are
            // not shown are skipped.
            if (!label->isVisibleTo(card) || label->text().isEmpty())
                continue;
            const QString what = label->text();
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(what));
            else
                QVERIFY2(label->fontMetrics().horizontalAdvance(what) <= label->contentsRect().width(), qPrintable(what));
            // A label's position is relative to its own parent, so it is mapped to the card before
            // the two rectangles are compared.
            const QRect inCard(label->mapTo(card, QPoint(0, 0)), label->size());
            QVERIFY2(visible.contains(inCard), qPrintable(what));
        }
    }

private slots:
    // The zone is set once, before init() or a test builds a local QDateTime.
    void initTestCase() { useMoscow(); }
    void init()
    {
        resetEach();
        signIn(1);
        m_host = new QWidget;
        m_host->resize(900, 800);
        m_host->show();
    }
    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
    }

    // The source is 5 March and the destination starts as the day after, 6 March, which has no
    // lessons here, so the copy is offered at once.
    void copyingADay()
    {
        serveChecks({{"2024-3-5", QJsonArray{12, 7, 30}}});
        m_service.onJson("POST", kCopy, QJsonObject{{"status", "success"}, {"created", 3}});
        int copied = -1;
        CalendarCopyDialog *dialog = open([&](int n) { copied = n; });
        QTRY_VERIFY(settled(dialog));
        // The source check is logged first and the destination check second; the indexes below
        // rely on that order.
        const QList<FakeRequest> checks = m_service.requestsTo(kCopy);
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks[0].queryValue("date"), QStringLiteral("2024-3-5"));
        QCOMPARE(checks[0].queryValue("range"), QStringLiteral("day"));
        QCOMPARE(checks[1].queryValue("date"), QStringLiteral("2024-3-6"));
        QCOMPARE(dialog->stage(), QStringLiteral("ready"));
        QCOMPARE(EventToCopyText::plainText(3),
                 QStringLiteral("Будет скопировано 3 занятия.\nЗанятия будут созданы на указанные даты без учеников"));
        QVERIFY(dialog->copyButton());
        dialog->copyButton()->press();
        QTRY_COMPARE(copied, 3);
        const QJsonObject body = m_service.requestsTo(kCopy).last().jsonObject();
        QCOMPARE(body.value("range").toString(), QStringLiteral("day"));
        QCOMPARE(body.value("date").toString(), QStringLiteral("2024-3-6"));
        // The ids go back in the order the check gave them, 12, 7, 30, without sorting.
        QCOMPARE(body.value("ids").toArray(), (QJsonArray{12, 7, 30}));
        // The flag travels as the number 0; a JSON false would not compare equal.
        QCOMPARE(body.value("copy_titles"), QJsonValue(0));
    }

    void theDialogGrowsWithItsNoticesAndShowsThemWhole()
    {
        // A week of lessons whose next week is busy: the orange and the red notices stand together.
        serveChecks({{"2024-3-5", QJsonArray{1, 2, 3, 4, 5}}, {"2024-3-6", QJsonArray{1}}, {"2024-3-11", QJsonArray{8}}});
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->stage(), QStringLiteral("busy"));
        settle();
        verifyNothingClipped(dialog);
        // Three quarters of the width falls in the right half of the control, on the week segment.
        QTest::mouseClick(dialog->findChild<AppSegmentedControl *>(), Qt::LeftButton, {},
                          QPoint(dialog->findChild<AppSegmentedControl *>()->width() * 3 / 4, 20));
        // The range is tested too, because settled() alone is already true before the click takes
        // effect.
        QTRY_VERIFY(dialog->range() == 1 && settled(dialog));
        // One step in week mode leads from 6 March to Monday 11 March, not to 13 March. That date
        // has a lesson in the map, so the stage is busy again.
        QTest::mouseClick(dialog->destinationControl()->rightArrow(), Qt::LeftButton, {},
                          dialog->destinationControl()->rightArrow()->rect().center());
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->destinationDay().date(), QDate(2024, 3, 11));
        QCOMPARE(dialog->stage(), QStringLiteral("busy"));
        settle();
        verifyNothingClipped(dialog);
    }

    void aDialogTallerThanTheWindowScrolls()
    {
        serveChecks({{"2024-3-5", QJsonArray{1}}, {"2024-3-6", QJsonArray{1}}});
        // Shrunk before opening, so the dialog is laid out for a height of 300 from the start.
        m_host->resize(900, 300);
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        settle();
        QWidget *card = OverlayRoute::of(dialog)->body();
        QVERIFY(card->geometry().bottom() < 300);
        auto *area = card->findChild<QScrollArea *>();
        QVERIFY(area);
        // A maximum above zero means the content is taller than the viewport, so there is
        // something to scroll.
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
    }

    void nothingToCopyAndABusyDestinationOfferNoButton()
    {
        serveChecks({{"2024-3-5", QJsonArray{1}}, {"2024-3-6", QJsonArray{2}}});
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->stage(), QStringLiteral("busy"));
        QVERIFY(!dialog->copyButton());
        // 4 March has no entry in the map, so the source is now empty and the stage turns from
        // "busy" to "none".
        dialog->setSourceDay(QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->stage(), QStringLiteral("none"));
        QVERIFY(!dialog->copyButton());
    }

    void weekModeSendsTheDayAsHeldAndChecksBothAgain()
    {
        serveChecks({{"2024-3-5", QJsonArray{1, 2}}, {"2024-3-6", QJsonArray{1, 2}}});
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        // Counting from here keeps the test independent of how many checks the opening made. The
        // request at this index is the first one sent after the switch, the source check.
        const int before = m_service.requestsTo(kCopy).size();
        dialog->setRange(1);
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(m_service.requestsTo(kCopy).size(), before + 2);
        QCOMPARE(m_service.requestsTo(kCopy).last().queryValue("range"), QStringLiteral("week"));
        // The request keeps 5 March, the day that was picked, although the control shows the
        // Monday of that week, 4 March.
        QCOMPARE(m_service.requestsTo(kCopy)[before].queryValue("date"), QStringLiteral("2024-3-5"));
        QCOMPARE(dialog->stage(), QStringLiteral("busy")); // the same week
        QCOMPARE(dialog->sourceControl()->date(), QDateTime(QDate(2024, 3, 4), QTime(0, 0))); // its Monday shown
    }

    // 5 March answers after 300 ms with three ids, 8 March at once with the single id 9. The late
    // answer must not overwrite the newer one.
    void aSlowerCheckAnsweringLateIsDropped()
    {
        m_service.on("GET", kCopy, [](const FakeRequest &r) {
            const QString date = r.queryValue("date");
            if (date == "2024-3-5")
                return FakeResponse::json(QJsonObject{{"ids", QJsonArray{1, 2, 3}}}).delayed(300);
            if (date == "2024-3-8")
                return FakeResponse::json(QJsonObject{{"ids", QJsonArray{9}}});
            return FakeResponse::json(QJsonObject{{"ids", QJsonArray{}}});
        });
        CalendarCopyDialog *dialog = open();
        // Waits until the slow check has reached the service, so that the change of day really
        // overtakes a request under way.
        QTRY_COMPARE(m_service.requestsTo(kCopy).size(), 1);
        dialog->setSourceDay(QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
        QTRY_VERIFY(settled(dialog));
        // 350 ms outlasts the 300 ms delay; a dropped answer leaves nothing to poll for, so a
        // fixed wait is used.
        QTest::qWait(350);
        settle();
        QCOMPARE(dialog->sourceEvents(), QList<qint64>{9});
    }

    // A page that is not JSON, JSON without "ids" and a 500 without JSON all end alike: stage
    // "none" and the same message.
    void unreadableAnswers_data()
    {
        QTest::addColumn<FakeResponse>("check");
        QTest::addColumn<QString>("stage");
        QTest::newRow("source not JSON") << FakeResponse::html(200) << "none";
        QTest::newRow("source without ids") << FakeResponse::json(QJsonObject{{"status", "success"}}) << "none";
        QTest::newRow("source error without JSON") << FakeResponse::html(500) << "none";
    }
    void unreadableAnswers()
    {
        QFETCH(FakeResponse, check);
        QFETCH(QString, stage);
        // This answer does not depend on the date, so a check of either day would get it.
        m_service.onResponse("GET", kCopy, check);
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->stage(), stage);
        QCOMPARE(dialog->error(), std::optional<QString>(QStringLiteral("Ответ не распознан")));
    }

    void aFailedDestinationCheckShowsItsErrorAndNoButton()
    {
        m_service.on("GET", kCopy, [](const FakeRequest &r) {
            // Just 5 March succeeds, so the source has a lesson to copy and the failure comes from
            // the destination alone. Its text is read from destinationError(), not error().
            return r.queryValue("date") == "2024-3-5" ? FakeResponse::json(QJsonObject{{"ids", QJsonArray{1}}})
                                                       : FakeResponse::error(500, "Сервис недоступен");
        });
        CalendarCopyDialog *dialog = open();
        QTRY_VERIFY(settled(dialog));
        QCOMPARE(dialog->stage(), QStringLiteral("destinationError"));
        QCOMPARE(dialog->destinationError(), std::optional<QString>(QStringLiteral("Сервис недоступен")));
        QVERIFY(!dialog->copyButton());
    }

    // A `copied` of -1 means that the callback must not run; the error is then the text the dialog
    // has to show.
    void copyFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("copied");
        // The "created" number decides, not the status: "partial" with 2 is reported as a copy of
        // 2, while "success" without the number, further down, is an error.
        QTest::newRow("created under another status")
            << FakeResponse::json(QJsonObject{{"status", "partial"}, {"created", 2}}) << "" << 2;
        QTest::newRow("error text") << FakeResponse::error(422, "Нельзя") << "Нельзя" << -1;
        QTest::newRow("error without text") << FakeResponse::json(QJsonObject{{"status", "error"}}, 500) << "Неизвестная ошибка" << -1;
        QTest::newRow("success without created") << FakeResponse::json(QJsonObject{{"status", "success"}})
                                                 << "Ответ не распознан" << -1;
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Ответ не распознан" << -1;
    }
    void copyFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, error);
        QFETCH(int, copied);
        serveChecks({{"2024-3-5", QJsonArray{1, 2}}});
        m_service.onResponse("POST", kCopy, answer);
        int reported = -1;
        // A copy that succeeds closes the dialog, which then is deleted.
        QPointer<CalendarCopyDialog> dialog = open([&](int n) { reported = n; });
        QTRY_VERIFY(settled(dialog));
        dialog->setCopyTitles(true);
        dialog->copyEvents();
        dialog->copyEvents(); // a second press while copying sends nothing
        // The null test comes first because success may already have deleted the dialog, and the
        // later terms would dereference it.
        QTRY_VERIFY(!dialog || !dialog->isCopying() || reported >= 0);
        settle();
        QCOMPARE(reported, copied);
        // The checks use the same path, so the POSTs are counted by method, each true adding 1.
        // Two calls of copyEvents() must give a total of 1.
        int posts = 0;
        for (const FakeRequest &r : m_service.requestsTo(kCopy))
            posts += r.method == "POST";
        QCOMPARE(posts, 1);
        // After a failure the dialog stays open with its error and a usable button, so the user
        // can try again. After a success it must not be touched here.
        if (copied < 0) {
            QCOMPARE(dialog->error().value_or(QString()), error);
            QVERIFY(dialog->copyButton() && dialog->copyButton()->isUsable());
        }
        // The POST is the last request on this path, and setCopyTitles(true) shows in it as 1.
        QCOMPARE(m_service.requestsTo(kCopy).last().jsonObject().value("copy_titles"), QJsonValue(1));
    }

    void theCalendarAnnouncesTheCopy()
    {
        // This dialog opens in the app's own window, so the bare host is not needed.
        m_host->hide();
        serveMonth({});
        // The real current date is listed as empty next to 5 March, the fixture's fixed day, which
        // holds the two lessons to copy.
        serveChecks({{QDate::currentDate().toString("yyyy-M-d"), QJsonArray{}}, {"2024-3-5", QJsonArray{4, 5}}});
        m_service.onJson("POST", kCopy, QJsonObject{{"status", "success"}, {"created", 2}});
        CalendarIndexView *view = openCalendar();
        view->navbarButtons()->copyButton()->press();
        // Looked up in the topmost route of the app's overlay, which the button press has just
        // opened.
        auto *dialog = Overlay::of(m_app.get())->topRoute()->findChild<CalendarCopyDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(settled(dialog));
        dialog->copyEvents();
        // The bar appears after the POST is answered, hence the polling. Its 2 matches the
        // "created" number in that answer.
        QTRY_COMPARE(snackText(), QStringLiteral("Успешно скопировано занятий: 2"));
    }
};

VELORA_TEST_MAIN(CalendarCopyDialogTest)
#include "tst_calendar_copy_dialog.moc"
