/*
 * Opens the lesson history page in a router against a fake service, then checks the queries it
 * sends and the widgets it shows. A test first writes a signed-in profile with signIn, then
 * registers the service's answers, and opens the page last, because opening starts the first load.
 * From then on the page is reached through its global key, and its traffic is read back from the
 * requests the service has recorded. The clock stands at 15 March 2024, so a page opened without
 * choices asks for March.
 */
#include "support/test_main.h"

#include "src/schedule/calendar/event/fields/event_driver_selector.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/schedule/history/schedule_history.h"
#include "src/schedule/history/schedule_history_download_button.h"
#include "src/schedule/history/schedule_history_overview.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/date_change_control.h"
#include "src/shared/empty_folder.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"
#include "support/page_router.h"
#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QJsonDocument>
#include <QLabel>

namespace {

const QString kHistory = "/api/mobile/v2/schedule/history";

// The start also serves as the end, so such a lesson has no length. Tests that care about the end
// build their own lessons.
QJsonObject event(int id, const QString &start)
{
    return {{"id", id}, {"scheduled_start", start}, {"scheduled_end", start},
            {"driver", QJsonObject{{"id", 103}, {"name", "Игорь Петров"}}},
            {"student", QJsonObject{{"id", 102}, {"name", "Анна Соколова"}}}};
}

// 25 lessons, served 10 a page.
FakeResponse page(const FakeRequest &r, int total = 25)
{
    // A request without an offset yields an empty string, which toInt turns into 0, the first
    // page.
    const int offset = r.queryValue("offset").toInt();
    QJsonArray events;
    // With a total of 25, offset 20 gives i from 20 to 24, so five lessons with ids 21 to 25. An
    // offset at or past the total gives an empty list. The day is 1 + i % 28, padded to two
    // digits, so i = 27 is the 28th and i = 28 would wrap to the 1st, which keeps dates inside
    // March.
    for (int i = offset; i < qMin(offset + 10, total); ++i)
        events.append(event(i + 1, QStringLiteral("2024-03-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))));
    // The total counts the whole history and not this page, which is how the screen can tell that
    // more rows remain.
    return FakeResponse::json({{"status", "success"}, {"total", total}, {"events", events}, {"notify", QJsonObject{}}});
}

// Must run before open(), since the pickers and segments are compared straight after the page is
// built and depend on the level stored here. In these tests 0 is a learner, 1 an instructor and 3
// an administrator.
void signIn(int level)
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("secret"));
    // The profile is kept as compact JSON text under one key, not as separate values.
    store.write("profile", QString::fromUtf8(QJsonDocument(QJsonObject{{"id", 105}, {"name", "Сергей"}, {"image", ""},
                                                                        {"permission_level", level}})
                                                 .toJson(QJsonDocument::Compact)));
}

} // namespace

// One service and one key serve the whole class, so init() has to empty what an earlier test left.
// The class is defined in a source file, which is why the generated moc file is included at the
// end.
class HistoryScreenTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Handed to the page when it is built, it lets view() find the page without searching the
    // router's widgets.
    GlobalKey<ScheduleHistory> m_key{"historyIndexKey"};
    // Paths opened on the lesson route, in order. A test compares the whole list, so an unexpected
    // extra push fails too.
    QStringList m_pushed;

