// The screen sweep: every page of the route table and every dialog and sheet that a screen opens
// from its buttons, for each session that may see it, in both themes and two window sizes, in a
// real VeloraApp against the dev service. Each screen, once loaded and still, is checked for
// console warnings, text contrast on its pixels, cut text and children, visible focus and Tab
// order, presses on text that reach their control, and the way back.
//
// SWEEP_PART (set by CTest) picks the rows of one area: "<session>" or "<session>/<theme>".
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/date_change_control.h"
#include "src/shared/icon_button.h"
#include "src/profile/classes/profile.h"
#include "src/profile/parts/profile_info.h"
#include "src/profile/parts/profile_rows.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "support/dev_service_process.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/manual_animations.h"
#include "support/store_fixture.h"
#include "sweep/sweep_checks.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QWindow>
#include <memory>
#include <optional>

namespace {

// Who may see a screen.
enum Who : int {
    Guest = 1 << 0,
    Learner = 1 << 1,
    Instructor = 1 << 2,
    Methodist = 1 << 3,
    Administrator = 1 << 4,
    Blocked = 1 << 5,
};
constexpr int Staff = Instructor | Methodist | Administrator;
constexpr int Admins = Methodist | Administrator;
constexpr int SignedIn = Learner | Staff;
constexpr int Everyone = Guest | SignedIn;

struct Session {
    Who who;
    const char *name;
    int userId; // 0: no account
};
const Session kSessions[] = {
    {Guest, "guest", 0},           {Learner, "learner", 102},     {Instructor, "instructor", 103},
    {Methodist, "methodist", 104}, {Administrator, "admin", 105}, {Blocked, "blocked", 106},
};

// Every page of the route table, with a sample argument where it takes one.
struct PageCase {
    const char *path;
    int who;
};
const PageCase kPages[] = {
    {"/home", Everyone | Blocked},
    {"/home/news", Everyone},
    {"/home/news/1", Everyone},
    {"/home/school", SignedIn | Blocked},
    {"/home/school/users", Admins},
    {"/home/school/users/search", Admins},
    {"/home/school/users/102", Admins},
    {"/home/school/users/102/edit", Admins},
    {"/home/inner_exams", Learner},
    {"/home/profile", SignedIn},
    {"/home/profile/quiz_battles", Learner},
    {"/home/profile/quiz", Learner},
    {"/home/profile/edit", SignedIn},
    {"/study", Everyone},
    {"/study/23/1", Learner},
    {"/testings", Everyone},
    {"/testings/23/themes", Everyone},
    {"/testings/23/sets", Everyone},
    {"/start/1", Everyone},
    {"/start/most-failed?category_id=23", Learner},
    {"/start/bookmarked", Learner},
    {"/start/inner_exams/7702", Learner},
    {"/library", Everyone},
    {"/library/types/", Everyone},
    {"/library/types/1", Everyone},
    {"/library/types/1/1", Everyone},
    {"/library/rules", Everyone},
    {"/library/rules/1", Everyone},
    {"/library/signs-and-marks", Everyone},
    {"/library/signs-and-marks/signs/3", Everyone},
    {"/library/signs-and-marks/marks/1", Everyone},
    {"/library/videos", Everyone},
    {"/videos/7", Everyone},
    {"/schedule/calendar", Everyone},
    {"/schedule/calendar/history", SignedIn},
    {"/schedule/config", Admins},
    {"/schedule/report", Staff},
    {"/bookmarks", Learner},
    {"/messages", SignedIn},
    {"/messages/400", SignedIn},
    {"/messages/search", SignedIn},
    {"/login", Guest},
    {"/blocked", Blocked},
    {"/delete_account", SignedIn},
    {"/quiz", Learner},
    {"/quiz_battle", Learner},
    {"/quiz_battle/leaders", Learner},
    {"/quiz_battle/leaders/schools/12", Learner},
    {"/onboarding", Everyone},
    {"/users/102", Admins},
    {"/viewer?image={service}/uploads/chat/road.svg", Everyone},
    {"/videos/study/101", Learner},
    {"/bookmarks/1004", Learner},
    {"/quiz_battle/lobby", Learner},
    // Left out: "/testsome" and "/perf", developer pages that no screen opens.
};

struct Size {
    int width, height;
};
const Size kSizes[] = {{800, 600}, {1280, 720}};

QString sizeName(const Size &s) { return QStringLiteral("%1x%2").arg(s.width).arg(s.height); }

// Console lines at warning level that are not faults of ours.
struct Allowed {
    const char *pattern;
    const char *reason;
};
const Allowed kAllowedConsole[] = {
    {"^This plugin does not support", "the offscreen platform cannot raise or place windows; the desktop can"},
    {"^PulseAudioService: pa_context_connect\\(\\) failed", "test machines run no sound server; the player plays silently"},
    {"^Warning: \"Failed to connect: Connection refused\"", "the sound server's socket is absent on test machines (the player's audio output)"},
};

// Faults the sweep finds that are still there, each with who mends it. A failure matches an
// entry when its check, the screen and the entry's pattern agree; remove an entry once mended.
// "crash" entries skip their rows: a crash ends the whole program, and every row after it.
struct Expected {
    const char *check;   // "console", "contrast", "cut", "focus", "tab", "press", "back", "open", "crash"
    const char *screen;  // a regular expression over the screen's name (its path or dialog)
    const char *pattern; // a regular expression over the failure's line
    const char *why;
};
const Expected kExpectedFailures[] = {
    // Keyboard and desktop.
    {"tab", "^lesson dialog$", "^Tab goes against reading order from QWidget to IconButton(#deleteLesson)?$",
     "keyboard: a future lesson's edit dialog: its pickers take Tab once their data is in and keep their earlier place, "
     "before the title's bin (the sweep meets this dialog only at some hours of the day)"},
    // Found by the sweep, not yet taken up by anyone.
    {"cut", "^/library/signs-and-marks/signs/", "^HtmlContent lies partly outside SignEntryRow",
     "none: now and then a sign's text stands over its row's edge while the chapter lays out (seen once in ten runs)"},
    {"cut", ".", "^TextLabel «Загрузка»: text cut", "none: the loading caption is a few pixels taller than its place for a moment"},
};


// Waits up to `ms` for `done`. The timer source moves on between short waits: a call may be held
// by one of its timers (a blocked learner's redirect waits half a second before it ends).
bool waitWithTimers(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QTest::qWaitFor(done, 200)) {
        if (deadline.hasExpired())
            return false;
        TimerSource::advance(100);
    }
    return true;
}

