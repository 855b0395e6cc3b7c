// The staff calendar: decoding and applying a month of 1,000 lessons, and painting the month grid.
#include "src/main_with_tabs/velora_app.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/shared/date_change_control.h"
#include "toolkit/router/router.h"
#include "src/schedule/calendar/parts/calendar_cells.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "toolkit/key_value_store.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "support/fake_service.h"
#include "src/shared/fonts.h"
#include "toolkit/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One shape serves both learners and instructors in the answers below.
QJsonObject person(int id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"phone", "+7 900 000-00-00"},
                       {"total_tracks", 4}, {"max_tracks", 20},
                       {"cars", QJsonArray{QJsonObject{{"id", 1}, {"title", "Kia Rio А123ВС"}}}}, {"permission_level", 1}};
}

// 1,000 lessons over March 2024: 20 instructors, some with learners or sign-ups.
QByteArray monthAnswer()
{
    QJsonArray schedule;
    for (int i = 0; i < 1000; ++i) {
        // Days run through the month first, then the hour moves on: i = 33 gives March 3 at 9:30,
        // since 33 % 31 = 2, 33 / 31 = 1 and 33 is odd. Hours stay between 8 and 19, within the
        // custom day sent below.
        const QDateTime start(QDate(2024, 3, 1 + i % 31), QTime(8 + (i / 31) % 12, (i % 2) * 30));
        // The flags follow separate remainders, so they also meet in one lesson: i = 15 has both a
        // learner and two sign-ups. The end is 5400 seconds after the start, the 90 minutes of
        // custom_duration.
        QJsonObject o{{"id", i + 1}, {"title", "Площадка"}, {"is_assigned", i % 3 == 0}, {"is_private", i % 7 == 0},
                      {"is_late_canceled", false}, {"is_archived", false}, {"is_countable", false},
                      {"is_canceled", false}, {"is_student_not_come", false}, {"cancel_reason", QJsonValue()},
                      {"scheduled_start", start.toString("yyyy-MM-dd HH:mm:ss")},
                      {"scheduled_end", start.addSecs(5400).toString("yyyy-MM-dd HH:mm:ss")},
                      {"signups_count", i % 5 == 0 ? 2 : 0}, {"has_own_signup", false},
                      {"student", i % 3 == 0 ? QJsonValue(person(1000 + i, "Анна Соколова")) : QJsonValue()},
                      {"driver", person(i % 20, QStringLiteral("Инструктор %1").arg(i % 20))},
                      {"car", QJsonObject{{"id", 1}, {"title", "Kia Rio"}}}, {"finished_order", 3}, {"max_tracks", 20},
                      {"can_be_scored", false}, {"student_to_driver_points", QJsonValue()},
                      {"student_to_driver_notes", QJsonValue()}};
        schedule.append(o);
    }
    QJsonObject answer{{"status", "success"}, {"schedule", schedule}, {"custom_duration", "90"},
                       {"custom_day_start", "8:00"}, {"custom_day_end", "20:00"}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void BM_DecodeAndApplyMonth(benchmark::State &state)
{
    // The bytes are made outside the loop; each pass times JSON parsing, decoding into records and
    // picking out one day.
    const QByteArray body = monthAnswer();
    for (auto _ : state) {
        const CalendarMonthAnswer answer = CalendarMonthAnswer::fromJson(QJsonDocument::fromJson(body).object());
        // A QList copy shares its data until one side changes, so this costs a reference count and
        // not a thousand copies.
        QList<ScheduleItem> events = answer.events; // what the screen keeps
        // Keeps the compiler from dropping a result that nobody reads.
        benchmark::DoNotOptimize(dayEvents(events, QDate(2024, 3, 5)));
    }
}
BENCHMARK(BM_DecodeAndApplyMonth)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The cells are built once from the decoded month, so the loop times painting alone.
void BM_PaintMonthGrid(benchmark::State &state)
{
    const CalendarMonthAnswer answer = CalendarMonthAnswer::fromJson(QJsonDocument::fromJson(monthAnswer()).object());
    CalendarCells cells(380, {}, {}, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), answer.events);
    // No layout holds the widget, so it is given its full height by hand; otherwise rows could be
    // cut off and go unmeasured.
    cells.resize(380, cells.sizeHint().height());
    // Polishing applies the style now rather than during the first measured frame.
    cells.ensurePolished();
    QImage image(cells.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each frame starts from opaque white, so translucent parts don't build up over the
        // passes. The fill is part of the measured time.
        image.fill(Qt::white);
        cells.render(&image);
    }
}
BENCHMARK(BM_PaintMonthGrid)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// 99 instructors with 8 lessons each on one day, as an administrator sees them.
QList<ScheduleItem> busyDay()
{
    // Makes 99 * 8 = 792 lessons with ids 1 to 792 and instructor ids 100 to 198.
    QList<ScheduleItem> events;
    for (int d = 0; d < 99; ++d)
        for (int l = 0; l < 8; ++l) {
            // Odd lessons start at half past and each lasts 50 minutes, so some overlap: lesson 1
            // runs from 9:30 to 10:20 and lesson 2 starts at 10:00.
            const QDateTime start(QDate(2024, 3, 5), QTime(8 + l, l % 2 ? 30 : 0));
            // Mixes the kinds of lesson within each instructor's day: titles are empty at l = 0, 3
            // and 6, sign-ups come at 0 and 4, learners at odd l, and the last lesson is private.
            QJsonObject o{{"id", d * 8 + l + 1}, {"title", l % 3 ? "Город" : ""},
                          {"scheduled_start", start.toString("yyyy-MM-dd HH:mm:ss")},
                          {"scheduled_end", start.addSecs(3000).toString("yyyy-MM-dd HH:mm:ss")},
                          {"signups_count", l % 4 == 0 ? 2 : 0}, {"is_private", l == 7},
                          {"student", l % 2 ? QJsonValue(person(5000 + l, "Анна Соколова Игоревна")) : QJsonValue()},
                          {"finished_order", l}, {"max_tracks", 20},
                          {"driver", person(100 + d, QStringLiteral("Инструктор %1 Петрович").arg(d, 2, 10, QChar('0')))}};
            events.append(ScheduleItem::fromJson(o));
        }
    return events;
}

// Writes the account straight into the store. It isn't undone afterwards, so benchmarks run later
// in the same process stay signed in.
void signInAdministrator()
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("t"));
    store.write("profile", QStringLiteral(R"({"id": 105, "name": "Сергей Волков", "image": "", "permission_level": 3})"));
}

