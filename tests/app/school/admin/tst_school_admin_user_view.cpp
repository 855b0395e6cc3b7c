/*
 * Drives the admin page of one user inside a signed-in app whose requests are answered by a fake
 * service. A test sets the answer for the user route, opens the page through its path and then
 * checks what the page holds, which requests were sent or which page is current. The answer has to
 * be set before the page opens or reloads, because loading starts without a further call from the
 * test. The cases cover the first load, the edit button, returning from the editor, a failed load,
 * a failed pull and the escaping of the id.
 */
#include "support/test_main.h"

#include "app/profile/profile_fixture.h"
#include "src/profile/parts/profile_info.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/school/admin/school_admin_user_edit.h"
#include "src/school/admin/school_admin_user_view.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"

namespace {
// Builds the reply body for user 57. The flag is taken as a raw JSON value, not a bool, so that a
// case can send a wrong type such as the string "yes".
QJsonObject answer(const QJsonValue &editable, const QString &name = QStringLiteral("Иванов Алексей"))
{
    return QJsonObject{{"profile", profileJson(57, name, {{"level_issues", 3}})}, {"editable", editable}};
}
} // namespace

class TestSchoolAdminUserView : public ProfileFixture
{
    Q_OBJECT

    // The page's own loads (the editor reads the same path with "mini").
    int viewRequests() const
    {
        // The editor's reads carry "mini" and add 0, so the count grows with the page's own loads
        // alone.
        int n = 0;
        for (const FakeRequest &r : m_service.requestsTo("/api/mobile/v2/school/users/57"))
            n += r.hasQueryItem("mini") ? 0 : 1;
        return n;
    }
    // Signs in with permission level 3 before opening the path, then waits up to five seconds for
    // the first load. A timeout is not reported here, so it shows up in the caller's own checks;
    // the result is null when another page is current.
    SchoolAdminUserView *openView(int width = 1000, const QString &path = QStringLiteral("/home/school/users/57"))
    {
        signIn(profileJson(105, "Сергей Волков", {{"permission_level", 3}}));
        open(path, width);
        auto *view = current<SchoolAdminUserView>();
        if (view)
            (void)QTest::qWaitFor([view] { return !view->isLoading(); }, 5000);
        return view;
    }

private slots:
    void initTestCase() { Theme::instance()->setAnimated(false); }
    void init()
    {
        resetEach();
        // The default answer is an editable user. A test that needs another one registers the same
        // route again, and the later registration is what the page then gets.
        m_service.onJson("GET", "/api/mobile/v2/school/users/:id", answer(true));
    }
    void cleanup() { m_app.reset(); }

    void showsTheProfileAndOpensTheEditorBelowItsPath()
    {
        SchoolAdminUserView *view = openView();
        QVERIFY(view);
        QCOMPARE(view->userId(), QStringLiteral("57"));
        QTRY_VERIFY(view->info());
        QVERIFY(view->statsList());
        QVERIFY(!view->showsSpinner());
        QCOMPARE(view->profile()->name, QStringLiteral("Иванов Алексей"));
        QVERIFY(!m_service.requestsTo("/api/mobile/v2/school/users/57").first().hasQueryItem("mini"));
        QVERIFY(view->editButton());
        QCOMPARE(view->page()->appBar()->title(), QStringLiteral("Профиль пользователя"));

        // The new name is in place before the editor opens, so seeing it after the return proves
        // that the page took the fresh answer and did not just keep its old profile.
        m_service.onJson("GET", "/api/mobile/v2/school/users/:id", answer(true, "Иванов Алексей Петрович"));
        view->editButton()->press();
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57/edit"));
        QVERIFY(current<SchoolAdminUserEdit>());
        // Counted while the editor is on top, so the one extra request has to come from the return
        // itself.
        const int before = viewRequests();
        router()->pop();
        QTRY_COMPARE(viewRequests(), before + 1);
        QTRY_COMPARE(view->profile()->name, QStringLiteral("Иванов Алексей Петрович"));
    }

