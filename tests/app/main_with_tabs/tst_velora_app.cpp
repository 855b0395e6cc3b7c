/*
 * Tests the app's frame from outside: the stores hold the session, the router turns paths into
 * pages, and the tab bar, guards and open pages follow both. A test usually writes the session
 * with signIn, opens the window with start, pushes paths and then reads the router's stacks or the
 * page through current. Session changes made while the window is open go through the same store,
 * and the app reacts to them in the event loop, so settle or a QTRY check has to come before the
 * result is read. The globals openBottomSheets and exitDialogShown outlive a window, which is why
 * init resets them.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/exams/exam_view.h"
#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/library/lessons/library_lesson_view.h"
#include "src/library/lessons/parts/library_lesson_card_view.h"
#include "src/login/login_view.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/my_observer.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/messages/messages_chat_view.h"
#include "src/messages/messages_search_view.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/schedule/history/schedule_history.h"
#include "src/schedule/student/calendar_guest_index.h"
#include "src/schedule/student/calendar_student_index.h"
#include "src/school/admin/school_admin_user_view.h"
#include "src/school/admin/school_admin_users_list.h"
#include "src/school/school_view.h"
#include "src/shared/full_screen_page.h"
#include "src/shared/dialogs.h"
#include "src/shared/guest_notify.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/overlay.h"
#include "toolkit/timer_source.h"
#include "src/testings/exams_index_view.h"
#include "src/testings/testings_index_view.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "toolkit/router/not_found_page.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWheelEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Global because a Qt message handler is a plain function and cannot carry the test object with
// it.
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { g_log << message; }

// Writes the session as the app reads it. The levels in use are -1 for a demo learner, 0 learner,
// 1 instructor, 2 methodist and 3 administrator; a guest has no session at all, so tests mark one
// with -2 and skip this call.
void signIn(int level, int id = 5)
{
    KeyValueStore &store = KeyValueStore::get("default");
    // The same token is expected back as "Bearer secret" by the lesson handler in
    // openPagesFollowTheSignIn.
    store.write("token", QStringLiteral("secret"));
    const QJsonObject profile{{"id", id}, {"name", "Иван Петров"}, {"image", "/u/5.png"}, {"permission_level", level}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

// Labels in the order of the bar, so a comparison checks order and count together.
QStringList labels(const HomePageTabs *tabs)
{
    QStringList out;
    for (const HomeTabItem &item : tabs->items())
        out << item.label;
    return out;
}

} // namespace

class TestVeloraApp : public QObject
{
    Q_OBJECT

    FakeService m_service; // the home page loads from it (unanswered paths get 404)
    // Declared after the service, so the window is destroyed before the service it sends requests
    // to.
    AppWindow m_app;

    // The width decides which tabs the bar has, so tests about tabs pass it. The session must be
    // in the store before this call if the app is to start signed in.
    VeloraApp *start(int width = 1000, const QString &path = "/")
    {
        m_app.open(path, {width, 700});
        settle();
        return m_app.get();
    }
    Router *router() { return m_app->router(); }
    HomePageTabs *tabs() { return m_app->findChild<HomePageTabs *>(); }
    // The newest dialog's button: closed ones linger until their animation ends.
    void pressButton(const char *name)
    {
        // Taking the top route keeps a dialog that is still fading out, with buttons of the same
        // names, from being pressed.
        auto *route = Overlay::of(m_app.get())->topRoute();
        QVERIFY(route);
        auto *button = route->findChild<PrimaryButton *>(name);
        QVERIFY(button);
        button->press();
    }
    // A tap on the centre of the bar's item (the bar's old items linger hidden until deleted).
    void tapTab(int index)
    {
        QList<QWidget *> items;
        for (QWidget *item : tabs()->findChildren<QWidget *>("tabItem"))
            if (item->isVisible())
                items << item;
        // The index counts visible items, which is the order of the tabs. On a failure only this
        // helper returns, and the test that called it runs on.
        QVERIFY(index < items.size());
        QTest::mouseClick(items[index], Qt::LeftButton, {}, items[index]->rect().center());
        settle();
    }
    static void settle()
    {
        // Handling an event can post another, such as a layout after a rebuild, so one pass is not
        // enough. This does not wait for the network; checks that depend on an answer use QTRY.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    template <typename T>
    T *current()
    {
        // Null when another kind of page is shown, so QVERIFY(current<T>()) is a check of the
        // page's type.
        return qobject_cast<T *>(router()->currentPage());
    }

private slots:
    void init()
    {
        // The store goes back to its empty state first, so a test starts as a guest unless it
        // signs in.
        store_fixture::reset();
        openBottomSheets = 0;
        exitDialogShown = false;
        g_log.clear();
    }
    void cleanup()
    {
        // The window closes before the timers and the log handler are put back, so its end still
        // runs under the conditions of the test. Both are restored here because a failed check
        // leaves a test at once.
        m_app.reset();
        TimerSource::useReal();
        qInstallMessageHandler(nullptr);
    }

    // A route added to the table or taken out of it has to change this number too.
    void tableHasEveryRoute() { QCOMPARE(start()->router()->routeMap().size(), 69); }

    void tabsFollowTheSessionAndTheWindow()
    {
        // 800 is wide enough for the users tab once a staff member signs in; the guest has the
        // four common tabs.
        start(800);
        QCOMPARE(labels(tabs()), (QStringList{"Главная", "Занятия", "Теория", "Тесты"}));
        QCOMPARE(router()->currentPath(), QString("/home"));

        signIn(-1);
        settle();
        // value(4) gives an empty string for a missing tab, so a short list fails the comparison
        // and does not abort the run.
        QCOMPARE(labels(tabs()).value(4), QString("Вождение"));
        QCOMPARE(router()->tabState()->tabPaths().value(4), QString("/schedule/calendar"));

        signIn(3);
        settle();
        QCOMPARE(labels(tabs()), (QStringList{"Главная", "Занятия", "Теория", "Тесты", "Пользователи", "Календарь"}));
        QCOMPARE(router()->tabState()->tabPaths(),
                 (QStringList{"/home", "/study", "/library", "/testings", "/home/school/users", "/schedule/calendar"}));

        // Narrowing drops the users tab, so the calendar moves from index 5 to 4. Paths and labels
        // are both checked because the router and the bar must agree on what an index means.
        m_app->resize(600, 700);
        settle();
        QCOMPARE(labels(tabs()), (QStringList{"Главная", "Занятия", "Теория", "Тесты", "Календарь"}));
        QCOMPARE(router()->tabState()->tabPaths().value(4), QString("/schedule/calendar"));

        // Erasing the store is how a sign-out looks to the app.
        KeyValueStore::get("default").erase();
        settle();
        QCOMPARE(labels(tabs()).size(), 4);
        QCOMPARE(router()->tabState()->tabPaths().size(), 4);
    }

    void tabItemsMatchTheRouteTable_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("paths");
        const QStringList base{"/home", "/study", "/library", "/testings"};
        QTest::newRow("guest") << false << -1 << 1200 << base;
        QTest::newRow("demo learner") << true << -1 << 1200 << base + QStringList{"/schedule/calendar"};
        QTest::newRow("learner") << true << 0 << 500 << base + QStringList{"/schedule/calendar"};
        // The pair at 701 and 700 pins the limit: the users tab needs more than 700 pixels.
        QTest::newRow("instructor at 701") << true << 1 << 701
                                           << base + QStringList{"/home/school/users", "/schedule/calendar"};
        QTest::newRow("methodist at 700") << true << 2 << 700 << base + QStringList{"/schedule/calendar"};
    }
    void tabItemsMatchTheRouteTable()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, level);
        QFETCH(int, width);
        QFETCH(QStringList, paths);
        // Asks the function directly, with no window, so the limits are checked without any layout
        // in between.
        QCOMPARE(homeTabPaths(signedIn, level, width), paths);
    }

    void guardsRedirect_data()
    {
        // -1 cannot mark the guest, as it is the level of the demo learner.
        QTest::addColumn<int>("level"); // -2: guest
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("sign-in while signed in") << 0 << "/login" << "/home";
        QTest::newRow("sign-in as a guest") << -2 << "/login" << "/login";
        QTest::newRow("instructor on a user") << 1 << "/users/7" << "/home/school";
        QTest::newRow("methodist on a user") << 2 << "/users/7" << "/users/7";
        QTest::newRow("guest on the users list") << -2 << "/home/school/users" << "/home/school";
        QTest::newRow("learner on a lesson's user") << 0 << "/schedule/calendar/3/9" << "/home/school";
        QTest::newRow("administrator on settings") << 3 << "/home/school/settings" << "/home/school/settings";
    }
    void guardsRedirect()
    {
        QFETCH(int, level);
        QFETCH(QString, path);
        QFETCH(QString, landsOn);
        if (level > -2)
            signIn(level);
        // The guards see a session that was there from the start, so the redirect comes from the
        // push alone.
        start(1000);
        router()->push(path);
        QCOMPARE(router()->currentPath(), landsOn);
    }

    void settingsShowTheUsersList()
    {
        signIn(2);
        start(1000);
        // The path stays "/home/school/settings", as the guard table shows, while the page behind
        // it is the users list.
        router()->push("/home/school/settings");
        QVERIFY(current<SchoolAdminUsersList>());
    }

    // A literal step of a deeper path ("/videos/study" of "/videos/study/7") must not open the
    // page of a parameter route beside it: back would land on it.
    void everyPageOnTheWayIsAStepOfThePushedRoute()
    {
        signIn(1);
        start();
        const RouteMap &map = router()->routeMap();
        // The window stays open through all the patterns, so the stacks may still hold entries of
        // earlier pushes; the filter below sorts them out.
        for (const QString &pattern : map.patterns()) {
            QStringList steps = RouteMap::segments(pattern);
            // Parameters get a value that passes as a number: "/videos/study/:id" would be pushed
            // as "/videos/study/7".
            for (QString &step : steps)
                if (step.startsWith(':'))
                    step = QStringLiteral("7");
            const QString path = '/' + steps.join('/');
            router()->push(path);
            settle();
            // A route may put its pages on the root stack or on the stack of the current tab, so
            // both are collected.
            QStringList shown = router()->rootStackPaths();
            if (router()->tabState())
                shown += router()->tabStackPaths(router()->tabState()->index());
            const QStringList patternSteps = RouteMap::segments(pattern);
            for (const QString &entry : shown) {
                const QStringList entrySteps = RouteMap::segments(entry);
                // Keeps the entries whose steps are a beginning of the pushed path: for
                // "/videos/study/7" these are "/videos", "/videos/study" and the path itself.
                if (entrySteps.isEmpty() || entrySteps != steps.mid(0, entrySteps.size()))
                    continue; // not on the way (another tab's page, a redirect)
                // The pattern that opened an entry must be a beginning of the pushed one. Had
                // "/videos/study" been opened by a route "/videos/:id", the second step would be
                // ":id" and not "study", and the check would fail.
                const QStringList matched = RouteMap::segments(map.match(entry).pattern);
                QVERIFY2(matched == patternSteps.mid(0, matched.size()),
                         qPrintable(path + ": " + entry + " opened " + map.match(entry).pattern));
            }
        }
    }

    void examPathsReachTheirEntries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("trial");
        QTest::addColumn<bool>("inner");
        QTest::addColumn<QString>("category"); // "<none>" when unset
        QTest::newRow("bookmarked") << "/start/bookmarked" << "bookmarked" << false << false << "<none>";
        // A category that is set but empty differs from one that is unset, and this row expects
        // the empty one.
        QTest::newRow("most failed") << "/start/most-failed" << "most-failed" << false << false << "";
        // The category is text: turned into a number, "07" would lose its zero.
        QTest::newRow("most failed of a category") << "/start/most-failed?category_id=07" << "most-failed" << false
                                                   << false << "07";
        QTest::newRow("trial") << "/start/trials/5" << "5" << true << false << "<none>";
        QTest::newRow("inner exam") << "/start/inner_exams/3" << "3" << false << true << "<none>";
        QTest::newRow("ticket") << "/start/12" << "12" << false << false << "<none>";
        QTest::newRow("study theme") << "/study/2/1/theme/44" << "44" << false << false << "<none>";
        QTest::newRow("study trial") << "/study/2/1/trial/8" << "8" << true << false << "<none>";
    }
    void examPathsReachTheirEntries()
    {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(bool, trial);
        QFETCH(bool, inner);
        QFETCH(QString, category);
        start();
        router()->push(path);
        auto *exam = current<ExamView>();
        QVERIFY(exam);
        QCOMPARE(exam->id(), id);
        QCOMPARE(exam->trial(), trial);
        QCOMPARE(exam->inner(), inner);
        // The marker makes an unset optional visible in the comparison, apart from an empty
        // string.
        QCOMPARE(exam->categoryId().value_or("<none>"), category);
    }

    // A lesson opened as a guest, then the sign-in screen over it: once signed in, the lesson
    // shows the learner's part, asked for with the new token, and the sign-in screen is gone.
    void openPagesFollowTheSignIn()
    {
        const QString lessonPath = "/api/mobile/v2/theory/lessons_types/1/102";
        m_service.on("GET", lessonPath, [](const FakeRequest &request) {
            // The number of cards tells which session asked: three for the learner's token, one
            // for anyone else. cards_count is 3 in both answers, so the page cannot get the right
            // number from there.
            const bool learner = request.header("Authorization") == "Bearer secret";
            QJsonArray cards;
            for (int id = 1; id <= (learner ? 3 : 1); ++id)
                cards.append(QJsonObject{{"id", id}, {"title", QStringLiteral("Карточка %1").arg(id)},
                                         {"content", "<p>Текст</p>"}, {"image1", ""}, {"image2", ""}});
            const QJsonObject lesson{{"id", 102}, {"title", "Обгон"}, {"slug", "overtaking"}, {"description", ""},
                                     {"content", ""}, {"cards_count", 3}};
            return FakeResponse::json(QJsonObject{{"lesson", lesson}, {"cards", cards}});
        });
        start(1000);
        router()->push("/library/types/1/102");
        // The QPointer turns null when the page is destroyed, which is how the test sees that the
        // page was replaced and not just refreshed.
        QPointer<LibraryLessonView> guestPage = current<LibraryLessonView>();
        QVERIFY(guestPage);
        QTRY_COMPARE(guestPage->findChildren<LibraryLessonCardView *>().size(), 1);
        QVERIFY(guestPage->findChild<GuestNotify *>());
        // Tab 2 is the library. Its stack is kept to show later that the rebuild left the user at
        // the same place.
        const QStringList libraryStack = router()->tabStackPaths(2);
        router()->push("/login");
        QVERIFY(current<LoginView>());

        signIn(0); // what the e-mail sign-in stores
        // The page is compared only after the old one is gone, since the lookup below could
        // otherwise return the guest's page.
        QTRY_VERIFY(!guestPage);
        auto *page = current<LibraryLessonView>();
        QVERIFY(page);
        QTRY_COMPARE(page->findChildren<LibraryLessonCardView *>().size(), 3);
        QVERIFY(!page->findChild<GuestNotify *>());
        QCOMPARE(router()->rootStackPaths(), QStringList{"/"});
        QCOMPARE(router()->tabStackPaths(2), libraryStack);
        const QList<FakeRequest> asked = m_service.requestsTo(lessonPath);
        // One request by the guest's page and one by the learner's. A rebuild for each of the two
        // store writes would make three.
        QCOMPARE(asked.size(), 2); // the token and the profile written make one rebuild
        QCOMPARE(asked.last().header("Authorization"), QByteArray("Bearer secret"));
    }

    // Signed out (the store erased) while a methodist looks at a user, with a sheet open on the
    // page: the pages the guest may not see close, the others are built for the guest, the sheet
    // stays above them.
    void openPagesFollowTheSignOut()
    {
        // Level 2 may open a user's page, where an instructor would be redirected.
        signIn(2);
        start(1000);
        router()->push("/home/school/users/7");
        // One push fills the whole way down to the user, so there are pages both to close and to
        // keep.
        QCOMPARE(router()->tabStackPaths(0),
                 (QStringList{"/home", "/home/school", "/home/school/users", "/home/school/users/7"}));
        // Held to see the guest's home page take the place of this one, although its path stays
        // the same.
        QPointer<HomePage> home = homeIndexKey.currentState();
        QVERIFY(home);
        QWidget *userPage = router()->currentPage();
        // Overlay::of is asked from the page, not from the window, to put the sheet inside the tab
        // whose pages are about to change.
        QPointer<OverlayRoute> sheet = Overlay::of(userPage)->showBottomSheet(userPage, new QLabel("Лист"), {});
        QVERIFY(sheet->parentWidget() != m_app.get()); // on the tab's own stack

        KeyValueStore::get("default").erase();
        // The two pages closed to a guest leave the stack, and the school page below them becomes
        // the current one.
        QTRY_COMPARE(router()->tabStackPaths(0), (QStringList{"/home", "/home/school"}));
        QTRY_VERIFY(!home);
        QVERIFY(homeIndexKey.currentState());
        QVERIFY(current<SchoolView>());
        QVERIFY(sheet && sheet->isVisible());
        // Hits the window just inside the sheet's corner. A rebuilt page placed above the sheet
        // would be returned here, although the sheet would still count as visible.
        QWidget *top = m_app->childAt(sheet->mapTo(m_app.get(), QPoint(5, 5)));
        QVERIFY(top == sheet || sheet->isAncestorOf(top));
    }

    // The previous user's pages stay in no tab: one out of sight opens on its first page.
    void hiddenTabsStartAgainAfterASessionChange_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::newRow("sign-out") << false;
        QTest::newRow("sign-in") << true;
    }
    // Runs the same steps in both directions: a deep page is opened in tab 2, the session changes
    // while tab 0 is in front, and tab 2 is then shown again.
    void hiddenTabsStartAgainAfterASessionChange()
    {
        QFETCH(bool, signingIn);
        if (!signingIn)
            signIn(0);
        start(1000);
        router()->push("/library/types/1/102");
        // Without a deeper page on the stack the last check would pass even if nothing was reset.
        QVERIFY(router()->tabStackPaths(2).size() > 1);
        tapTab(0);
        QCOMPARE(router()->currentPath(), QString("/home"));

        if (signingIn)
            signIn(0);
        else
            KeyValueStore::get("default").erase();
        settle();
        // The tab in front keeps its place; the reset shows when the hidden one is opened.
        QCOMPARE(router()->currentPath(), QString("/home"));
        tapTab(2);
        QCOMPARE(router()->currentPath(), QString("/library"));
        QCOMPARE(router()->tabStackPaths(2), QStringList{"/library"});
    }

    void messagesSearchIsNotAChat()
    {
        start();
        router()->push("/messages/search");
        // "search" stands where a chat id could stand, so the literal route has to win over the
        // parameter route.
        QVERIFY(current<MessagesSearchView>());
        router()->push("/messages/search/15");
        QCOMPARE(current<MessagesChatView>()->chatId(), QString("15"));
        // The search page stays below the chat, so going back from it leads to the search.
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/messages", "/messages/search", "/messages/search/15"}));
    }

    void badParametersShowNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("article") << "/home/news/abc";
        QTest::newRow("block") << "/study/1/x";
        QTest::newRow("themes") << "/testings/b/themes";
        // "1e3" reads as 1000 to a floating-point parser, so the row shows that ids are taken as
        // plain whole numbers.
        QTest::newRow("lesson") << "/schedule/calendar/1e3";
        QTest::newRow("viewer without image") << "/viewer";
        QTest::newRow("unknown") << "/nothing/here";
    }
    void badParametersShowNotFound()
    {
        QFETCH(QString, path);
        start();
        router()->push(path);
        QVERIFY(current<NotFoundPage>());
    }

    // One window goes through three sessions. The path is the same each time and the role alone
    // picks the page.
    void calendarByRole()
    {
        start();
        router()->push("/schedule/calendar");
        QVERIFY(current<CalendarGuestIndex>());
        signIn(-1);
        // Nothing settles between the store writes and the push, so the push must already see the
        // new role.
        router()->push("/schedule/calendar");
        QVERIFY(current<CalendarStudentIndex>());
        // The global key must point at the page on screen, because other code reaches the calendar
        // through it.
        QCOMPARE(calendarStudentIndexKey.currentState(), current<CalendarStudentIndex>());
        signIn(1);
        router()->push("/schedule/calendar");
        QVERIFY(current<CalendarIndexView>());
        QCOMPARE(calendarIndexKey.currentState(), current<CalendarIndexView>());
        router()->push("/schedule/calendar/history");
        // No query leaves the filter unset, which is not the same as an empty filter.
        QVERIFY(!current<ScheduleHistory>()->filter().has_value());
        router()->push("/schedule/calendar/history?filter=past");
        QCOMPARE(current<ScheduleHistory>()->filter().value_or(""), QString("past"));
    }

    void backOnTabRootsGoesHome()
    {
        // Installed before the app starts, so the messages of its first pages are captured as
        // well.
        qInstallMessageHandler(captureLog);
        start();
        router()->push("/library");
        // The back press is used up although the library stack has no page to pop: the router goes
        // to the home tab instead of leaving the app.
        QVERIFY(router()->handleBack());
        QCOMPARE(router()->currentPath(), QString("/home"));
        QCOMPARE(router()->tabState()->index(), 0);
        // QStringList::contains compares whole messages, so the dashes and the line break at the
        // end have to match exactly.
        QVERIFY(g_log.contains("--------------- didPopRoute from /library ------------\n"));
        QVERIFY(g_log.contains("------------ replace to /home ------------\n"));
        QVERIFY(g_log.contains("================ didChangeRoute /home ============"));
        QVERIFY(g_log.contains("LibraryIndexView created!"));
    }

    void backElsewhereUsesTheDefault()
    {
        qInstallMessageHandler(captureLog);
        signIn(3);
        start(1000);
        router()->push("/home/news");
        // The news page lies above the home page, so this is a plain pop and not a jump to another
        // tab.
        QVERIFY(router()->handleBack());
        QCOMPARE(router()->currentPath(), QString("/home"));
        QVERIFY(g_log.contains("------- super.didPopRoute() --------\n"));
        QVERIFY(!router()->handleBack()); // nothing left on the home stack

        router()->push("/home/school/users");
        // At this width the administrator has the users list as a tab of its own. Back is not
        // handled there and the path stays, unlike on the library tab, which goes home.
        QVERIFY(!router()->handleBack());
        QCOMPARE(router()->currentPath(), QString("/home/school/users"));
    }

    void backKeepsTheBattle()
    {
        start();
        router()->push("/quiz_battle/lobby");
        // Back reports that it was handled, yet the lobby stays: the press is swallowed, so
        // nothing else acts on it.
        QVERIFY(router()->handleBack());
        QCOMPARE(router()->currentPath(), QString("/quiz_battle/lobby"));
    }

    void backOnARunningExamAsksFirst()
    {
        start();
        router()->push("/start/1");
        // Handled means that the question was put; the exam is still the page on top.
        QVERIFY(router()->handleBack());
        QVERIFY(exitDialogShown);
        auto *dialog = m_app->findChild<QWidget *>("exitConfirmation");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("exitConfirmationText")->text(),
                 QString("Вы уверены, что хотите выйти?\nВесь прогресс будет утерян."));
        QCOMPARE(router()->currentPath(), QString("/start/1"));

        // Back again closes the question; the run continues.
        QVERIFY(router()->handleBack());
        // The flag has to fall with the dialog, or the next back press would not ask again.
        QVERIFY(!exitDialogShown);
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/start/1"}));

        // "Остаться" keeps the run.
        router()->handleBack();
        // Pending events run first, so the new dialog is set up before its button is looked for.
        settle();
        pressButton("stayButton");
        QVERIFY(!exitDialogShown);
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/start/1"}));

        // "Покинуть" returns to the page below.
        router()->handleBack();
        settle();
        pressButton("leaveButton");
        QVERIFY(!exitDialogShown);
        // Leaving takes the exam off the root stack, and the tabs below it show the page they had.
        QCOMPARE(router()->rootStackPaths(), QStringList{"/"});
        QCOMPARE(router()->currentPath(), QString("/home"));
    }

    void exitQuestionButtonsShowTheirTextInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void exitQuestionButtonsShowTheirTextInBothThemes()
    {
        QFETCH(bool, dark);
        // Without the animation the new colours apply at once, and the expected ink below is
        // already the final one.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        start();
        router()->push("/start/1");
        QVERIFY(router()->handleBack());
        settle();
        auto *route = Overlay::of(m_app.get())->topRoute();
        QVERIFY(route);
        // Count the label's pixels in the window as the user sees it, not the button alone.
        const auto inkOf = [this](QWidget *button, const QColor &ink) {
            // The button's place is mapped into the window because it sits several parents deep
            // and the grab uses window coordinates.
            const QRect box(button->mapTo(m_app.get(), QPoint(0, 0)), button->size());
            const QImage shot = m_app->grab(box).toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // The sum of the three channel differences is compared with 60, and the result
                    // adds 0 or 1. Ink (200,40,40) against a smoothed pixel (210,55,60) gives
                    // 10+15+20 = 45 and counts; against white it gives 485 and does not.
                    n += qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 60;
                }
            return n;
        };
        auto *leave = route->findChild<PrimaryButton *>("leaveButton");
        auto *stay = route->findChild<PrimaryButton *>("stayButton");
        QVERIFY(leave && stay);
        QCOMPARE(leave->size(), QSize(120, 48));
        // The dialog fades in: the labels show once it has.
        QTRY_VERIFY2(inkOf(leave, Theme::instance()->colors().dangerText) > 30, "\"Покинуть\" is not drawn in red");
        QTRY_VERIFY2(inkOf(stay, Theme::instance()->colors().accentDeep) > 30, "\"Остаться\" is not drawn in the accent colour");

        // A mouse click at the button's centre goes through the button's event handling, where
        // pressButton calls press() directly.
        QTest::mouseClick(stay, Qt::LeftButton, {}, stay->rect().center());
        QVERIFY(!exitDialogShown);
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/start/1"}));
        // The theme is one object for the whole program, so the tests that follow would otherwise
        // run in the dark.
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void backOnAnExamClosesAnOpenSheetWithoutAsking()
    {
        start();
        router()->push("/start/1");
        router()->showModal(new QWidget, {true, true});
        // The count shows that the observer has seen the sheet; the back handling is tested on
        // that state.
        QCOMPARE(openBottomSheets, 1);
        QVERIFY(router()->handleBack());
        QVERIFY(!exitDialogShown);
        QCOMPARE(openBottomSheets, 0);
        // One back press does one thing: it closes the sheet and leaves the exam untouched.
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/start/1"}));
    }

    void observerCountsStackedSheets()
    {
        start();
        router()->showModal(new QWidget, {true, true});
        router()->showModal(new QWidget, {true, true});
        // A counter, not a flag: after the first of two sheets closes, the other one still has to
        // be known as open.
        QCOMPARE(openBottomSheets, 2);
        router()->pop();
        QCOMPARE(openBottomSheets, 1);
        router()->pop();
        QCOMPARE(openBottomSheets, 0);
    }

    void sheetsOfTheOverlayCountAndCloseFirst()
    {
        start();
        router()->push("/start/1");
        QWidget *page = router()->currentPage();
        // These sheets go through the overlay and not through the router's stack, yet they must
        // raise the same counter, or back on the exam would ask while a sheet is open.
        showAppBottomSheet(page, new QLabel("Список вопросов"), {true});
        showAppBottomSheet(page, new QLabel("Комментарии"), {true});
        QCOMPARE(openBottomSheets, 2);
        QVERIFY(router()->handleBack());
        QCOMPARE(openBottomSheets, 1);
        QVERIFY(router()->handleBack());
        QCOMPARE(openBottomSheets, 0);
        QVERIFY(!exitDialogShown);
        QCOMPARE(router()->rootStackPaths(), (QStringList{"/", "/start/1"}));
        QVERIFY(router()->handleBack()); // now it asks
        QVERIFY(exitDialogShown);
    }

    void returningToAListRefetchesItOnce()
    {
        start();
        // Index 3 is the tests tab; selecting it creates the page whose key is read next.
        router()->tabState()->setIndex(3);
        auto *testings = testingsIndexKey.currentState();
        QVERIFY(testings);
        // Taken after the first load, so the difference below is what the return itself causes.
        const int before = testings->fetchCount();
        router()->push("/start/1");
        // popRoot removes the exam from the root stack, which uncovers the tests page in its tab.
        router()->popRoot();
        QCOMPARE(testings->fetchCount(), before + 1);

        router()->push("/testings/4/themes");
        // The same return is checked on a page that lies above the tab's first one, so the refetch
        // must reach the page on top.
        auto *themes = examsIndexKey.currentState();
        QCOMPARE(themes->categoryId(), 4);
        QCOMPARE(themes->pageTitle(), QString("Тестирования по темам"));
        const int themesBefore = themes->fetchCount();
        router()->push("/start/9");
        router()->popRoot();
        QCOMPARE(themes->fetchCount(), themesBefore + 1);

        // A sheet opening and closing is no return.
        router()->showModal(new QWidget, {true, true});
        router()->pop();
        QCOMPARE(themes->fetchCount(), themesBefore + 1);
    }

    // The page's own first load is the only one: the observer refetches on a return only.
    void openingAPageLoadsItOnce_data()
    {
        QTest::addColumn<int>("level"); // -2: a guest
        QTest::addColumn<QString>("path");
        QTest::newRow("home") << -2 << "/home";
        QTest::newRow("study plan") << -2 << "/study";
        QTest::newRow("tests") << -2 << "/testings";
        QTest::newRow("themes") << -2 << "/testings/4/themes";
        QTest::newRow("tickets") << -2 << "/testings/4/sets";
        QTest::newRow("learner's calendar") << 0 << "/schedule/calendar";
        QTest::newRow("staff calendar") << 1 << "/schedule/calendar";
        QTest::newRow("learner's history") << 0 << "/schedule/calendar/history";
        QTest::newRow("staff history") << 1 << "/schedule/calendar/history";
    }
    void openingAPageLoadsItOnce()
    {
        QFETCH(int, level);
        QFETCH(QString, path);
        if (level > -2)
            signIn(level);
        // Capturing starts before the window opens, so the requests of the first page are counted
        // too.
        LogCapture log;
        // The home page is loaded by the start itself. For the other paths the app starts in the
        // library, so that the page under test is opened by the push.
        start(1000, path == "/home" ? "/" : "/library");
        if (path != "/home")
            router()->push(path);
        settle();
        QCOMPARE(router()->currentPath(), path);
        QMap<QString, int> sent;
        // Equal lines stand for the same request, so a page loaded twice gives its line a count of
        // 2, and that line becomes the failure message.
        for (const QString &line : log.linesStartingWith("onRequest "))
            ++sent[line];
        // Without this a page that asked for nothing, or a changed log prefix, would pass the loop
        // below unseen.
        QVERIFY(!sent.isEmpty());
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
    }

    void homeBadgeSumsTheCounters()
    {
        signIn(0);
        start();
        KeyValueStore &store = KeyValueStore::get("default");
        // Written after the start, so the badges have to follow the store while the window is
        // open.
        store.write("notify_messages", 3);
        store.write("notify_news", 1);
        store.write("notify_schedule_student_to_score_count", 2);
        settle();
        // Messages and news make 3 + 1 = 4. The 2 lessons to score belong to the calendar and are
        // not added to the home badge.
        QCOMPARE(tabs()->homeBadge(), 4);
        QCOMPARE(tabs()->calendarBadge(), 2);
        QCOMPARE(tabs()->badgeOf(tabs()->items().value(4)), 2);
    }

    void longPressReturnsTheStackToItsFirstPage()
    {
        // Switched before the window opens, so the long-press timer is a manual one. The real
        // timers come back in cleanup.
        TimerSource::useManual();
        start();
        router()->push("/home/news/3");
        // The push puts the news list between the home page and the article, which makes three
        // pages.
        QCOMPARE(router()->tabStackPaths(0).size(), 3);
        const auto items = tabs()->findChildren<QWidget *>("tabItem");
        QCOMPARE(items.size(), 4);
        QWidget *other = items[2];
        // The press is on the item of another tab, while the stack that goes back to its start is
        // that of the tab on screen.
        QTest::mousePress(other, Qt::LeftButton, {}, other->rect().center());
        settle();
        // One millisecond short of the limit and then exactly on it, so both sides of the boundary
        // are checked without waiting.
        TimerSource::advance(LongPress::kTimeoutMs - 1);
        QCOMPARE(router()->tabStackPaths(0).size(), 3); // not yet a long press
        TimerSource::advance(1);
        QTest::mouseRelease(other, Qt::LeftButton, {}, other->rect().center());
        settle();
        QCOMPARE(router()->tabStackPaths(0), QStringList{"/home"});
        QCOMPARE(router()->tabState()->index(), 0); // a long press does not switch tabs
    }

    void tapSelectsATab()
    {
        start();
        auto items = tabs()->findChildren<QWidget *>("tabItem");
        // The second item is the study tab; press and release come together, so the long-press
        // time does not pass.
        QTest::mouseClick(items[1], Qt::LeftButton, {}, items[1]->rect().center());
        settle();
        QCOMPARE(router()->currentPath(), QString("/study"));
    }

    void viewerClosesOnlyItself()
    {
        start();
        router()->push("/home/news");
        // The address is percent-encoded, since its own colon and slashes are part of one query
        // value.
        router()->push("/viewer?image=https%3A%2F%2Fexample.org%2Fa.png");
        auto *page = current<FullScreenPage>();
        QVERIFY(page);
        page->viewer()->setZoom(0.1);
        // Values outside the range are clamped, not refused: 0.1 becomes 0.5, and 5 becomes 2.
        QCOMPARE(page->viewer()->zoom(), 0.5);
        page->viewer()->setZoom(5);
        QCOMPARE(page->viewer()->zoom(), 2.0);
        page->closeButton()->click();
        QCOMPARE(router()->currentPath(), QString("/home/news"));
        // The viewer lies over the tabs, so closing it leaves the stack of the home tab as it was.
        QCOMPARE(router()->tabStackPaths(0), (QStringList{"/home", "/home/news"}));
    }

    void viewerShowsThePictureFittedAndZoomsWithCtrlWheel()
    {
        // The sides are 2:1 and the colour is one the page's surroundings should not have, so the
        // picture can be found in a grab by colour alone. PNG keeps that colour exactly.
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(QColor(220, 30, 30));
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        m_service.onResponse("GET", "/img/a.png", FakeResponse::bytes(png, "image/png"));
        g_log.clear();
        qInstallMessageHandler(captureLog);
        const auto restoreLog = qScopeGuard([] { qInstallMessageHandler(nullptr); });
        start(1000);
        router()->push("/home/news");
        // Encoded so that special characters of the address cannot end or split the query value.
        router()->push("/viewer?image=" + QUrl::toPercentEncoding(m_service.baseUrl() + "/img/a.png"));
        auto *page = current<FullScreenPage>();
        QVERIFY(page);
        auto *image = qobject_cast<ZoomableNetworkImage *>(page->viewer()->child());
        QVERIFY(image);
        // The picture arrives over HTTP, so its size and pixels mean nothing before this.
        QTRY_VERIFY(image->isLoaded());
        QCOMPARE(image->size(), page->viewer()->viewport()->size());
        settle();

        // Fitted: a 2:1 picture takes the page's whole width, centred.
        auto pictureRect = [&] {
            // Looks at every second pixel in both directions and adds a 2x2 block for each red
            // one. The box may be a pixel or so off, which the tolerances below allow for.
            const QImage shot = page->grab().toImage();
            QRect box;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 90)
                        box |= QRect(x, y, 2, 2);
            return box;
        };
        const QRect fitted = pictureRect();
        // A page 1000 wide would show the 400x200 picture as 1000x500, with equal bands above and
        // below.
        QVERIFY2(qAbs(fitted.width() - page->width()) <= 4, qPrintable(QString::number(fitted.width())));
        QVERIFY(qAbs(fitted.center().y() - page->height() / 2) <= 4);

        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            QWidget *viewport = page->viewer()->viewport();
            const QPointF at = viewport->rect().center();
            // The delta goes in as the angle, with an empty pixel delta, as a mouse wheel reports
            // it; 240 is two notches of 120.
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &event);
        };
        wheel(-240, Qt::ControlModifier);
        QVERIFY(page->viewer()->zoom() < 1.0);
        // More turns than needed, so the zoom runs into its lower limit and has to stay there.
        for (int i = 0; i < 20; ++i)
            wheel(-240, Qt::ControlModifier);
        QCOMPARE(page->viewer()->zoom(), 0.5);
        settle();
        // The pixels are measured again because the zoom value alone does not show that the
        // picture was drawn smaller: at 0.5 it takes half of the page's width.
        QVERIFY(qAbs(pictureRect().width() - page->width() / 2) <= 6);
        // Twice as many turns, as the way from the lower limit to the upper one is longer.
        for (int i = 0; i < 40; ++i)
            wheel(240, Qt::ControlModifier);
        QCOMPARE(page->viewer()->zoom(), 2.0);
        // Plain scrolling zooms the inner view on its own.
        const qreal inner = image->zoom();
        wheel(120, Qt::NoModifier);
        QVERIFY(image->zoom() > inner);
        // The log is checked at the end, after the viewer has been shown, zoomed and drawn.
        QVERIFY(!g_log.join('\n').contains("cannot embed"));
    }

    void screenshotsOfTheFrame_data()
    {
        QTest::addColumn<int>("level"); // -2: guest
        QTest::newRow("guest") << -2;
        QTest::newRow("learner") << 0;
        QTest::newRow("administrator") << 3;
    }
    void screenshotsOfTheFrame()
    {
        QFETCH(int, level);
        if (level > -2)
            signIn(level);
        // Badge counts are stored before the start, so they are there for the first drawing. The
        // guest gets them too.
        KeyValueStore::get("default").write("notify_messages", 3);
        KeyValueStore::get("default").write("notify_news", 1);
        KeyValueStore::get("default").write("notify_schedule_student_to_score_count", 2);
        start(1000);
        // The file takes its name from the row, such as frame-guest.png, and goes to the working
        // directory. The test fails if the image cannot be saved; its content is left to the eye.
        QVERIFY(m_app->grab().save(QStringLiteral("frame-%1.png").arg(QTest::currentDataTag())));
    }
};

VELORA_TEST_MAIN(TestVeloraApp)
#include "tst_velora_app.moc"
