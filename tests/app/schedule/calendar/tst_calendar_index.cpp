// The staff calendar screen: the month load, its failures, the layout, the title and the bar.
#include "support/app_window.h"
#include "support/test_main.h"

#include "calendar_fixture.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/schedule/calendar/parts/calendar_cells.h"
#include "src/schedule/calendar/parts/calendar_navbar_buttons.h"
#include "src/schedule/calendar/parts/calendar_title.h"
#include "src/schedule/calendar/parts/driving_history_button.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/date_change_control.h"
#include "src/shared/icon_button.h"
#include "src/shared/theme.h"
#include "src/shared/surface.h"
#include "support/contrast.h"
#include "toolkit/clock.h"
#include "toolkit/network_access.h"
#include "src/shared/scaffold_unifed.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QHBoxLayout>

// Drives the calendar page through a real app window against a fake HTTP service and asserts on
// the view, its parts and the requests the service received. A typical test signs in at some
// level, registers the month answer, opens the page, acts on a part and compares state, in that
// order, because opening starts the month load. Loads and grid rebuilds finish asynchronously, so
// tests wait with QTRY macros or settle() before reading what a rebuild produces. Window, service
// and theme outlive a single assertion, so they are put back around each test. Expected dates
// assume that today is 5 March 2024.
class CalendarIndexTest : public CalendarFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { useMoscow(); }
    void init() { resetEach(); }
    // Qt Test runs this after each test and data row, also when a failed assertion returned early.
    // The window goes first; then the shared theme returns to light, so that a dark row cannot
    // colour the tests after it.
    void cleanup()
    {
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void instructorLoadsTheMonthOfToday()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        QVERIFY(view);
        QTRY_VERIFY(!monthRequests().isEmpty());
        // Just the start of the query is compared, so further parameters may follow. The month is
        // sent without a leading zero.
        QVERIFY2(monthRequests().last().rawQuery.startsWith("year=2024&month=3"), qPrintable(monthRequests().last().rawQuery));
        QCOMPARE(view->selectedDate().date(), QDate(2024, 3, 5));
        QVERIFY(!view->showsSpinner());
    }

    // Every lesson adds one to one kind of count. Lessons 1 and 2 have the same learner and still
    // give 2, so lessons are counted, not distinct people. Lesson 3 has neither learner nor
    // sign-ups and is the free one; lesson 4 counts once although it has 3 sign-ups.
    void dayCellsShowTheThreeCounts()
    {
        signIn(1);
        const QJsonObject learner{{"id", 7}, {"name", "Анна"}};
        serveMonth({lesson(1, "2024-03-12 09:00", 60, {{"student", learner}}),
                    lesson(2, "2024-03-12 10:00", 60, {{"student", learner}}), lesson(3, "2024-03-12 11:00"),
                    lesson(4, "2024-03-12 12:00", 60, {{"signups_count", 3}})});
        // 700 px is the narrowest side-by-side layout: 380 for the month and 320 for the day. The
        // cell widths below depend on it.
        CalendarIndexView *view = openCalendar(380 + 320);
        CalendarCell *cell = view->cells()->cell(12);
        QVERIFY(cell);
        QCOMPARE(cell->counts(), (calendar_grid::DayCounts{2, 1, 1}));
        QCOMPARE(view->cells()->cell(13)->counts(), calendar_grid::DayCounts{});
        QVERIFY(view->cells()->cell(5)->isToday());
        QVERIFY(view->cells()->cell(4)->isPast());
        QVERIFY(!view->cells()->cell(6)->isPast());
        // Seven columns share the 380 px month block: 380 / 7 is 54.28, cut to 54.
        QCOMPARE(view->cells()->cellWidth(), 54);
        QCOMPARE(cell->width(), 54);
        // 1 March 2024 is a Friday. With weeks starting on Monday, 4 empty places plus 31 days
        // make 35, exactly 5 rows; a Sunday start would need 6.
        QCOMPARE(view->cells()->rowCount(), 5);
    }

    void aVisitLoadsTheMonthOnce()
    {
        signIn(1);
        serveMonth({});
        openCalendar();
        // Gives a second, queued load the chance to reach the service before the requests are
        // counted.
        settle();
        QCOMPARE(monthRequests().size(), 1);
    }

    // The grid has a single Tab stop that travels with the selection. Arrows move by one day or
    // one week, and a step outside the month shown loads the new month and keeps the focus on the
    // selected day.
    void arrowKeysMoveTheSelectedDayWhichHoldsTheFocus()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        // Keyboard focus exists only in an active window; without this, hasFocus() and
        // focusWidget() below would not report the cell.
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        CalendarCell *selected = view->cells()->cell(5);
        QVERIFY(selected->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(view->cells()->cell(6)->focusPolicy() & Qt::TabFocus)); // one Tab stop for the grid
        selected->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(selected->hasFocus());
        // The focused day shows the ring in the accent colour along its edge.
        const QImage image = selected->grab().toImage();
        const QColor accent = Theme::instance()->colors().accent;
        bool ring = false;
        // Scans one row of the grabbed image, 2 logical px below the top edge. The image is in
        // device pixels, so at a ratio of 2 this is row 4. One pixel of exactly the accent colour
        // is enough.
        for (int x = 0; x < image.width() && !ring; ++x)
            ring = QColor(image.pixel(x, qRound(2 * image.devicePixelRatio()))) == accent;
        QVERIFY(ring);

        // The key goes to whichever widget has the focus now, not to a fixed cell, so a lost focus
        // breaks the following steps too. settle() lets the selection's queued work finish before
        // the next key.
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            settle();
        };
        const int before = monthRequests().size();
        press(Qt::Key_Right);
        QCOMPARE(view->selectedDate().date(), QDate(2024, 3, 6));
        QCOMPARE(QApplication::focusWidget(), view->cells()->cell(6));
        // One week on: 6 + 7 = 13. Left and Up then give 12 and 5, back at the start.
        press(Qt::Key_Down);
        QCOMPARE(view->selectedDate().date(), QDate(2024, 3, 13));
        press(Qt::Key_Left);
        press(Qt::Key_Up);
        QCOMPARE(view->selectedDate().date(), QDate(2024, 3, 5));
        QCOMPARE(monthRequests().size(), before); // days of the month shown load nothing
        // 5 March minus 7 days is 27 February, since February 2024 has 29 days.
        press(Qt::Key_Up); // into February
        QCOMPARE(view->selectedDate().date(), QDate(2024, 2, 27));
        QTRY_COMPARE(monthRequests().size(), before + 1);
        QCOMPARE(monthRequests().last().queryValue("month"), QStringLiteral("2"));
        QTRY_VERIFY(!view->isLoading());
        // The end of the load only queues the grid's rebuild. The focused cell must be looked up
        // after it, when cell(27) belongs to February.
        settle();
        QCOMPARE(QApplication::focusWidget(), view->cells()->cell(27));
    }

    void aDayTapSelectsWithoutARequest()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        const int before = monthRequests().size();
        view->cells()->cell(12)->tap();
        settle();
        // The selection is a date with time, and a tap sets it to midnight of the day.
        QCOMPARE(view->selectedDate(), QDateTime(QDate(2024, 3, 12), QTime(0, 0)));
        QVERIFY(view->cells()->cell(12)->isSelected());
        QVERIFY(!view->cells()->cell(5)->isSelected());
        QCOMPARE(monthRequests().size(), before);
    }

    // Two quick steps overlap two loads. The older answer must not replace the newer month, even
    // when it arrives last.
    void aMonthStepLoadsTheNewMonthAndDropsTheOlderAnswer()
    {
        signIn(1);
        m_service.on("GET", kMonthPath, [](const FakeRequest &r) {
            const int m = r.queryValue("month").toInt();
            // The lesson's id is the number of the month asked for, so the final events tell whose
            // answer was kept. The number is padded for the date: 4 gives 2024-04-02.
            const FakeResponse answer = FakeResponse::json(month({lesson(m, QStringLiteral("2024-%1-02 10:00").arg(m, 2, 10, QChar('0')))}));
            return m == 4 ? answer.delayed(300) : answer;
        });
        CalendarIndexView *view = openCalendar();
        const int before = monthRequests().size();
        // A month step selects the first day of the new month, not the same day number: 5 March
        // goes to 1 April.
        view->cells()->monthControl()->updateValue(1, false);
        QCOMPARE(view->selectedDate(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        QVERIFY(view->isLoading());
        QTRY_COMPARE(monthRequests().size(), before + 1);
        settle();
        view->cells()->monthControl()->updateValue(1, false);
        QCOMPARE(view->selectedDate(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        // The loading state ends with the May answer and does not wait for April, which is delayed
        // by 300 ms.
        QTRY_VERIFY(!view->isLoading());
        QTRY_COMPARE(monthRequests().size(), before + 2);
        QTest::qWait(400); // past the slow April answer
        settle();
        QCOMPARE(view->events().size(), 1);
        // 5 stands for May; 4 here would mean that the late April answer had overwritten it.
        QCOMPARE(view->events().first().id, 5);
        QVERIFY(!view->showsSpinner());
    }

    void monthStepsDuringALoadKeepTheirConnections()
    {
        // Each step while a month still loads cancels that load; the service is not asked to
        // open a new connection for every step.
        signIn(1);
        // The delay keeps each load running long enough for the next step to cancel it.
        m_service.onResponse("GET", kMonthPath, FakeResponse::json(month({})).delayed(300));
        // Drops connections the shared manager still keeps from earlier use, so this test begins
        // by opening its own.
        network::manager()->clearConnectionCache();
        CalendarIndexView *view = openCalendar();
        // Each round makes two steps: the first load is cancelled in flight, the second runs to
        // its end. Six steps from March lead to 1 September.
        for (int round = 0; round < 3; ++round) {
            const int before = int(monthRequests().size());
            view->cells()->monthControl()->updateValue(1, false);
            // The request must have reached the service before the next step; a load cancelled
            // earlier would never be sent and would not exercise an open connection.
            QTRY_COMPARE(monthRequests().size(), before + 1);
            view->cells()->monthControl()->updateValue(1, false);
            QTRY_COMPARE(monthRequests().size(), before + 2);
            QTRY_VERIFY(!view->isLoading());
            QVERIFY(FakeService::waitForClientsToSettle());
        }
        QCOMPARE(view->selectedDate().date(), QDate(2024, 9, 1));
        // Six step requests, three of them cancelled in flight, plus the opening load fit into two
        // connections.
        QCOMPARE(m_service.connectionCount(), 2);
    }

    // A day's counts (sign-ups, learners, free lessons) read on past and coming days, both themes.
    void dayCountsReadOnTheirDays_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<int>("which");
        // Twelve rows: two themes, three days before or after today, and three kinds of count.
        // Each row shows a single kind, so a low contrast names its culprit, for example "dark,
        // past, learners".
        for (const bool dark : {false, true})
            for (const int ahead : {-3, 3})
                for (const int which : {0, 1, 2})
                    QTest::addRow("%s, %s, %s", dark ? "dark" : "light", ahead < 0 ? "past" : "coming",
                                  which == 0 ? "sign-ups" : which == 1 ? "learners" : "free")
                        << dark << ahead << which;
    }
    void dayCountsReadOnTheirDays()
    {
        QFETCH(bool, dark);
        QFETCH(int, daysAhead);
        QFETCH(int, which);
        // Without animation the colours are final at once, so the grab cannot catch a transition
        // between themes.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // The cell is drawn on a page filled with the theme's background, because the contrast of
        // the text depends on what lies behind it.
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Theme::instance()->colors().background);
        page.setPalette(palette);
        page.resize(60, 64);
        // One of the three counts is non-zero: 2 learners, 3 sign-ups or 4 free lessons. The page
        // is the cell's parent and deletes it at the end of the test.
        auto *cell = new CalendarCell(60, which == 1 ? 2 : 0, which == 0 ? 3 : 0, which == 2 ? 4 : 0,
                                      Clock::now().date().addDays(daysAhead), [] {}, false, &page);
        cell->setGeometry(0, 0, 60, 64);
        const QImage image = page.grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The count's line, 1 px above the bottom edge.
        const QRect line(QPointF(10 * dpr, 42 * dpr).toPoint(), QPointF(50 * dpr, 62 * dpr).toPoint());
        // The measured area is given in logical pixels and scaled like the image: at a ratio of 2
        // it runs from (20, 84) to (100, 124).
        const qreal ratio = contrast::textContrast(image, line);
        // The image is already taken, so the theme can change back here, before an assertion that
        // returns on failure.
        Theme::instance()->setMode(Theme::Mode::Light);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    // A month step redraws the grid at once with empty counts and fills them in when the answer
    // comes. Every month has a lesson on the 10th, so counts left over from March would show on 10
    // April.
    void theNewMonthIsShownBeforeItsCounts()
    {
        signIn(1);
        m_service.on("GET", kMonthPath, [](const FakeRequest &r) {
            const int m = r.queryValue("month").toInt();
            const QString day = QStringLiteral("2024-%1-10 10:00").arg(m, 2, 10, QChar('0'));
            const FakeResponse answer = FakeResponse::json(month({lesson(m, day, 60, {{"student", person(7, "Анна")}})}));
            return m == 4 ? answer.delayed(300) : answer;
        });
        CalendarIndexView *view = openCalendar();
        QCOMPARE(view->cells()->cell(10)->counts().learnerCount, 1);
        const QImage march = view->cells()->grab().toImage();
        view->cells()->monthControl()->updateValue(1, false);
        // Runs the queued rebuild but ends well before April's 300 ms answer; the isLoading() line
        // below confirms that.
        settle();
        QVERIFY(view->isLoading());
        // April's grid, without counts yet: March's lessons are not counted on April's days.
        QCOMPARE(view->cells()->cell(1)->date(), QDate(2024, 4, 1));
        // The list holds the month's own days only: 30 for April, where March would give 31.
        QCOMPARE(view->cells()->cells().size(), 30);
        QCOMPARE(view->cells()->cell(10)->counts(), calendar_grid::DayCounts{});
        // Compares the painted grids too, since correct cell data alone would not prove that the
        // screen had changed.
        QVERIFY(view->cells()->grab().toImage() != march);
        QTRY_VERIFY(!view->isLoading());
        // The counts come with the grid's next rebuild, which under load may still be queued.
        QTRY_COMPARE(view->cells()->cell(10)->counts().learnerCount, 1);
    }

    void theWorkingDayAndLengthFollowTheAnswers()
    {
        signIn(1);
        // The settings come as strings beside the lessons, and the duration is parsed to a number:
        // "45" gives 45.
        serveMonth({}, {{"custom_duration", "45"}, {"custom_day_start", "7:30"}, {"custom_day_end", "21:00"}});
        CalendarIndexView *view = openCalendar();
        QCOMPARE(view->customDuration(), std::optional<int>(45));
        QCOMPARE(view->customDayStart(), QStringLiteral("7:30"));
        // false stands for a setting that is not set. The duration is then cleared, while the
        // start and end of the day keep their last values, 7:30 and 21:00.
        serveMonth({}, {{"custom_duration", false}, {"custom_day_start", false}, {"custom_day_end", false}});
        view->fetch();
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(view->customDuration(), std::nullopt);
        QCOMPARE(view->customDayStart(), QStringLiteral("7:30"));
        QCOMPARE(view->customDayEnd(), QStringLiteral("21:00"));
    }

    void changeCallbacksReloadAndLeaveOneGreenNoticeWithoutIcon()
    {
        signIn(1);
        int served = 0;
        // Each answer carries its request's running number as the lesson id, so the view's events
        // show which answer was used last.
        m_service.on("GET", kMonthPath, [&served](const FakeRequest &) {
            ++served;
            return FakeResponse::json(month({lesson(served, "2024-03-05 10:00")})).delayed(20);
        });
        CalendarIndexView *view = openCalendar();
        QTRY_VERIFY(!view->isLoading());
        const int before = monthRequests().size();
        // The three calls follow one another without a wait, so their loads overlap and the notice
        // of the last call must replace the earlier two.
        view->onEventCreated();
        view->onEventUpdated();
        view->onEventsCopied(4);
        QCOMPARE(snackText(), QStringLiteral("Успешно скопировано занятий: 4"));
        QVERIFY(!snackHasIcon());
        // Each load cancels the one before; a load cancelled before its connection opened is never sent.
        QTRY_VERIFY(monthRequests().size() >= before + 1);
        QTRY_VERIFY(!view->isLoading());
        // Longer than the 20 ms delay, so an answer still on its way would arrive before the
        // events are read.
        QTest::qWait(60);
        settle();
        QCOMPARE(view->events().first().id, served); // the last answer
        // A single label in the whole window: notices replace each other and do not pile up.
        QCOMPARE(m_app->findChildren<QLabel *>(QStringLiteral("snackText")).size(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("notice");
        // The service's own error text is shown when the answer has one; the other rows fall back
        // to the general notice.
        QTest::newRow("500 with an error") << FakeResponse::error(500, "x") << "x";
        QTest::newRow("500 without JSON") << FakeResponse::html(500) << "Неизвестная ошибка";
        // A 200 answer with valid JSON still counts as a failed load when the duration cannot be
        // read as a number.
        QTest::newRow("duration not a number")
            << FakeResponse::json(month({}, {{"custom_duration", "сорок"}})) << "Неизвестная ошибка";
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Неизвестная ошибка";
        QTest::newRow("no connection") << FakeResponse::drop() << "Неизвестная ошибка";
    }
    void failures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, notice);
        signIn(1);
        // The first load succeeds and the answer is replaced only afterwards, so there is a month
        // on screen that the failed reload has to leave alone.
        serveMonth({lesson(1, "2024-03-05 10:00")});
        CalendarIndexView *view = openCalendar();
        m_service.onResponse("GET", kMonthPath, answer);
        view->fetch();
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(snackText(), notice);
        QVERIFY(snackHasIcon());
        QCOMPARE(view->events().size(), 1); // the month shown stays
        QTRY_VERIFY(!view->showsSpinner()); // hidden by the rebuild queued at the load's end
    }

    void forbiddenEndsTheLoadingWithoutNotice()
    {
        signIn(1);
        m_service.onResponse("GET", kMonthPath, FakeResponse::error(403, "forbidden"));
        m_app.open(QStringLiteral("/schedule/calendar"));
        // Taken before the answer can come: it may lead away from the calendar.
        QPointer<CalendarIndexView> view = qobject_cast<CalendarIndexView *>(router()->currentPage());
        QVERIFY(view);
        // The guarded pointer becomes null if the page is destroyed by a redirect, and that also
        // counts as the end of the loading.
        QTRY_VERIFY(!view || !view->isLoading());
        QTRY_VERIFY(!view || !view->showsSpinner()); // hidden by the rebuild queued at the load's end
        QCOMPARE(snackText(), QString());
    }

    void layoutAtTheWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("sideBySide");
        // The month block is fixed at 380 when the blocks stand side by side, and the day block
        // takes the rest: 700 - 380 = 320, 1280 - 380 = 900. One pixel below 700, both take the
        // full width.
        QTest::newRow("700: side by side") << 700 << 380 << 320 << true;
        QTest::newRow("1280") << 1280 << 380 << 900 << true;
        QTest::newRow("699: stacked") << 699 << 699 << 699 << false;
    }
    void layoutAtTheWidths()
    {
        QFETCH(int, width);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, sideBySide);
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar(width);
        QTRY_COMPARE(view->monthBlock()->width(), month);
        QCOMPARE(view->dayBlock()->width(), day);
        // An equal top edge means side by side; stacked blocks differ in y.
        QCOMPARE(view->dayBlock()->y() == view->monthBlock()->y(), sideBySide);
        CalendarTitle *title = view->title();
        // The two limits differ by one pixel. At exactly 700 the title has its left line, but the
        // zoom and the button captions appear only above 700.
        QCOMPARE(title->hasLeftLine(), width >= 700);
        QCOMPARE(title->zoomShown(), width > 700);
        QCOMPARE(view->navbarButtons()->copyButton()->captionShown(), width > 700);
        QCOMPARE(view->historyButton()->button()->captionShown(), width > 700);
    }

    void titleCountsTheDaysLessons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // A day without lessons shows no text rather than a zero.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "1 занятие";
        QTest::newRow("3") << 3 << "3 занятия";
        QTest::newRow("5") << 5 << "5 занятий";
        // Russian picks the noun's form by the last digit, except for 11 to 14: 21 takes the form
        // of 1, but 11 takes that of 5.
        QTest::newRow("11") << 11 << "11 занятий";
        QTest::newRow("21") << 21 << "21 занятие";
    }
    void titleCountsTheDaysLessons()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        signIn(1);
        QJsonArray lessons;
        for (int i = 0; i < count; ++i)
            lessons.append(lesson(i + 1, "2024-03-05 08:00", 30));
        // A lesson on the next day, which must not enter the count of the 5th.
        lessons.append(lesson(99, "2024-03-06 08:00"));
        serveMonth(lessons);
        CalendarIndexView *view = openCalendar();
        QCOMPARE(view->title()->dateText(), QStringLiteral("5 марта"));
        QCOMPARE(view->title()->countText(), text);
    }

    void theDaysCountReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theDaysCountReadsInBothThemes()
    {
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        signIn(1);
        serveMonth({lesson(1, "2024-03-05 08:00", 30), lesson(2, "2024-03-05 10:00", 30)});
        CalendarIndexView *view = openCalendar();
        TextLabel *count = nullptr;
        // The label is found by its text, so the two lessons served above and the plural form must
        // match "2 занятия"; otherwise count stays null and the next assertion fails.
        for (TextLabel *label : view->title()->findChildren<TextLabel *>())
            if (label->fullText() == QStringLiteral("2 занятия"))
                count = label;
        QVERIFY(count && count->isVisible());
        QString failure;
        // An empty string means the contrast is sufficient. The assignment inside the condition
        // repeats with each retry, so the message printed is that of the last attempt.
        QTRY_VERIFY2((failure = contrast::below(count, count->fullText())).isEmpty(), qPrintable(failure));
    }

    // The copy button is there for levels 1 to 3, the settings button for level 3 alone. That row
    // also presses it and follows the route.
    void barButtonsByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("settings");
        QTest::newRow("instructor") << 1 << false;
        QTest::newRow("methodist") << 2 << false;
        QTest::newRow("administrator") << 3 << true;
    }
    void barButtonsByLevel()
    {
        QFETCH(int, level);
        QFETCH(bool, settings);
        signIn(level);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        QVERIFY(view->navbarButtons()->isVisible());
        QVERIFY(view->navbarButtons()->copyButton()->isVisible());
        QCOMPARE(view->navbarButtons()->settingsButton()->isVisible(), settings);
        if (settings) {
            view->navbarButtons()->settingsButton()->press();
            QTRY_COMPARE(router()->currentPath(), QStringLiteral("/schedule/config"));
        }
    }

    void historyBadgeFollowsTheStore()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        DrivingHistoryButton *history = view->historyButton();
        QCOMPARE(history->button()->badge(), 0);
        KeyValueStore::get("default").write("notify_schedule_student_to_score_count", 2);
        // Read directly after the write, with no wait: the badge must follow the store within that
        // call, and go back to 0 the same way.
        QCOMPARE(history->button()->badge(), 2);
        KeyValueStore::get("default").write("notify_schedule_student_to_score_count", 0);
        QCOMPARE(history->button()->badge(), 0);
        history->press();
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/schedule/calendar/history"));
    }

    void historyButtonTakesNoRoomWithoutSession()
    {
        QWidget bar;
        auto *row = new QHBoxLayout(&bar);
        auto *button = new DrivingHistoryButton;
        // The layout makes the bar the button's parent, so the button is deleted with the bar on
        // the stack.
        row->addWidget(button);
        bar.show();
        QVERIFY(!button->isVisible());
        // Level 0 is enough: the button depends on there being a session, not on its level.
        // build() is called by hand to apply the new session to a button that already exists.
        signIn(0);
        button->build();
        QVERIFY(button->isVisible());
    }

    void theListHidesTheZoomAndKeepsItsChoice()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        CalendarTitle *title = view->title();
        // Needs a window wider than 700, as the zoom is hidden at or below that width. Index 1 is
        // chosen so that a reset to the first option would show at the end.
        title->zoomControl()->tap(1);
        QCOMPARE(view->zoomIndex(), 1);
        title->viewSwitch()->tap(1);
        settle();
        QCOMPARE(view->viewMode(), 1);
        QVERIFY(!title->zoomShown());
        // Being hidden also means giving up the room: the holder shrinks to 0 and later grows back
        // to 110. The width may lag behind zoomShown(), so it is awaited.
        QTRY_COMPARE(title->zoomHolder()->width(), 0);
        title->viewSwitch()->tap(0);
        settle();
        QVERIFY(title->zoomShown());
        QTRY_COMPARE(title->zoomHolder()->width(), 110);
        QCOMPARE(title->zoomControl()->selectedIndex(), 1);
    }

    void levelBelowOneSeesNoAccessAndNoBarButtons()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        // The level drops while the page is open. Selecting the same date again makes the view
        // rebuild its day part, which then reads the new level.
        signIn(0);
        view->onDateSelected(view->selectedDate());
        settle();
        QCOMPARE(view->dayView()->objectName(), QStringLiteral("noAccess"));
        QVERIFY(!view->navbarButtons()->isVisible());
    }

    void leavingCancelsTheLoad()
    {
        signIn(1);
        m_service.onResponse("GET", kMonthPath, FakeResponse::json(month({})).delayed(200));
        m_app.open(QStringLiteral("/schedule/calendar"));
        settle();
        // The request must be on its way before the window is destroyed, or there would be no load
        // to cancel.
        QTRY_VERIFY(!monthRequests().isEmpty());
        m_app.reset(); // nothing may touch the closed view when the answer arrives
        // Outlasts the 200 ms delay. No assertion follows: a callback reaching the destroyed view
        // would show up as a crash here.
        QTest::qWait(250);
        settle();
    }
};

// The .moc include that follows is required because the Q_OBJECT class is declared in a .cpp file,
// so its meta-object code has to be compiled in here.
VELORA_TEST_MAIN(CalendarIndexTest)
#include "tst_calendar_index.moc"
