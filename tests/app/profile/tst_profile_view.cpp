/*
 * Runs the profile page and its account-linking dialogs against a fake service, a fake sign-in
 * provider and a launcher that records what it is asked to open. A test stores a signed-in
 * profile, registers the answer to the profile request, opens the page, and then checks widgets,
 * stored values, the current route and the requests the service received. The answer has to be
 * registered before the page opens, because opening it starts a fetch. Tests that swap the answer
 * midway usually wait for that first fetch, so that a later change on the page can be put down to
 * a refetch. Dialogs are reached through the topmost overlay route, which changes as sheets and
 * confirmations stack up.
 */
#include "support/test_main.h"

#include "profile_fixture.h"
#include "src/profile/parts/profile_info.h"
#include "src/profile/parts/profile_link_modal.h"
#include "src/profile/parts/profile_more_tiles.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/parts/profile_stat_tile.h"
#include "src/shared/alert_title.h"
#include "src/profile/parts/profile_rows.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/profile/profile_view.h"
#include "src/shared/avatar.h"
#include "src/shared/error_container.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "src/classes/app_settings.h"

namespace {

// Matches the exact title, so a linked entry is found by the text that includes its id, such as
// "Яндекс 4455". A null root or no match gives null, and tests use that null to assert that an
// entry is absent.
ProfileModalEntry *entry(QWidget *root, const QString &title)
{
    if (!root)
        return nullptr;
    for (ProfileModalEntry *e : root->findChildren<ProfileModalEntry *>())
        if (e->title() == title)
            return e;
    return nullptr;
}

// The title is read from the button's options, not from painted text. A null result also serves as
// a check, as when the battle history button must be missing.
PrimaryButton *buttonTitled(QWidget *root, const QString &title)
{
    if (!root)
        return nullptr;
    for (PrimaryButton *b : root->findChildren<PrimaryButton *>())
        if (b->options().title == title)
            return b;
    return nullptr;
}

} // namespace

// Both fakes live as long as the test object, so what one test sets would reach the next; init()
// puts back the parts that matter. The attempt and cancel counters are not put back there, which
// is why tests compare them with a value taken beforehand.
class ProfileViewTest : public ProfileFixture
{
    Q_OBJECT
    FakeExternalSignIn m_signIn;
    RecordingLauncher m_launcher;

    // The default width of 1000 is on the wide side of the 700 breakpoint that
    // layoutFollowsTheWindowWidth checks. Pass a smaller width to get the narrow layout.
    ProfileView *openProfile(int width = 1000)
    {
        open(QStringLiteral("/home/profile"), width);
        return current<ProfileView>();
    }
    // Waits until the page's first fetch has ended; the number of profile requests by then.
    int waitForFirstFetch()
    {
        (void)QTest::qWaitFor([this] { return !m_service.requestsTo("/api/mobile/v2/profile").isEmpty(); }, 5000);
        // The service lists a request before the page has dealt with its answer. The pause gives
        // the answer time to reach the view and the store.
        QTest::qWait(100);
        return int(m_service.requestsTo("/api/mobile/v2/profile").size());
    }
    // The linking dialog opened from the header's badge.
    ProfileLinkModal *openLinkDialog(ProfileView *view, bool vk)
    {
        ProfileTapRow *badge = vk ? view->info()->vkBadge() : view->info()->yandexBadge();
        badge->tap();
        settle();
        OverlayRoute *route = openRoute();
        return route ? route->findChild<ProfileLinkModal *>() : nullptr;
    }

private slots:
    // Several tests read openRoute() directly after a press, without settling, so transitions are
    // switched off for the entire run.
    void initTestCase() { Theme::instance()->setAnimated(false); }
    // Token is the starting outcome, so a test that sets none gets a successful sign-in. Clearing
    // hold matters because closingTheDialogEndsTheRunningSignIn sets it, and clearing opened lets
    // a test compare the whole list of launched addresses.
    void init()
    {
        resetEach();
        m_signIn.outcome = FakeExternalSignIn::Outcome::Token;
        m_signIn.hold = false;
        m_launcher.opened.clear();
    }
    void cleanup() { m_app.reset(); }

