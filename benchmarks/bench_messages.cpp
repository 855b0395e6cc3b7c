// A conversation of 500 messages: from the fake service's answer to the first painted bubble,
// and one scroll step of the held conversation, drawn; and a jump from the newest to the oldest
// of 5,000 held messages, drawn.
#include "src/messages/messages_chat_view.h"
#include "src/shared/scaffold_unifed.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

// Used both for what the service sends and for what the scroll benchmark waits to see held; the
// two must agree.
constexpr int kMessages = 500;

using bench::service;

// One clock for two sides: the service's handler starts it, and the paint watch reads it.
QElapsedTimer &answered()
{
    static QElapsedTimer clock;
    return clock;
}

// Makes the same conversation on each call, ids from `count` down to 1, newest first. The
// remainder of the id picks the features: one in five is a picture, multiples of 7 are not
// received, odd ids are outgoing. For 500 that is 100 pictures, 71 not received and 250 outgoing.
QJsonArray conversation(int count)
{
    {
        const QStringList texts{"Добрый день! Когда следующее занятие?", "В четверг в 15:00 на автодроме.",
                                "Хорошо, буду. Возьму медицинскую справку и паспорт, как вы просили.", "Спасибо!",
                                "<img class='chat-message-image' data-original='/u/a.jpg' src='/u/a_s.jpg'>"};
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        QJsonArray out;
        for (int i = count; i >= 1; --i)
            out.append(QJsonObject{{"id", i}, {"content", texts[i % texts.size()]},
                                   {"created_at", start.addSecs(i * 3 * 3600).toString("yyyy-MM-dd HH:mm:ss")},
                                   {"received", i % 7 ? 1 : 0}, {"is_outgoing", i % 2}});
        return out;
    }
}

void serveFiveHundred()
{
    // Made once and before the route is registered, so generating the messages is not timed.
    // Turning them into a response comes after the clock's start and is.
    static const QJsonArray messages = conversation(kMessages);
    service().on("GET", "/api/mobile/v2/messaging/chat/401", [](const FakeRequest &) {
        answered().start();
        return FakeResponse::json({{"messages", messages},
                                   {"contact", QJsonObject{{"id", 401}, {"name", "Кузнецова Мария"}, {"image", ""}}},
                                   {"total", kMessages},
                                   {"unread", 0}});
    });
    // Thumbnails are refused, so picture messages are laid out but no image is decoded in the
    // timings.
    service().onResponse("GET", "/u/a_s.jpg", FakeResponse::error(404, "not_found"));
    service().onJson("POST", "/api/mobile/v2/messaging/chat/401/mark", {{"status", "success"}, {"unread", 0}});
}

// Returns right after the push, without waiting for the answer. The caller owns the router and so
// decides when the page is destroyed.
std::unique_ptr<Router> openChat(const QString &id = QStringLiteral("401"))
{
    auto router = std::make_unique<Router>();
    const QString path = "/messages/" + id;
    bench::showAlone(*router, path, "chat", [id](QWidget *p) { return new MessagesChatView(id, p); });
    router->push(path);
    return router;
}

// Opens the conversation and waits until it holds `count` messages and has drawn them.
MessagesChatView *openedWith(Router &router, int count)
{
    // May still be null here, so the loop asks again on every turn and tests for null before
    // anything else. It has no time limit: `count` must not be more than the service sends.
    auto *view = qobject_cast<MessagesChatView *>(router.currentPage());
    while (!view || view->isLoading() || view->thread().held() < count) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view = qobject_cast<MessagesChatView *>(router.currentPage());
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return view;
}

void BM_AnswerToFirstPaint(benchmark::State &state)
{
    serveFiveHundred();
    for (auto _ : state) {
        // Installed before the chat is opened, so the first bubble's paint cannot be missed.
        PaintWatch watch(&answered(), bench::named("chatBubble"));
        watch.watch();
        // Drops the start time of the previous iteration; the clock counts again from the moment
        // the handler gets this one's request.
        answered().invalidate();
        auto router = openChat();
        watch.waitForPaint(10000);
        watch.report(state, "answer_to_paint_ms");
        auto *view = qobject_cast<MessagesChatView *>(router->currentPage());
        state.counters["held"] = view ? view->thread().held() : 0;
        // The old page and its deferred deletions are finished here, so its bubbles cannot be
        // painted under the next iteration's watch.
        router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AnswerToFirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ScrollFrame(benchmark::State &state)
{
    serveFiveHundred();
    auto router = openChat();
    MessagesChatView *view = openedWith(*router, kMessages);
    QScrollBar *bar = view->page()->scrollArea()->verticalScrollBar();
    QWidget *viewport = view->page()->scrollArea()->viewport();
    int step = -120;
    for (auto _ : state) {
        // Turns round before a step would pass an end, because a clamped step would scroll less
        // than the others. At value 100 with minimum 0, -120 would give -20, so the step becomes
        // +120 and the bar goes to 220.
        if (bar->value() + step < bar->minimum() || bar->value() + step > bar->maximum())
            step = -step;
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + step);
        viewport->repaint(); // the frame, drawn now
        state.SetIterationTime(frame.nsecsElapsed() / 1e9);
        // Work queued by the scroll is done after the sample is taken, so it weighs on neither
        // this frame nor the next.
        QCoreApplication::processEvents();
    }
    state.counters["held"] = view->thread().held();
}
BENCHMARK(BM_ScrollFrame)->Iterations(200)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ScrollToTopOfFiveThousand(benchmark::State &state)
{
    // Static, as is the list below, so that the handler can use both without capturing them.
    static constexpr int kHeld = 5000;
    static const QJsonArray messages = conversation(kHeld);
    service().on("GET", "/api/mobile/v2/messaging/chat/402", [](const FakeRequest &) {
        return FakeResponse::json({{"messages", messages},
                                   {"contact", QJsonObject{{"id", 402}, {"name", "Кузнецова Мария"}, {"image", ""}}},
                                   {"total", kHeld},
                                   {"unread", 0}});
    });
    service().onJson("POST", "/api/mobile/v2/messaging/chat/402/mark", {{"status", "success"}, {"unread", 0}});
    auto router = openChat(QStringLiteral("402"));
    MessagesChatView *view = openedWith(*router, kHeld);
    QScrollBar *bar = view->page()->scrollArea()->verticalScrollBar();
    QWidget *viewport = view->page()->scrollArea()->viewport();
    for (auto _ : state) {
        // Back to the newest message, drawn and with the queue worked off before the clock starts,
        // so every sample is the same full jump from end to end.
        bar->setValue(bar->maximum());
        viewport->repaint();
        QCoreApplication::processEvents();
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->minimum());
        viewport->repaint(); // the oldest messages, drawn now
        state.SetIterationTime(frame.nsecsElapsed() / 1e9);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // rows let go
    }
    state.counters["held"] = view->thread().held();
    // Counts the bubble widgets that exist after the last jump. Set against `held`, it shows how
    // many of the 5,000 messages have a widget at that moment.
    state.counters["bubbles"] = double(view->findChildren<QWidget *>(QStringLiteral("chatBubble")).size());
}
BENCHMARK(BM_ScrollToTopOfFiveThousand)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // The service and the signed-in learner are shared by all three benchmarks, so they are set up
    // here and not in each one.
    return bench::run(argc, argv, [] {
        service();
        bench::signInLearner();
        bench::quiet();
    });
}
