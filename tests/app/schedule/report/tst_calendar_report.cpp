/*
 * Opens the monthly report in a router against a fake service, and checks the date it asks for,
 * the cards it builds for each instructor and what it shows when a load fails. The helpers compose
 * an answer from the inside out: lessons go into an instructor's schedule, and instructors into
 * the answer. An answer has to be registered before open(), because opening the page starts its
 * first fetch. The clock stands at 17 May 2024, from which the first date and the stepped months
 * follow.
 */
#include "support/test_main.h"

#include "src/schedule/calendar/dialogs/error_block.h"
#include "src/schedule/report/calendar_report_view.h"
#include "src/shared/date_change_control.h"
#include "src/shared/empty_folder.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"
#include "support/page_router.h"
#include "toolkit/clock.h"
#include "toolkit/router/router.h"

#include <QLabel>
#include <QTimeZone>

namespace {

// The day is 1 + id % 9, a single digit from 1 to 9 that fits after the "0": id 1 falls on 2 May,
// id 8 on 9 May and id 9 on 1 May. The two flags are independent, so a lesson can carry both.
QJsonObject lesson(int id, bool notCome = false, bool late = false)
{
    return {{"id", id},
            {"scheduled_start", "2024-05-0" + QString::number(1 + id % 9) + " 10:00:00"},
            {"scheduled_end", "2024-05-0" + QString::number(1 + id % 9) + " 11:30:00"},
            {"is_student_not_come", notCome},
            {"is_late_canceled", late},
            {"student", QJsonObject{{"id", 100 + id}, {"name", "Ученик " + QString::number(id)}, {"image", ""}}}};
}

// The schedule is passed through as given, and its order is the order the lessons are sent in.
QJsonObject driver(int id, const QString &name, QJsonArray schedule)
{
    return {{"driver", QJsonObject{{"id", id}, {"name", name}, {"image", ""}}}, {"schedule", schedule}};
}

QJsonObject answer(QJsonArray drivers) { return {{"status", "success"}, {"drivers", drivers}}; }

} // namespace

// Tests share the service and the list of pushed paths, which init() empties. Pages are found
// through the router that open() returns, so the test has to keep that router.
class CalendarReportTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    QStringList m_pushed;

    std::unique_ptr<Router> open()
    {
        RouteMap map;
        map.add("/schedule/report", [](const RouteData &) {
            return Page::plain("CalendarReportView", [](QWidget *parent) { return new CalendarReportView(parent); });
        });
        page_router::addStandIn(map, "/schedule/calendar", "calendar", &m_pushed);
        return page_router::show(map, "/schedule/report");
    }
    // Null when the page on top is not the report, so a test can poll it before using it.
    CalendarReportView *view(Router *router) { return qobject_cast<CalendarReportView *>(router->currentPage()); }
    // Reads the date of the latest request, or an empty string before the first one, so it can be
    // polled.
    QString lastDate() const
    {
        const auto requests = m_service.requestsTo("/api/mobile/schedule/summary");
        return requests.isEmpty() ? QString() : requests.last().queryValue("date");
    }

