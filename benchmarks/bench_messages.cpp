// A conversation of 500 messages: from the fake service's answer to the first painted bubble,
// and one scroll step of the held conversation, drawn.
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

constexpr int kMessages = 500;

using bench::service;

QElapsedTimer &answered()
{
    static QElapsedTimer clock;
    return clock;
}

void serveFiveHundred()
{
    static const QJsonArray messages = [] {
        const QStringList texts{"Добрый день! Когда следующее занятие?", "В четверг в 15:00 на автодроме.",
                                "Хорошо, буду. Возьму медицинскую справку и паспорт, как вы просили.", "Спасибо!",
                                "<img class='chat-message-image' data-original='/u/a.jpg' src='/u/a_s.jpg'>"};
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        QJsonArray out;
        for (int i = kMessages; i >= 1; --i)
            out.append(QJsonObject{{"id", i}, {"content", texts[i % texts.size()]},
                                   {"created_at", start.addSecs(i * 3 * 3600).toString("yyyy-MM-dd HH:mm:ss")},
                                   {"received", i % 7 ? 1 : 0}, {"is_outgoing", i % 2}});
        return out;
    }();
    service().on("GET", "/api/mobile/v2/messaging/chat/401", [](const FakeRequest &) {
        answered().start();
        return FakeResponse::json({{"messages", messages},
                                   {"contact", QJsonObject{{"id", 401}, {"name", "Кузнецова Мария"}, {"image", ""}}},
                                   {"total", kMessages},
                                   {"unread", 0}});
    });
    service().onResponse("GET", "/u/a_s.jpg", FakeResponse::error(404, "not_found"));
    service().onJson("POST", "/api/mobile/v2/messaging/chat/401/mark", {{"status", "success"}, {"unread", 0}});
}

std::unique_ptr<Router> openChat()
{
    auto router = std::make_unique<Router>();
    bench::showAlone(*router, "/messages/401", "chat", [](QWidget *p) { return new MessagesChatView(QStringLiteral("401"), p); });
    router->push("/messages/401");
    return router;
}

void BM_AnswerToFirstPaint(benchmark::State &state)
{
    serveFiveHundred();
    for (auto _ : state) {
        PaintWatch watch(&answered(), bench::named("chatBubble"));
        watch.watch();
        answered().invalidate();
        auto router = openChat();
        watch.waitForPaint(10000);
        watch.report(state, "answer_to_paint_ms");
        auto *view = qobject_cast<MessagesChatView *>(router->currentPage());
        state.counters["held"] = view ? view->thread().held() : 0;
        router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_AnswerToFirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ScrollFrame(benchmark::State &state)
{
    serveFiveHundred();
    auto router = openChat();
    auto *view = qobject_cast<MessagesChatView *>(router->currentPage());
    while (!view || view->isLoading() || view->thread().held() < kMessages) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view = qobject_cast<MessagesChatView *>(router->currentPage());
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QScrollBar *bar = view->page()->scrollArea()->verticalScrollBar();
    QWidget *viewport = view->page()->scrollArea()->viewport();
    int step = -120;
    for (auto _ : state) {
        if (bar->value() + step < bar->minimum() || bar->value() + step > bar->maximum())
            step = -step;
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + step);
        viewport->repaint(); // the frame, drawn now
        state.SetIterationTime(frame.nsecsElapsed() / 1e9);
        QCoreApplication::processEvents();
    }
    state.counters["held"] = view->thread().held();
}
BENCHMARK(BM_ScrollFrame)->Iterations(200)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        service();
        bench::signInLearner();
        bench::quiet();
    });
}
