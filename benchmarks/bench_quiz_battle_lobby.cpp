// One state update of the battle screen: a tick of the waiting room's count-down to another
// rival, and a clock tick while playing with ten cards on the stack; each the coalesced build
// and the repaint of the screen.
#include "support/fake_service.h"
#include "support/socket_io_rig.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/quiz_battle/parts/battle_card_stack.h"
#include "src/quiz_battle/quiz_battle_lobby.h"
#include "toolkit/key_value_store.h"
#include "toolkit/timer_source.h"

#include <QImage>
#include <QJsonArray>
#include <functional>
#include <benchmark/benchmark.h>

namespace {
QuizBattleLobby *g_lobby = nullptr;
std::function<void()> g_toPlaying;

// The rival is offered: "Найти другого соперника (N сек)" counts ten seconds down.
// Each iteration one second's tick, the coalesced build and the repaint of the screen.
void tickAndRender(benchmark::State &state)
{
    QImage target(g_lobby->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TimerSource::advance(1000);
        QCoreApplication::processEvents(); // the coalesced build
        g_lobby->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

void roomTickBeforeTheStart(benchmark::State &state) { tickAndRender(state); }

void clockTickWhilePlaying(benchmark::State &state)
{
    g_toPlaying();
    tickAndRender(state);
}
// The same tick without the full-window repaint (the window system repaints only what changed).
void clockTickUpdateOnly(benchmark::State &state)
{
    g_toPlaying();
    for (auto _ : state) {
        TimerSource::advance(1000);
        QCoreApplication::processEvents();
    }
}
} // namespace

BENCHMARK(roomTickBeforeTheStart)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(clockTickUpdateOnly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(clockTickWhilePlaying)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv)
{
    test_env::prepare();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeService service(&app);
    store_fixture::reset();
    KeyValueStore::get("default").write("token", QStringLiteral("t"));
    TimerSource::useManual();
    SocketIoRig rig;
    QString error;
    if (!rig.start(&error))
        qFatal("%s", qPrintable(error));
    qputenv("VELORA_BATTLE_PORT", QByteArray::number(rig.port()));
    QuizBattleLobby lobby;
    lobby.resize(900, 800);
    lobby.show();
    g_lobby = &lobby;
    const auto waitFor = [](const std::function<bool()> &done) {
        for (int i = 0; i < 2000 && !done(); ++i)
            QTest::qWait(5);
        if (!done())
            qFatal("the battle did not get there");
    };
    waitFor([&] { return rig.eventNames().contains("token"); });
    rig.emitEvent("user", QJsonObject{{"id", 17}, {"name", "Анна"}, {"image", ""}});
    rig.emitEvent("enemy", QJsonObject{{"id", 42}, {"name", "Робот"}, {"image", ""}});
    QJsonArray issues;
    for (int i = 0; i < 10; ++i)
        issues.append(QJsonObject{{"id", i + 1}, {"title", QStringLiteral("Утверждение %1 о правилах дорожного движения").arg(i + 1)},
                                  {"comment", ""}, {"correct_answers", QJsonArray{0}}, {"images", QJsonArray{}},
                                  {"answered", QJsonArray{}}, {"sets", QJsonArray{}}});
    rig.emitEvent("quiz", QJsonObject{{"duration", 100000}, {"battles", QJsonObject{}}, {"issues", issues}});
    waitFor([&] { return lobby.state()->issues().size() == 10 && lobby.state()->nextEnemyCounting(); });
    QCoreApplication::processEvents();
    bool playing = false;
    g_toPlaying = [&] {
        if (playing)
            return;
        playing = true;
        rig.emitEvent("start");
        waitFor([&] { return lobby.state()->onStartCounting(); });
        TimerSource::advance(6000);
        QCoreApplication::processEvents();
        if (!lobby.cardStack() || lobby.cardStack()->count() != 10)
            qFatal("no cards");
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