bool callsSettle(int ms)
{
    return waitWithTimers([] { return FakeService::waitForClientsToSettle(0); }, ms);
}

// Whether `window` still shows a load: a request in flight, a spinner or a shimmer.
bool isLoading(const QWidget *window)
{
    if (!FakeService::waitForClientsToSettle(0))
        return true;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if ((qobject_cast<const LoadingIndicator *>(w) || qobject_cast<const TextShimmerPlaceholder *>(w) ||
             qobject_cast<const MessageShimmerPlaceholder *>(w)) &&
            w->isVisible())
            return true;
    return false;
}

// What a person does to open a dialog: real clicks and keys on the window.
class Steps
{
public:
    Steps(QWidget *window, std::function<void()> settle) : m_window(window), m_settle(std::move(settle)) {}

    // The top dialog or sheet, else the page.
    QWidget *scope() const
    {
        if (OverlayRoute *route = Overlay::of(m_window)->topRoute(); route && !route->isClosing())
            return route;
        return Router::of(m_window)->currentPage();
    }

    void click(QWidget *widget, std::optional<QPoint> at = std::nullopt)
    {
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(m_window, at.value_or(widget->rect().center())));
        m_settle();
    }

    // Clicks the control whose text, caption or object name ("#name") is `what`, scrolled into
    // view first; only where a press there reaches it.
    bool tap(const QString &what)
    {
        if (tapOnce(what))
            return true;
        // Under load the screen may still be on its way: wait for its load to end, once.
        if (waitWithTimers([this] { return !isLoading(m_window); }, 10000))
            m_settle();
        if (tapOnce(what))
            return true;
        qInfo().noquote() << "SWEEP no control" << what << "on" << sweep::describe(scope());
        return false;
    }

