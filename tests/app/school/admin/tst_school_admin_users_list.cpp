/*
 * Checks the admin list of school users, its row widgets and the button that leads to it, against
 * a fake service that cuts pages out of a made-up school. The page loads its first ten users on
 * construction, and later calls to fetch, a filter change or a pull send further requests. Most
 * paging checks compare the recorded requests, written as filter/subfilter/offset/limit, with the
 * number of users held afterwards. Tests of the bare list feed it data directly and need no
 * service. The store, the service and the timers are shared state, put back around each test.
 */
#include "support/test_main.h"

#include "src/school/admin/school_admin_users_list.h"
#include "src/school/parts/school_users_button.h"
#include "src/school/parts/school_users_list.h"
#include "src/school/school_view.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "support/fake_service.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

QJsonObject user(int id, int level = 0)
{
    return QJsonObject{{"id", id}, {"name", QString("Ученик %1").arg(id)}, {"image", ""}, {"permission_level", level}};
}

// Answers with the slice the request asked for, and with the full total. For a total of 25, offset
// 20 and limit 10 give ids 120 to 124; an offset at or past the total gives an empty list.
FakeResponse usersPage(const FakeRequest &r, int total)
{
    const int offset = r.queryValue("offset").toInt();
    const int limit = r.queryValue("limit").toInt();
    QJsonArray list;
    for (int i = offset; i < qMin(total, offset + limit); ++i)
        list << user(100 + i);
    return FakeResponse::json(QJsonObject{{"users", list}, {"total", total}});
}

// A parameter with no value leaves its place empty, as in "staff//0/10".
QString query(const FakeRequest &r)
{
    return QString("%1/%2/%3/%4").arg(r.queryValue("filter"), r.queryValue("subfilter"), r.queryValue("offset"), r.queryValue("limit"));
}

} // namespace

class TestSchoolAdminUsersList : public QObject
{
    Q_OBJECT
    FakeService m_service;

