// The exam runner's question card: building one card with three pictures and a 2 KB
// explanation at 600 pixels, laid out and painted once.
#include "src/exams/parts/exam_issue_view_v2.h"
#include "support/test_main.h"

#include "src/exams/exam_view.h"
#include "support/fake_service.h"
#include "toolkit/card_stack.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using bench::residentMb;

ExamIssue sampleIssue()
{
    ExamIssue issue;
    issue.id = 42;
    issue.order = 7;
    issue.title = QStringLiteral("Разрешается ли водителю выполнить обгон в данной ситуации, если скорость трактора менее 30 км/ч?");
    issue.answers = {QStringLiteral("Разрешается"), QStringLiteral("Разрешается только по левой полосе"),
                     QStringLiteral("Запрещается")};
    issue.correctAnswers = {2};
    issue.answered = {0};
    issue.images = {"/uploads/issues/42-0.svg", "/uploads/issues/42-1.svg", "/uploads/issues/42-2.svg"};
    issue.sets = {ExamSetRelation{7, QStringLiteral("Билет 3"), 23, 7}};
    issue.commentsCount = 12;
    QString comment;
    while (comment.size() < 2048)
        comment += QStringLiteral("<p>Водитель должен учитывать <strong>интенсивность движения</strong>, особенности и "
                                  "состояние транспортного средства, дорожные условия. См. [[p10.1]] и знак [[z3.20]].</p>");
    issue.comment = comment;
    return issue;
}

void BM_BuildQuestionCard(benchmark::State &state)
{
    const ExamIssue issue = sampleIssue();
    QWidget host;
    host.resize(600, 900);
    host.show();
    for (auto _ : state) {
        auto *card = new ExamIssueViewV2({issue, {}, true, false, true, {}}, [](int) {}, {}, &host);
        card->setFixedWidth(600);
        card->resize(600, card->heightForWidth(600) > 0 ? card->heightForWidth(600) : card->sizeHint().height());
        card->show();
        QPixmap frame(card->size());
        card->render(&frame);
        benchmark::DoNotOptimize(frame);
        delete card;
    }
}
BENCHMARK(BM_BuildQuestionCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double> &v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });

// A theme run of `count` unanswered questions; with pictures, two of every three carry one.
void serveRun(int count, bool pictures)
{
    QJsonArray issues;
    for (int i = 1; i <= count; ++i) {
        ExamIssue q = sampleIssue();
        q.id = i;
        q.answered.clear();
        q.images = !pictures || i % 3 == 0 ? QStringList{} : QStringList{QStringLiteral("/p/%1.svg").arg(i)};
        issues.append(q.toJson());
    }
    bench::service().onJson("GET", "/api/mobile/v2/start/:id",
                            QJsonObject{{"exam", QJsonObject{{"time", 40}, {"type", "theme"}}}, {"issues", issues}});
}