private:
    bool tapOnce(const QString &what)
    {
        QWidget *root = scope();
        QList<QWidget *> candidates{root};
        candidates += root->findChildren<QWidget *>();
        for (QWidget *w : std::as_const(candidates)) {
            if (!w->isVisible())
                continue;
            const bool byName = what.startsWith(QLatin1Char('#')) && w->objectName() == what.mid(1);
            auto *bar = qobject_cast<CalendarBarButton *>(w);
            const bool byText = !byName && (sweep::shownText(w) == what || (bar && bar->caption() == what));
            if (!byName && !byText)
                continue;
            reveal(w);
            const QPoint spot = w->mapTo(m_window, w->rect().center());
            QWidget *hit = m_window->childAt(spot);
            if (w->visibleRegion().isEmpty() || (hit && hit != w && !w->isAncestorOf(hit) && !hit->isAncestorOf(w)))
                continue;
            click(w);
            return true;
        }
        return false;
    }

public:

    // Scrolls `widget` into view of the nearest scroll area around it (checks may have scrolled).
    void reveal(QWidget *widget)
    {
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                area->ensureWidgetVisible(widget);
                break;
            }
        QCoreApplication::processEvents();
    }

    // Scrolls the spot `at` of `widget` into view of every scroll area around it (a time line's
    // hour may lie past its own area's edge and below the page's fold) and clicks it.
    void clickInView(QWidget *widget, QPoint at)
    {
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget()) {
                const QPoint inContent = widget->mapTo(area->widget(), at);
                area->ensureVisible(inContent.x(), inContent.y(), 20, 40);
                QCoreApplication::processEvents();
            }
        click(widget, at);
    }

    // Whether the scope shows a widget named `what` ("#name"), scrolled into view or not.
    bool has(const QString &what) const
    {
        const QWidget *found = scope()->findChild<QWidget *>(what.mid(1));
        return found && found->isVisible();
    }

    template <typename T>
    T *find(int index = 0) const
    {
        QList<T *> found;
        for (QWidget *w : sweep::visibleWidgets(scope()))
            if (auto *t = qobject_cast<T *>(w))
                found << t;
        return found.value(index < 0 ? found.size() + index : index);
    }

    void key(Qt::Key key)
    {
        QTest::keyClick(m_window->windowHandle(), key);
        m_settle();
    }
    // Types `text` over what the focused field holds.
    void type(const QString &text)
    {
        QWidget *field = QApplication::focusWidget();
        if (!field) {
            qInfo().noquote() << "SWEEP no field has focus to type" << text;
            return;
        }
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        m_settle();
    }
    void back() { key(Qt::Key_Escape); }
    void push(const QString &path)
    {
        Router::of(m_window)->push(path);
        m_settle();
    }

private:
    QWidget *m_window;
    std::function<void()> m_settle;
};

using Opener = std::function<void(Steps &)>;
Opener tap(const char *what)
{
    return [what](Steps &s) { s.tap(QString::fromUtf8(what)); };
}

// An empty hour of the first instructor's time line opens the lesson create dialog: the last
// hour in view that no lesson box covers (a press on a box opens that lesson instead).
void createLesson(Steps &s)
{
    auto *column = s.find<CalendarDriverColumn>();
    if (!column)
        return;
    const QRect shown = column->visibleRegion().boundingRect();
    for (int row = column->sizeHint().height() / 40 - 1; row >= 0; --row) {
        const QRectF hour = column->hourRect(row);
        bool free = shown.contains(hour.center().toPoint());
        for (int i = 0; free && i < column->events().size(); ++i)
            free = !column->boxRect(i).intersects(hour);
        if (free) {
            s.click(column, hour.center().toPoint());
            return;
        }
    }
}

