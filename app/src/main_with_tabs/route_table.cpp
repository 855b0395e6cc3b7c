/*
 * Maps the app's paths to builders that turn a RouteData into a Page. Screens without parameters
 * use simple(), those with parameters use page(), and screens that other code reaches through a
 * global key build their widget in a lambda of their own. Session checks and parameter parsing run
 * when a page is built, not when the map is filled, so a login or a change of level counts from
 * the next build on. A parameter that decimal() rejects gives notFound, and guarded() redirects
 * users without the needed level.
 */
#include "src/main_with_tabs/route_table.h"

#include "src/exams/exam_view.h"
#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/home/news/news_article_view.h"
#include "src/home/news/news_list_view.h"
#include "src/home/onboarding/onboarding_screen.h"
#include "src/home/quiz/quiz_screen.h"
#include "src/inner_exams/inner_exams_index_view.h"
#include "src/library/lessons/library_lesson_type_view.h"
#include "src/library/lessons/library_lesson_view.h"
#include "src/library/lessons/library_lessons_types_index_view.h"
#include "src/library/library_index_view.h"
#include "src/library/rules/pdd_rules_chapter_view.h"
#include "src/library/rules/pdd_rules_index_view.h"
#include "src/library/signs/pdd_marks_chapter_view.h"
#include "src/library/signs/pdd_signs_and_marks_index_view.h"
#include "src/library/signs/pdd_signs_chapter_view.h"
#include "src/login/blocked_view.h"
#include "src/login/delete_account_view.h"
#include "src/login/login_view.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/session_view.h"
#include "src/messages/messages_chat_view.h"
#include "src/messages/messages_index_view.h"
#include "src/messages/messages_search_view.h"
#include "src/profile/bookmarks/bookmark_issue_view.h"
#include "src/profile/bookmarks/bookmarks_view.h"
#include "src/profile/profile_edit.h"
#include "src/profile/profile_quiz_list.h"
#include "src/profile/profile_view.h"
#include "src/quiz_battle/profile_quiz_battles.h"
#include "src/quiz_battle/quiz_battle_leaders.h"
#include "src/quiz_battle/quiz_battle_lobby.h"
#include "src/quiz_battle/quiz_battle_view.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/schedule/config/calendar_config_view.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/schedule/history/schedule_history.h"
#include "src/schedule/report/calendar_report_view.h"
#include "src/schedule/student/calendar_guest_index.h"
#include "src/schedule/student/calendar_student_index.h"
#include "src/school/admin/school_admin_user_edit.h"
#include "src/school/admin/school_admin_user_view.h"
#include "src/school/admin/school_admin_users_list.h"
#include "src/school/admin/school_admin_users_search.h"
#include "src/school/school_view.h"
#include "src/schools/school_external_view.h"
#include "src/shared/full_screen_page.h"
#include "src/shared/performance_test.h"
#include "src/shared/three_app.h"
#include "src/study/study_block_index_view.h"
#include "src/study/study_index_view.h"
#include "src/testings/exams_index_view.h"
#include "src/testings/testings_index_view.h"
#include "src/videos/video_view.h"
#include "src/videos/videos_index_view.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// A page of view V built with `args` and the page's parent.
template <typename V, typename... Args>
Page page(const char *key, Args... args)
{
    // The arguments are copied into the closure because the widget is made later, after page() has
    // returned. V's constructor must take them in this order, with the parent last.
    return Page::plain(QString::fromLatin1(key), [args...](QWidget *parent) -> QWidget * {
        return new V(args..., parent);
    });
}

// For views that need nothing from the route. The key is kept as a bare pointer, so it has to
// outlive the map; the callers pass string literals.
template <typename V>
PageBuilder simple(const char *key)
{
    return [key](const RouteData &) { return page<V>(key); };
}