// With a 40-question run: from the end of a swipe to the painted next card ("median_ms"; the
// swipe's own work before the paint as "swipe_ms", and with the events it leaves for the loop as
// "with_events_ms"); the same frame left to the event loop as "loop_frame_ms"; and resident memory
// growth over 200 swipes.
void BM_SwipeToNextCard(benchmark::State &state)
{
    serveRun(40, true);
    ExamView view("101", false, false, std::nullopt);
    view.resize(1000, 800);
    view.show();
    (void)QTest::qWaitFor([&] { return view.cardStack() != nullptr; }, 5000);
    CardStack *stack = view.cardStack();
    if (!stack) {
        state.SkipWithError("the runner did not load");
        return;
    }
    QElapsedTimer clock;
    std::vector<double> times, swipes, frames;
    for (auto _ : state) {
        clock.start();
        stack->onSwipe(CardStack::Direction::Left);
        const double swiped = clock.nsecsElapsed() / 1e6;
        stack->topCard()->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
        swipes.push_back(swiped);
        // What the event loop does before the next frame: the posted layouts and the deletions.
        QCoreApplication::processEvents();
        frames.push_back(clock.nsecsElapsed() / 1e6);
    }
    // As the program's own loop does it: from the swipe to the top card's paint in the next frame,
    // layouts and deletions included, without a forced paint.
    std::vector<double> loopFrames;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer frame;
        bench::PaintWatch watch(&frame, [stack](QObject *w) {
            auto *widget = qobject_cast<QWidget *>(w);
            return widget && stack->topCard() && (widget == stack->topCard() || stack->topCard()->isAncestorOf(widget));
        });
        watch.watch();
        frame.start();
        stack->onSwipe(CardStack::Direction::Left);
        watch.waitForPaint(2000);
        loopFrames.push_back(watch.firstPaint / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(loopFrames.begin(), loopFrames.end());
    state.counters["loop_frame_ms"] = loopFrames[loopFrames.size() / 2];
    // Growth is counted after the timed swipes have warmed the font and glyph caches.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double before = residentMb();
    for (int i = 0; i < 200; ++i) {
        stack->onSwipe(CardStack::Direction::Left);
        stack->topCard()->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    std::sort(swipes.begin(), swipes.end());
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["swipe_ms"] = swipes[swipes.size() / 2];
    state.counters["with_events_ms"] = frames[frames.size() / 2];
    state.counters["rss_growth_mb_200_swipes"] = residentMb() - before;
}
BENCHMARK(BM_SwipeToNextCard)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// A running exam left alone: the timer events the program takes and the CPU it spends per second
// of rest, once the first question is up.
void BM_ExamAtRest(benchmark::State &state)
{
    serveRun(20, false);
    ExamView view("101", false, false, std::nullopt);
    view.resize(1000, 800);
    view.show();
    if (!QTest::qWaitFor([&] { return view.cardStack() != nullptr; }, 5000)) {
        state.SkipWithError("the runner did not load");
        return;
    }
    QTest::qWait(500); // the entrance settles
    bench::measureRest(state);
}
BENCHMARK(BM_ExamAtRest)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A state exam of 20 questions and 10 extra ones, three pictures each: from the start answer
// leaving the service to the first question's card painted.
void BM_StateExamOpening(benchmark::State &state)
{
    static QElapsedTimer answered;
    QJsonArray issues;
    for (int i = 1; i <= 30; ++i) {
        ExamIssue q = sampleIssue();
        q.id = i;
        q.answered.clear();
        q.images = {QStringLiteral("/p/%1a.svg").arg(i), QStringLiteral("/p/%1b.svg").arg(i), QStringLiteral("/p/%1c.svg").arg(i)};
        issues.append(q.toJson());
    }
    const QJsonObject answer{{"exam", QJsonObject{{"time", 20}, {"type", "gibdd"}}}, {"issues", issues}};
    bench::service().on("GET", "/api/mobile/v2/start/:id", [answer](const FakeRequest &) {
        answered.start();
        return FakeResponse::json(answer);
    });
    bench::service().onResponse("GET", "/p/:name",
                                FakeResponse::bytes("<svg xmlns='http://www.w3.org/2000/svg' width='320' height='180'>"
                                                    "<rect width='320' height='180' fill='#0098b8'/></svg>",
                                                    "image/svg+xml"));
    std::vector<double> times;
    for (auto _ : state) {
        bench::PaintWatch watch(&answered, bench::isA<ExamIssueViewV2>());
        watch.watch();
        answered.invalidate();
        auto view = std::make_unique<ExamView>("201", false, false, std::nullopt);
        view->resize(1000, 800);
        view->show();
        watch.waitForPaint(10000);
        watch.report(state, "answer_to_card_ms");
        times.push_back(watch.firstPaint / 1e6);
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_StateExamOpening)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // The service (and its certificate) exists before the first request of the run.
    return bench::run(argc, argv, [] { bench::service(); });
}
