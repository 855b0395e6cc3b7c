/*
 * Opens the learner's booking calendar in a router against a fake service and follows it through
 * loading days, signing up, withdrawing and choosing an instructor, with a short test of the guest
 * page at the end. The same day list is served again after each action, so a reload is recognised
 * by the number of requests and not by changed lessons. The page is reached through its global key
 * and its state, while dialogs, sheets and snack bars are looked for under the router. The clock
 * stands at 08:00 on Friday 17 May 2024, before the first lesson.
 */
#include "support/test_main.h"

#include "src/schedule/student/calendar_guest_index.h"
#include "src/schedule/student/calendar_private.h"
#include "src/schedule/student/calendar_student_index.h"
#include "src/schedule/student/schedule_student_driver_selector.h"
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
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QJsonDocument>
#include <QLabel>

namespace {

// Used both for the signed-in profile and as the student of some lessons. The two must agree,
// because that is what makes a lesson the learner's own.
constexpr qint64 kMe = 102;
const QString kDays = "/api/mobile/v2/schedule/student";

// Without a student the key is left out altogether, which makes the lesson a free one. The start
// is also sent as the end.
QJsonObject item(int id, const QString &start, std::optional<qint64> student = std::nullopt, bool ownSignup = false,
                 bool late = false)
{
    QJsonObject o{{"id", id}, {"scheduled_start", start}, {"scheduled_end", start}, {"has_own_signup", ownSignup},
                  {"is_late_canceled", late}};
    if (student)
        o.insert("student", QJsonObject{{"id", *student}, {"name", "Ученик"}});
    return o;
}

// Today is Friday 17 May 2024: lessons on Friday and Saturday.
QJsonObject days(QJsonObject extra = {})
{
    // The five lessons cover different cases: 1 is free, 2 is free with the learner's own
    // application, 3 is the learner's, 4 is the learner's but cancelled late, and 5 belongs to
    // somebody else. Dates without lessons are not listed, so the page has to fill in the empty
    // days itself.
    QJsonObject answer{{"status", "success"},
                       {"driver", QJsonObject{{"id", 103}, {"name", "Игорь Петров"}, {"image", ""}}},
                       {"rating", QJsonObject{{"total", 4}, {"median", 4.5}}},
                       {"schedule", QJsonObject{{"2024-05-17", QJsonArray{item(1, "2024-05-17 09:00:00"),
                                                                          item(2, "2024-05-17 10:30:00", std::nullopt, true),
                                                                          item(3, "2024-05-17 12:00:00", kMe)}},
                                                {"2024-05-18", QJsonArray{item(4, "2024-05-18 09:00:00", kMe, false, true),
                                                                          item(5, "2024-05-18 11:00:00", 999)}}}},
                       {"notify", QJsonObject{}}};
    // Keys are replaced at the top level and not merged. A new "rating" therefore has to bring
    // both its total and its median.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// The chooser's answer: one instructor with 3 free lessons, `ratings` ratings and a median of 0.
QJsonObject unratedDriver(int ratings)
{
    // The next free lesson starts at 23:30 on 31 May, so even an hour's shift forward between time
    // zones would show as 1 June in the chooser's text.
    return {{"drivers", QJsonArray{QJsonObject{{"driver", QJsonObject{{"id", 201}, {"name", "Алексей"}}},
                                               {"total_opened", 3},
                                               {"next_track_starts_at", "2024-05-31 23:30:00"},
                                               {"rating", QJsonObject{{"total", ratings}, {"median", 0}}}}}}};
}

} // namespace

class BookingCalendarTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Passed to each page that open() builds. The page may not exist yet right after opening,
    // which is why some tests check view() for null before reading its state.
    GlobalKey<CalendarStudentIndex> m_key{"calendarStudentIndexKey"};
    QStringList m_pushed;