// Decimal integer parameters; anything else is no page of ours.
std::optional<int> decimal(const QString &text)
{
    // Nine digits at most keep the value within int: 999999999 fits, while a ten-digit number
    // might not and is refused. Empty text and "12a" are refused too; "-5" passes.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// True from level 2 up; level 1 is signed in but does not pass.
bool administration()
{
    return session_view::signedIn() && session_view::level() > 1;
}

// Methodists and administrators only; everyone else goes to their school's page.
PageBuilder guarded(PageBuilder builder)
{
    // The check runs each time the page is built, and the wrapped builder is not called at all
    // when it fails.
    return [builder = std::move(builder)](const RouteData &data) {
        if (!administration())
            return Page::redirect(QStringLiteral("/home/school"));
        return builder(data);
    };
}

// Shared by the paths that end in a user, which must all name their parameter "user_id". The id is
// passed on as text, without decimal().
PageBuilder userView()
{
    return guarded([](const RouteData &d) { return page<SchoolAdminUserView>("SchoolAdminUserView", d.param("user_id")); });
}

PageBuilder userEdit()
{
    return guarded([](const RouteData &d) { return page<SchoolAdminUserEdit>("SchoolAdminUserEdit", d.param("user_id")); });
}

// `idParam` has to match the parameter's name in the pattern it is added under, such as "theme_id"
// for ".../theme/:theme_id". The last argument, a category, stays empty here; only
// "/start/most-failed" fills it.
PageBuilder examView(const char *idParam, bool trial, bool inner)
{
    return [idParam, trial, inner](const RouteData &d) {
        return page<ExamView>("ExamView", d.param(QString::fromLatin1(idParam)), trial, inner,
                              std::optional<QString>());
    };
}

// Serves both lists of a category, told apart by `kind`. The title holds Cyrillic text, so it is
// decoded as UTF-8 where the kind can do with Latin-1.
PageBuilder examsIndex(const char *kind, const char *title)
{
    return [kind, title](const RouteData &d) {
        const auto category = decimal(d.param(QStringLiteral("category_id")));
        if (!category)
            return Page::notFound();
        // Built without page(), which would copy its arguments: the lambda names examsIndexKey
        // itself, the key through which MyObserver finds the view to refetch.
        return Page::plain(QStringLiteral("ExamsIndexView"), [kind, title, id = *category](QWidget *parent) -> QWidget * {
            return new ExamsIndexView(QString::fromLatin1(kind), QString::fromUtf8(title), id, examsIndexKey, parent);
        });
    };
}

// One builder for an event opened from the calendar or from its history; a track id that is not
// decimal gives notFound.
PageBuilder scheduleEvent()
{
    return [](const RouteData &d) {
        const auto track = decimal(d.param(QStringLiteral("track_id")));
        if (!track)
            return Page::notFound();
        return page<ScheduleEventView>("ScheduleEventView", *track);
    };
}

} // namespace