// A lesson box of the time line opens its edit or view dialog: the day's first, or its last
// (a lesson still to come).
void openLesson(Steps &s, bool last = false)
{
    for (int i = 0; auto *column = s.find<CalendarDriverColumn>(i); ++i)
        if (!column->events().isEmpty()) {
            const int box = last ? int(column->events().size()) - 1 : 0;
            s.clickInView(column, column->boxRect(box).center().toPoint());
            return;
        }
}

// The learner's first free lesson opens the sign-up dialog; own lessons open their page instead.
void signUp(Steps &s)
{
    QWidget *page = s.scope();
    for (int i = 0; i < 12; ++i) {
        QList<QWidget *> buttons = page->findChildren<QWidget *>(QStringLiteral("lessonButton"));
        if (i >= buttons.size())
            return;
        if (!buttons.at(i)->isEnabled() || !buttons.at(i)->isVisible())
            continue;
        s.click(buttons.at(i));
        if (s.scope() != page && Overlay::of(page)->topRoute())
            return;
        if (s.scope() != page)
            s.back();
    }
}

// The page of the time line's last lesson of the day.
void openLessonPage(Steps &s)
{
    for (int i = 0; auto *column = s.find<CalendarDriverColumn>(i); ++i)
        if (!column->events().isEmpty()) {
            s.push(QStringLiteral("/schedule/calendar/%1").arg(column->events().constLast().id));
            return;
        }
}

// The limits of fast sign-up show once fast sign-up is on: its switch goes on first, if off.
void fastSignupLimits(Steps &s)
{
    if (!s.has("#configRow_custom_fast_signups_count"))
        s.tap("#calendar_fast_signup");
    s.tap("Настроить лимиты быстрой записи");
}

// The profile's account badges open the linking dialogs: VK ID's first, then Yandex's.
Opener accountBadge(int index)
{
    return [index](Steps &s) {
        if (auto *info = s.find<ProfileInfo>())
            if (QWidget *badge = info->findChildren<ProfileTapRow *>().value(index)) {
                s.reveal(badge);
                s.click(badge);
            }
    };
}