    // Two names for the same id 5 tell the sources apart: the old one can come only from the
    // store, the new one only from the service. The 200 passed to serveProfile holds the answer
    // back so that the old name can be checked first.
    void storedProfileShowsAtOnceThenTheFetchedOne()
    {
        signIn(profileJson(5, "Иван Старый"));
        serveProfile(profileJson(5, "Иван Новый", {{"level_issues", 3}}), 200);
        ProfileView *view = openProfile();
        QVERIFY(view);
        QCOMPARE(view->page()->appBar()->title(), QStringLiteral("Мой профиль"));
        QVERIFY(allText(view->content()).contains("Иван Старый"));
        QTRY_VERIFY(allText(view->content()).contains("Иван Новый"));
        // Compared without retrying, so the fetched profile must be in the store by the time its
        // name is visible. The level_issues value of 3 shows that fields other than the name are
        // stored too.
        QCOMPARE(storedProfile().value("name").toString(), QStringLiteral("Иван Новый"));
        QCOMPARE(storedProfile().value("level_issues").toInt(), 3);
        const FakeRequest request = m_service.requestsTo("/api/mobile/v2/profile").first();
        QCOMPARE(request.queryValue("platform"), QStringLiteral("windows"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret"));
    }

    // The rows fail at different stages: an error status, a connection that ends without an
    // answer, and a 200 whose body cannot be parsed as JSON. The last shows that a success status
    // alone must not replace the profile.
    void failedFetchKeepsTheProfileAndEndsTheRefresh_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("500") << FakeResponse::error(500, "Сбой");
        QTest::newRow("dropped") << FakeResponse::drop();
        QTest::newRow("not JSON") << FakeResponse::html(200);
    }
    // Two fetches fail here, the one on opening and the one from the refresh. The stored profile
    // is compared as raw text, so even a rewrite with other formatting would be noticed.
    void failedFetchKeepsTheProfileAndEndsTheRefresh()
    {
        QFETCH(FakeResponse, answer);
        signIn(profileJson(5, "Иван Петров"));
        const QString before = store().read("profile").toString();
        m_service.onResponse("GET", "/api/mobile/v2/profile", answer);
        ProfileView *view = openProfile();
        const int fetched = waitForFirstFetch();
        view->refreshController()->requestRefresh();
        // Checked without retrying: the refreshing state has to be set inside requestRefresh(),
        // before any answer can arrive.
        QVERIFY(view->refreshController()->isRefreshing());
        QTRY_VERIFY(!view->refreshController()->isRefreshing());
        // Under load the first fetch may end the refresh before the second reaches the service.
        QTRY_VERIFY(m_service.requestsTo("/api/mobile/v2/profile").size() > fetched);
        QVERIFY(allText(view->content()).contains("Иван Петров"));
        QCOMPARE(store().read("profile").toString(), before);
        // A failed fetch is silent for the user: no dialog opens and no snack message appears.
        QVERIFY(!openRoute());
        QVERIFY(snackText().isEmpty());
    }

    // The token is written by hand instead of through signIn(), which leaves a signed-in user with
    // no profile to show. The dropped answer keeps it that way, so info() and signOutButton() stay
    // null; code using them must allow for that until a profile is there.
    void withoutStoredProfileOnlyTheBarShows()
    {
        store().write("token", QStringLiteral("secret"));
        m_service.onResponse("GET", "/api/mobile/v2/profile", FakeResponse::drop());
        ProfileView *view = openProfile();
        waitForFirstFetch();
        QVERIFY(!view->info());
        QVERIFY(!view->signOutButton());
    }

    // Covers the return from the editor without saving: the page must refetch exactly once. The
    // count is taken after the editor has settled, so requests made while opening either page are
    // not counted.
    void returningFromTheEditorUnsavedFetchesOnce()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        auto *edit = view->findChild<QWidget *>("editAction");
        QVERIFY(edit);
        click(edit);
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/profile/edit"));
        settle();
        const int before = m_service.requestsTo("/api/mobile/v2/profile").size();
        QVERIFY(router()->pop());
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile").size(), before + 1);
        // The retrying comparison stops as soon as the count fits, so a second request sent
        // slightly later would slip through. The pause and the repeated comparison catch it.
        QTest::qWait(50);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile").size(), before + 1);
    }