    QStringList queries() const
    {
        QStringList out;
        for (const FakeRequest &r : m_service.requestsTo("/api/mobile/v2/school/users"))
            out << query(r);
        return out;
    }

private slots:
    void init()
    {
        store_fixture::reset();
        m_service.clear();
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) { return usersPage(r, 25); });
    }
    // Qt Test calls this after a failed test too, so a manual clock cannot leak into the next
    // test, whose waits would then not run out.
    void cleanup() { TimerSource::useReal(); }

    void learnersPageByTen()
    {
        // Construction alone sends the first request. The two fetch calls continue from the count
        // already held, giving 10 + 10 + 5 users.
        SchoolAdminUsersList page;
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.users().size(), 10);
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.users().size(), 25);
        QCOMPARE(queries(), (QStringList{"students/active/0/10", "students/active/10/10", "students/active/20/10"}));
        QTRY_COMPARE(page.list()->rows().size(), 25);
        // All 25 of 25 are held, so the area around the "load more" button is hidden.
        QVERIFY(!page.list()->loadMoreButton()->parentWidget()->isVisibleTo(page.list()));
    }

    void theListKeepsItsPlaceWhenItGrowsLongEnoughToScroll()
    {
        // Two rows fit into the window without scrolling. Their position and width are the
        // reference for the longer list.
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) { return usersPage(r, 2); });
        SchoolAdminUsersList page;
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QTRY_COMPARE(page.list()->rows().size(), 2);
        // Lets pending layout work finish; measuring earlier could record a position that is about
        // to change.
        QCoreApplication::processEvents();
        const int left = page.list()->mapTo(&page, QPoint(0, 0)).x();
        const int width = page.list()->width();
        // The total is 40 but the page asks for ten, so ten rows are expected, enough to need the
        // scroll bar. If the bar took its width from the content, the list would shift or narrow.
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) { return usersPage(r, 40); });
        page.fetch(true);
        QTRY_VERIFY(!page.isLoading());
        QTRY_COMPARE(page.list()->rows().size(), 10);
        QCoreApplication::processEvents();
        QVERIFY(page.findChild<RefreshScrollArea *>()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(page.list()->mapTo(&page, QPoint(0, 0)).x(), left);
        QCOMPARE(page.list()->width(), width);
    }

    void aLongListBuildsTheRowsNearTheViewAndTheRestOnTheWay()
    {
        RecordingNavigation navigation;
        // One answer holding the whole school.
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &) {
            // Offset and limit are ignored here. Ids run from 100 to 399 and the permission levels
            // repeat 0, 1, 2, 3.
            QJsonArray list;
            for (int i = 0; i < 300; ++i)
                list << user(100 + i, i % 4);
            return FakeResponse::json(QJsonObject{{"users", list}, {"total", 300}});
        });
        SchoolAdminUsersList page;
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(page.users().size(), 300);
        QTRY_VERIFY(!page.isLoading());
        QCoreApplication::processEvents();
        // All 300 users are held as data, yet fewer than 60 row widgets may exist. The first one
        // still has to be user 100.
        QVERIFY2(page.list()->rows().size() < 60, qPrintable(QString::number(page.list()->rows().size())));
        QCOMPARE(page.list()->rows().first()->profile().id, 100);

        QScrollBar *bar = page.page()->scrollArea()->verticalScrollBar();
        // Jumps to the end in one step, so the rows there must be built without passing through
        // those between. The last user is 100 + 299 = 399.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QList<SchoolUserRow *> rows = page.list()->rows();
        QVERIFY(rows.size() < 60);
        SchoolUserRow *last = rows.last();
        QCOMPARE(last->profile().id, 399);
        // Stacked at their own heights with the divider between them, as a layout would.
        for (int k = 0; k + 1 < rows.size(); ++k) {
            QCOMPARE(rows[k]->height(), rows[k]->sizeHint().height());
            // The 1 is the height of the divider between two rows.
            QCOMPARE(rows[k + 1]->y(), rows[k]->y() + rows[k]->height() + 1);
        }
        // Made as it scrolled in: shown at once, without an entrance.
        QVERIFY(last->isVisible());
        QVERIFY(!last->graphicsEffect());
        // The click goes to whichever widget lies at this point of the window, which may be a
        // child of the row. A widget covering the row would be hit instead and fail the check.
        const QPoint centre = last->mapTo(page.window(), last->rect().center());
        QWidget *hit = page.window()->childAt(centre);
        QVERIFY(hit == last || last->isAncestorOf(hit));
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(page.window(), centre));
        QCOMPARE(navigation.pushedPaths(), QStringList{"399"});
    }

    void switchingFiltersStartsAgainFromTheTop()
    {
        SchoolAdminUsersList page;
        QTRY_VERIFY(!page.isLoading());
        page.filterChanged("staff");
        QTRY_VERIFY(!page.isLoading());
        // The staff filter is sent with an empty subfilter. Going back to students brings "active"
        // back, and each change starts at offset 0.
        QCOMPARE(queries().last(), QString("staff//0/10"));
        page.filterChanged("students");
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(queries().last(), QString("students/active/0/10"));
        page.subfilterChanged("inactive");
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(queries().last(), QString("students/inactive/0/10"));
    }

    void aNewerRequestCancelsTheRunningOne()
    {
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) {
            // The students' answer takes 300 ms and the staff's comes at once, so the older
            // request would finish last if it were left running.
            FakeResponse res = usersPage(r, r.queryValue("filter") == "staff" ? 3 : 25);
            return r.queryValue("filter") == "staff" ? res : res.delayed(300);
        });
        SchoolAdminUsersList page;
        page.filterChanged("staff");
        QVERIFY(page.isLoading());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.users().size(), 3);
        // Longer than the 300 ms delay: a late students' answer would have arrived by now and
        // changed the 3 users to 10 and the total to 25.
        QTest::qWait(400);
        QCOMPARE(page.users().size(), 3);
        QCOMPARE(page.total(), 3);
    }

    void aReturnRereadsAsManyAsShownAndAPullStartsAtTen()
    {
        SchoolAdminUsersList page;
        QTRY_VERIFY(!page.isLoading());
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        // With both flags set, one request reads from the top with the limit equal to the count
        // shown, here 25, so a return does not shorten the list. The pull below goes back to a
        // limit of ten.
        page.fetch(true, true);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(queries().last(), QString("students/active/0/25"));
        QCOMPARE(page.users().size(), 25);
        page.page()->scrollArea()->triggerRefresh();
        QTRY_VERIFY(!page.refreshController()->isRefreshing());
        QCOMPARE(queries().last(), QString("students/active/0/10"));
        QCOMPARE(page.users().size(), 10);
    }

    void aFailureShowsItsTextAboveTheKeptRows()
    {
        SchoolAdminUsersList page;
        QTRY_VERIFY(!page.isLoading());
        // Set after the first page has loaded, so the failing request is the one for the next page
        // and the ten users held must stay.
        m_service.onResponse("GET", "/api/mobile/v2/school/users", FakeResponse::error(500, "Сбой списка"));
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.errorText().value_or(""), QString("Сбой списка"));
        QCOMPARE(page.users().size(), 10);
        // This body has no message the page can show, so the general text replaces the earlier
        // one.
        m_service.onResponse("GET", "/api/mobile/v2/school/users", FakeResponse::json(QJsonObject{{"status", "x"}}, 500));
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.errorText().value_or(""), QString("Неизвестная ошибка"));
    }

    void rowsEnterByTheirPlaceInTheirTen()
    {
        // The delays fit 50 ms times the place within the ten, counted from one: index 12 is third
        // in its ten, giving 150, the same as index 2, and index 9 gives 500.
        QCOMPARE(SchoolUserRow::entranceDelayMs(12), 150);
        QCOMPARE(SchoolUserRow::entranceDelayMs(2), 150);
        QCOMPARE(SchoolUserRow::entranceDelayMs(0), 50);
        QCOMPARE(SchoolUserRow::entranceDelayMs(9), 500);
        // Must come before the list gets its data, so that the entrance waits run on the clock the
        // test moves.
        TimerSource::useManual();
        SchoolUsersList list("a", "b", {}, {});
        QList<Profile> users;
        for (int i = 0; i < 3; ++i)
            users << Profile::fromJson(user(i, i + 1));
        list.setData(users, 3, false);
        // Row 1 is due at 100 ms and row 2 at 150, so at 149 the second row has started and the
        // third has not. One more millisecond starts it.
        TimerSource::advance(149);
        QVERIFY(list.rows()[1]->entranceStarted());
        QVERIFY(!list.rows()[2]->entranceStarted());
        TimerSource::advance(1);
        QVERIFY(list.rows()[2]->entranceStarted());
        // The users were made with level i + 1, so row 0 has level 1 and row 2 has level 3.
        QCOMPARE(list.rows()[0]->roleLabel(), QString("Преподаватель"));
        QCOMPARE(list.rows()[2]->roleLabel(), QString("Администратор"));
        // Shown rows keep their widgets when the same users come again.
        SchoolUserRow *first = list.rows()[0];
        list.setData(users, 3, false);
        QCOMPARE(list.rows()[0], first);
    }

    void emptyAndLoadingStates()
    {
        SchoolUsersList list("Нет пользователей", "Попробуйте выбрать другой фильтр", {}, {});
        // The last argument says whether loading is under way: an empty list shows the spinner
        // while it is true and the empty state once it is false.
        list.setData({}, 0, true);
        QVERIFY(list.showsSpinner());
        list.setData({}, 0, false);
        QVERIFY(list.showsEmpty());
    }

    void theUsersButtonShowsTheCountAndOpensTheList()
    {
        RecordingNavigation navigation;
        // A count of zero is shown as no text at all, not as "0".
        SchoolUsersButton none(0);
        QVERIFY(none.countText().isEmpty());
        SchoolUsersButton some(240);
        QCOMPARE(some.countText(), QString("240"));
        some.press();
        QCOMPARE(navigation.pushedPaths(), QStringList{"/home/school/users"});
    }

    void theSchoolScreenOffersTheButtonToStaffAboveLevelOne_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("shown");
        QTest::newRow("learner") << 0 << false;
        // Levels 1 and 2 are the two sides of the limit.
        QTest::newRow("instructor") << 1 << false;
        QTest::newRow("methodist") << 2 << true;
        QTest::newRow("administrator") << 3 << true;
    }
    void theSchoolScreenOffersTheButtonToStaffAboveLevelOne()
    {
        QFETCH(int, level);
        // The session is written before the view is built. The school request then fails with 500,
        // so the service supplies neither a school nor a count, and the level comes from the
        // stored profile.
        store().write("token", "t");
        store().write("profile", QString(R"({"id":5,"name":"У","image":"","permission_level":%1})").arg(level));
        const QJsonObject school{{"id", 7}, {"title", "Велора"}};
        store().write("school", QString::fromUtf8(QJsonDocument(school).toJson(QJsonDocument::Compact)));
        m_service.onResponse("GET", "/api/mobile/v2/school", FakeResponse::error(500, "нет"));
        SchoolView view;
        QTRY_VERIFY(!view.isLoading());
        QTest::qWait(10);
        // QTEST compares with the "shown" column of the current row, which is why that column is
        // not fetched above.
        QTEST(view.page()->appBar()->findChild<SchoolUsersButton *>() != nullptr, "shown");
        if (auto *b = view.page()->appBar()->findChild<SchoolUsersButton *>())
            QVERIFY(b->countText().isEmpty()); // no "users_count": 0, the icon alone
    }
};

VELORA_TEST_MAIN(TestSchoolAdminUsersList)
#include "tst_school_admin_users_list.moc"