    // The caller has to hold the returned router for as long as it uses view(), because the page
    // lives inside it.
    std::unique_ptr<Router> open(const QString &path = "/schedule/calendar/history")
    {
        RouteMap map;
        page_router::addStandIn(map, "/", "root");
        map.add("/schedule/calendar/history", [this](const RouteData &d) {
            // An address without a filter gives nullopt, which is kept apart from a filter that is
            // present but empty.
            const std::optional<QString> filter = d.hasQuery("filter") ? std::optional<QString>(d.query("filter")) : std::nullopt;
            return Page::plain("ScheduleHistory", [this, filter](QWidget *p) { return new ScheduleHistory(filter, m_key, p); });
        });
        page_router::addStandIn(map, "/schedule/calendar/history/:id", "lesson", &m_pushed);
        return page_router::show(map, path);
    }
    ScheduleHistory *view() { return m_key.currentState(); }
    QList<FakeRequest> loads() { return m_service.requestsTo(kHistory); }
    // Cuts the query at "&v=", so that a comparison ends with the filter and does not depend on
    // what follows. It returns an empty string before the first request, which lets a QTRY check
    // poll it from the start.
    QString lastQuery()
    {
        const auto r = loads();
        return r.isEmpty() ? QString() : r.last().rawQuery.section("&v=", 0, 0);
    }
    // Counts the rows in the widget tree, including those scrolled out of sight.
    int shownRows() { return int(view()->findChildren<TapArea *>("historyRow").size()); }

private slots:
    void initTestCase() { useMoscow(); }
    // Runs before each test and each data row, so requests, pushed paths and stored values start
    // afresh every time.
    void init()
    {
        m_service.clear();
        m_pushed.clear();
        store_fixture::reset();
        // Without animation a check does not catch widgets halfway through a transition.
        Theme::instance()->setAnimated(false);
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        // Empty lists of people are ready in every test, so a picker that asks for them gets a
        // valid answer whatever the role.
        m_service.onJson("GET", "/api/mobile/v2/school/drivers", {{"drivers", QJsonArray()}});
        m_service.onJson("GET", "/api/mobile/v2/school/students", {{"students", QJsonArray()}});
    }
    // Runs after a failed test as well. The clock and the theme are shared by the process, so
    // without this a dark row would leave the next test in the dark theme.
    void cleanup()
    {
        Clock::reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void eachRoleSeesItsPickersAndSegments_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("drivers");
        QTest::addColumn<bool>("students");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("learner") << 0 << false << false << QStringList{"Все", "Без оценки", "Отмены"};
        QTest::newRow("instructor") << 1 << false << true << QStringList{"Все", "Отмены"};
        QTest::newRow("administrator") << 3 << true << true << QStringList{"Все", "С оценкой", "Отмены"};
    }
    void eachRoleSeesItsPickersAndSegments()
    {
        QFETCH(int, level);
        QFETCH(bool, drivers);
        QFETCH(bool, students);
        QFETCH(QStringList, segments);
        signIn(level);
        m_service.on("GET", kHistory, [](const FakeRequest &r) { return page(r); });
        auto router = open();
        // Compared without waiting: the pickers and segments follow from the stored profile and
        // not from the service's answer.
        QCOMPARE(view()->driverSelector() != nullptr, drivers);
        QCOMPARE(view()->studentSelector() != nullptr, students);
        QStringList shown;
        for (const auto &item : view()->segments()->items())
            shown << item.title;
        QCOMPARE(shown, segments);
        // Lets the load end before the router is destroyed on leaving the test.
        QTRY_VERIFY(!view()->isLoading());
    }

    void anAdministratorWithoutChoicesSendsBareKeys()
    {
        signIn(3);
        m_service.on("GET", kHistory, [](const FakeRequest &r) { return page(r); });
        auto router = open();
        // A choice not made is sent as a key with no equals sign or value, and not left out. Year
        // and month come from the fixed clock.
        QTRY_COMPARE(lastQuery(), QStringLiteral("year=2024&month=3&driver_id&student_id&offset=0&filter=base"));
        QTRY_VERIFY(!view()->isLoading());
    }

