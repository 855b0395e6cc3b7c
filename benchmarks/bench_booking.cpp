// The learner's booking calendar: an answer of 30 days with 12 lessons each, from the moment the
// fake service answers to the first painted lesson button, at a 1280-pixel window.
#include "src/schedule/student/calendar_student_index.h"
#include "src/shared/tap_area.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

// Builds 360 lessons with ids 1 to 360, keyed by day from 2024-05-01 to 2024-05-30.
QJsonObject monthAnswer()
{
    QJsonObject days;
    int id = 1;
    for (int d = 0; d < 30; ++d) {
        const QDate day = QDate(2024, 5, 1).addDays(d);
        QJsonArray lessons;
        for (int h = 0; h < 12; ++h) {
            // The hour is padded to two digits, from "08:00:00" at h = 0 to "19:00:00" at h = 11.
            const QString start = day.toString("yyyy-MM-dd") + QStringLiteral(" %1:00:00").arg(8 + h, 2, 10, QLatin1Char('0'));
            QJsonObject lesson{{"id", id++}, {"scheduled_start", start}, {"scheduled_end", start}, {"has_own_signup", h % 5 == 0}};
            // Every third lesson is taken: h = 3 and 9 get learner 102, h = 0 and 6 get learners
            // 300 and 306.
            if (h % 3 == 0)
                lesson.insert("student", QJsonObject{{"id", h % 2 ? 102 : 300 + h}, {"name", "Ученик"}});
            lessons.append(lesson);
        }
        days.insert(day.toString("yyyy-MM-dd"), lessons);
    }
    return {{"status", "success"}, {"driver", QJsonObject{{"id", 103}, {"name", "Игорь Петров"}}},
            {"rating", QJsonObject{{"total", 10}, {"median", 4.5}}}, {"schedule", days}};
}

void BM_ThirtyDaysOfTwelveLessons(benchmark::State &state)
{
    // These are static so that the handler can use them without captures and the answer is built
    // only once.
    static FakeService service;
    static QElapsedTimer clock;
    static const QJsonObject answer = monthAnswer();
    service.on("GET", "/api/mobile/v2/schedule/student", [](const FakeRequest &) {
        // Restarted by each request just before the answer is returned, so the request's way to
        // the service isn't counted.
        clock.start();
        return FakeResponse::json(answer);
    });
    GlobalKey<CalendarStudentIndex> key("calendarStudentIndexKey");
    for (auto _ : state) {
        // Each pass gets a fresh watch, router and page, so no lesson button is left from the pass
        // before.
        PaintWatch watch(&clock, bench::named("lessonButton"));
        Router router;
        bench::showAlone(router, "/", "calendar", [&key](QWidget *parent) { return new CalendarStudentIndex(key, parent); });
        router.push("/");
        auto *view = key.currentState();
        // Thirty days at once, as "Загрузить еще" gets there.
        while (view->state().dayCount < 30)
            const_cast<CalendarStudentIndexState &>(view->state()).loadMore();
        // The first load has to finish before the watched fetch; otherwise its buttons could be
        // taken for those of the timed answer.
        while (!view->state().isLoaded)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watch.watch();
        view->fetch();
        watch.waitForPaint(5000);
        watch.report(state, "answer_to_paint_ms");
        state.counters["buttons"] = double(view->findChildren<TapArea *>("lessonButton").size());
    }
}
// Manual time leaves opening the page and its first load out of the result.
BENCHMARK(BM_ThirtyDaysOfTwelveLessons)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        bench::signInLearner();
        // Today is the first day of the answer, so its 30 days start where the calendar does.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        bench::quiet();
    });
}
