/*
 * Checks the calendar settings from the stored option values up to the page and its dialogs, with
 * a fake service answering the requests. Option entries are read into CalendarConfigValues, which
 * give the subtitles and decide which rows a group has. The page reads the entries with GET; a
 * switch writes with POST and then reads again. The dialogs write to the same path and report the
 * new value through a callback, so tests wait for that callback before they look at the request. A
 * changed answer has to be registered before the action that asks for it.
 */
#include "support/app_window.h"
#include "support/tab_walk.h"
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/schedule/config/calendar_config_options.h"
#include "src/schedule/config/calendar_config_view.h"
#include "src/schedule/config/dialogs/option_dialogs.h"
#include "src/schedule/config/dialogs/workday_config.h"
#include "src/shared/alert_title.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "support/contrast.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>

namespace {

QJsonObject entry(const QString &key, const QJsonValue &value) { return QJsonObject{{"option", key}, {"value", value}}; }

// The shape in which the page receives its options: a status beside an array of option and value
// pairs.
QJsonObject answer(const QJsonArray &options) { return QJsonObject{{"status", "success"}, {"options", options}}; }

// Reduces rows to their keys, so that a comparison covers both which rows are there and their
// order.
QStringList keys(const QList<CalendarConfigOption> &rows)
{
    QStringList out;
    for (const CalendarConfigOption &row : rows)
        out << row.key;
    return out;
}

// Joins the texts of all labels in the current snack bar. Without a snack bar the result is empty,
// so a contains() check fails in the ordinary way instead of following a null pointer.
QString snackText(QWidget *window)
{
    QWidget *bar = Overlay::of(window)->currentSnackBar();
    QStringList texts;
    if (bar)
        for (QLabel *label : bar->findChildren<QLabel *>())
            texts << label->text();
    return texts.join(' ');
}

} // namespace

class CalendarConfigTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    AppWindow m_app;

    // Opens the settings page and gives its first read up to five seconds. The result of the wait
    // is dropped, so a page that is still loading is returned too; a current page of another type
    // gives null.
    CalendarConfigView *openPage()
    {
        m_app.open(QStringLiteral("/schedule/config"), {1000, 800});
        auto *view = qobject_cast<CalendarConfigView *>(m_app->router()->currentPage());
        if (view)
            (void)QTest::qWaitFor([view] { return !view->isLoading(); }, 5000);
        return view;
    }