// The dialogs and sheets that screens open from their buttons: a new one is one line here.
// A flow ends on a page, not in a dialog: the checks look at that page, and back leaves it.
enum class Ends { InDialog, OnPage };
struct DialogCase {
    const char *name;
    const char *path;
    int who;
    Opener open;
    Ends ends = Ends::InDialog;
};
const DialogCase kDialogs[] = {
    {"exit confirmation", "/start/1", Everyone, [](Steps &s) { s.back(); }},
    {"question list", "/start/1", Everyone, tap("#examCounter")},
    {"run settings sheet", "/start/1", Everyone, tap("#examSettingsButton")},
    {"comments sheet", "/start/1", Everyone,
     [](Steps &s) {
         s.tap("#examAnswer0");
         s.tap("#examIssueCommentsButton");
     }},
    {"help dialog", "/home", Everyone, tap("#homeHelp")},
    {"sign-in dialog", "/login", Guest,
     [](Steps &s) {
         if (auto *field = s.find<QLineEdit>())
             s.click(field);
         s.type("demo@velora.local");
         s.key(Qt::Key_Return);
     }},
    {"personal data page", "/login", Guest, tap("Обработка персональных данных")},
    {"copy dialog", "/schedule/calendar", Staff,
     [](Steps &s) {
         s.tap("Копировать");
         if (auto *segments = s.find<AppSegmentedControl>())
             s.click(segments, QPoint(segments->width() * 3 / 4, segments->height() / 2));
         for (int step = 0; step < 2; ++step)
             if (auto *destination = s.find<DateChangeControl>(-1))
                 s.click(destination->rightArrow());
     }},
    {"lesson create dialog", "/schedule/calendar", Staff, createLesson},
    {"work day dialog", "/schedule/config", Admins, tap("Настроить график занятий")},
    {"lesson count dialog", "/schedule/config", Admins, tap("Настроить количество занятий")},
    {"lesson dialog", "/schedule/calendar", Staff, [](Steps &s) { openLesson(s); }},
    {"sign-up dialog", "/schedule/calendar", Learner, signUp},
    {"lesson page", "/schedule/calendar", Staff, openLessonPage, Ends::OnPage},
    {"cancel hours dialog", "/schedule/config", Admins, tap("Настроить отмену занятий")},
    {"simultaneous sign-ups dialog", "/schedule/config", Admins, tap("Одновременные заявки")},
    {"password reset dialog", "/login", Guest,
     [](Steps &s) {
         if (auto *field = s.find<QLineEdit>())
             s.click(field);
         s.type("demo@velora.local");
         s.key(Qt::Key_Return);
         s.tap("Забыли пароль?");
     }},
    {"instructor chooser", "/schedule/calendar", Learner, tap("#driverOthers")},
    {"profile questions sheet", "/home/profile", SignedIn, tap("Вопросы")},
    {"profile tests sheet", "/home/profile", SignedIn, tap("Тесты")},
    {"profile comments sheet", "/home/profile", SignedIn, tap("Комментарии")},
    {"profile driving sheet", "/home/profile", Learner, tap("Вождение")},
    {"password dialog", "/home/profile/edit", SignedIn, tap("#keyAction")},
    {"battle leaders help", "/quiz_battle/leaders", Learner, tap("#leadersInfo")},
    // Tomorrow's lesson of a learner (the dev service's lesson 4991), still to be cancelled.
    {"lesson cancel dialog", "/schedule/calendar/4991", Staff, tap("#eventCancelButton")},
    {"fast sign-up limits dialog", "/schedule/config", Administrator, fastSignupLimits},
    {"VK ID account dialog", "/home/profile", SignedIn, accountBadge(0)},
    {"Yandex account dialog", "/home/profile", SignedIn, accountBadge(1)},
    {"users list after a user is saved", "/home/school/users", Admins,
     [](Steps &s) {
         s.tap("#schoolUserRow");
         s.tap("#userEditAction");
         if (auto *field = s.find<QLineEdit>())
             s.click(field);
         s.type("Oleg Blinov-Sidorov"); // the key helpers type ASCII only
         s.tap("#userEditSave");
         s.back();
         s.back();
     },
     Ends::OnPage},
};

QJsonObject profileOf(int userId)
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/users.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue &user : QJsonDocument::fromJson(file.readAll()).object().value("users").toArray()) {
        const QJsonObject profile = user.toObject().value("profile").toObject();
        if (profile.value("id").toInt() == userId)
            return profile;
    }
    return {};
}

} // namespace

class ScreenSweep : public QObject
{
    Q_OBJECT

    DevServiceProcess m_service;
    std::unique_ptr<ManualAnimations> m_animations;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<VeloraApp> m_app;
    QString m_appKey; // session, theme and size the open app was made for
    QStringList m_unexpected;
    int m_failuresSeen = 0;

    // A screen just opened: its load ends (real network, waited for), then it comes to rest.
    void settleLoaded()
    {
        settle();
        if (waitWithTimers([this] { return !isLoading(m_app.get()); }, 10000))
            settle(3);
    }