    void bookmarksActionOpensTheBookmarks()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        click(view->findChild<QWidget *>("bookmarksAction"));
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/bookmarks"));
    }

    // The extra notify_news key proves that the user's store is emptied as a whole, not merely
    // stripped of token and profile. The guest store is separate and must keep its watched videos.
    void signOutEmptiesTheStoreAndLandsOnTheGuestsTabs()
    {
        signIn(profileJson(5, "Иван Петров"));
        store().write("notify_news", 3);
        guest().write("osv_videos_watched", QStringLiteral("3,10"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        // The first press only opens the confirmation; signing out happens when the button inside
        // it is pressed.
        view->signOutButton()->press();
        OverlayRoute *confirmation = openRoute();
        QVERIFY(confirmation);
        QVERIFY(allText(confirmation).contains("Вы собираетесь выйти из текущей учетной записи"));
        PrimaryButton *exit = buttonTitled(confirmation, "Выход");
        QVERIFY(exit);
        exit->press();
        settle();
        QVERIFY(store().keys().isEmpty());
        QCOMPARE(guest().read("osv_videos_watched").toString(), QStringLiteral("3,10"));
        QVERIFY(snackText().contains("Вы вышли из аккаунта!"));
        // Route and tabs are given time to follow, while the emptied store is checked at once
        // after settling. A guest ends up with four tabs.
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home"));
        QTRY_COMPARE(router()->tabState()->tabPaths().size(), 4);
    }

    void dismissedSignOutChangesNothing()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        // The first fetch writes the profile to the store. Without this wait it could land after
        // the snapshot below and look like a change made by the dismissed dialog.
        waitForFirstFetch();
        const QJsonObject before = store().toObject();
        view->signOutButton()->press();
        OverlayRoute *confirmation = openRoute();
        QVERIFY(confirmation);
        confirmation->close();
        settle();
        QCOMPARE(store().toObject(), before);
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/profile"));
    }

    // The breakpoint includes 700 itself: 699 is narrow and 700 is wide. Across it the 20 pixels
    // of spacing move from the sides of the header to the margins of the content.
    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("contentMargin");
        QTest::addColumn<int>("headerSide");
        QTest::addColumn<bool>("wideCard");
        QTest::newRow("699") << 699 << 0 << 20 << false;
        QTest::newRow("700") << 700 << 20 << 0 << true;
        QTest::newRow("1000") << 1000 << 20 << 0 << true;
    }
    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, contentMargin);
        QFETCH(int, headerSide);
        QFETCH(bool, wideCard);
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile(width);
        waitForFirstFetch();
        // The content grows with the window up to 700 and then stops: 699 gives 699, while 700 and
        // 1000 both give 700.
        QCOMPARE(view->content()->width(), qMin(width, 700));
        QCOMPARE(view->content()->layout()->contentsMargins(),
                 QMargins(contentMargin, contentMargin, contentMargin, contentMargin));
        QCOMPARE(view->info()->layout()->contentsMargins().left(), headerSide);
        QCOMPARE(view->info()->layout()->contentsMargins().right(), headerSide);
        QCOMPARE(view->statsList()->isWide(), wideCard);
    }

    // Levels from -1 to 3 have a label. The row with 7 stands for a level without one, which must
    // give an empty text and not a neighbouring role.
    void roleLabels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::newRow("-1") << -1 << "Демо-ученик";
        QTest::newRow("0") << 0 << "Ученик";
        QTest::newRow("1") << 1 << "Преподаватель";
        QTest::newRow("2") << 2 << "Методист";
        QTest::newRow("3") << 3 << "Администратор";
        QTest::newRow("7: none") << 7 << "";
    }
    void roleLabels()
    {
        QFETCH(int, level);
        QFETCH(QString, label);
        signIn(profileJson(5, "Иван Петров", {{"permission_level", level}}));
        // With the fetch dropped, the label can come only from the stored profile, so the level
        // under test is not overwritten by a served one.
        m_service.onResponse("GET", "/api/mobile/v2/profile", FakeResponse::drop());
        ProfileView *view = openProfile();
        QVERIFY(view->info());
        auto *role = view->info()->findChild<TextLabel *>("profileRole");
        QCOMPARE(role->fullText(), label);
        // The static function is checked beside the widget, so a wrong mapping can be told from a
        // label that was never filled in.
        QCOMPARE(ProfileInfo::roleLabel(level), label);
    }

    // The header always shows the profile with id 5, and the rows vary the stored user: 5 is the
    // same person, 9 someone else, and a null value means nobody is stored.
    void badgesReactOnlyOnTheUsersOwnProfile_data()
    {
        QTest::addColumn<QJsonValue>("storedId");
        QTest::addColumn<bool>("tappable");
        QTest::newRow("own") << QJsonValue(5) << true;
        QTest::newRow("another user's") << QJsonValue(9) << false;
        QTest::newRow("nothing stored") << QJsonValue() << false;
    }
    void badgesReactOnlyOnTheUsersOwnProfile()
    {
        QFETCH(QJsonValue, storedId);
        QFETCH(bool, tappable);
        if (storedId.isDouble())
            signIn(profileJson(storedId.toInt(), "Кто-то"));
        // A bare window replaces the page here, because the shown profile has to differ from the
        // stored one. The overlay is therefore looked up through this window and not through
        // openRoute().
        QWidget window;
        window.resize(1000, 700);
        auto *info = new ProfileInfo(Profile::fromJson(profileJson(5, "Иван Петров", {{"vk_user_id", "321"}})), {},
                                     &window);
        window.show();
        QCOMPARE(info->badgesTappable(), tappable);
        QCOMPARE(info->vkColor(), QColor::fromRgba(0xFF0277FF)); // linked: coloured either way
        // No Yandex id is given, so its badge is faint: 0.15 * 255 is 38.25, which rounds to an
        // alpha of 38.
        QCOMPARE(info->yandexColor().alpha(), qRound(0.15 * 255));
        click(info->vkBadge());
        settle();
        // A real click is tried as well as the flag, so badgesTappable() and the actual behaviour
        // cannot drift apart.
        QCOMPARE(Overlay::of(&window)->topRoute() != nullptr, tappable);
        if (tappable) {
            OverlayRoute *route = Overlay::of(&window)->topRoute();
            QVERIFY(allText(route).contains("Учетная запись VK ID"));
            QVERIFY(entry(route, "Открыть профиль"));
        }
    }

    // The enum travels as an int and is cast back in the test. An empty error text means the
    // dialog must show no message, as when sign-in is unavailable.
    void vkSignInOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        QTest::newRow("cancelled") << int(FakeExternalSignIn::Outcome::Cancelled) << "Вход отменен";
        QTest::newRow("error") << int(FakeExternalSignIn::Outcome::Error) << "Ошибка: сеть недоступна";
        QTest::newRow("no token") << int(FakeExternalSignIn::Outcome::None) << "Токен не получен";
        QTest::newRow("unavailable") << int(FakeExternalSignIn::Outcome::Unavailable) << "";
    }
    // Whatever the reason for getting no token, the dialog must stay open, offer the connect entry
    // again and send nothing to the attach address.
    void vkSignInOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, error);
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        ProfileLinkModal *modal = openLinkDialog(view, true);
        QVERIFY(modal);
        m_signIn.outcome = FakeExternalSignIn::Outcome(outcome);
        const int vkAttempts = m_signIn.vkAttempts;
        entry(modal, "Подключить VK ID")->tap();
        QTRY_COMPARE(m_signIn.vkAttempts, vkAttempts + 1);
        QCOMPARE(m_signIn.lastScopes, QStringList{"email"});
        QVERIFY(m_signIn.vkInits > 0);
        settle();
        QTest::qWait(20);
        // value_or() turns "no error set" into an empty text, so the unavailable row passes
        // through the same comparison as the others.
        QCOMPARE(modal->error().value_or(QString()), error);
        if (!error.isEmpty())
            QTRY_COMPARE(allText(modal->findChild<ErrorContainer *>()), error);
        QVERIFY(entry(modal, "Подключить VK ID"));
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/vk/attach").isEmpty());
    }

    // Follows a link from start to end: provider token, attach request, message, closed dialog,
    // refetch, new badge colour. The colour before linking is checked first, otherwise the last
    // check could pass without any change.
    void vkTokenLinksClosesAndTheRefetchedBadgeTurnsBlue()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        m_service.onJson("POST", "/api/mobile/v2/profile/vk/attach", QJsonObject{{"status", "success"}});
        ProfileView *view = openProfile();
        waitForFirstFetch();
        QVERIFY(view->info()->vkColor() != QColor::fromRgba(0xFF0277FF));
        ProfileLinkModal *modal = openLinkDialog(view, true);
        QVERIFY(modal);
        // Swapped in after the first fetch and before the connect tap, so the id 987 can reach the
        // page only through a refetch. An attach that did not trigger one would leave the badge
        // uncoloured.
        serveProfile(profileJson(5, "Иван Петров", {{"vk_user_id", "987"}}));
        m_signIn.token = QStringLiteral("vk-token-1");
        entry(modal, "Подключить VK ID")->tap();
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/vk/attach").size(), 1);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile/vk/attach").first().jsonObject(),
                 (QJsonObject{{"access_token", "vk-token-1"}}));
        QTRY_VERIFY(snackText().contains("VK ID успешно привязан!"));
        QTRY_VERIFY(!openRoute());
        QTRY_VERIFY(m_service.requestsTo("/api/mobile/v2/profile").size() >= 2);
        // The header is asked for again on each retry instead of being kept in a variable, since a
        // refetch may replace it. The null check covers a moment without one.
        QTRY_VERIFY(view->info() && view->info()->vkColor() == QColor::fromRgba(0xFF0277FF));
    }

    // A token was obtained but the service says no. Its own message must appear unchanged, loading
    // must end, and the dialog must stay open so that the user can try again.
    void serviceRefusalShowsItsErrorAndKeepsTheConnectEntry()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        m_service.onResponse("POST", "/api/mobile/v2/profile/vk/attach",
                             FakeResponse::error(422, "Этот VK ID уже привязан"));
        ProfileView *view = openProfile();
        ProfileLinkModal *modal = openLinkDialog(view, true);
        entry(modal, "Подключить VK ID")->tap();
        QTRY_COMPARE(modal->error().value_or(QString()), QStringLiteral("Этот VK ID уже привязан"));
        QTRY_VERIFY(!modal->isLoading());
        QTRY_VERIFY(entry(modal, "Подключить VK ID"));
        QVERIFY(openRoute());
    }

    // Checks three things in turn: unlinking needs a confirmation, dismissing it sends nothing,
    // and confirming twice sends one request. The answer is delayed by 150 so that the first
    // request is still running when the second confirm comes.
    void unlinkAsksFirstAndASecondConfirmSendsNothing()
    {
        signIn(profileJson(5, "Иван Петров", {{"vk_user_id", "321"}}));
        serveProfile(profileJson(5, "Иван Петров", {{"vk_user_id", "321"}}));
        m_service.onResponse("POST", "/api/mobile/v2/profile/vk/detach",
                             FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(150));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        ProfileLinkModal *modal = openLinkDialog(view, true);
        QVERIFY(modal);
        QVERIFY(!entry(modal, "Подключить VK ID"));
        // The first fetch is over, so this unlinked profile is what the refetch after the detach
        // will find.
        serveProfile(profileJson(5, "Иван Петров"));

        entry(modal, "Отвязать VK ID")->tap();
        OverlayRoute *confirmation = openRoute();
        // The confirmation lies on top of the linking dialog, so openRoute() now gives a different
        // route. Not finding a ProfileLinkModal in it proves that.
        QVERIFY(confirmation && !confirmation->findChild<ProfileLinkModal *>());
        QVERIFY(allText(confirmation).contains("Внимание! Если вход по VK ID был единственным"));
        // dismissed: nothing sent
        confirmation->close();
        settle();
        // Absence cannot be waited for with a retrying check, so a short fixed pause gives a
        // wrongly sent request time to show up.
        QTest::qWait(20);
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/vk/detach").isEmpty());

        entry(modal, "Отвязать VK ID")->tap();
        confirmation = openRoute();
        buttonTitled(confirmation, "Отвязать")->press();
        // Loading must be set inside the press itself. That leaves no gap in which the second call
        // below could start another request.
        QVERIFY(modal->isLoading());
        modal->unconnect(); // a second confirm while the first runs
        QTRY_VERIFY(snackText().contains("VK ID успешно отвязан!"));
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile/vk/detach").size(), 1);
        // The detach request carries no body, unlike attach, which sends the provider's token.
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/vk/detach").first().body.isEmpty());
        QTRY_VERIFY(m_service.requestsTo("/api/mobile/v2/profile").size() >= 2);
        QTRY_VERIFY(view->info() && view->info()->vkColor() != QColor::fromRgba(0xFF0277FF));
    }

    // The address is the configured base with the linked id 321 appended. Comparing the whole list
    // also shows that a single tap opens one page.
    void openProfileGoesToTheLinkedIdsPage()
    {
        signIn(profileJson(5, "Иван Петров", {{"vk_user_id", "321"}}));
        serveProfile(profileJson(5, "Иван Петров", {{"vk_user_id", "321"}}));
        ProfileView *view = openProfile();
        ProfileLinkModal *modal = openLinkDialog(view, true);
        entry(modal, "Открыть профиль")->tap();
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl(settings::vkProfileUrl() + "321")});
    }

    // Unlike VK, a missing token and a provider error share one message here. No outcome at all
    // leaves the dialog without a message, and the token row alone may reach the service.
    void yandexOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("posts");
        QTest::newRow("token") << int(FakeExternalSignIn::Outcome::Token) << "" << true;
        QTest::newRow("map without token") << int(FakeExternalSignIn::Outcome::None)
                                           << "Ошибка получения данных от Яндекс" << false;
        QTest::newRow("provider error") << int(FakeExternalSignIn::Outcome::Error)
                                        << "Ошибка получения данных от Яндекс" << false;
        QTest::newRow("no outcome") << int(FakeExternalSignIn::Outcome::Unavailable) << "" << false;
    }
    void yandexOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, error);
        QFETCH(bool, posts);
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        m_service.onJson("POST", "/api/mobile/v2/profile/ya/attach", QJsonObject{{"status", "success"}});
        ProfileView *view = openProfile();
        ProfileLinkModal *modal = openLinkDialog(view, false);
        QVERIFY(modal);
        // Becomes null when the dialog is destroyed, so its closing can be observed without
        // touching the raw pointer.
        QPointer<ProfileLinkModal> guard(modal);
        m_signIn.outcome = FakeExternalSignIn::Outcome(outcome);
        m_signIn.token = QStringLiteral("ya-token");
        entry(modal, "Подключить Яндекс")->tap();
        if (posts) {
            QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/ya/attach").size(), 1);
            QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile/ya/attach").first().jsonObject(),
                     (QJsonObject{{"access_token", "ya-token"}}));
            QTRY_VERIFY(snackText().contains("Яндекс успешно привязан!"));
            QTRY_VERIFY(!guard);
            // The dialog is gone in this branch, so the checks below, which read from modal, must
            // not run.
            return;
        }
        QTest::qWait(30);
        QVERIFY(guard);
        QCOMPARE(modal->error().value_or(QString()), error);
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/ya/attach").isEmpty());
    }

    // The linked id is shown as a plain row that cannot be tapped, whereas a linked VK account
    // offers an entry that opens its page.
    void linkedYandexShowsItsIdAndUnlinks()
    {
        signIn(profileJson(5, "Иван Петров", {{"ya_user_id", "4455"}}));
        serveProfile(profileJson(5, "Иван Петров", {{"ya_user_id", "4455"}}));
        m_service.onJson("POST", "/api/mobile/v2/profile/ya/detach", QJsonObject{{"status", "success"}});
        ProfileView *view = openProfile();
        waitForFirstFetch();
        ProfileLinkModal *modal = openLinkDialog(view, false);
        QVERIFY(entry(modal, "Яндекс 4455"));
        QVERIFY(!entry(modal, "Яндекс 4455")->isTappable());
        entry(modal, "Отвязать Яндекс")->tap();
        QVERIFY(allText(openRoute()).contains("Внимание! Если вход по Яндекс был единственным"));
        buttonTitled(openRoute(), "Отвязать")->press();
        QTRY_VERIFY(snackText().contains("Яндекс успешно отвязан!"));
    }

    // Holding the sign-in keeps it unanswered while the dialog closes, which must cancel it
    // exactly once. Releasing it afterwards plays a late answer, and that must not lead to an
    // attach request.
    void closingTheDialogEndsTheRunningSignIn()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        ProfileLinkModal *modal = openLinkDialog(view, true);
        m_signIn.hold = true;
        entry(modal, "Подключить VK ID")->tap();
        const int cancels = m_signIn.cancels;
        openRoute()->close();
        QTRY_COMPARE(m_signIn.cancels, cancels + 1);
        m_signIn.release(); // nothing left to answer
        settle();
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/vk/attach").isEmpty());
    }

    // The driving numbers are in the served profile and not in the stored one, so the first fetch
    // has to finish before the tile is used. The button must both change the route and close its
    // sheet.
    void drivingHistoryButtonClosesTheSheetAndOpensTheHistory()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров", {{"driving_stats", QJsonObject{{"max", 20}, {"finished", 4}}}}));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        auto *driving = view->statsList()->findChild<ProfileDriving *>();
        driving->tile()->tap();
        OverlayRoute *sheet = openRoute();
        QVERIFY(sheet);
        buttonTitled(sheet, "Посмотреть историю вождения")->press();
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/schedule/calendar/history"));
        QTRY_VERIFY(!openRoute());
    }

    // Games are counted as wins plus losses: 2 and 3 give "2 победы из 5 игр." The history opens
    // below the current page, at /home/profile/quiz_battles.
    void battleHistoryButtonOpensTheRelativePage()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров", {{"quiz_battle_wins", 2}, {"quiz_battle_loses", 3}}));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        view->statsList()->findChild<stats::ProfileQuizBattles *>()->tile()->tap();
        OverlayRoute *sheet = openRoute();
        QVERIFY(allText(sheet).contains("2 победы из 5 игр."));
        buttonTitled(sheet, "Посмотреть историю игр")->press();
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/profile/quiz_battles"));
        QTRY_VERIFY(!openRoute());
    }

    // The stored user is 5 and the tile shows 9, so the sheet still opens but without its history
    // button. The sheet is opened by a direct call because the tile stands in a bare window.
    void battleHistoryButtonHidesAwayFromTheOwnProfile()
    {
        signIn(profileJson(5, "Иван Петров"));
        QWidget window;
        window.resize(1000, 700);
        auto *tile = new stats::ProfileQuizBattles(Profile::fromJson(profileJson(9, "Другой")), &window);
        window.show();
        OverlayRoute *sheet = tile->showQuizExplain();
        QVERIFY(sheet);
        QVERIFY(!buttonTitled(sheet, "Посмотреть историю игр"));
    }

    // The question total is the sum of right and wrong answers, 1 + 1 = 2, while the rows come
    // from the answers list, which has one element. The two numbers are independent, so one row is
    // correct here.
    void answersSheetClosesBackToTheQuizSheet()
    {
        const QJsonObject stats{{"successed", 1}, {"failed", 1}, {"longest", 1},
                                {"answers", QJsonArray{QJsonObject{{"is_correct", 1}, {"quiz_date", "2024-03-05 09:00:00"}}}}};
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров", {{"quiz_stats", stats}}));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        view->statsList()->findChild<ProfileQuiz *>()->tile()->tap();
        OverlayRoute *first = openRoute();
        QVERIFY(allText(first).contains("1 правильный ответ, из 2 вопросов."));
        QVERIFY(first->findChild<IconRow *>("largeIconRow"));
        buttonTitled(first, "Посмотреть историю ответов")->press();
        OverlayRoute *second = openRoute();
        QVERIFY(second && second != first);
        QCOMPARE(second->findChild<AlertTitle *>()->title(), QStringLiteral("Ответы на вопросы дня"));
        QCOMPARE(second->findChildren<QuizAnswerRow *>().size(), 1);
        second->close();
        // The same route object must be on top again, which shows that the first sheet stayed open
        // underneath instead of being built anew.
        QTRY_COMPARE(openRoute(), first);
    }

    // The served profile has no quiz_stats, and both sheets must cope with that using a text of
    // their own. showAnswers() is called directly, so the check does not depend on a button being
    // offered.
    void answersSheetWithoutAnswersSaysSo()
    {
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profileJson(5, "Иван Петров"));
        ProfileView *view = openProfile();
        waitForFirstFetch();
        auto *quiz = view->statsList()->findChild<ProfileQuiz *>();
        quiz->tile()->tap();
        QVERIFY(allText(openRoute()).contains("Не было еще ни одного ответа на вопрос дня"));
        quiz->showAnswers();
        QVERIFY(allText(openRoute()).contains("Нет ответов"));
    }
};

VELORA_TEST_MAIN(ProfileViewTest)
#include "tst_profile_view.moc"
