// One painted frame of the battle's confetti at its fullest and of the progress strip mid-slide.
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/quiz_battle/parts/confetti_sample.h"
#include "src/quiz_battle/parts/quiz_battle_progress.h"
#include "toolkit/timer_source.h"
#include "bench_support.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// The confetti emits 20 at once and 20 more on 2 % of its frames for 3 s: about 100 in the
// air; 200 leaves room for an unlucky run.
void confettiFrame(benchmark::State &state)
{
    ConfettiSample confetti(nullptr, 11);
    confetti.resize(800, 600);
    confetti.fill(int(state.range(0)));
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (confetti.particles().size() < state.range(0)) { // keep it at its fullest
            state.PauseTiming();
            confetti.fill(int(state.range(0)));
            state.ResumeTiming();
        }
        target.fill(Qt::transparent);
        confetti.step();
        confetti.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    state.counters["particles"] = double(confetti.particles().size());
}

void progressMidSlide(benchmark::State &state)
{
    QuizBattleProgress strip(10, 2, 1);
    strip.resize(500, 44);
    strip.setValues(10, 6, 4);
    QImage target(500, 44, QImage::Format_ARGB32_Premultiplied);
    strip.render(&target); // the car pictures are drawn once and kept
    int ms = 0;
    for (auto _ : state) {
        strip.setSlideTime(200 + (ms++ % 100));
        target.fill(Qt::transparent);
        strip.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

} // namespace

BENCHMARK(confettiFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(progressMidSlide)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        store_fixture::reset();
        TimerSource::useManual(); // frames are stepped by hand
    });
}