    void theEditButtonFollowsEditableAndTheWidth_data()
    {
        QTest::addColumn<QJsonValue>("editable");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("caption");
        QTest::newRow("not editable") << QJsonValue(false) << 1000 << false << false;
        // 700 and 701 sit on both sides of the limit: the label needs a width greater than 700.
        QTest::newRow("700 wide: icon alone") << QJsonValue(true) << 700 << true << false;
        QTest::newRow("701 wide: with its label") << QJsonValue(true) << 701 << true << true;
    }
    void theEditButtonFollowsEditableAndTheWidth()
    {
        QFETCH(QJsonValue, editable);
        QFETCH(int, width);
        QFETCH(bool, button);
        QFETCH(bool, caption);
        m_service.onJson("GET", "/api/mobile/v2/school/users/:id", answer(editable));
        SchoolAdminUserView *view = openView(width);
        QTRY_VERIFY(view->info());
        QVERIFY(view->statsList());
        QCOMPARE(view->editButton() != nullptr, button);
        // With no button the pointer is null, so the label checks must be skipped for the "not
        // editable" row.
        if (button) {
            QCOMPARE(view->editButton()->captionShown(), caption);
            QCOMPARE(view->editButton()->caption(), QStringLiteral("Настройки"));
        }
    }

    void theLabelComesAndGoesWithTheWindow()
    {
        SchoolAdminUserView *view = openView(1000);
        QTRY_VERIFY(view->editButton());
        QVERIFY(view->editButton()->captionShown());
        // Here the button already exists when the width crosses the limit, so the label has to
        // follow a live resize and not just the width at opening.
        m_app->resize(700, 800);
        QTRY_VERIFY(!view->editButton()->captionShown());
        m_app->resize(701, 800);
        QTRY_VERIFY(view->editButton()->captionShown());
    }

    void failuresOfTheFirstLoad_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("profileShown");
        QTest::newRow("unknown user") << FakeResponse::error(404, "Пользователь не найден") << "Пользователь не найден" << false;
        // An HTML body carries no message to show, so the general text is expected.
        QTest::newRow("error without text") << FakeResponse::html(500) << "Неизвестная ошибка" << false;
        // The profile part is valid and is still shown, while the error text names the bad key.
        // Without a profile, as in the next row, there is nothing to show beside the error.
        QTest::newRow("editable of a wrong type") << FakeResponse::json(answer("yes")) << "editable" << true;
        QTest::newRow("no profile") << FakeResponse::json(QJsonObject{{"editable", true}}) << "profile" << false;
    }
    void failuresOfTheFirstLoad()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        QFETCH(bool, profileShown);
        m_service.onResponse("GET", "/api/mobile/v2/school/users/:id", response);
        SchoolAdminUserView *view = openView();
        QTRY_VERIFY(view->errorText().has_value());
        QVERIFY2(view->errorText()->contains(text), qPrintable(*view->errorText()));
        QTRY_VERIFY(!view->showsSpinner());
        QCOMPARE(view->info() != nullptr, profileShown);
        // After a failed load the page counts as not editable, even in the "no profile" row where
        // the answer itself said true.
        QVERIFY(!view->editable());
        QVERIFY(!view->editButton());
    }

    void aPullKeepsTheProfileAndEndsAlsoAfterAFailure()
    {
        SchoolAdminUserView *view = openView();
        QTRY_VERIFY(view->info());
        // Set after a good first load, so only the pull fails. The 150 ms delay keeps the refresh
        // running long enough to check the page in the middle of it.
        m_service.onResponse("GET", "/api/mobile/v2/school/users/:id", FakeResponse::error(500, "Сбой").delayed(150));
        view->page()->scrollArea()->triggerRefresh();
        QVERIFY(view->refreshController()->isRefreshing());
        settle();
        QVERIFY(view->info());
        QVERIFY(!view->showsSpinner());
        QTRY_VERIFY(!view->refreshController()->isRefreshing());
        QCOMPARE(view->errorText().value_or(QString()), QStringLiteral("Сбой"));
        QVERIFY(view->info());
        // The flag from the first load survives the failed pull along with the profile.
        QVERIFY(view->editable());
    }

    void theIdGoesIntoThePathAsOneSegment()
    {
        signIn(profileJson(105, "Сергей Волков", {{"permission_level", 3}}));
        open(QStringLiteral("/home/school/users/57"));
        // Built directly, not through the router, so that an id holding a slash and a question
        // mark reaches the page unchanged. It has no parent, hence the delete at the end.
        auto *view = new SchoolAdminUserView(QStringLiteral("a/b?c"));
        QTRY_VERIFY(!view->isLoading());
        bool found = false;
        // The raw path is compared because a decoded one would hide the difference: "/" must
        // travel as %2F and "?" as %3F, or the id would split into two segments and a query.
        for (const FakeRequest &r : m_service.requests())
            found |= r.rawPath == QStringLiteral("/api/mobile/v2/school/users/a%2Fb%3Fc");
        QVERIFY(found);
        delete view;
    }
};

VELORA_TEST_MAIN(TestSchoolAdminUserView)
#include "tst_school_admin_user_view.moc"
