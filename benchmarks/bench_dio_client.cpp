// One GET of a 100 KB JSON answer through DioClient against the same request through a bare
// QNetworkAccessManager, both to the in-process fake service. Both decode the JSON, as every
// screen does.
#include "src/classes/dio_client.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/network_access.h"
#include "bench_support.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks ask the fake service for the same path and wait in a local event loop until the
// answer has been handled. The setup given to bench::run stores the token and registers the JSON
// answer before they send anything. Each then compares the number of decoded rules with kItems, so
// a failed or damaged answer ends in an error, not a fast time.
FakeService *g_service = nullptr;
constexpr int kItems = 850; // about 100 KB of JSON

QJsonObject hundredKilobytes()
{
    QJsonArray items;
    // The title number is padded to four digits, so item 7 gets 0007 and titles keep one length
    // whatever the index.
    for (int i = 0; i < kItems; ++i)
        items.append(QJsonObject{{"id", i}, {"title", QStringLiteral("Правило номер %1").arg(i, 4, 10, QLatin1Char('0'))},
                                 {"description", QStringLiteral("Текст правила для проверки")}});
    return QJsonObject{{"rules", items}};
}

void viaDioClient(benchmark::State &state)
{
    QObject screen;
    const QString url = serviceUrl("/api/mobile/v2/theory/rules");
    for (auto _ : state) {
        QEventLoop loop;
        // The callbacks write to this local by reference, which holds because exec() does not
        // return until the last one quits the loop. A failed request leaves it at 0, which cannot
        // equal kItems.
        int size = 0;
        DioClient::get(&screen)
            ->get(url)
            ->then(&screen, [&](const http::Response &r) { size = int(r.object().value("rules").toArray().size()); })
            ->finally(&screen, [&] { loop.quit(); });
        loop.exec();
        if (size != kItems)
            state.SkipWithError("unexpected answer");
        benchmark::DoNotOptimize(size);
    }
}

void viaBareManager(benchmark::State &state)
{
    QNetworkRequest request(QUrl(serviceUrl("/api/mobile/v2/theory/rules") + "?v=1.3.5%2B26"));
    // Setting this header by hand turns off Qt's own decompression, so the reply must arrive as
    // plain JSON. A compressed body would fail to parse and count 0 rules.
    request.setRawHeader("Accept-Encoding", "gzip, deflate, br");
    request.setRawHeader("Apikey", "0123456789abcdef0123456789abcdef");
    request.setRawHeader("Authorization", "Bearer token");
    for (auto _ : state) {
        QEventLoop loop;
        int size = 0;
        QNetworkReply *reply = network::manager()->get(request);
        // The reply is still emitting its signal here, so it is released with deleteLater() and
        // not deleted directly.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            size = int(QJsonDocument::fromJson(reply->readAll()).object().value("rules").toArray().size());
            reply->deleteLater();
            loop.quit();
        });
        loop.exec();
        if (size != kItems)
            state.SkipWithError("unexpected answer");
        benchmark::DoNotOptimize(size);
    }
}

} // namespace

BENCHMARK(viaDioClient)->Unit(benchmark::kMicrosecond);
BENCHMARK(viaBareManager)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("token"));
        g_service = new FakeService(qApp);
        const FakeResponse answer = FakeResponse::json(hundredKilobytes());
        // Changing kItems or the item texts can move the body out of this range, and the run then
        // aborts.
        if (answer.body.size() < 100000 || answer.body.size() > 110000)
            qFatal("the answer is %d bytes", int(answer.body.size()));
        g_service->onResponse("GET", "/api/mobile/v2/theory/rules", answer);
        bench::quiet();
        qputenv("VELORA_SERVICE_KEY", "0123456789abcdef0123456789abcdef");
    });
}
