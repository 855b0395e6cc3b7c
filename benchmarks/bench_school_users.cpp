// The school users list and its search in a 1280x800 window: time from the answer leaving the
// service to the first painted frame that holds its rows, and the frame after it (one wheel step
// down the list) as "next_frame_ms". A school of 120 users, then of 1,000.
#include "src/school/admin/school_admin_users_list.h"
#include "src/school/admin/school_admin_users_search.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/scaffold_unifed.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

// What the service holds and how the next answer goes: `firstLimit` overrides the asked limit
// (a list set up at 990 users in one answer); `clock` starts as the answer leaves.
struct Users
{
    int total = 120;
    int firstLimit = 0;
    int renamed = -1; // this user's name comes back changed
    QElapsedTimer *clock = nullptr;
};
Users g_users;

FakeResponse usersPage(const FakeRequest &r)
{
    const int offset = r.queryValue("offset").toInt();
    int limit = r.queryValue("limit").toInt();
    if (g_users.firstLimit) {
        limit = g_users.firstLimit;
        g_users.firstLimit = 0;
    }
    QJsonArray list;
    for (int i = offset; i < qMin(g_users.total, offset + limit); ++i)
        list << QJsonObject{{"id", 300 + i},
                            {"name", QString(i == g_users.renamed ? "Петрова Анна Сергеевна %1" : "Иванов Алексей Петрович %1").arg(i)},
                            {"image", ""}, {"permission_level", i % 4}, {"vk_user_id", i % 3 ? QJsonValue(1000 + i) : QJsonValue()},
                            {"ya_user_id", i % 2 ? QJsonValue(2000 + i) : QJsonValue()}};
    if (g_users.clock)
        g_users.clock->start();
    return FakeResponse::json(QJsonObject{{"users", list}, {"total", g_users.total}});
}

void setUpService()
{
    static FakeService service;
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    store_fixture::reset();
    KeyValueStore::get("default").write("token", QStringLiteral("t"));
    service.on("GET", "/api/mobile/v2/school/users", usersPage);
}

template <class PageT>
void waitUntilIdle(PageT &page)
{
    QElapsedTimer limit;
    limit.start();
    while (page.isLoading() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
}

// The search's own wait after typing would start a search of its own in the middle of a timing.
void setTextQuietly(QLineEdit *field, const QString &text)
{
    const QSignalBlocker blocker(field);
    field->setText(text);
}

// The page in a window of its own.
template <class PageT>
struct Shown
{
    QWidget window;
    PageT *page = new PageT;
    Shown()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(1280, 800);
        window.show();
    }
};

// Each iteration's figures; their medians are the benchmark's counters.
struct Figures
{
    std::vector<double> first, next;
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    void report(benchmark::State &state) const
    {
        state.counters["first_paint_ms"] = median(first);
        state.counters["next_frame_ms"] = median(next);
    }
};

// The card's first frame once the list holds `rows` users, timed from the answer (or from
// `ask` when `fromAsk`); then one wheel step down to its frame. `atTheEnd`: the list is scrolled
// to its end first, where "Загрузить еще" is.
template <class PageT>
void timeAnswer(benchmark::State &state, Figures &figures, PageT &page, int rows, const std::function<void()> &ask,
                bool fromAsk = false, bool atTheEnd = false)
{
    QScrollBar *bar = page.page()->scrollArea()->verticalScrollBar();
    if (atTheEnd) {
        bar->setValue(bar->maximum());
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    SchoolUsersList *list = page.list();
    PaintWatch watch(&clock, [&page, rows](QObject *w) {
        return w->objectName() == QLatin1String("schoolUsersCard") && page.users().size() == rows && !page.isLoading();
    });
    watch.watch();
    if (fromAsk)
        clock.start();
    else
        g_users.clock = &clock;
    ask();
    watch.waitForPaint(10000);
    g_users.clock = nullptr;
    const qint64 first = watch.firstPaint;

    QElapsedTimer step;
    PaintWatch next(&step, [list](QObject *w) { return w == list || list->isAncestorOf(qobject_cast<QWidget *>(w)); });
    next.watch();
    step.start();
    list->update(); // a frame even where the list does not scroll
    bar->setValue(bar->value() + 120);
    next.waitForPaint(5000);

    state.SetIterationTime(first / 1e9);
    figures.first.push_back(first / 1e6);
    figures.next.push_back(next.firstPaint / 1e6);
}

// Two pages of 10 held; the third page's answer.
void BM_SchoolUsersThirdPage(benchmark::State &state)
{
    setUpService();
    g_users.total = 120;
    Figures figures;
    for (auto _ : state) {
        Shown<SchoolAdminUsersList> shown;
        waitUntilIdle(*shown.page);
        shown.page->fetch();
        waitUntilIdle(*shown.page);
        timeAnswer(state, figures, *shown.page, 30, [&] { shown.page->fetch(); });
    }
    figures.report(state);
}
BENCHMARK(BM_SchoolUsersThirdPage)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

// Each iteration a fresh page holding `held` of 1,000 users from one answer (the search's for
// "Иванов"); `time` then times a step on it.
template <class PageT>
void withHeld(benchmark::State &state, int held, const std::function<void(Figures &, PageT &)> &time)
{
    setUpService();
    g_users.total = 1000;
    Figures figures;
    for (auto _ : state) {
        g_users.firstLimit = held;
        Shown<PageT> shown;
        if constexpr (std::is_same_v<PageT, SchoolAdminUsersSearch>) {
            setTextQuietly(shown.page->field(), QStringLiteral("Иванов"));
            shown.page->fetch(true);
        }
        waitUntilIdle(*shown.page);
        time(figures, *shown.page);
    }
    figures.report(state);
}

// 990 users held; "Загрузить еще" brings the last ten.
void BM_UsersListHundredthPage(benchmark::State &state)
{
    withHeld<SchoolAdminUsersList>(state, 990, [&](Figures &figures, SchoolAdminUsersList &page) {
        timeAnswer(state, figures, page, 1000, [&] { page.fetch(); }, false, true);
    });
}
BENCHMARK(BM_UsersListHundredthPage)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

// 1,000 users held; back from a user's page the whole count comes again with that user changed.
void BM_UsersListReturnToAThousand(benchmark::State &state)
{
    withHeld<SchoolAdminUsersList>(state, 1000, [&](Figures &figures, SchoolAdminUsersList &page) {
        g_users.renamed = 3;
        timeAnswer(state, figures, page, 1000, [&] { page.fetch(true, true); });
        g_users.renamed = -1;
    });
}
BENCHMARK(BM_UsersListReturnToAThousand)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

// The search holds 990 of 1,000 found; "Загрузить еще" brings the last ten.
void BM_UsersSearchHundredthPage(benchmark::State &state)
{
    withHeld<SchoolAdminUsersSearch>(state, 990, [&](Figures &figures, SchoolAdminUsersSearch &page) {
        timeAnswer(state, figures, page, 1000, [&] { page.fetch(); }, false, true);
    });
}
BENCHMARK(BM_UsersSearchHundredthPage)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

// The search holds 1,000 found; another text is searched: from Enter to its first ten painted
// in their place.
void BM_UsersSearchNewTextOverAThousand(benchmark::State &state)
{
    withHeld<SchoolAdminUsersSearch>(state, 1000, [&](Figures &figures, SchoolAdminUsersSearch &page) {
        setTextQuietly(page.field(), QStringLiteral("Иванов А"));
        timeAnswer(state, figures, page, 10, [&] { page.fetch(true); }, true);
    });
}
BENCHMARK(BM_UsersSearchNewTextOverAThousand)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, bench::quiet);
}