private slots:
    // The theme is one shared instance, so this holds for all tests of the class.
    void initTestCase() { Theme::instance()->setAnimated(false); }
    // Gives each test the same start: no window left from the test before, an empty store and a
    // service without answers or counted requests, on which the exact request counts below rely.
    // The token and the profile are written after the reset, which would otherwise wipe them, and
    // before openPage() makes a window.
    void init()
    {
        m_app.reset();
        store_fixture::reset();
        m_service.clear();
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("t"));
        store.write("profile", QString::fromUtf8(QJsonDocument(QJsonObject{{"id", 1}, {"name", "Админ"}, {"image", ""},
                                                                            {"permission_level", 3}})
                                                     .toJson(QJsonDocument::Compact)));
    }
    void cleanup()
    {
        m_app.reset();
        // The dark rows of numberDialogNotesRead change the shared theme, which would carry over
        // into the next test.
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void subtitles_data()
    {
        QTest::addColumn<QJsonArray>("options");
        QTest::addColumn<QString>("workday");
        QTest::addColumn<QString>("fast");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("signups");
        QTest::newRow("set") << QJsonArray{entry("custom_day_start", "08:00"), entry("custom_day_end", "20:00"),
                                           entry("custom_duration", "90"), entry("custom_fast_signups_count", "2,5"),
                                           entry("custom_cancel_hours", "12"), entry("custom_signups_count", "3")}
                             << "Время занятий: 08:00 - 20:00. Продолжительность: 90 мин."
                             << "Ученики могут записываться на 2 занятия в день и 5 в неделю"
                             << "Ученики могут отменить занятие за 12 часов до начала"
                             << "Ученики могут оставлять до 3 одновременных (текущих и будущих) заявок";
        // A start without an end is not enough for the times, so the whole phrase falls back to
        // the general one. The limits that are missing show their defaults: 2 a day and 5 a week,
        // 36 hours, 5 applications.
        QTest::newRow("unset") << QJsonArray{entry("custom_day_start", "08:00"), entry("custom_duration", "")}
                               << "Установить стандартный рабочий график. Продолжительность: любая"
                               << "Ученики могут записываться на 2 занятия в день и 5 в неделю"
                               << "По умолчанию ученики могут отменить занятие за 36 часов"
                               << "По умолчанию ученики могут оставлять до 5 одновременных (текущих и будущих) заявок";
    }
    void subtitles()
    {
        QFETCH(QJsonArray, options);
        QFETCH(QString, workday);
        QFETCH(QString, fast);
        QFETCH(QString, cancel);
        QFETCH(QString, signups);
        CalendarConfigValues v;
        v.apply(options);
        QCOMPARE(v.workdaySubtitle(), workday);
        QCOMPARE(v.fastLimitsSubtitle(), fast);
        QCOMPARE(v.cancelHoursSubtitle(), cancel);
        QCOMPARE(v.signupsSubtitle(), signups);
    }

    // Calls apply() again and again on the same values, because the rule is about what a later
    // answer may change: a readable value replaces, false clears, and a value in an unexpected
    // form is ignored.
    void readingRules()
    {
        CalendarConfigValues v;
        v.apply(QJsonArray{entry("custom_signups_count", "3"), entry("custom_driving_count", "25"),
                           entry("custom_fast_signups_count", "3,10"), entry("calendar_private", true)});
        QCOMPARE(v.signupsCount, std::optional<int>(3));
        // another form leaves a value as it was
        v.apply(QJsonArray{entry("custom_signups_count", 7), entry("custom_fast_signups_count", "4"),
                           entry("calendar_private", "yes")});
        QCOMPARE(v.signupsCount, std::optional<int>(3));
        QCOMPARE(v.fastLimits, std::optional<QList<int>>(QList<int>{3, 10}));
        QVERIFY(v.calendarPrivate);
        // false clears
        v.apply(QJsonArray{entry("custom_driving_count", false)});
        QVERIFY(!v.drivingCount);
        // no array: nothing changes
        v.apply(QJsonValue("oops"));
        QCOMPARE(v.signupsCount, std::optional<int>(3));
    }

    void groups()
    {
        CalendarConfigValues v;
        QCOMPARE(keys(baseOptions(v)), (QStringList{"working_hours", "custom_driving_count"}));
        QCOMPARE(keys(driversOptions(v)), (QStringList{"calendar_disabled", "calendar_cancel_disabled"}));
        QCOMPARE(keys(learnersOptions(v)),
                 (QStringList{"calendar_private", "calendar_disable_signup", "calendar_show_any_driver",
                              "calendar_fast_signup", "calendar_hide_assigned", "custom_cancel_hours",
                              "custom_signups_count"}));
        // The row for the fast limits exists only while fast sign-up is on.
        v.calendarFastSignup = true;
        QVERIFY(keys(learnersOptions(v)).contains("custom_fast_signups_count"));
        // Private outranks the rest: calendarFastSignup is still true here, yet its limits row
        // goes away together with the others.
        v.calendarPrivate = true;
        QCOMPARE(keys(learnersOptions(v)), QStringList{"calendar_private"});
    }

    void pageShowsTheGroupsAndASwitchWritesThenRereads()
    {
        m_service.onJson("GET", "/api/mobile/school/options", answer({entry("calendar_fast_signup", false)}));
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        CalendarConfigView *view = openPage();
        QVERIFY(view);
        QVERIFY(view->hasRead());
        QVERIFY(!keys(view->options()).contains("custom_fast_signups_count"));
        QTRY_VERIFY(view->findChild<AppSwitch *>("calendar_fast_signup"));
        // Replaced before the toggle, so that the read after the write already finds the new
        // state.
        m_service.onJson("GET", "/api/mobile/school/options", answer({entry("calendar_fast_signup", true)}));
        // Index 3 is calendar_fast_signup in the learners' order checked in groups(): private,
        // disable_signup, show_any_driver, fast_signup.
        view->toggleOption(view->options().at(3), true);
        // Three requests in order: the read on opening at 0, the write at 1 and the read after it
        // at 2.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/school/options").size(), 3);
        const FakeRequest post = m_service.requestsTo("/api/mobile/school/options").at(1);
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.jsonObject(), (QJsonObject{{"option", "calendar_fast_signup"}, {"value", true}}));
        // The third request is counted before its answer has to be applied, so the new row is
        // waited for.
        QTRY_VERIFY(keys(view->options()).contains("custom_fast_signups_count"));
    }

    // Walks by Tab from the first row to the fast sign-up switch, then presses Space three times.
    // Each press must send one write, show the value that was read back and leave the focus on the
    // switch, so that the next press works without the mouse.
    void theKeyboardWalksTheRowsAndSpaceTogglesInStepWithTheWrites()
    {
        m_service.onJson("GET", "/api/mobile/school/options", answer({entry("calendar_fast_signup", false)}));
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        CalendarConfigView *view = openPage();
        QVERIFY(view);
        QTRY_VERIFY(view->findChild<AppSwitch *>("calendar_fast_signup"));
        m_app->activateWindow();
        // Focus and key handling depend on an active window, so the walk must not begin earlier.
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        // Tab reaches every row: each one that takes focus shows a ring in the accent colour.
        QWidget *first = nullptr;
        for (QWidget *w : view->findChildren<QWidget *>())
            if ((w->focusPolicy() & Qt::TabFocus) && (w->objectName().startsWith("configRow_") || qobject_cast<AppSwitch *>(w))) {
                first = w;
                break;
            }
        QVERIFY(first);
        // The Tab reason makes the first row take focus as if it had been reached by keyboard,
        // like the rows after it.
        first->setFocus(Qt::TabFocusReason);
        const QColor accent = Theme::instance()->colors().accent;
        // Draws the widget into an image and looks for the exact accent colour in its top four
        // pixel rows, where the ring's upper edge runs. Looking no deeper keeps an accent further
        // down in the row from passing as a ring.
        const auto ringShown = [&accent](QWidget *w) {
            const QImage image = w->grab().toImage();
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < qMin(image.height(), 4); ++y)
                    if (QColor(image.pixel(x, y)) == accent)
                        return true;
            return false;
        };
        QStringList reached;
        // Twelve steps are a limit, so a walk that never reaches the switch ends and fails at the
        // comparison below the loop instead of running on.
        for (int i = 0; i < 12; ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused && view->isAncestorOf(focused));
            QVERIFY2(ringShown(focused), qPrintable(focused->objectName()));
            reached << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
            if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "calendar_fast_signup")
                break;
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("calendar_fast_signup"));

        // Collects the written values in the order they were sent and leaves out the reads, which
        // go to the same path.
        const auto posts = [this] {
            QList<bool> values;
            for (const FakeRequest &r : m_service.requestsTo("/api/mobile/school/options"))
                if (r.method == "POST")
                    values << r.jsonObject().value("value").toBool();
            return values;
        };
        for (const bool expected : {true, false, true}) {
            // The service does not remember writes, so the answer for the coming read is set by
            // hand to what the press should produce.
            m_service.onJson("GET", "/api/mobile/school/options", answer({entry("calendar_fast_signup", expected)}));
            QWidget *toggle = QApplication::focusWidget();
            QCOMPARE(toggle->objectName(), QStringLiteral("calendar_fast_signup"));
            QTest::keyClick(toggle, Qt::Key_Space);
            QTRY_VERIFY(!view->isLoading());
            QCoreApplication::processEvents();
            // The focus widget is looked up again and not kept from before the press, since the
            // row may have been built anew after the read.
            auto *now = qobject_cast<AppSwitch *>(QApplication::focusWidget());
            QVERIFY2(now, "the switch lost the focus");
            QCOMPARE(now->value(), expected);
            QCOMPARE(posts().last(), expected);
        }
        // The whole list shows that no press was lost and none was written twice.
        QCOMPARE(posts(), (QList<bool>{true, false, true}));
    }

    void enterAppliesTheNumberDialogs()
    {
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        QWidget window;
        window.resize(900, 700);
        window.show();
        int reported = -1;
        auto *dialog = new CustomSignupsCount([&](int v) { reported = v; }, 3);
        showOptionDialog(dialog, &window, "t", 320);
        dialog->field()->setText("4");
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QTRY_COMPARE(reported, 4);

        QList<int> limits;
        auto *fast = new FastSignupsCount([&](QList<int> l) { limits = l; }, QList<int>{3, 10});
        showOptionDialog(fast, &window, "t", 320);
        fast->dayField()->setText("1");
        // Return in the day field moves on without saving, so the count below is still the single
        // request of the first dialog.
        QTest::keyClick(fast->dayField(), Qt::Key_Return); // on to the week's limit
        QCOMPARE(m_service.requestCount(), 1);
        fast->weekField()->setText("7");
        // Key_Enter is the key on the number pad and must save just as Return does.
        QTest::keyClick(fast->weekField(), Qt::Key_Enter);
        QTRY_COMPARE(limits, (QList<int>{1, 7}));
    }

    // The notes under the number dialogs' fields read as body text.
    void numberDialogNotesRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");
        // Four dialogs in two themes make eight rows; addRow formats the theme into the name so
        // that the rows can be told apart.
        for (bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("applications, %s", theme) << 0 << dark;
            QTest::addRow("cancel hours, %s", theme) << 1 << dark;
            QTest::addRow("lessons, %s", theme) << 2 << dark;
            QTest::addRow("fast limits, %s", theme) << 3 << dark;
        }
    }
    void numberDialogNotesRead()
    {
        QFETCH(int, kind);
        QFETCH(bool, dark);
        // Set before the dialog is made, so that it is built in the theme under test.
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The branches give four different types, and the conditional needs one common type, hence
        // the casts to QWidget.
        QWidget *dialog = kind == 0   ? static_cast<QWidget *>(new CustomSignupsCount({}, 3))
                          : kind == 1 ? static_cast<QWidget *>(new CancelHours({}, std::nullopt))
                          : kind == 2 ? static_cast<QWidget *>(new CustomDrivingCount({}, 20))
                                      : static_cast<QWidget *>(new FastSignupsCount({}, QList<int>{3, 10}));
        OverlayRoute *route = showOptionDialog(dialog, &window, "t", kind == 2 ? 420 : 320);
        // Contrast is measured on the dialog at rest, not part of the way through its opening.
        QTRY_VERIFY(!route->isAnimating());
        QList<TextLabel *> notes;
        for (TextLabel *label : dialog->findChildren<TextLabel *>())
            if (label->fullText().startsWith(QStringLiteral("Оставьте")) || label->fullText().startsWith(QStringLiteral("Это общий")))
                notes << label;
        // The lessons dialog has two notes and the others have one. The count also keeps the loop
        // below from passing because no label matched.
        QCOMPARE(notes.size(), kind == 2 ? 2 : 1);
        for (TextLabel *note : notes) {
            QVERIFY(note->isVisible());
            QString failure;
            // An empty text means that the note can be read. The measurement is repeated at each
            // try, and the assignment inside the condition makes the message describe the last
            // one.
            QTRY_VERIFY2((failure = contrast::below(note, note->fullText())).isEmpty(), qPrintable(failure));
        }
    }

    // The lengths stand above the button: Tab reaches them first, also after a length is picked
    // by keys (the lengths are made again), and the pick keeps the keyboard.
    void workdayDialogTabsAsItReads()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *dialog = new WorkdayConfig({}, QString("08:00"), QString("20:00"), 90);
        OverlayRoute *route = showOptionDialog(dialog, &window, "График занятий", 420);
        QCoreApplication::processEvents();
        // Starts from the title's close button, collects one full round of Tab and compares it
        // with the reading order. The lengths control is looked up at each call because picking a
        // length replaces it.
        const auto checkOrder = [&] {
            route->findChild<AlertTitle *>()->closeButton()->setFocus(Qt::TabFocusReason);
            const QList<QWidget *> order = tab_walk::round(&window);
            auto *lengths = dialog->findChild<AppSegmentedControl *>("lengths");
            // Without this check, a control that Tab never reaches would go unnoticed, as only the
            // order of those reached is compared.
            QVERIFY(order.contains(lengths) && order.contains(dialog->applyButton()));
            const QString against = tab_walk::againstReadingOrder(order);
            QVERIFY2(against.isEmpty(), qPrintable(against));
        };
        checkOrder();
        dialog->findChild<AppSegmentedControl *>("lengths")->setFocus(Qt::TabFocusReason);
        // Right moves from 90 to the next length, 120, and Space picks it. The keys go to the
        // window and not to a widget, so they land wherever the focus really is.
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QCOMPARE(dialog->duration(), std::optional<int>(120));
        // Deletes the replaced control now; otherwise findChild could still return it in the next
        // line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the lengths made before
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<AppSegmentedControl *>("lengths"));
        checkOrder();
    }

    void privateCalendarStandsAlone()
    {
        m_service.onJson("GET", "/api/mobile/school/options", answer({entry("calendar_private", true)}));
        CalendarConfigView *view = openPage();
        QCOMPARE(keys(view->options()), QStringList{"calendar_private"});
    }

    void failedReadShowsARedSnackAndKeepsTheRows()
    {
        m_service.onJson("GET", "/api/mobile/school/options", answer({entry("custom_signups_count", "3")}));
        CalendarConfigView *view = openPage();
        // Replaces the good answer after the page has read it, so the second read is the one that
        // fails.
        m_service.onResponse("GET", "/api/mobile/school/options", FakeResponse::error(500, "Сбой"));
        view->fetch();
        QTRY_VERIFY(!view->isLoading());
        QVERIFY(snackText(m_app.get()).contains("Сбой"));
        QCOMPARE(view->values().signupsCount, std::optional<int>(3));
        // Seven is the learners' group without the fast limits row: the failed read has not
        // emptied the page.
        QCOMPARE(view->options().size(), 7);
    }

    // The type of the written value matters as well as its content: applications and cancel hours
    // go out as text, the lessons count as a number. An emptied field writes the default, except
    // for lessons, where false removes the limit.
    void singleDialogs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("written");
        QTest::newRow("applications emptied: 5") << 0 << "" << QJsonValue("5");
        QTest::newRow("applications 3") << 0 << "3" << QJsonValue("3");
        QTest::newRow("cancel emptied: 36") << 1 << "" << QJsonValue("36");
        QTest::newRow("lessons emptied: false") << 2 << "" << QJsonValue(false);
        QTest::newRow("lessons 30") << 2 << "30" << QJsonValue(30);
    }
    void singleDialogs()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QJsonValue, written);
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        QWidget window;
        window.resize(900, 700);
        window.show();
        // Stays invalid until a callback runs, which is how the test knows that the write has
        // finished.
        QVariant reported;
        SingleOptionDialog *dialog = nullptr;
        if (kind == 0)
            dialog = new CustomSignupsCount([&](int v) { reported = v; }, 3);
        else if (kind == 1)
            dialog = new CancelHours([&](int v) { reported = v; }, std::nullopt);
        else
            dialog = new CustomDrivingCount([&](std::optional<int> v) { reported = v ? QVariant(*v) : QVariant("none"); }, 20);
        // The stored value fills the field. CancelHours gets none and shows its default, 36.
        QCOMPARE(dialog->field()->text(), kind == 0 ? QStringLiteral("3") : kind == 1 ? QStringLiteral("36") : QStringLiteral("20"));
        showOptionDialog(dialog, &window, "t", 320);
        dialog->field()->setText(typed);
        dialog->saveOption();
        dialog->saveOption(); // a second press while writing
        QTRY_VERIFY(reported.isValid());
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().jsonObject().value("value"), written);
    }

    // Unlike an emptied field, a text such as "12a" is refused in the dialog itself: an error
    // appears and no request goes out.
    void lessonsCountThatIsNoNumberSendsNothing()
    {
        QWidget window;
        window.show();
        auto *dialog = new CustomDrivingCount({}, std::nullopt);
        showOptionDialog(dialog, &window, "t", 420);
        dialog->field()->setText("12a");
        dialog->saveOption();
        QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("Неизвестная ошибка"));
        // Leaves time for a request to arrive, so that the zero below means more than that none
        // has come yet.
        QTest::qWait(20);
        QCOMPARE(m_service.requestCount(), 0);
    }

    // Both limits travel as one text joined by a comma, the form that apply() reads back. They are
    // written as numbers, so "05" becomes 5, and emptied fields give 2 and 5 and not the 3 and 10
    // the dialog was opened with.
    void fastLimits_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("written");
        QTest::newRow("05 and 10") << "05" << "10" << "5,10";
        QTest::newRow("empty") << "" << "" << "2,5";
    }
    void fastLimits()
    {
        QFETCH(QString, day);
        QFETCH(QString, week);
        QFETCH(QString, written);
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        QWidget window;
        window.show();
        QList<int> reported;
        auto *dialog = new FastSignupsCount([&](QList<int> limits) { reported = limits; }, QList<int>{3, 10});
        QCOMPARE(dialog->dayField()->text(), QStringLiteral("3"));
        showOptionDialog(dialog, &window, "t", 320);
        dialog->dayField()->setText(day);
        dialog->weekField()->setText(week);
        dialog->saveOption();
        QTRY_VERIFY(!reported.isEmpty());
        QCOMPARE(m_service.lastRequest().jsonObject(),
                 (QJsonObject{{"option", "custom_fast_signups_count"}, {"value", written}}));
    }

    // One known code has its own message; another code and a dropped connection share the general
    // one.
    void dialogFailures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid_credentials") << FakeResponse::error(422, "invalid_credentials") << "Неправильный логин или пароль";
        QTest::newRow("other code") << FakeResponse::error(422, "bad") << "Неизвестная ошибка";
        QTest::newRow("no connection") << FakeResponse::drop() << "Неизвестная ошибка";
    }
    void dialogFailures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        m_service.onResponse("POST", "/api/mobile/school/options", response);
        QWidget window;
        window.show();
        auto *dialog = new CustomSignupsCount({}, std::nullopt);
        showOptionDialog(dialog, &window, "t", 320);
        dialog->field()->setText("7");
        dialog->saveOption();
        QTRY_COMPARE(dialog->error().value_or(QString()), text);
        // Saving must end after a failure too, or the dialog could not be used for another try;
        // the typed 7 is kept for it.
        QTRY_VERIFY(!dialog->isSaving());
        QCOMPARE(dialog->field()->text(), QStringLiteral("7"));
    }

    // Steps are in minutes and stay inside one day: 23:30 plus 60 stops at 23:55, and 00:00 less 5
    // stays at 00:00. When start and end are equal, the moved side goes to its edge of the day:
    // the start to 00:00, the end to 23:55.
    void steppers_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("moveStart");
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("after");
        QTest::newRow("equal, start +5") << "10:00" << "10:00" << true << 5 << "00:00";
        QTest::newRow("equal, end -5") << "10:00" << "10:00" << false << -5 << "23:55";
        QTest::newRow("end 23:30 +60") << "08:00" << "23:30" << false << 60 << "23:55";
        QTest::newRow("start 00:00 -5") << "00:00" << "20:00" << true << -5 << "00:00";
        QTest::newRow("start +60") << "08:00" << "20:00" << true << 60 << "09:00";
        QTest::newRow("end -5") << "08:00" << "20:00" << false << -5 << "19:55";
    }
    void steppers()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, moveStart);
        QFETCH(int, by);
        QFETCH(QString, after);
        WorkdayTimes times = WorkdayTimes::from(start, end);
        if (moveStart)
            times.onStartChange(by);
        else
            times.onEndChange(by);
        // The row names the result for the moved side, so the other one is not compared.
        QCOMPARE(WorkdayTimes::text(moveStart ? times.start : times.end), after);
    }

    void workdayDialogOpensAndWrites()
    {
        m_service.onJson("POST", "/api/mobile/school/options", QJsonObject{{"status", "success"}});
        QWidget window;
        window.resize(900, 700);
        window.show();
        // unset, and texts that are not times, open at 08:00 and 20:00
        QCOMPARE(WorkdayTimes::text(WorkdayTimes::from(std::nullopt, std::nullopt).start), QStringLiteral("08:00"));
        // One unreadable text discards both: the end is 20:00 although "21:00" could be read.
        QCOMPARE(WorkdayTimes::text(WorkdayTimes::from(QString("утро"), QString("21:00")).end), QStringLiteral("20:00"));
        // With no stored length the dialog opens on any length, and switching that off picks 90.
        // This dialog and the next are never shown, so the test deletes them itself.
        auto *fixed = new WorkdayConfig({}, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(fixed->anyLength());
        fixed->setAnyLength(false);
        QCOMPARE(fixed->duration(), std::optional<int>(90));
        delete fixed;
        auto *fifty = new WorkdayConfig({}, QString("08:00"), QString("20:00"), 50);
        // A stored length outside the usual list is added at its end, not sorted in, so that it
        // can still be shown as picked.
        QCOMPARE(fifty->lengths(), (QList<int>{45, 60, 90, 120, 180, 240, 50}));
        QCOMPARE(fifty->duration(), std::optional<int>(50));
        delete fifty;

        QString s, e;
        // Starts at -1, which is neither a length from the dialog nor the empty optional that
        // stands for any length.
        std::optional<int> reported = -1;
        auto *dialog = new WorkdayConfig([&](const QString &a, const QString &b, std::optional<int> l) {
            s = a;
            e = b;
            reported = l;
        }, QString("08:00"), QString("20:00"), 90);
        showOptionDialog(dialog, &window, "График занятий", 420);
        // Six steps of 5 minutes take the start from 08:00 to 07:30; the single step of 60 below
        // takes the end from 20:00 to 21:00.
        for (int i = 0; i < 6; ++i)
            dialog->onStartChange(-5);
        dialog->onEndChange(60);
        dialog->saveOption();
        dialog->saveOption(); // two quick presses write once
        // The callback sets all three variables together, so waiting for the first is enough for
        // the checks of e and reported.
        QTRY_COMPARE(s, QStringLiteral("07:30"));
        QCOMPARE(m_service.requestCount(), 1);
        // Times and length go out as one array in a single request, with the length as a number.
        QCOMPARE(m_service.lastRequest().json().toArray(),
                 (QJsonArray{entry("custom_day_start", "07:30"), entry("custom_day_end", "21:00"),
                             entry("custom_duration", 90)}));
        QCOMPARE(e, QStringLiteral("21:00"));
        QCOMPARE(reported, std::optional<int>(90));
        // Puts the reported values into CalendarConfigValues, to show that the dialog gives them
        // in the form the subtitle prints.
        CalendarConfigValues v;
        v.dayStart = s;
        v.dayEnd = e;
        v.duration = reported;
        QCOMPARE(v.workdaySubtitle(), QStringLiteral("Время занятий: 07:30 - 21:00. Продолжительность: 90 мин."));

        auto *any = new WorkdayConfig([&](const QString &, const QString &, std::optional<int> l) { reported = l; },
                                      QString("08:00"), QString("20:00"), 90);
        showOptionDialog(any, &window, "График занятий", 420);
        any->setAnyLength(true);
        any->saveOption();
        // The dialog before left 90 here, so an empty value proves that this callback ran; in the
        // request, any length is written as false.
        QTRY_VERIFY(!reported);
        QCOMPARE(m_service.lastRequest().json().toArray().at(2).toObject().value("value"), QJsonValue(false));
    }
};

VELORA_TEST_MAIN(CalendarConfigTest)
#include "tst_calendar_config.moc"