    // Lets the screen load (real network) and then runs its timers and animations to their end.
    void settle(int rounds = 8)
    {
        for (int i = 0; i < rounds; ++i) {
            callsSettle(15000);
            QCoreApplication::processEvents();
            TimerSource::advance(100);
            m_animations->step(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        callsSettle(15000);
        QCoreApplication::processEvents();
    }

    void openApp(const Session &session, bool dark, const Size &size)
    {
        const QString key = QStringLiteral("%1/%2/%3").arg(session.name).arg(dark).arg(sizeName(size));
        if (m_app && m_appKey == key)
            return;
        m_app.reset();
        settle(2);
        store_fixture::reset();
        if (session.userId) {
            KeyValueStore &store = KeyValueStore::get("default");
            store.write("token", QStringLiteral("dev-token-%1").arg(session.userId));
            store.write("profile", Profile::fromJson(profileOf(session.userId)).toStoredText());
        }
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        m_app = std::make_unique<VeloraApp>(nullptr, QStringLiteral("/"));
        m_app->resize(size.width, size.height);
        m_app->show();
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        m_appKey = key;
        settle();
    }

    Router *router() const { return m_app->router(); }

    // Focus, shortcuts and Tab need the window active; a closed popup may leave it inactive.
    void activate()
    {
        if (QGuiApplication::focusWindow() == m_app->windowHandle())
            return;
        m_app->activateWindow();
        if (!QTest::qWaitForWindowActive(m_app.get(), 2000))
            qInfo().noquote() << "SWEEP the window could not be made active";
    }

    QWidget *topDialog() const
    {
        OverlayRoute *route = Overlay::of(m_app.get())->topRoute();
        return route && !route->isClosing() ? route : nullptr;
    }

    void back()
    {
        activate();
        QTest::keyClick(m_app->windowHandle(), Qt::Key_Escape);
        settle(4);
        // A run asks before it is left: leave it.
        if (QWidget *dialog = topDialog(); dialog && dialog->objectName() == QLatin1String("exitConfirmation")) {
            if (auto *leave = dialog->findChild<PrimaryButton *>("leaveButton")) {
                QTest::mouseClick(m_app->windowHandle(), Qt::LeftButton, {},
                                  leave->mapTo(m_app.get(), leave->rect().center()));
                settle(4);
            }
        }
    }

    void report(QStringList &failures, const QString &check, const QStringList &lines)
    {
        for (const QString &line : lines)
            failures << check + QStringLiteral(": ") + line;
    }

    void consoleLines(QStringList &failures)
    {
        QStringList lines;
        for (const QString &line : m_log->warnings()) {
            bool allowed = false;
            for (const Allowed &a : kAllowedConsole)
                allowed = allowed || QRegularExpression(QString::fromUtf8(a.pattern)).match(line).hasMatch();
            if (!allowed && !lines.contains(line))
                lines << line;
        }
        m_log->clear();
        report(failures, QStringLiteral("console"), lines);
    }

    // Every check on what `scope` shows.
    void checkScreen(QWidget *scope, QStringList &failures)
    {
        consoleLines(failures);
        sweep::pointerLeaves(m_app.get());
        const QImage image = m_app->grab().toImage();
        // SWEEP_SHOTS=<folder> keeps each screen's picture, for a person to look at.
        if (const QString shots = qEnvironmentVariable("SWEEP_SHOTS"); !shots.isEmpty())
            image.save(shots + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_") + ".png");
        report(failures, QStringLiteral("contrast"), sweep::checkContrast(scope, image));
        report(failures, QStringLiteral("cut"), sweep::checkCuts(scope));
        activate();
        report(failures, QStringLiteral("focus"), sweep::checkFocusShows(scope));
        report(failures, QStringLiteral("tab"), sweep::checkTabOrder(scope));
        report(failures, QStringLiteral("press"), sweep::checkPressesOnText(scope));
        settle(2);
        consoleLines(failures);
    }

    // Opens `path` over what is shown and goes back, three times: each back shows the page
    // below again and prints nothing.
    void checkWayBack(const QString &path, QStringList &failures)
    {
        const QString below = router()->currentPath();
        for (int round = 0; round < 3; ++round) {
            if (round > 0) {
                router()->push(path);
                settle();
            }
            const QString opened = router()->currentPath();
            for (int presses = 0; presses < 6 && router()->currentPath() != below; ++presses)
                back();
            if (router()->currentPath() != below) {
                failures << QStringLiteral("back: after leaving %1 the window shows %2, not %3").arg(opened, router()->currentPath(), below);
                m_appKey.clear();
                return;
            }
            QWidget *page = router()->currentPage();
            if (!page || !page->isVisible()) {
                failures << QStringLiteral("back: the page below (%1) is not shown again").arg(below);
                m_appKey.clear();
                return;
            }
            QStringList console;
            consoleLines(console);
            for (const QString &line : std::as_const(console))
                failures << QStringLiteral("back: ") + line;
        }
    }

    // Every session, theme and size of the area SWEEP_PART names (all of them without it).
    static void forEachArea(const std::function<void(int session, bool dark, int size)> &add)
    {
        const QString part = qEnvironmentVariable("SWEEP_PART");
        for (int s = 0; s < int(std::size(kSessions)); ++s)
            for (bool dark : {false, true}) {
                const QString area = QString::fromLatin1(kSessions[s].name) + (dark ? "/dark" : "/light");
                if (!part.isEmpty() && area != part && !area.startsWith(part + QLatin1Char('/')))
                    continue;
                for (int z = 0; z < int(std::size(kSizes)); ++z)
                    add(s, dark, z);
            }
    }

    // A crash still there for this screen: the row is skipped, saying why.
    static const Expected *expectedCrash(const QString &screen)
    {
        for (const Expected &e : kExpectedFailures)
            if (QLatin1String(e.check) == QLatin1String("crash") &&
                QRegularExpression(QString::fromUtf8(e.screen)).match(screen).hasMatch())
                return &e;
        return nullptr;
    }

    // The failures not in the table of expected ones.
    QStringList unexpected(const QString &screen, const QString &where, const QStringList &failures)
    {
        QStringList out;
        for (const QString &failure : failures) {
            bool known = false;
            const QString check = failure.section(QLatin1Char(':'), 0, 0);
            const QString line = failure.section(QStringLiteral(": "), 1);
            for (const Expected &e : kExpectedFailures)
                known = known || (check == QLatin1String(e.check) &&
                                  QRegularExpression(QString::fromUtf8(e.screen)).match(screen).hasMatch() &&
                                  QRegularExpression(QString::fromUtf8(e.pattern)).match(line).hasMatch());
            if (!known)
                out << where + QStringLiteral(": ") + failure;
            else if (qEnvironmentVariableIsSet("SWEEP_ALL")) // every expected failure too
                qInfo().noquote() << "SWEEP expected" << where + QStringLiteral(": ") + failure;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        TimerSource::useManual();
        m_animations = std::make_unique<ManualAnimations>();
        m_log = std::make_unique<LogCapture>();
        Theme::instance()->setAnimated(false);
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_animations.reset();
    }

    void pages_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("path");
        forEachArea([](int s, bool dark, int z) {
            for (const PageCase &page : kPages)
                if (page.who & kSessions[s].who)
                    QTest::addRow("%s %s %s %s", kSessions[s].name, dark ? "dark" : "light", qPrintable(sizeName(kSizes[z])),
                                  page.path)
                        << s << dark << z << QString::fromLatin1(page.path);
        });
    }

    void pages()
    {
        QFETCH(int, session);
        QFETCH(bool, dark);
        QFETCH(int, size);
        QFETCH(QString, path);
        path.replace(QStringLiteral("{service}"), m_service.baseUrl());
        if (const Expected *crash = expectedCrash(path))
            QSKIP(crash->why);
        openApp(kSessions[session], dark, kSizes[size]);
        QStringList failures;
        consoleLines(failures); // what the window printed on its way to the start page
        activate();
        router()->push(path);
        settleLoaded();
        QWidget *scope = topDialog() ? topDialog() : router()->currentPage();
        QVERIFY(scope);
        if (qEnvironmentVariableIsSet("SWEEP_LIST"))
            for (QWidget *w : sweep::visibleWidgets(scope))
                if (sweep::isTappable(w)) {
                    QStringList texts;
                    for (QLabel *l : w->findChildren<QLabel *>())
                        texts << l->text().left(30);
                    qInfo().noquote() << "LIST" << path << sweep::describe(w) << texts.join(" | ");
                }
        checkScreen(scope, failures);
        checkWayBack(path, failures);
        const QStringList left = unexpected(path, QString::fromLatin1(QTest::currentDataTag()), failures);
        for (const QString &line : left)
            qInfo().noquote() << "SWEEP" << line;
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 unexpected failures").arg(left.size())));
    }

    void dialogs_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("dialog");
        forEachArea([](int s, bool dark, int z) {
            for (int d = 0; d < int(std::size(kDialogs)); ++d)
                if (kDialogs[d].who & kSessions[s].who)
                    QTest::addRow("%s %s %s %s", kSessions[s].name, dark ? "dark" : "light", qPrintable(sizeName(kSizes[z])),
                                  kDialogs[d].name)
                        << s << dark << z << d;
        });
    }

    void dialogs()
    {
        if (!QTest::currentDataTag())
            QSKIP("no dialog for this area's sessions");
        QFETCH(int, session);
        QFETCH(bool, dark);
        QFETCH(int, size);
        QFETCH(int, dialog);
        const DialogCase &c = kDialogs[dialog];
        if (const Expected *crash = expectedCrash(QString::fromUtf8(c.name)))
            QSKIP(crash->why);
        openApp(kSessions[session], dark, kSizes[size]);
        QStringList failures;
        consoleLines(failures);
        activate();
        const QString below = router()->currentPath();
        const QString path = QString::fromLatin1(c.path);
        router()->push(path);
        settleLoaded();
        Steps steps(m_app.get(), [this] { settle(3); });
        QStringList ignored;
        consoleLines(ignored); // the page's own lines are its row's
        if (c.ends == Ends::OnPage) {
            activate();
            c.open(steps);
            checkScreen(router()->currentPage(), failures);
        }
        QString under = path; // the page the dialog opens over (a flow may lead to another)
        for (int round = 0; round < 3 && c.ends == Ends::InDialog; ++round) {
            activate();
            c.open(steps);
            QWidget *shown = topDialog();
            if (!shown) {
                failures << QStringLiteral("open: %1 does not open").arg(QString::fromUtf8(c.name));
                break;
            }
            if (round == 0) {
                under = router()->currentPath();
                checkScreen(shown, failures);
            }
            back();
            if (topDialog() == shown) {
                failures << QStringLiteral("back: %1 stays open after back").arg(QString::fromUtf8(c.name));
                break;
            }
            QWidget *page = router()->currentPage();
            if (router()->currentPath() != under || !page || !page->isVisible()) {
                failures << QStringLiteral("back: after %1 the window shows %2, not %3")
                                .arg(QString::fromUtf8(c.name), router()->currentPath(), under);
                break;
            }
            QStringList console;
            consoleLines(console);
            for (const QString &line : std::as_const(console))
                failures << QStringLiteral("back: ") + line;
        }
        while (topDialog())
            back();
        for (int presses = 0; presses < 6 && router()->currentPath() != below; ++presses)
            back();
        if (router()->currentPath() != below)
            m_appKey.clear();
        const QStringList left = unexpected(QString::fromUtf8(c.name), QString::fromLatin1(QTest::currentDataTag()), failures);
        for (const QString &line : left)
            qInfo().noquote() << "SWEEP" << line;
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 unexpected failures").arg(left.size())));
    }
};

VELORA_TEST_MAIN(ScreenSweep)
#include "screen_sweep.moc"