    void theRouteFilterPicksItsSegment()
    {
        signIn(0);
        // A total of 0 makes an answer without lessons, which brings up the empty folder checked
        // below.
        m_service.on("GET", kHistory, [](const FakeRequest &r) { return page(r, 0); });
        auto router = open("/schedule/calendar/history?filter=cancels");
        // Index 2 is "Отмены" in the learner's three segments. An instructor has two, so the same
        // filter would stand elsewhere for that role.
        QCOMPARE(view()->segments()->selectedIndex(), 2);
        QTRY_VERIFY(lastQuery().endsWith("filter=cancels"));
        QTRY_VERIFY(!view()->isLoading());
        QTRY_VERIFY(view()->findChild<EmptyFolder *>());

        // The address decodes to the filter "a&b", which matches no segment. The first segment is
        // selected, yet the filter is still sent as given, encoded again so that its "&" does not
        // split the query.
        auto other = open("/schedule/calendar/history?filter=a%26b");
        QCOMPARE(view()->segments()->selectedIndex(), 0);
        QTRY_VERIFY(lastQuery().endsWith("filter=a%26b"));
        QTRY_VERIFY(!view()->isLoading());
    }

    void twentyFiveLessonsPageByTen()
    {
        signIn(1);
        m_service.on("GET", kHistory, [](const FakeRequest &r) { return page(r); });
        auto router = open();
        QTRY_COMPARE(shownRows(), 10);
        QTRY_VERIFY(!view()->isLoading());
        QCOMPARE(view()->findChild<TextLabel *>("historyTotal")->fullText(), QStringLiteral("Всего записей: 25"));
        QVERIFY(view()->downloadButton());
        // The pointer is kept to show later that loading more adds rows after the existing ones
        // without replacing them.
        QWidget *firstRow = view()->findChildren<TapArea *>("historyRow").first();
        // The rows go from 10 to 20 to 25. Each round waits for the load to end before the next
        // press, so the offsets follow one another.
        for (int offset : {10, 20}) {
            auto *more = view()->findChild<PrimaryButton *>("historyMore");
            QVERIFY(more->isVisibleTo(view()));
            more->press();
            QTRY_VERIFY(lastQuery().contains(QStringLiteral("offset=%1").arg(offset)));
            QTRY_VERIFY(!view()->isLoading());
        }
        QCOMPARE(shownRows(), 25);
        QCOMPARE(view()->findChildren<TapArea *>("historyRow").first(), firstRow); // shown rows are not built again
        // After the last page the button is hidden but still exists, so its visibility is tested
        // and not its absence.
        QVERIFY(!view()->findChild<PrimaryButton *>("historyMore")->isVisibleTo(view()));

        view()->findChildren<TapArea *>("historyRow").first()->tap();
        QTRY_COMPARE(m_pushed, QStringList{"/schedule/calendar/history/1"});
        router->pop();
        // A fetch from offset 0 replaces the list, which is why 25 rows become 10 again.
        view()->fetch(0); // as the route observer does on return
        QTRY_VERIFY(!view()->isLoading());
        QTRY_COMPARE(shownRows(), 10);
    }

    void aNewChoiceDuringASlowLoadShowsOnlyTheNewOne()
    {
        signIn(2);
        m_service.on("GET", kHistory, [](const FakeRequest &r) {
            // Only March is slow. April answers at once with three lessons, so the answers would
            // arrive in the reverse order of the requests.
            if (r.queryValue("month") == "3")
                return page(r).delayed(400);
            return page(r, 3);
        });
        auto router = open();
        // The March request has to be on its way before the month changes, or there would be no
        // older load to overtake.
        QTRY_COMPARE(loads().size(), 1);
        view()->monthControl()->updateValue(1, false);
        // March has not answered yet and the new month has only been asked for, so no row may be
        // present.
        QCOMPARE(shownRows(), 0);
        QTRY_VERIFY(lastQuery().startsWith("year=2024&month=4"));
        QTRY_VERIFY(!view()->isLoading());
        QTRY_COMPARE(shownRows(), 3);
        QTest::qWait(500); // the March answer would land now, had it not been cancelled
        QCOMPARE(shownRows(), 3);
    }

