// The school users list at a 1280-pixel window holding two pages of 10: time from the third
// page's answer to the first painted frame that holds its rows.
#include "src/school/admin/school_admin_users_list.h"
#include "src/school/parts/school_users_list.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

FakeResponse usersPage(const FakeRequest &r)
{
    const int total = 120;
    const int offset = r.queryValue("offset").toInt();
    const int limit = r.queryValue("limit").toInt();
    QJsonArray list;
    for (int i = offset; i < qMin(total, offset + limit); ++i)
        list << QJsonObject{{"id", 300 + i}, {"name", QString("Иванов Алексей Петрович %1").arg(i)}, {"image", ""},
                            {"permission_level", i % 4}, {"vk_user_id", i % 3 ? QJsonValue(1000 + i) : QJsonValue()},
                            {"ya_user_id", i % 2 ? QJsonValue(2000 + i) : QJsonValue()}};
    return FakeResponse::json(QJsonObject{{"users", list}, {"total", total}});
}

void waitUntilIdle(SchoolAdminUsersList &page)
{
    QElapsedTimer limit;
    limit.start();
    while (page.isLoading() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_SchoolUsersThirdPage(benchmark::State &state)
{
    static FakeService service;
    static bool ready = false;
    if (!ready) {
        ready = true;
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("t"));
        service.on("GET", "/api/mobile/v2/school/users", usersPage);
    }
    for (auto _ : state) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new SchoolAdminUsersList;
        layout->addWidget(page);
        window.resize(1280, 800);
        window.show();
        waitUntilIdle(*page);
        page->fetch();
        waitUntilIdle(*page);
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();

        QElapsedTimer clock;
        SchoolUsersList *list = page->list();
        // The card's first frame once it holds the third page's rows.
        PaintWatch watch(&clock, [list](QObject *w) {
            return w->objectName() == QLatin1String("schoolUsersCard") && list->rows().size() == 30;
        });
        watch.watch();
        QObject::connect(page, &SchoolAdminUsersList::fetched, page, [&clock] { clock.start(); });
        page->fetch();
        watch.waitForPaint(5000);
        state.SetIterationTime(watch.firstPaint / 1e9);
    }
}
BENCHMARK(BM_SchoolUsersThirdPage)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