    // The width is a parameter because the chooser's placement is tested in a wider window.
    std::unique_ptr<Router> open(int width = 1000)
    {
        RouteMap map;
        map.add("/schedule/calendar", [this](const RouteData &) {
            return Page::plain("CalendarStudentIndex", [this](QWidget *parent) { return new CalendarStudentIndex(m_key, parent); });
        });
        map.add("/guest", [](const RouteData &) {
            return Page::plain("CalendarGuestIndex", [](QWidget *parent) { return new CalendarGuestIndex(parent); });
        });
        page_router::addStandIn(map, "/", "root");
        // Visits to a lesson or to the sign-in page are recorded in m_pushed. The root page above
        // is not recorded, so leaving for it adds nothing to the list.
        for (const QString path : {"/schedule/calendar/:id", "/login"})
            page_router::addStandIn(map, path, "other", &m_pushed);
        return page_router::show(map, "/schedule/calendar", QSize(width, 800));
    }
    CalendarStudentIndex *view() { return m_key.currentState(); }
    // The pairs have a fixed order: date, instructor, number of days. Callers pick them with at(1)
    // and at(2), which must not be used on the empty list returned before the first request, so
    // they wait for a load first.
    QList<QPair<QString, QString>> lastDaysQuery()
    {
        const auto requests = m_service.requestsTo(kDays);
        if (requests.isEmpty())
            return {};
        const FakeRequest &r = requests.last();
        return {{"date", r.queryValue("date")}, {"driver_id", r.queryValue("driver_id")}, {"days", r.queryValue("days")}};
    }
    // Keeps just the widgets that are not hidden within the page. Those scrolled out of view still
    // count. A null name, the default, matches any object name.
    template <typename T>
    QList<T *> shown(const QString &name = QString())
    {
        QList<T *> out;
        for (T *w : view()->findChildren<T *>(name))
            if (w->isVisibleTo(view()))
                out << w;
        return out;
    }
    // Finds a lesson by its time alone and returns the first match. Both days have a lesson at
    // 09:00, and the tests rely on getting Friday's, lesson 1. It is null while no such button is
    // shown, so tests poll it.
    TapArea *button(const QString &label)
    {
        for (TapArea *b : shown<TapArea>("lessonButton"))
            if (b->accessibleName() == label)
                return b;
        return nullptr;
    }
    QString snackText(Router *router)
    {
        const auto labels = router->findChildren<QLabel *>("snackText");
        return labels.isEmpty() ? QString() : labels.last()->text();
    }
    // Searched under the router because the dialog is not part of the page. Null once it has
    // closed, which is how the tests see it go.
    QWidget *dialog(Router *router) { return router->findChild<QWidget *>("signupDialog"); }

private slots:
    void initTestCase() { useMoscow(); }
    // The sign-in is written after the store is reset, so the reset cannot remove it. Every test
    // in this class starts as the same learner with permission level 0.
    void init()
    {
        m_service.clear();
        m_pushed.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
        // At 08:00 the lessons of that Friday, from 09:00 on, are still ahead.
        Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(8, 0)));
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("secret"));
        store.write("profile", QString::fromUtf8(QJsonDocument(QJsonObject{{"id", kMe}, {"name", "Анна"}, {"image", ""}, {"permission_level", 0}})
                                                     .toJson(QJsonDocument::Compact)));
    }
    // Restores the shared clock and theme, also when a test has failed halfway.
    void cleanup()
    {
        Clock::reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void theFirstShowLoadsFiveDaysOfTheFirstInstructor()
    {
        m_service.onJson("GET", kDays, days());
        auto router = open();
        QTRY_VERIFY(view() && view()->state().isLoaded);
        // With no instructor chosen the page sends driver_id 0 and takes the instructor named in
        // the answer.
        QCOMPARE(lastDaysQuery(), (QList<QPair<QString, QString>>{{"date", "2024-05-17"}, {"driver_id", "0"}, {"days", "5"}}));
        QCOMPARE(m_service.requestsTo(kDays).size(), 1);
        // Five days are headed although the answer lists two. The other three, 19 to 21 May, get
        // the empty text counted below.
        QTRY_COMPARE(shown<QWidget>("dayHeading").size(), 5);
        const auto headings = shown<TextLabel>("dayHeading");
        QCOMPARE(headings[0]->fullText(), QStringLiteral("17 мая, пятница"));
        // Saturday in the weekend's red (deepened where the page needs it to read).
        QVERIFY(qAbs(headings[1]->palette().color(QPalette::WindowText).hslHue() - QColor::fromRgba(0xFFFF5252).hslHue()) <= 2);
        // Friday is an ordinary day and keeps the plain text colour, in contrast to the Saturday
        // above.
        QCOMPARE(headings[0]->palette().color(QPalette::WindowText), Theme::instance()->colors().text);
        QCOMPARE(shown<QWidget>("dayEmpty").size(), 3);
        QVERIFY(button("09:00") && button("09:00")->isTapEnabled());
        QVERIFY(button("11:00") && !button("11:00")->isTapEnabled()); // another learner's lesson
    }

    void ownLessonsOpenTheLessonPage()
    {
        m_service.onJson("GET", kDays, days());
        auto router = open();
        QTRY_VERIFY(button("12:00"));
        // Lesson 3 is the learner's own, so the tap leads to its page and not to the sign-up
        // dialog.
        button("12:00")->tap();
        QTRY_COMPARE(m_pushed, QStringList{"/schedule/calendar/3"});
    }

    void applyingAndWithdrawing()
    {
        m_service.onJson("GET", kDays, days());
        // Applying and withdrawing go to different addresses, and each is registered for one
        // lesson: 1 to apply, 2 to withdraw.
        m_service.onJson("POST", "/api/mobile/v2/schedule/1/signups", {{"status", "success"}});
        m_service.onJson("POST", "/api/mobile/v2/schedule/2/signups/cancel", {{"status", "success"}});
        auto router = open();
        QTRY_VERIFY(button("09:00"));
        button("09:00")->tap();
        QTRY_VERIFY(dialog(router.get()));
        auto *action = dialog(router.get())->findChild<PrimaryButton *>("signupAction");
        QCOMPARE(action->options().title, QStringLiteral("Отправить заявку"));
        action->press();
        action->press(); // a second press while the first runs posts nothing
        QTRY_COMPARE(snackText(router.get()), QStringLiteral("Заявка оставлена!"));
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/schedule/1/signups").size(), 1);
        // The second request for the days is the reload after a successful application. The first
        // was made on opening.
        QTRY_COMPARE(m_service.requestsTo(kDays).size(), 2);
        QTRY_VERIFY(!dialog(router.get()));

        // The days are answered as before, so lesson 2 still carries the learner's application and
        // offers the withdrawal.
        QTRY_VERIFY(button("10:30"));
        button("10:30")->tap();
        QTRY_VERIFY(dialog(router.get()));
        // Looked up again, because the button found earlier belonged to the first dialog, which
        // has closed.
        action = dialog(router.get())->findChild<PrimaryButton *>("signupAction");
        QCOMPARE(action->options().title, QStringLiteral("Отменить запись"));
        action->press();
        QTRY_COMPARE(snackText(router.get()), QStringLiteral("Заявка отменена!"));
        QTRY_COMPARE(m_service.requestsTo(kDays).size(), 3); // the page loads again
    }

    void aRefusedSignUpStaysInTheDialog_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        // A refusal can come with a success status and "error" in the body, or as an error status.
        // Both carry a message that is shown as it is, while an unreadable body gives the general
        // text.
        QTest::newRow("refused") << FakeResponse::json({{"status", "error"}, {"error", "Занятие уже занято"}})
                                 << QStringLiteral("Занятие уже занято");
        QTest::newRow("error status") << FakeResponse::error(422, "Лимит занятий исчерпан") << QStringLiteral("Лимит занятий исчерпан");
        QTest::newRow("not JSON") << FakeResponse::html(200) << QStringLiteral("Неизвестная ошибка");
    }
    void aRefusedSignUpStaysInTheDialog()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        // With calendar_fast_signup set, the same free lesson offers an immediate booking,
        // "Записаться сейчас", in place of an application.
        m_service.onJson("GET", kDays, days({{"calendar_fast_signup", true}}));
        m_service.onResponse("POST", "/api/mobile/v2/schedule/1/signups", response);
        auto router = open();
        QTRY_VERIFY(button("09:00"));
        button("09:00")->tap();
        QTRY_VERIFY(dialog(router.get()));
        auto *action = dialog(router.get())->findChild<PrimaryButton *>("signupAction");
        QCOMPARE(action->options().title, QStringLiteral("Записаться сейчас"));
        action->press();
        QTRY_VERIFY(!view()->state().isSubmitting);
        QCOMPARE(view()->state().error.value_or(QString()), text);
        // The dialog stays open and the days are not loaded again, since nothing has changed on
        // the service.
        QVERIFY(dialog(router.get()));
        QCOMPARE(m_service.requestsTo(kDays).size(), 1);
    }

    void moreDaysThenAPullBackToFive()
    {
        m_service.onJson("GET", kDays, days());
        auto router = open();
        QTRY_VERIFY(view() && view()->state().isLoaded);
        // Starting from 5, each press asks for five days more, up to 30. The answer holds the same
        // two dates every time, so progress is read from the query.
        for (int expected : {10, 15, 20, 25, 30}) {
            // The next press waits for the running load to end, so that each press is tested by
            // itself.
            QTRY_VERIFY(!view()->state().isLoading);
            auto more = shown<PrimaryButton>("loadMore");
            QCOMPARE(more.size(), 1);
            more.first()->press();
            QTRY_COMPARE(lastDaysQuery().at(2).second, QString::number(expected));
        }
        QTRY_VERIFY(!view()->state().isLoading);
        // At 30 days the limit is reached and the button is no longer shown.
        QTRY_VERIFY(shown<PrimaryButton>("loadMore").isEmpty());
        view()->chooseDriver(ScheduleUser{201});
        QTRY_COMPARE(lastDaysQuery().at(1).second, QStringLiteral("201"));
        // Refreshing goes back to five days but keeps the chosen instructor, 201.
        view()->refresh();
        QTRY_COMPARE(lastDaysQuery(), (QList<QPair<QString, QString>>{{"date", "2024-05-17"}, {"driver_id", "201"}, {"days", "5"}}));
    }

    void onlyTheLaterOfTwoFetchesIsShown()
    {
        m_service.on("GET", kDays, [](const FakeRequest &r) {
            // The first fetch, with driver_id 0, is held for 300 ms, while the one for the chosen
            // instructor returns at once. The older answer therefore arrives last.
            if (r.queryValue("driver_id") == "0")
                return FakeResponse::json(days()).delayed(300);
            QJsonObject other = days();
            other.insert("driver", QJsonObject{{"id", 201}, {"name", "Алексей"}});
            return FakeResponse::json(other);
        });
        auto router = open();
        // The first request has to be out before the choice is made, so that two loads really
        // overlap.
        QTRY_COMPARE(m_service.requestsTo(kDays).size(), 1);
        view()->chooseDriver(ScheduleUser{201});
        QTRY_VERIFY(view()->state().driverSchedule);
        QTest::qWait(400); // the older answer lands and must change nothing
        QCOMPARE(view()->state().driverSchedule->driver.id, 201);
    }

    void failuresAreRedAndA403IsSilent()
    {
        m_service.onResponse("GET", kDays, FakeResponse::error(500, "Сервис недоступен"));
        auto router = open();
        QTRY_COMPARE(snackText(router.get()), QStringLiteral("Сервис недоступен"));
        QTRY_VERIFY(view()->findChild<QWidget *>("studentEmpty"));

        // Destroys the first page before another is opened with the same key.
        router.reset();
        m_service.onResponse("GET", kDays, FakeResponse::error(403, "forbidden"));
        auto second = open();
        // Leaving for the root may destroy the page at any moment. The QPointer then turns null,
        // and the checks below accept either a page that is gone or one that has settled without
        // an error.
        QPointer<CalendarStudentIndex> page = view();
        // The count runs over both openings, as the service is not cleared in between: one request
        // from each page.
        QTRY_COMPARE(m_service.requestsTo(kDays).size(), 2);
        // The client leaves for "/"; the page, where it still lives, shows nothing and stops its indicator.
        QTRY_VERIFY(!page || page->state().isLoaded);
        QVERIFY(!page || !page->state().error);
        QVERIFY(!page || !page->refreshController()->isRefreshing());
        QCOMPARE(snackText(second.get()), QString());
    }

    void aPrivateCalendarShowsOnlyItsPanel()
    {
        // The answer still contains the lessons, so the missing headings show that the flag
        // outweighs them.
        m_service.onJson("GET", kDays, days({{"calendar_private", true}}));
        auto router = open();
        QTRY_COMPARE(shown<CalendarPrivate>().size(), 1);
        QVERIFY(shown<QWidget>("dayHeading").isEmpty());
    }

    void theChooserSendsTheChosenInstructor()
    {
        m_service.onJson("GET", kDays, days());
        m_service.onJson("GET", "/api/mobile/v2/schedule/student/drivers", unratedDriver(0));
        auto router = open();
        QTRY_VERIFY(view()->findChild<TapArea *>("driverCard"));
        view()->findChild<TapArea *>("driverCard")->tap();
        ScheduleStudentDriverSelector *selector = nullptr;
        // The sheet is searched for on each try, and its pointer is used only after it exists and
        // has finished loading.
        QTRY_VERIFY((selector = router->findChild<ScheduleStudentDriverSelector *>()) && !selector->isLoading());
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/schedule/student/drivers").last().queryValue("date"), QStringLiteral("2024-05-17"));
        // Three free lessons take the plural "занятия", and the date is the day of the next free
        // one.
        QCOMPARE(selector->findChild<TextLabel *>("driverFree")->fullText(), QStringLiteral("Свободно 3 занятия с 31 мая"));
        QVERIFY(!selector->findChild<QWidget *>("driverRatingCount")); // no count while nobody rated
        selector->findChild<TapArea *>("driverRow")->tap();
        // The tapped row's instructor has id 201, and that id goes into the next request for the
        // days.
        QTRY_COMPARE(lastDaysQuery().at(1).second, QStringLiteral("201"));
        QTRY_VERIFY(!view()->state().isLoading);
        QTRY_VERIFY(!router->findChild<ScheduleStudentDriverSelector *>());
    }

    // An instructor nobody rated yet: his "0.0" and count read as body text, on the page and in the chooser.
    void anUnratedInstructorReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void anUnratedInstructorReadsInBothThemes()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // No ratings and a median of 0 make the page show the unrated figure, which is the text
        // measured here.
        m_service.onJson("GET", kDays, days({{"rating", QJsonObject{{"total", 0}, {"median", 0}}}}));
        // One rating, not none, because the chooser leaves the count out at 0 and the check below
        // treats a missing label as a failure.
        m_service.onJson("GET", "/api/mobile/v2/schedule/student/drivers", unratedDriver(1));
        auto router = open();
        QTRY_VERIFY(view()->findChild<TapArea *>("driverCard"));
        QTRY_VERIFY(!view()->state().isLoading);
        QStringList failures;
        // Reports a missing label as a failure of its own. The polled check then tries again, and
        // if the label never appears the message names it.
        const auto check = [&](QWidget *scope, const char *name) {
            auto *label = scope->findChild<TextLabel *>(name);
            if (!label) {
                failures << QStringLiteral("no %1").arg(QLatin1String(name));
                return;
            }
            if (const QString failure = contrast::below(label, label->fullText()); !failure.isEmpty())
                failures << QLatin1String(name) + QLatin1Char(' ') + failure;
        };
        // The comma expression runs in full on every try: it clears the old failures, measures
        // again and then yields whether the list is empty.
        QTRY_VERIFY2((failures.clear(), check(view(), "driverMedian"), failures.isEmpty()), qPrintable(failures.join(QStringLiteral("; "))));
        view()->findChild<TapArea *>("driverCard")->tap();
        ScheduleStudentDriverSelector *selector = nullptr;
        QTRY_VERIFY((selector = router->findChild<ScheduleStudentDriverSelector *>()) && !selector->isLoading());
        QTRY_VERIFY(!Overlay::of(router.get())->topRoute()->isAnimating()); // the sheet in place
        const auto measure = [&] {
            failures.clear();
            for (const char *name : {"driverMedian", "driverRatingCount", "driverFree"})
                check(selector, name);
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Saturday's and Sunday's headings are red and still read as body text.
    void weekendHeadingsReadInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void weekendHeadingsReadInBothThemes()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        m_service.onJson("GET", kDays, days());
        auto router = open();
        QTRY_VERIFY(!view()->state().isLoading);
        QTRY_VERIFY(!shown<TextLabel>("dayHeading").isEmpty());
        // The weekend list is kept outside the lambda so that the failure message can tell a
        // missing heading from an unreadable one.
        QStringList weekend, failures;
        // The headings are found each time: the page may build its days anew meanwhile.
        const auto measure = [&] {
            weekend.clear();
            failures.clear();
            for (TextLabel *heading : shown<TextLabel>("dayHeading")) {
                if (!heading->fullText().contains(QStringLiteral("суббота")) && !heading->fullText().contains(QStringLiteral("воскресенье")))
                    continue;
                weekend << heading->fullText();
                if (const QString failure = contrast::below(heading, heading->fullText()); !failure.isEmpty())
                    failures << failure;
            }
            // At least one weekend heading must be found, or a page without headings would pass.
            // Five days from Friday the 17th include Saturday and Sunday.
            return !weekend.isEmpty() && failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(weekend.isEmpty() ? QStringLiteral("no weekend heading shown") : failures.join(QStringLiteral("; "))));
    }

    // In a wide window the sheet is 900 wide and its 700-wide list stands in its middle.
    void theChooserStandsInTheMiddleOfItsSheet()
    {
        m_service.onJson("GET", kDays, days());
        m_service.onJson("GET", "/api/mobile/v2/schedule/student/drivers", {{"drivers", QJsonArray()}});
        auto router = open(1200);
        QTRY_VERIFY(view()->findChild<TapArea *>("driverCard"));
        view()->findChild<TapArea *>("driverCard")->tap();
        QWidget *chooser = nullptr;
        QTRY_VERIFY((chooser = router->findChild<QWidget *>("driverChooser")) && chooser->isVisible());
        // Polled, because the list gets its final width only when the sheet is laid out. The sheet
        // is measured after that.
        QTRY_COMPARE(chooser->width(), 700);
        const QRect sheet(chooser->parentWidget()->mapTo(router.get(), QPoint()), chooser->parentWidget()->size());
        QCOMPARE(sheet.width(), 900);
        // The list's left edge within the sheet. Centred, it is (900 - 700) / 2 = 100.
        const int left = chooser->mapTo(router.get(), QPoint()).x() - sheet.left();
        QCOMPARE(left, 100);
    }

    void anEmptyChooserSaysSo()
    {
        m_service.onJson("GET", kDays, days());
        // A valid answer without instructors, so the notice stands for an empty list and not for a
        // failed load.
        m_service.onJson("GET", "/api/mobile/v2/schedule/student/drivers", {{"drivers", QJsonArray()}});
        auto router = open();
        QTRY_VERIFY(view()->findChild<TapArea *>("driverCard"));
        view()->findChild<TapArea *>("driverCard")->tap();
        QTRY_VERIFY(router->findChild<QWidget *>("noDrivers"));
    }

    void theGuestPageLeadsToSignIn()
    {
        // Builds its own routes in place of open(), because here the guest page itself stands at
        // the root.
        RouteMap map;
        map.add("/", [](const RouteData &) {
            return Page::plain("CalendarGuestIndex", [](QWidget *parent) { return new CalendarGuestIndex(parent); });
        });
        page_router::addStandIn(map, "/login", "login", &m_pushed);
        auto router = page_router::show(map, "/");
        QTRY_VERIFY(router->findChild<PrimaryButton *>("guestSignIn"));
        QVERIFY(router->findChild<QWidget *>("guestColumn")->width() <= 420);
        // The fragment has two spaces before "у", so the text must be kept as written, without
        // joining them.
        QVERIFY(router->findChild<TextLabel *>("guestText")->fullText().contains("вождению  у"));
        // The press must open exactly one page, the sign-in, as the whole list of recorded paths
        // is compared.
        router->findChild<PrimaryButton *>("guestSignIn")->press();
        QTRY_COMPARE(m_pushed, QStringList{"/login"});
    }
};

VELORA_TEST_MAIN(BookingCalendarTest)
#include "tst_booking_calendar.moc"