void BM_TimelineBuildToFirstPaint(benchmark::State &state)
{
    signInAdministrator();
    const QList<ScheduleItem> events = busyDay();
    // Never shown: render() draws it into the image, so no screen refresh enters the timing.
    QWidget window;
    window.resize(1280, 720);
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Timed from construction through the first render; the events are prepared above.
        auto *line = new CalendarTimeline(900, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), events, std::nullopt, "8:00",
                                          "20:00", {}, 0, &window);
        line->move(380, 116);
        line->show();
        window.render(&frame);
        state.PauseTiming();
        // Removed in each pass, since leftover timelines would be children of the same window and
        // be drawn in the next frames too.
        delete line;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimelineBuildToFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TimelineSidewaysScrollFrame(benchmark::State &state)
{
    signInAdministrator();
    QWidget window;
    window.resize(1280, 720);
    // Built once outside the loop, so only moving the scroll bar and drawing the window are timed.
    auto *line = new CalendarTimeline(900, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), busyDay(), std::nullopt, "8:00",
                                      "20:00", {}, 0, &window);
    line->move(380, 116);
    window.show();
    // Lets the pending layout work finish before the loop. The modulo below needs a scroll range
    // above zero, so the content has to be wider than the timeline.
    QCoreApplication::processEvents();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Moves on by 37 and wraps below the maximum, so the position keeps changing: with a
        // maximum of 100 it would go 37, 74, 11, 48.
        line->scrollBar()->setValue((step += 37) % line->scrollBar()->maximum());
        window.render(&frame);
    }
}
BENCHMARK(BM_TimelineSidewaysScrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The learner picker opened on 500 learners: from the tap through the loopback answer to the
// painted list.
void BM_LearnerPickerFiveHundred(benchmark::State &state)
{
    // Static, so that all repetitions use one service; the route is set again in each.
    static FakeService service;
    QJsonArray students;
    for (int i = 0; i < 500; ++i)
        students.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("Ученик %1 Иванович").arg(i)}, {"image", ""},
                                    {"total_tracks", i % 20}, {"max_tracks", 20}});
    service.onJson("GET", "/api/mobile/v2/school/students", QJsonObject{{"students", students}});
    signInAdministrator();
    QWidget window;
    window.resize(500, 700);
    window.show();
    QImage frame(500, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new picker each pass, so its list is loaded again and building it is part of the time.
        auto *picker = new EventStudentSelector(true, false, false, std::nullopt, std::nullopt, {}, {}, &window);
        picker->resize(460, 48);
        picker->show();
        picker->card()->tapHeader();
        // The service's answer is handled only while events run, so the loop keeps pumping them
        // until the load is over and the list is open.
        while (picker->isLoading() || !picker->listOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // No layout resizes the picker, so it is grown by hand; at the old height of 48 the opened
        // list would be clipped out of the frame.
        picker->resize(460, picker->sizeHint().height());
        window.render(&frame);
        state.PauseTiming();
        delete picker;
        // Events left by the deleted picker are handled off the clock, so they don't slow the next
        // pass.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LearnerPickerFiveHundred)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A month of 600 lessons, 20 a day, for the year and month asked.
QByteArray busyMonth(int year, int month)
{
    QJsonArray schedule;
    const QDate first(year, month, 1);
    for (int i = 0; i < 600; ++i) {
        // The days wrap at the month's real length. A 30-day month gets 20 lessons on each day;
        // with 31 days, 600 = 19 * 31 + 11, so the first 11 days get 20 and the others 19.
        const QDateTime start(first.addDays(i % first.daysInMonth()), QTime(8 + (i / 31) % 12, (i % 2) * 30));
        schedule.append(QJsonObject{{"id", i + 1}, {"title", "Город"}, {"is_private", i % 7 == 0},
                                    {"scheduled_start", start.toString("yyyy-MM-dd HH:mm:ss")},
                                    {"scheduled_end", start.addSecs(5400).toString("yyyy-MM-dd HH:mm:ss")},
                                    {"signups_count", i % 5 == 0 ? 2 : 0},
                                    {"student", i % 3 == 0 ? QJsonValue(person(1000 + i, "Анна Соколова")) : QJsonValue()},
                                    {"driver", person(i % 20, QStringLiteral("Инструктор %1").arg(i % 20))},
                                    {"car", QJsonObject{{"id", 1}, {"title", "Kia Rio"}}}, {"max_tracks", 20}});
    }
    return QJsonDocument(QJsonObject{{"status", "success"}, {"schedule", schedule}, {"custom_duration", "90"},
                                     {"custom_day_start", "8:00"}, {"custom_day_end", "20:00"}})
        .toJson(QJsonDocument::Compact);
}

// The first paint of a day cell of `month`: with its counts, or any.
struct CellPaint : QObject
{
    // Shared with the benchmark, which restarts it at each step.
    QElapsedTimer *clock;
    // Set by the benchmark before it runs events. A null date matches no cell.
    QDate month;
    // Nanoseconds from the step to the first matching cell paint, or -1 while there was none; the
    // benchmark resets both marks before each step.
    qint64 grid = -1;
    qint64 counts = -1;
    explicit CellPaint(QElapsedTimer *clock) : clock(clock) {}
    // Installed on the application, so it sees the events of all widgets, before the widget itself
    // handles them: the times are those at which a paint begins. It always returns false, so
    // painting goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *cell = qobject_cast<CalendarCell *>(watched);
        // The year is compared as well as the month. Cells of other months are passed over, so a
        // late repaint of the old grid doesn't count.
        if (!cell || cell->date().month() != month.month() || cell->date().year() != month.year())
            return false;
        if (grid < 0)
            grid = clock->nsecsElapsed();
        const calendar_grid::DayCounts c = cell->counts();
        // A cell painted before the answer has no counts, so only a sum above zero marks the
        // loaded month.
        if (counts < 0 && c.learnerCount + c.signupCount + c.freeCount > 0)
            counts = clock->nsecsElapsed();
        return false;
    }
};

// The staff calendar's next month, from the tap to its grid and to its counts painted, the answer
// coming over loopback TLS. Arg 1: two steps in a row, the first one's load cancelled by the
// second as soon as its grid is painted; timed from the first. "connections" counts the connections the service saw per step.
void BM_MonthSwitchToCountsPainted(benchmark::State &state)
{
    // Service and month bodies are static, so later repetitions reuse them.
    static FakeService service;
    static QHash<int, QByteArray> months;
    // A lambda because the route is needed twice: before the app starts and again after
    // service.clear().
    const auto serve = [] {
        service.on("GET", "/api/mobile/v2/schedule", [](const FakeRequest &r) {
            // Year and month are packed into one number: April 2024 becomes 202404, and / 100 and
            // % 100 take it apart again. Each month's body is built at its first request and then
            // kept.
            const int key = r.queryValue("year").toInt() * 100 + r.queryValue("month").toInt();
            QByteArray &body = months[key];
            if (body.isEmpty())
                body = busyMonth(key / 100, key % 100);
            return FakeResponse::bytes(body, "application/json");
        });
    };
    serve();
    signInAdministrator();
    const bool twice = state.range(0) == 1;
    VeloraApp app(nullptr, QStringLiteral("/schedule/calendar"));
    app.resize(1280, 800);
    app.show();
    auto *view = qobject_cast<CalendarIndexView *>(app.router()->currentPage());
    // The page may not be there yet, and the cast gives null for a page of another type, so it is
    // asked for again after each round of events.
    while (!view || view->isLoading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view = qobject_cast<CalendarIndexView *>(app.router()->currentPage());
    }
    QCoreApplication::processEvents();
    service.clear(); // the steps' connections only
    serve();
    QElapsedTimer clock;
    CellPaint paint(&clock);
    qApp->installEventFilter(&paint);
    qint64 gridTotal = 0;
    qint64 steps = 0;
    // Steps 0 to 3 go forward and 4 to 7 back, so eight passes return to the starting month. With
    // two updates per pass the range is twice as long.
    for (auto _ : state) {
        // Forth and back over the months after March, so that each step loads a month anew.
        const int step = (steps % 8) < 4 ? 1 : -1;
        // Both marks are cleared before the clock restarts; a mark left from the last pass would
        // end the waits at once.
        paint.grid = paint.counts = -1;
        clock.start();
        view->cells()->monthControl()->updateValue(step, false);
        if (twice) { // the second step lands once the first one's grid is up
            while (paint.grid < 0 && clock.elapsed() < 10000) {
                // Read again on each round, so the filter follows the selected date whenever it
                // changes.
                paint.month = view->selectedDate().date();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            // Forgets the first month's grid, so grid_ms tells of the second month, still counted
            // from the first step.
            paint.grid = -1;
            view->cells()->monthControl()->updateValue(step, false);
        }
        paint.month = view->selectedDate().date();
        while (paint.counts < 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The mark is in nanoseconds and the library wants seconds: 25,000,000 becomes 0.025.
        state.SetIterationTime(paint.counts / 1e9);
        gridTotal += paint.grid;
        ++steps;
        state.PauseTiming();
        // Off the clock, the load ends and the service's clients settle, so work left from this
        // step doesn't run into the next one.
        while (view->isLoading() || !FakeService::waitForClientsToSettle(0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&paint);
    // Averages over the steps, guarded against a run without any. The grid total is in
    // nanoseconds, so / 1e6 gives milliseconds.
    state.counters["grid_ms"] = steps ? gridTotal / 1e6 / double(steps) : 0;
    state.counters["connections"] = steps ? double(service.connectionCount()) / double(steps) : 0;
}
// Sixteen passes are two full rounds of eight, so forward and backward steps weigh the same.
BENCHMARK(BM_MonthSwitchToCountsPainted)->Arg(0)->Arg(1)->UseManualTime()->Iterations(16)->Repetitions(5)
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Gives the run a store directory of its own, deleted when main returns. The variables are set
    // before QApplication and before anything opens a store.
    QTemporaryDir dir;
    qputenv("VELORA_STORE_DIR", dir.path().toUtf8());
    // A fixed zone makes local times come out the same on every machine.
    qputenv("TZ", "Europe/Moscow");
    QApplication app(argc, argv);
    fonts::ensureLoaded();
    // Today lies in the month that the made-up lessons start from, and the month steps are counted
    // from it.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 40)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
