// One emit's round trip through our socket.io client to an echo in the real server library, over
// loopback TLS: the event leaves, the server sends it back, our handler sees it. Median reported.
#include "support/fake_service.h"
#include "support/socket_io_rig.h"
#include "support/test_main.h"
#include "toolkit/socket_io/socket_io_client.h"

#include <QEventLoop>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

SocketIoClient *g_client = nullptr;
QEventLoop *g_loop = nullptr;
int g_want = 0;

void emitRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        QEventLoop loop;
        g_loop = &loop;
        ++g_want;
        g_client->emitEvent("echo", QJsonObject{{"index", g_want}, {"answer", 1}});
        loop.exec();
        g_loop = nullptr;
    }
}

} // namespace

BENCHMARK(emitRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    test_env::prepare();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeService trust(&app); // the rig serves the fake service's certificate
    SocketIoRig rig;
    QString error;
    if (!rig.start(&error))
        qFatal("%s", qPrintable(error));
    rig.echo(true);
    SocketIoClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = rig.port();
    g_client = new SocketIoClient(options, &app);
    QEventLoop ready;
    g_client->on("connect", [&](const QJsonValue &) { ready.quit(); });
    g_client->on("echo", [](const QJsonValue &v) {
        if (g_loop && v.toObject().value("index").toInt() == g_want)
            g_loop->quit();
    });
    g_client->connect();
    ready.exec();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
