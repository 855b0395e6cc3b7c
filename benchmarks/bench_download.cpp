// A 50 MB report streamed from the in-process fake service into a file through DioClient:
// throughput and how much resident memory the download adds at its peak.
#include "src/classes/dio_client.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench::residentMb;

// The setup builds a body of exactly kSize bytes that begins like a PDF, and the benchmark saves
// it to the same temporary file on each pass. While the local event loop runs, progress callbacks
// sample resident memory; afterwards the file's size on disk is checked against kSize.
FakeService *g_service = nullptr;
constexpr qsizetype kSize = 50 * 1024 * 1024;

void downloadFiftyMegabytes(benchmark::State &state)
{
    QObject screen;
    QTemporaryDir dir;
    double worstGrowth = 0;
    for (auto _ : state) {
        const double before = residentMb();
        // Starting from the level before the request keeps the growth from going below zero, even
        // if memory shrinks meanwhile.
        double peak = before;
        QEventLoop loop;
        bool ok = false;
        http::RequestOptions options;
        options.url = serviceUrl("/api/mobile/v2/pdf");
        options.responseType = http::ResponseType::File;
        options.saveTo = dir.filePath("report.pdf");
        options.requiredPrefix = "%PDF-";
        // Memory is sampled just when progress is reported, so a spike between two reports goes
        // unseen.
        options.onProgress = [&peak](qint64, qint64) { peak = std::max(peak, residentMb()); };
        QElapsedTimer clock;
        clock.start();
        DioClient::get(&screen)
            ->send(options)
            ->then(&screen, [&](const http::Response &) { ok = true; })
            ->finally(&screen, [&] { loop.quit(); });
        loop.exec();
        // Taken before the size check, so that check does not count towards the throughput.
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!ok || QFile(options.saveTo).size() != kSize)
            state.SkipWithError("the download failed");
        worstGrowth = std::max(worstGrowth, peak - before);
        // 50 MB in 0.5 s gives 100. Each pass replaces this value, while worstGrowth keeps the
        // largest one.
        state.counters["mb_per_s"] = benchmark::Counter(kSize / 1048576.0 / seconds);
    }
    state.counters["peak_rss_growth_mb"] = worstGrowth;
}
BENCHMARK(downloadFiftyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("token"));
        g_service = new FakeService(qApp);
        QByteArray body = "%PDF-1.4\n";
        body.reserve(kSize);
        // Each step appends the current length in base 36: the header is 9 bytes, so "9 " follows,
        // then "b " at length 11. The last step may overshoot, hence the cut to kSize below.
        while (body.size() < kSize)
            body += QByteArray::number(body.size(), 36) + ' ';
        body.truncate(kSize);
        // Pieces keep the fake server's own buffers small, so what grows is the client's.
        g_service->onResponse("GET", "/api/mobile/v2/pdf", FakeResponse::bytes(body, "application/pdf").chunked(256 * 1024, 1));
        bench::quiet();
    });
}