    // A message sent with an error status is shown as it came. The other rows end in the general
    // text, including well-formed JSON whose total is a word, a fraction such as 2.5, or missing.
    void failuresAreRedSnackBars_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("error status") << FakeResponse::error(500, "Сервис недоступен") << QStringLiteral("Сервис недоступен");
        QTest::newRow("not JSON") << FakeResponse::html(200) << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("dropped") << FakeResponse::drop() << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("total is a word") << FakeResponse::json(QJsonObject{{"total", "много"}, {"events", QJsonArray()}})
                                         << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("total has a fraction") << FakeResponse::json(QJsonObject{{"total", 2.5}, {"events", QJsonArray()}})
                                              << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("no total") << FakeResponse::json(QJsonObject{{"events", QJsonArray()}}) << QStringLiteral("Неизвестная ошибка");
    }
    void failuresAreRedSnackBars()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        signIn(0);
        m_service.onResponse("GET", kHistory, response);
        auto router = open();
        QTRY_VERIFY(!view()->isLoading());
        const auto labels = router->findChildren<QLabel *>("snackText");
        QVERIFY(!labels.isEmpty());
        // The last label found is compared, in case more than one snack bar is present.
        QCOMPARE(labels.last()->text(), text);
        QVERIFY(view()->findChild<EmptyFolder *>());
    }

    // Every text of a row reads as body text: the date, the status in its colour, a missing
    // learner and the order badge.
    void rowTextsReadInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rowTextsReadInBothThemes()
    {
        QFETCH(bool, dark);
        // The theme is set before the page opens, so its widgets are built in the colours under
        // test.
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        signIn(3);
        // Leaves out the student unless `extra` brings one, which is how lesson 1 comes to show
        // "Нет ученика". A key in `extra` also replaces a default of the same name.
        const auto lesson = [](int id, const QString &start, const QString &end, QJsonObject extra) {
            QJsonObject o{{"id", id}, {"scheduled_start", start}, {"scheduled_end", end},
                          {"driver", QJsonObject{{"id", 103}, {"name", "Игорь Петров"}}}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        const QJsonObject learner{{"id", 102}, {"name", "Анна Соколова"}};
        // The states follow from the clock at noon on 15 March. The 17th is still ahead and reads
        // "Запланировано", the 16th is cancelled with its reason, the 14th is past and reads
        // "Завершено", and the 13th waits for a score. The badge "14/20" joins finished_order and
        // max_tracks of the first lesson.
        const QJsonArray events{
            lesson(1, "2024-03-17 10:00:00", "2024-03-17 11:00:00", {{"finished_order", 14}, {"max_tracks", 20}}),
            lesson(2, "2024-03-16 10:00:00", "2024-03-16 11:00:00",
                   {{"student", learner}, {"is_canceled", true}, {"cancel_reason", "Инструктор болен"}}),
            lesson(3, "2024-03-14 10:00:00", "2024-03-14 11:00:00", {{"student", learner}}),
            lesson(4, "2024-03-13 10:00:00", "2024-03-13 11:00:00", {{"student", learner}, {"can_be_scored", true}}),
        };
        m_service.onJson("GET", kHistory, {{"status", "success"}, {"total", 4}, {"events", events}, {"notify", QJsonObject{}}});
        auto router = open();
        QTRY_VERIFY(!view()->isLoading());
        QTRY_COMPARE(shownRows(), 4);
        // Measured once the rows are laid out in the window (under load a layout may still be queued).
        QStringList seen, failures;
        // Both lists are emptied first because the check is polled. Otherwise a failure from an
        // early, unfinished layout would stay and the check could not pass later.
        const auto measure = [&] {
            seen.clear();
            failures.clear();
            for (TapArea *row : view()->findChildren<TapArea *>("historyRow"))
                for (TextLabel *label : row->findChildren<TextLabel *>()) {
                    seen << label->text();
                    if (const QString failure = contrast::below(label, label->text()); !failure.isEmpty())
                        failures << failure;
                }
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
        // Texts are matched by their beginning, so a label may go on after the part named here.
        for (const QString &text : {QStringLiteral("17 марта 10:00"), QStringLiteral("Нет ученика"), QStringLiteral("14/20"),
                                    QStringLiteral("Запланировано"), QStringLiteral("Отменено: Инструктор болен"),
                                    QStringLiteral("Завершено"), QStringLiteral("Ожидает оценки!")})
            QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [&](const QString &t) { return t.startsWith(text); }),
                     qPrintable(text + QStringLiteral(" not among ") + seen.join(QStringLiteral(", "))));
    }

    void theOverviewJumpsToAMonth()
    {
        signIn(3);
        m_service.on("GET", kHistory, [](const FakeRequest &r) { return page(r, 2); });
        // The five numbers are lesson counts from January to May, and one cell is expected for
        // each.
        m_service.on("GET", "/api/mobile/v2/schedule/overview", [](const FakeRequest &) {
            return FakeResponse::json({{"status", "success"}, {"overview", QJsonArray{0, 3, 5, 0, 1}}});
        });
        auto router = open();
        QTRY_VERIFY(!view()->isLoading());
        view()->showOverview();
        ScheduleHistoryOverview *overview = nullptr;
        // The pointer is assigned inside the polled condition, so the dialog is looked up again on
        // each try until it exists and has loaded.
        QTRY_VERIFY((overview = router->findChild<ScheduleHistoryOverview *>()) && !overview->isLoading());
        const FakeRequest request = m_service.requestsTo("/api/mobile/v2/schedule/overview").last();
        // The overview asks for a whole year, so there is no month, and people not chosen are
        // again bare keys.
        QCOMPARE(request.rawQuery.section("&v=", 0, 0), QStringLiteral("year=2024&driver_id&student_id"));
        QTRY_COMPARE(overview->findChildren<TapArea *>("overviewMonth").size(), 5);
        const auto cells = overview->findChildren<TapArea *>("overviewMonth");
        // January has a count of 0, so its cell cannot be tapped.
        QVERIFY(!cells[0]->isTapEnabled());
        QCOMPARE(cells[4]->accessibleName(), QStringLiteral("МАЙ"));
        // A column 220 wide in the middle of the dialog: the year stepper and the grid within it.
        const QRect stepper(overview->stepper()->mapTo(overview, QPoint()), overview->stepper()->size());
        QCOMPARE(stepper.width(), 220);
        // QRect::right() is the last pixel inside, hence the extra 1. In a dialog 400 wide a
        // stepper from 90 to 309 leaves 400 - 309 - 1 = 90 on the right, equal to its left. One
        // pixel of difference is allowed for an odd remainder.
        QVERIFY(qAbs(stepper.left() - (overview->width() - stepper.right() - 1)) <= 1);
        const auto insideTheColumn = [&] {
            return std::all_of(cells.begin(), cells.end(), [&](TapArea *cell) {
                const QRect r(cell->mapTo(overview, QPoint()), cell->size());
                return r.left() >= stepper.left() && r.right() <= stepper.right();
            });
        };
        QTRY_VERIFY(insideTheColumn()); // the grid's layout may run after its cells are made
        overview->stepper()->updateValue(-1, false); // 2023
        QTRY_VERIFY(!overview->isLoading());
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/schedule/overview").last().queryValue("year"), QStringLiteral("2023"));
        // The index counts from 0, so 2 is March and the history asks for month=3, in the year the
        // stepper now shows. The choice also closes the overview.
        overview->select(2);
        QTRY_VERIFY(lastQuery().startsWith("year=2023&month=3"));
        QTRY_VERIFY(!router->findChild<ScheduleHistoryOverview *>());
        QTRY_VERIFY(!view()->isLoading());
    }
};

VELORA_TEST_MAIN(HistoryScreenTest)
#include "tst_history_screen.moc"