private slots:
    void initTestCase() { useMoscow(); }

    void init()
    {
        m_service.clear();
        m_pushed.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        // The day matters as well as the month: the first request carries the 17th, while a
        // stepped month is asked for by its first day.
        Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(12, 0)));
    }
    // Clock and theme are shared by the process and would otherwise carry over into the next test.
    void cleanup()
    {
        Clock::reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void theMonthIsSteppedThroughTheAddress()
    {
        m_service.onJson("GET", "/api/mobile/schedule/summary", answer({}));
        auto router = open();
        QTRY_COMPARE(lastDate(), QStringLiteral("2024-05-17"));
        QVERIFY(m_service.lastRequest().rawQuery.startsWith("date=2024-05-17"));
        // One step forward from 17 May gives 1 June, not 17 June.
        view(router.get())->stepper()->updateValue(1, false);
        QTRY_COMPARE(lastDate(), QStringLiteral("2024-06-01"));

        // A new page starts from the clock again and not from June, so a year back lands on May
        // 2023.
        auto again = open();
        view(again.get())->stepper()->updateValue(-1, true); // a long press: a year back
        QTRY_COMPARE(lastDate(), QStringLiteral("2023-05-01"));
    }

    void aCardCountsLessonsAndCancellationsAndExpands()
    {
        // For the first instructor lesson 2 was missed and lesson 3 was cancelled late, which
        // makes two cancellations among five lessons. The cancelled ones stay in the count of
        // five. The second has none, so the summary ends after the lessons.
        m_service.onJson("GET", "/api/mobile/schedule/summary",
                         answer({driver(1, "Петров", {lesson(1), lesson(2, true), lesson(3, false, true), lesson(4), lesson(5)}),
                                 driver(2, "Сидоров", {lesson(6)}), driver(3, "Иванов", {lesson(7, true, true)})}));
        auto router = open();
        CalendarReportView *v = view(router.get());
        QTRY_COMPARE(v->cards().size(), 3);
        QTRY_VERIFY(!v->isLoading());
        const auto cards = v->cards();
        QCOMPARE(cards[0]->summaryText(), QStringLiteral("5 занятий, 2 отмены"));
        QCOMPARE(cards[1]->summaryText(), QStringLiteral("1 занятие"));
        QCOMPARE(cards[2]->canceledEvents(), 1); // both flags count once
        // A closed card has its header as the one row. Opened, it adds a row for each lesson: 1 +
        // 5 = 6.
        QCOMPARE(cards[0]->rowCount(), 1);
        QTest::mouseClick(cards[0]->findChild<QWidget *>("reportCardHeader"), Qt::LeftButton);
        QVERIFY(cards[0]->isExpanded());
        QCOMPARE(cards[0]->rowCount(), 6);

        cards[2]->toggle();
        QStringList marks;
        for (auto *label : cards[2]->findChildren<TextLabel *>())
            marks << label->fullText();
        // With both flags set, the missed lesson is the mark that is shown and the late
        // cancellation is left out, in line with counting the lesson once.
        QVERIFY(marks.contains(QStringLiteral("Ученик не пришел")));
        QVERIFY(!marks.contains(QStringLiteral("Поздняя отмена учеником")));
    }

    // A card's count, its cancellations in red and its lessons' dates and marks read as body text.
    void cardTextsReadInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void cardTextsReadInBothThemes()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // The first card covers a count with a cancellation, the second a count alone, so both
        // forms of the header text are measured.
        m_service.onJson("GET", "/api/mobile/schedule/summary",
                         answer({driver(1, "Петров", {lesson(1), lesson(2, true)}), driver(2, "Сидоров", {lesson(6)})}));
        auto router = open();
        CalendarReportView *v = view(router.get());
        QTRY_COMPARE(v->cards().size(), 2);
        QTRY_VERIFY(!v->isLoading());
        const auto cards = v->cards();
        QTest::mouseClick(cards[0]->findChild<QWidget *>("reportCardHeader"), Qt::LeftButton);
        QCOMPARE(cards[0]->rowCount(), 3);
        QStringList failures;
        // Takes a picture of the whole router and measures the part where the widget lies, so the
        // contrast is that of the colours really drawn, including whatever is behind the label.
        // The rectangle is mapped because the picture uses the router's coordinates. 4.5 to 1 is
        // the common minimum for body text.
        const auto check = [&](QWidget *w, const QRect &inWidget, const QString &what) {
            const QImage shot = router->grab().toImage();
            QRgb background = 0;
            const qreal ratio = contrast::textContrast(shot, QRect(w->mapTo(router.get(), inWidget.topLeft()), inWidget.size()), &background);
            if (ratio < 4.5)
                failures << QStringLiteral("«%1» %2:1 on %3").arg(what).arg(ratio, 0, 'f', 2).arg(QColor(background).name());
        };
        // "2 занятия, 1 отмена": the count and the cancellations apart, each in its own colour.
        // Measured once the new rows are laid out (under load a layout may still be queued); a
        // card builds its header anew, so the labels are found each time.
        const auto measure = [&] {
            failures.clear();
            auto *counts = cards[0]->findChild<QLabel *>("reportCardCounts");
            auto *single = cards[1]->findChild<QLabel *>("reportCardCounts");
            // A missing label makes the check fail and be tried again, instead of being read
            // through a null pointer.
            if (!counts || !single)
                return false;
            const QRect area = counts->contentsRect();
            // The width of the count with its comma and space marks where the cancellations begin.
            // In an area 200 wide with a split at 90, the first part is 200 - (200 - 90 + 8) = 82
            // wide, ending 8 pixels short of the second colour, and the second part runs from 90
            // to the end.
            const int split = QFontMetrics(counts->font()).horizontalAdvance(QStringLiteral("2 занятия, "));
            check(counts, area.adjusted(0, 0, -(area.width() - split + 8), 0), QStringLiteral("2 занятия"));
            check(counts, area.adjusted(split, 0, 0, 0), QStringLiteral("1 отмена"));
            check(single, single->contentsRect(), QStringLiteral("1 занятие"));
            for (TextLabel *label : cards[0]->findChildren<TextLabel *>())
                check(label, label->contentsRect(), label->fullText());
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    void anEmptyMonthSaysSo()
    {
        // The answer is a success with no instructors, so this is the empty state and not a
        // failure.
        m_service.onJson("GET", "/api/mobile/schedule/summary", answer({}));
        auto router = open();
        CalendarReportView *v = view(router.get());
        QTRY_VERIFY(!v->isLoading());
        QTRY_VERIFY(v->findChild<EmptyFolder *>());
        QStringList texts;
        for (auto *label : v->findChildren<TextLabel *>())
            texts << label->fullText();
        QVERIFY(texts.contains(QStringLiteral("Нет занятий с учениками в этом месяце")));
        QVERIFY(texts.contains(QStringLiteral("Выберите другой период")));
    }

    void onlyTheLatestFetchIsShown()
    {
        m_service.on("GET", "/api/mobile/schedule/summary", [](const FakeRequest &r) {
            // The date of the first fetch is answered after 300 ms and any other at once, so the
            // older answer comes last.
            if (r.queryValue("date") == "2024-05-17")
                return FakeResponse::json(answer({driver(1, "Старый", {lesson(1)})})).delayed(300);
            return FakeResponse::json(answer({driver(2, "Новый", {lesson(2)})}));
        });
        auto router = open();
        CalendarReportView *v = view(router.get());
        v->stepper()->updateValue(1, false);
        // Both requests must have gone out, or the test would pass without any race between them.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/schedule/summary").size(), 2);
        QTRY_VERIFY(!v->isLoading());
        QTRY_COMPARE(v->cards().size(), 1);
        QTest::qWait(400); // the older answer arrives and must change nothing
        QCOMPARE(v->cards().size(), 1);
        QCOMPARE(v->cards().first()->driver().name, QStringLiteral("Новый"));
    }

    // A code the page knows is turned into a sentence, and an unknown code is shown as it came.
    // Without a code, or with a body that cannot be read, the general text appears. The last row
    // has a success status, but its instructor's id is a word and it has no schedule.
    void failuresShowInTheRedBlock_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid credentials") << FakeResponse::error(400, "invalid_credentials")
                                             << QStringLiteral("Неправильный логин или пароль");
        QTest::newRow("another code") << FakeResponse::error(400, "school_not_found") << QStringLiteral("school_not_found");
        QTest::newRow("no code") << FakeResponse::json(QJsonObject{}, 500) << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("not JSON") << FakeResponse::html(200) << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("malformed lesson") << FakeResponse::json(answer({QJsonObject{{"driver", QJsonObject{{"id", "x"}}}}}))
                                          << QStringLiteral("Неизвестная ошибка");
    }

    void failuresShowInTheRedBlock()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        m_service.onResponse("GET", "/api/mobile/schedule/summary", response);
        auto router = open();
        CalendarReportView *v = view(router.get());
        QTRY_VERIFY(!v->isLoading());
        // If no error is set, the comparison is made with an empty string and fails with a
        // readable message.
        QCOMPARE(v->error().value_or(QString()), text);
        QTRY_VERIFY(v->findChild<ErrorBlock *>("reportError"));
        // A failed load must not look like a month without lessons.
        QVERIFY(!v->findChild<EmptyFolder *>());
        QVERIFY(v->cards().isEmpty());
    }

    void theBackArrowOpensTheCalendar()
    {
        m_service.onJson("GET", "/api/mobile/schedule/summary", answer({}));
        auto router = open();
        // The page is polled for first, since searching it for the arrow would otherwise go
        // through a null pointer.
        QTRY_VERIFY(view(router.get()));
        auto *back = view(router.get())->findChild<IconButton *>("appBarBack");
        QVERIFY(back);
        back->click();
        QTRY_COMPARE(m_pushed, QStringList{"/schedule/calendar"});
    }
};

VELORA_TEST_MAIN(CalendarReportTest)
#include "tst_calendar_report.moc"