// Fills the whole map in one call. `tabPaths` is a function rather than a list, so that the root
// page can ask for the current tabs each time it is built.
RouteMap veloraRouteMap(std::function<QStringList()> tabPaths)
{
    RouteMap map;
    map.add("/", [tabPaths](const RouteData &) {
        // HomePageTabs::build() compares its own items with the router's tab paths, so `tabPaths`
        // has to give the same paths in the same order as homeTabItems().
        return Page::tabs(tabPaths(), [](QWidget *parent) -> QWidget * { return new HomePageTabs(parent); });
    });
    map.add("/quiz_battle/lobby", [](const RouteData &) {
        return Page::fullScreenDialog(QStringLiteral("QuizBattleLobby"),
                                      [](QWidget *parent) -> QWidget * { return new QuizBattleLobby(parent); });
    });
    map.add("/quiz_battle/leaders/schools/:school_id", [](const RouteData &d) {
        const auto school = decimal(d.param(QStringLiteral("school_id")));
        return school ? page<SchoolExternalView>("SchoolExternalView", *school) : Page::notFound();
    });
    // The view is given homeIndexKey, which lets MyObserver refetch it when the user comes back to
    // "/home".
    map.add("/home", [](const RouteData &) {
        return Page::plain(QStringLiteral("HomePage"),
                           [](QWidget *parent) -> QWidget * { return new HomePage(homeIndexKey, parent); });
    });
    map.add("/home/news/:article_id", [](const RouteData &d) {
        const auto article = decimal(d.param(QStringLiteral("article_id")));
        return article ? page<NewsArticleView>("NewsArticleView", *article) : Page::notFound();
    });
    map.add("/home/school/users", guarded(simple<SchoolAdminUsersList>("SchoolAdminUsersList")));
    map.add("/home/school/users/search", guarded(simple<SchoolAdminUsersSearch>("SchoolAdminUsersSearch")));
    // The same user view hangs under both the search and the plain list, so each way in keeps its
    // own parent path.
    map.add("/home/school/users/search/:user_id", userView());
    map.add("/home/school/users/:user_id", userView());
    map.add("/home/school/users/search/:user_id/edit", userEdit());
    map.add("/home/school/users/:user_id/edit", userEdit());
    map.add("/home/school/settings", guarded(simple<SchoolAdminUsersList>("SchoolAdminUsersList")));
    map.add("/study", [](const RouteData &) {
        return Page::plain(QStringLiteral("StudyIndexView"),
                           [](QWidget *parent) -> QWidget * { return new StudyIndexView(studyIndexKey, parent); });
    });
    // Both parts must be numbers: "/study/3/2" opens a block, while "/study/3/x" gives notFound.
    map.add("/study/:category_id/:block", [](const RouteData &d) {
        const auto category = decimal(d.param(QStringLiteral("category_id")));
        const auto block = decimal(d.param(QStringLiteral("block")));
        if (!category || !block)
            return Page::notFound();
        return page<StudyBlockIndexView>("StudyBlockIndexView", *category, *block);
    });
    // The two flags are `trial` and `inner`: a theme sets neither, the trial below sets the first.
    // The category and block in the path are not read by the builder.
    map.add("/study/:category_id/:block/theme/:theme_id", examView("theme_id", false, false));
    map.add("/study/:category_id/:block/trial/:trial_id", examView("trial_id", true, false));
    // Opens the same lesson view as "/library/types/:type_id/:lesson_id", but keeps the lesson
    // under its study block in the path.
    map.add("/study/:category_id/:block/lessons/:type_id/:lesson_id", [](const RouteData &d) {
        return page<LibraryLessonView>("LibraryLessonView", d.param(QStringLiteral("type_id")),
                                       d.param(QStringLiteral("lesson_id")));
    });
    map.add("/testings", [](const RouteData &) {
        return Page::plain(QStringLiteral("TestingsIndexView"), [](QWidget *parent) -> QWidget * {
            return new TestingsIndexView(testingsIndexKey, parent);
        });
    });
    // The kind matches the last part of the path; MyObserver refetches both lists by their
    // patterns, so a renamed pattern must be changed there as well.
    map.add("/testings/:category_id/themes", examsIndex("themes", "Тестирования по темам"));
    map.add("/testings/:category_id/sets", examsIndex("sets", "Тестирования по билетам"));
    // The one route that sets `inner`. Like the other "/start/" paths it counts as a run for the
    // back action, which asks before leaving it.
    map.add("/start/inner_exams/:inner_exam_id", examView("inner_exam_id", false, true));
    // The exam id is the fixed word "most-failed" and the category comes from the query. The
    // optional is filled even when the query has no category_id.
    map.add("/start/most-failed", [](const RouteData &d) {
        return page<ExamView>("ExamView", QStringLiteral("most-failed"), false, false,
                              std::optional<QString>(d.query(QStringLiteral("category_id"))));
    });
    map.add("/start/bookmarked", [](const RouteData &) {
        return page<ExamView>("ExamView", QStringLiteral("bookmarked"), false, false, std::optional<QString>());
    });
    map.add("/start/trials/:trial_id", examView("trial_id", true, false));
    // "inner_exams" and "trials" only lead to deeper runner paths: no runner page of their own
    // under "/start/inner_exams/7" or "/start/trials/7" for a pop to land on.
    map.add("/start/:exam_id", [plain = examView("exam_id", false, false)](const RouteData &d) {
        const QString id = d.param(QStringLiteral("exam_id"));
        if (id == QLatin1String("inner_exams") || id == QLatin1String("trials"))
            return Page::notFound();
        // Any other id, such as "42", goes to the exam builder, which was made once when the map
        // was filled.
        return plain(d);
    });
    map.add("/library", [](const RouteData &) {
        qInfo().noquote() << QStringLiteral("LibraryIndexView created!");
        return page<LibraryIndexView>("LibraryIndexView");
    });
    map.add("/library/types/:type_id", [](const RouteData &d) {
        return page<LibraryLessonTypeView>("LibraryLessonTypeView", d.param(QStringLiteral("type_id")));
    });
    map.add("/library/types/:type_id/:lesson_id", [](const RouteData &d) {
        return page<LibraryLessonView>("LibraryLessonView", d.param(QStringLiteral("type_id")),
                                       d.param(QStringLiteral("lesson_id")));
    });
    map.add("/library/rules/:num", [](const RouteData &d) {
        return page<PddRulesChapterView>("PddRulesChapterView", d.param(QStringLiteral("num")));
    });
    map.add("/library/signs-and-marks/signs/:num", [](const RouteData &d) {
        return page<PddSignsChapterView>("PddSignsChapterView", d.param(QStringLiteral("num")));
    });
    map.add("/library/signs-and-marks/marks/:num", [](const RouteData &d) {
        return page<PddMarksChapterView>("PddMarksChapterView", d.param(QStringLiteral("num")));
    });
    // VideoView takes a library id and a study id, and each route fills just one:
    // "/videos/study/7" passes the 7 second, "/videos/7" passes it first.
    map.add("/videos/study/:id", [](const RouteData &d) {
        return page<VideoView>("VideoView", std::optional<QString>(), std::optional<QString>(d.param(QStringLiteral("id"))));
    });
    // "study" only leads to study videos: no library video page under "/videos/study/7".
    map.add("/videos/:id", [](const RouteData &d) {
        const QString id = d.param(QStringLiteral("id"));
        if (id == QLatin1String("study"))
            return Page::notFound();
        return page<VideoView>("VideoView", std::optional<QString>(id), std::optional<QString>());
    });
    // One path, three pages: a guest page, the student calendar below level 1, and the full
    // calendar from level 1 up. The login is checked before the level. Guests have no calendar
    // tab, but the path still answers them.
    map.add("/schedule/calendar", [](const RouteData &) {
        if (!session_view::signedIn())
            return page<CalendarGuestIndex>("CalendarGuestIndex");
        if (session_view::level() < 1)
            return Page::plain(QStringLiteral("CalendarStudentIndex"), [](QWidget *parent) -> QWidget * {
                return new CalendarStudentIndex(calendarStudentIndexKey, parent);
            });
        return Page::plain(QStringLiteral("CalendarIndexView"), [](QWidget *parent) -> QWidget * {
            return new CalendarIndexView(calendarIndexKey, parent);
        });
    });
    map.add("/schedule/calendar/history", [](const RouteData &d) {
        // Without a filter in the query the optional stays empty, which keeps "no filter given"
        // apart from a filter that is given but blank.
        std::optional<QString> filter;
        if (d.hasQuery(QStringLiteral("filter")))
            filter = d.query(QStringLiteral("filter"));
        return Page::plain(QStringLiteral("ScheduleHistory"), [filter](QWidget *parent) -> QWidget * {
            return new ScheduleHistory(filter, historyIndexKey, parent);
        });
    });
    map.add("/schedule/calendar/history/:track_id", scheduleEvent());
    // "/schedule/calendar/history" fits this pattern too, so it needs the literal one to win: here
    // "history" would fail decimal() and give notFound.
    map.add("/schedule/calendar/:track_id", scheduleEvent());
    // "history/7" would fit these two parameters as well; the literal history pattern has to win
    // for the event to open instead of a user.
    map.add("/schedule/calendar/:track_id/:user_id", userView());
    map.add("/bookmarks/:issue_id", [](const RouteData &d) {
        return page<BookmarkIssueView>("BookmarkIssueView", d.param(QStringLiteral("issue_id")));
    });
    map.add("/messages/:chat_id", [](const RouteData &d) {
        return page<MessagesChatView>("MessagesChatView", d.param(QStringLiteral("chat_id")));
    });
    map.add("/messages/search/:chat_id", [](const RouteData &d) {
        return page<MessagesChatView>("MessagesChatView", d.param(QStringLiteral("chat_id")));
    });
    // The image address comes from the query, and without one there is nothing to show, so the
    // path gives notFound.
    map.add("/viewer", [](const RouteData &d) {
        const QString image = d.query(QStringLiteral("image"));
        if (image.isEmpty())
            return Page::notFound();
        return Page::plain(QStringLiteral("FullScreenPage"), [image](QWidget *parent) -> QWidget * {
            // The page is made without a child first, because the image needs the finished page as
            // its parent.
            auto *page = new FullScreenPage(nullptr, parent);
            page->setChild(new ZoomableNetworkImage(QUrl(image), page));
            return page;
        });
    });
    // Someone already signed in is sent home instead of seeing the login form.
    map.add("/login", [](const RouteData &) {
        if (session_view::signedIn())
            return Page::redirect(QStringLiteral("/home"));
        return page<LoginView>("LoginView");
    });
    map.add("/users/:user_id", userView());
    map.add("/users/:user_id/edit", userEdit());

    map.add("/quiz", simple<QuizScreen>("QuizScreen"));
    map.add("/quiz_battle", simple<QuizBattleView>("QuizBattleView"));
    map.add("/quiz_battle/leaders", simple<QuizBattleLeaders>("QuizBattleLeaders"));
    map.add("/onboarding", simple<OnboardingScreen>("OnboardingScreen"));
    map.add("/home/news", simple<NewsListView>("NewsListView"));
    // Left unguarded because guarded() redirects here; a guard on this path would send a refused
    // user back to the same path.
    map.add("/home/school", simple<SchoolView>("SchoolView"));
    map.add("/home/inner_exams", simple<InnerExamsIndexView>("InnerExamsIndexView"));
    // Apart from the root, this is the one pattern that ends in a slash.
    map.add("/library/types/", simple<LibraryLessonsTypesIndexView>("LibraryLessonsTypesIndexView"));
    map.add("/library/rules", simple<PddRulesIndexView>("PddRulesIndexView"));
    map.add("/library/signs-and-marks", simple<PddSignsAndMarksIndexView>("PddSignsAndMarksIndexView"));
    map.add("/library/videos", simple<VideosIndexView>("VideosIndexView"));
    map.add("/home/profile", simple<ProfileView>("ProfileView"));
    map.add("/home/profile/quiz_battles", simple<ProfileQuizBattles>("ProfileQuizBattles"));
    map.add("/home/profile/quiz", simple<ProfileQuizList>("ProfileQuizList"));
    map.add("/home/profile/edit", simple<ProfileEdit>("ProfileEdit"));
    map.add("/schedule/config", simple<CalendarConfigView>("CalendarConfigView"));
    map.add("/schedule/report", simple<CalendarReportView>("CalendarReportView"));
    map.add("/bookmarks", simple<BookmarksView>("BookmarksView"));
    map.add("/messages", simple<MessagesIndexView>("MessagesIndexView"));
    // "search" also fits "/messages/:chat_id", so this page needs the literal pattern to win;
    // otherwise a chat with the id "search" would open.
    map.add("/messages/search", simple<MessagesSearchView>("MessagesSearchView"));
    map.add("/blocked", simple<BlockedView>("BlockedView"));
    map.add("/delete_account", simple<DeleteAccountView>("DeleteAccountView"));
    map.add("/testsome", simple<ThreeApp>("ThreeApp"));
    map.add("/perf", simple<PerformanceTest>("PerformanceTest"));
    return map;
}
