// One lesson: its status and actions by viewer and time, its details block and its page.
#include "support/test_main.h"

#include "../calendar/event/event_fixture.h"
#include "src/schedule/calendar/event/components/event_signups_block.h"
#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_rules.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/shared/avatar.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/timer_source.h"

using event_rules::ActionRow;
// Lets the enum travel in a QVariant, which is how addColumn() and QFETCH pass a table value to a
// test. The macro has to stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(event_rules::ActionRow)

namespace {
// The clock stands at 5 March 2024, 9:40 (Moscow).
ScheduleItem item(const QString &start, int minutes, QJsonObject extra = {})
{
    // Going through the JSON parser, rather than setting fields, lets the tests state flags by
    // their wire keys, such as is_canceled, and covers the parsing of those keys too.
    return ScheduleItem::fromJson(lesson(5001, start, minutes, extra));
}
// The id matters: actionRowFollowsViewerAndTime() passes 102 as the viewer, so a lesson with this
// learner counts as the viewer's own.
const QJsonObject kLearner = person(102, QStringLiteral("Анна Соколова"));

// Finds a label by object name at any depth. A missing label gives a null string, which compares
// equal to an empty one, so an expected "" also holds when the label was never built.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root->findChild<TextLabel *>(name);
    return label ? label->fullText() : QString();
}
} // namespace

// The tests work at three depths: the rules are called directly on parsed items, the display is
// built alone without a server, and the page is opened in the app against the fake service.
// Expected texts depend on the fixed clock, so a changed clock means recalculating the tables.
class ScheduleEventTest : public EventFixture
{
    Q_OBJECT

    const QString kLessonPath = QStringLiteral("/api/mobile/v2/schedule/5001");

    // Builds yesterday's lesson with a course place and a car. Keys in extra are inserted last and
    // replace those of the same name, so a test can override a default as well as add points or
    // notes.
    QJsonObject scoredLesson(QJsonObject extra = {})
    {
        QJsonObject o = lesson(5001, "2024-03-04 10:00", 90,
                               {{"student", kLearner}, {"title", "Площадка"}, {"finished_order", 3}, {"max_tracks", 28},
                                {"car", QJsonObject{{"id", 7}, {"title", "Kia Rio А123ВС"}}}});
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    }
    // The default width of 1000 lies above the 700 at which the cards become rounded, so tests
    // that pass no width see the wide layout.
    ScheduleEventView *openPage(int width = 1000) { return openLessonPage(5001, width); }

private slots:
    // The zone is set before a lesson is parsed, because the start times and the expected texts
    // are both written as Moscow time.
    void initTestCase() { useMoscow(); TimerSource::useManual(); }
    void init()
    {
        resetEach();
        signIn(3, 105, "Сергей Волков");
        serveMonth({}); // the calendar under the page
    }
    // The app goes first, so its widgets are gone before the theme changes under them. The theme
    // is one shared instance: without the reset, a dark row of statusTextsReadInBothThemes() would
    // leave the next test dark.
    void cleanup()
    {
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // The rows run in order of precedence: cancelled, late-cancelled, no-show, then the time. A
    // lesson both cancelled and late-cancelled reads as cancelled here, while historyEventStatus()
    // puts the late cancellation first.
    void statusFollowsTheFirstMatchingState_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("notCounted");
        const QColor red = QColor::fromRgba(0xFFEF5350), green = QColor::fromRgba(0xFF66BB6A),
                     blue = QColor::fromRgba(0xFF42A5F5);
        QTest::newRow("cancelled with a reason") << "2024-03-06 10:00" << 60
                                                 << QJsonObject{{"is_canceled", true}, {"cancel_reason", "Поломка авто"}}
                                                 << "Отменено: Поломка авто" << red << false;
        QTest::newRow("cancelled without a reason")
            << "2024-03-06 10:00" << 60 << QJsonObject{{"is_canceled", true}, {"cancel_reason", QJsonValue()}} << "Отменено"
            << red << false;
        // The note needs three things at once: cancelled, late-cancelled and no is_countable. The
        // next two rows each take one of them away, and the note goes.
        QTest::newRow("cancelled late, not counted")
            << "2024-03-04 10:00" << 60
            << QJsonObject{{"is_canceled", true}, {"is_late_canceled", true}, {"cancel_reason", "Отмена учеником"}}
            << "Отменено: Отмена учеником" << red << true;
        QTest::newRow("cancelled late, counted")
            << "2024-03-04 10:00" << 60
            << QJsonObject{{"is_canceled", true}, {"is_late_canceled", true}, {"is_countable", true}, {"cancel_reason", "Отмена учеником"}}
            << "Отменено: Отмена учеником" << red << false;
        QTest::newRow("late-cancelled only") << "2024-03-04 10:00" << 60 << QJsonObject{{"is_late_canceled", true}}
                                             << "Поздняя отмена учеником" << red << false;
        QTest::newRow("no-show") << "2024-03-05 08:00" << 60 << QJsonObject{{"is_student_not_come", true}}
                                 << "Ученик не пришел" << red << false;
        // The time counts from the end, not the start: 06:40 plus 60 minutes is 07:40, two hours
        // before 9:40.
        QTest::newRow("ended") << "2024-03-05 06:40" << 60 << QJsonObject{} << "Завершено 2 часа назад" << green << false;
        // Exactly three days ahead of the clock, to the minute, so the text must not round down to
        // two.
        QTest::newRow("future") << "2024-03-08 09:40" << 60 << QJsonObject{} << "Запланировано через 3 дня" << blue << false;
        // A running lesson counts from its start: 09:30 is ten minutes ago, and with 70 minutes it
        // lasts until 10:40.
        QTest::newRow("running") << "2024-03-05 09:30" << 70 << QJsonObject{} << "Занятие началось 10 минут назад" << blue
                                 << false;
        // Both boundaries are open. A start equal to the clock is neither future nor begun, and an
        // end equal to it (08:40 plus 60 minutes) is neither running nor ended, so no text is
        // given. The colour in these rows is a filler that the test does not compare.
        QTest::newRow("starting this minute") << "2024-03-05 09:40" << 60 << QJsonObject{} << "" << QColor() << false;
        QTest::newRow("ending this minute") << "2024-03-05 08:40" << 60 << QJsonObject{} << "" << QColor() << false;
    }
    void statusFollowsTheFirstMatchingState()
    {
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(QJsonObject, flags);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, notCounted);
        const event_rules::StatusTexts status = event_rules::statusTexts(item(start, minutes, flags));
        QCOMPARE(status.main, text);
        // Without a text the colour has no meaning, so it is left unchecked.
        if (!text.isEmpty())
            QCOMPARE(status.mainColor, color);
        QCOMPARE(status.notCounted, notCounted);

        // The block shows the same, the note beside the main text.
        ScheduleEventDisplay display(false, item(start, minutes, flags), {}, {}, {});
        QCOMPARE(labelText(&display, "eventStatus"), text);
        // The note's label is not created at all when it does not apply, so the test asks whether
        // it exists instead of reading its text.
        QCOMPARE(display.findChild<TextLabel *>("eventNotCounted") != nullptr, notCounted);
        if (notCounted)
            QCOMPARE(labelText(&display, "eventNotCounted"), QString("Занятие на засчитано"));

        // Wide, the texts keep to one line each, side by side; narrow, they wrap and are never cut.
        if (!text.isEmpty()) {
            display.show();
            for (int width : {640, 150}) {
                display.resize(width, 900);
                // A resize only takes full effect on the children once the pending layout events
                // have run; measured earlier, the labels could still have their old geometry.
                QCoreApplication::processEvents();
                auto *main = display.findChild<TextLabel *>("eventStatus");
                // A label lower than the height its text needs at its present width would cut off
                // lines.
                QVERIFY(main->height() >= main->heightForWidth(main->width()));
                // At an unlimited width nothing wraps, so this height is that of a single line.
                // Equality shows that the text at 640 did not wrap.
                if (width == 640)
                    QCOMPARE(main->height(), main->heightForWidth(QWIDGETSIZE_MAX));
                // Just the row with the uncounted cancellation has a note; in the others the
                // pointer is null and the check is skipped.
                if (auto *note = display.findChild<TextLabel *>("eventNotCounted"); note && width == 640) {
                    QCOMPARE(note->y(), main->y());
                    // QRect::right() is the last column inside the label, so a note starting
                    // beyond it does not overlap the main text.
                    QVERIFY(note->x() > main->geometry().right());
                }
            }
        }
    }

    // The status texts keep their colours' hue but read as body text in both themes.
    void statusTextsReadInBothThemes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<bool>("dark");
        // Each lesson is measured in both themes, and the theme is part of the row's name to keep
        // the names distinct in a report.
        for (bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("cancelled late, not counted, %s", theme)
                << "2024-03-04 10:00" << QJsonObject{{"is_canceled", true}, {"is_late_canceled", true}, {"cancel_reason", "Отмена"}}
                << dark;
            QTest::addRow("ended, %s", theme) << "2024-03-05 06:40" << QJsonObject{} << dark;
            QTest::addRow("future, %s", theme) << "2024-03-08 09:40" << QJsonObject{} << dark;
        }
    }
    void statusTextsReadInBothThemes()
    {
        QFETCH(QString, start);
        QFETCH(QJsonObject, flags);
        QFETCH(bool, dark);
        // Animation is switched off before the mode changes, so the colours are final at once and
        // not caught halfway through a fade.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // On the lesson's card.
        QWidget card;
        card.setAutoFillBackground(true);
        QPalette palette = card.palette();
        // The colour is copied into the palette here, so the mode must already be set; a later
        // change of theme would not reach this card.
        palette.setColor(QPalette::Window, Theme::instance()->colors().surface);
        card.setPalette(palette);
        // The card owns the display, and being a local object it deletes it when the test ends.
        auto *display = new ScheduleEventDisplay(false, item(start, 60, flags), {}, {}, {}, &card);
        display->resize(640, 900);
        card.resize(640, 900);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QStringList failures;
        // Runs again on each retry, so the list is cleared first and a failure reports just the
        // latest attempt. An empty string from contrast::below() means the label passed; a label
        // that was not built is skipped.
        const auto measure = [&] {
            failures.clear();
            for (const char *name : {"eventStatus", "eventNotCounted"})
                if (auto *label = display->findChild<TextLabel *>(name))
                    if (const QString failure = contrast::below(label, label->fullText()); !failure.isEmpty())
                        failures << failure;
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Levels 1 to 3 are staff, 0 is a learner and -1 a guest. Every lesson lasts 60 minutes, and
    // the viewer's id stays 102 throughout, so the level, the start and the flags decide the row.
    void actionRowFollowsViewerAndTime_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<ActionRow>("row");
        const QJsonObject own{{"student", kLearner}};
        // Takes the object by value, so adding a flag for one row leaves the shared base lesson
        // unchanged for the next.
        auto with = [&](QJsonObject o, const char *key, QJsonValue v) { o.insert(key, v); return o; };
        QTest::newRow("staff, future") << 1 << "2024-03-06 10:00" << own << ActionRow::StaffCancel;
        QTest::newRow("staff, started today") << 3 << "2024-03-05 09:00" << own << ActionRow::StudentNotCome;
        // A start equal to the clock already counts as started: staff can no longer cancel, but
        // can mark the learner as absent.
        QTest::newRow("staff, starting now") << 2 << "2024-03-05 09:40" << own << ActionRow::StudentNotCome;
        // This lesson ended at 08:00, before the clock's 9:40. The no-show action stays because
        // the day is the same; the next row, a day earlier, has lost it.
        QTest::newRow("staff, ended today") << 2 << "2024-03-05 07:00" << own << ActionRow::StudentNotCome;
        QTest::newRow("staff, yesterday") << 1 << "2024-03-04 10:00" << own << ActionRow::None;
        // Without a learner there is nobody to cancel for or to mark absent, so even the highest
        // level gets no action.
        QTest::newRow("staff, no learner") << 3 << "2024-03-06 10:00" << QJsonObject{} << ActionRow::None;
        QTest::newRow("staff, cancelled") << 3 << "2024-03-06 10:00" << with(own, "is_canceled", true) << ActionRow::None;
        QTest::newRow("staff, late-cancelled") << 3 << "2024-03-06 10:00" << with(own, "is_late_canceled", true)
                                               << ActionRow::None;
        QTest::newRow("staff, no-show") << 3 << "2024-03-05 09:00" << with(own, "is_student_not_come", true)
                                        << ActionRow::None;
        // Unlike the three flags above, is_archived does not take the action away.
        QTest::newRow("staff, archived stays") << 3 << "2024-03-06 10:00" << with(own, "is_archived", true)
                                               << ActionRow::StaffCancel;
        // A learner gets an action under two conditions: the lesson is their own and has not
        // started. The rows below break one at a time, then add a cancellation.
        QTest::newRow("learner, own future") << 0 << "2024-03-06 10:00" << own << ActionRow::StudentCancel;
        QTest::newRow("learner, own started") << 0 << "2024-03-05 09:30" << own << ActionRow::None;
        QTest::newRow("learner, someone else's") << 0 << "2024-03-06 10:00"
                                                 << QJsonObject{{"student", person(301, "Олег Иванов")}} << ActionRow::None;
        QTest::newRow("learner, own cancelled") << 0 << "2024-03-06 10:00" << with(own, "is_canceled", true)
                                                << ActionRow::None;
        QTest::newRow("guest") << -1 << "2024-03-06 10:00" << own << ActionRow::None;
    }
    void actionRowFollowsViewerAndTime()
    {
        QFETCH(int, level);
        QFETCH(QString, start);
        QFETCH(QJsonObject, extra);
        QFETCH(ActionRow, row);
        QCOMPARE(event_rules::actionRow(item(start, 60, extra), level, qint64(102)), row);
    }

    void switchesOnlyForStaffOnLateCancelledLessons()
    {
        // Two lessons that differ in one flag. The switches need both that flag and a staff level:
        // the late one passes at level 1 and fails at 0, and the open one fails even at 3.
        const ScheduleItem late = item("2024-03-04 10:00", 60, {{"is_late_canceled", true}, {"student", kLearner}});
        const ScheduleItem open = item("2024-03-04 10:00", 60, {{"student", kLearner}});
        QVERIFY(event_rules::showsSwitches(late, 1));
        QVERIFY(!event_rules::showsSwitches(late, 0));
        QVERIFY(!event_rules::showsSwitches(open, 3));
    }

    void timeOrderAndStarsReadAsWritten_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("filled");
        QTest::newRow("course place and three stars")
            << QJsonObject{{"finished_order", 3}, {"max_tracks", 28}, {"student_to_driver_points", 3}} << "3 из 28" << 3;
        // Two cases in one row: a missing course length reads as 0, and 0 points is still a score,
        // drawn as five empty stars.
        QTest::newRow("no course length") << QJsonObject{{"finished_order", 3}, {"student_to_driver_points", 0}} << "3 из 0"
                                          << 0;
        // Order 0 means no place in the course, so the text is empty. Points are clamped to the
        // range 0 to 5: here 7 fills five stars, and in the next row -2 fills none.
        QTest::newRow("order 0 and too many points")
            << QJsonObject{{"finished_order", 0}, {"max_tracks", 28}, {"student_to_driver_points", 7}} << "" << 5;
        QTest::newRow("negative points") << QJsonObject{{"student_to_driver_points", -2}} << "" << 0;
    }
    void timeOrderAndStarsReadAsWritten()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, order);
        QFETCH(int, filled);
        extra.insert("student", kLearner);
        ScheduleEventDisplay display(false, item("2024-03-04 10:00", 90, extra), {}, {}, {});
        // The end is shown without a date, since it falls on the same day: 10:00 plus 90 minutes
        // is 11:30.
        QCOMPARE(labelText(&display, "eventTime"), QString("4 марта 10:00 – 11:30"));
        QCOMPARE(labelText(&display, "eventOrder"), order);
        QCOMPARE(display.findChildren<IconView *>("starFilled").size(), filled);
        // Filled and empty stars must add up to five whatever the points were.
        QCOMPARE(display.findChildren<IconView *>("starEmpty").size(), 5 - filled);
        // A scored lesson never offers scoring again.
        QVERIFY(!display.findChild<PrimaryButton *>("scoreLesson"));
    }

    void scoreButtonOnlyForAnUnscoredScorableLesson()
    {
        // No points are given, since their presence alone, even 0, turns the block into stars and
        // removes the button.
        ScheduleEventDisplay scorable(false, item("2024-03-04 10:00", 90, {{"student", kLearner}, {"can_be_scored", true}}),
                                      {}, {}, {});
        auto *button = scorable.findChild<PrimaryButton *>("scoreLesson");
        QVERIFY(button);
        QCOMPARE(button->options().title, QString("Оценить занятие"));
        QVERIFY(scorable.findChildren<IconView *>("starFilled").isEmpty());
        // The search is recursive, so this shows that the block with the button holds no score
        // notes or other text label.
        QVERIFY(!scorable.findChild<QWidget *>("eventScore")->findChild<TextLabel *>());

        // With neither points nor leave to score, the block is absent altogether, not merely
        // empty.
        ScheduleEventDisplay neither(false, item("2024-03-04 10:00", 90, {{"student", kLearner}}), {}, {}, {});
        QVERIFY(!neither.findChild<QWidget *>("eventScore"));
    }

    void missingValuesReadAsPlaceholders()
    {
        // An empty title is replaced by a dash, whereas notes made of blanks count as no notes and
        // get no label.
        QJsonObject o = lesson(5001, "2024-03-04 10:00", 60, {{"title", ""}, {"student_to_driver_points", 4},
                                                               {"student_to_driver_notes", "   "}});
        // The key is removed, not emptied. The driver's row still appears with a placeholder, but
        // without an avatar and without a tap, as there is no one to open. A missing learner or
        // car drops its row instead.
        o.remove("driver");
        ScheduleEventDisplay display(false, ScheduleItem::fromJson(o), {}, {}, {});
        QCOMPARE(labelText(&display, "eventDriverName"), QString("Нет данных"));
        auto *driverRow = display.findChild<TapArea *>("eventDriver");
        QVERIFY(!driverRow->isTapEnabled());
        QVERIFY(driverRow->findChildren<Avatar *>().isEmpty());
        QCOMPARE(labelText(&display, "eventTitle"), QString("–"));
        QVERIFY(!display.findChild<QWidget *>("eventStudent"));
        QVERIFY(!display.findChild<QWidget *>("eventCarRow"));
        QVERIFY(!display.findChild<TextLabel *>("eventScoreNotes"));
    }

    void pageLoadsTheLessonOnFirstShowAndPullDown()
    {
        // The server wraps the lesson in "event"; the page reads it from there.
        m_service.onJson("GET", kLessonPath, QJsonObject{{"event", scoredLesson({{"student_to_driver_points", 4},
                                                                                 {"student_to_driver_notes", "Всё понятно"}})}});
        ScheduleEventView *view = openPage();
        QVERIFY(view);
        QCOMPARE(view->page()->appBar()->title(), QString("Просмотр занятия"));
        // Showing the page loads the lesson by itself, and exactly once.
        QCOMPARE(m_service.requestsTo(kLessonPath).size(), 1);
        QWidget *display = view->display();
        QVERIFY(display);
        QCOMPARE(labelText(display, "eventTitle"), QString("Площадка"));
        QCOMPARE(labelText(display, "eventCar"), QString("Kia Rio А123ВС"));
        QCOMPARE(labelText(display, "eventOrder"), QString("3 из 28"));
        QCOMPARE(labelText(display, "eventStudentName"), QString("Анна Соколова"));
        QCOMPARE(labelText(display, "eventScoreNotes"), QString("Всё понятно"));
        QCOMPARE(display->findChildren<IconView *>("starFilled").size(), 4);

        view->page()->scrollArea()->triggerRefresh();
        QTRY_COMPARE(m_service.requestsTo(kLessonPath).size(), 2);
        // The refresh indicator has to be released once the second answer is in, or the page would
        // look as if it were still loading.
        QTRY_VERIFY(!view->refreshController()->isRefreshing());
    }

    // A notice shows the server's own text if the refusal carries one, and a general text for the
    // other failures. The last row differs: a well-formed answer without a lesson gives no notice
    // at all.
    void pageReportsLoadFailuresAndKeepsWhatItShowed_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refusal with a text") << FakeResponse::error(422, "Занятие не найдено") << "Занятие не найдено";
        QTest::newRow("refusal without a text") << FakeResponse::json(QJsonObject{{"status", "error"}}, 500)
                                                << "Неизвестная ошибка";
        QTest::newRow("error page") << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("not JSON") << FakeResponse::bytes("<<<", "text/plain") << "Неизвестная ошибка";
        // "event" is present but holds an array, which counts as a failure; leaving the key out,
        // as in the last row, does not.
        QTest::newRow("lesson of the wrong shape") << FakeResponse::json(QJsonObject{{"event", QJsonArray{1}}})
                                                   << "Неизвестная ошибка";
        QTest::newRow("no connection") << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("no lesson in the answer") << FakeResponse::json(QJsonObject{{"status", "success"}}) << "";
    }
    void pageReportsLoadFailuresAndKeepsWhatItShowed()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, notice);
        m_service.onJson("GET", kLessonPath, QJsonObject{{"event", scoredLesson()}});
        ScheduleEventView *view = openPage();
        QVERIFY(view && view->display());
        // Takes the place of the good answer that filled the page, so the second fetch fails while
        // there is already a lesson to keep.
        m_service.onResponse("GET", kLessonPath, response);
        // The spy must exist before fetch() is called, or a signal sent early would be missed.
        QSignalSpy fetched(view, &ScheduleEventView::fetched);
        view->fetch();
        QTRY_COMPARE(fetched.count(), 1);
        // Gives a notice time to appear before it is read; otherwise the row that expects none
        // could pass too soon.
        settle();
        QCOMPARE(snackText(), notice);
        if (!notice.isEmpty()) {
            QWidget *bar = Overlay::of(m_app.get())->currentSnackBar();
            QVERIFY(bar->findChild<IconView *>());
        }
        QVERIFY(view->event());
        // A failed reload must not clear the page: the title from the first answer is still there.
        QCOMPARE(labelText(view->display(), "eventTitle"), QString("Площадка"));
    }

    void pageLoadsItsSignUpsOnceAndKeepsThemThroughReloads()
    {
        const QString signupsPath = kLessonPath + "/signups";
        // The count of 3 matches the three sign-ups served below, which come from a request of
        // their own.
        m_service.onJson("GET", kLessonPath,
                         QJsonObject{{"event", lesson(5001, "2024-03-06 10:00", 60, {{"signups_count", 3}})}});
        QJsonArray three;
        for (int i = 0; i < 3; ++i)
            three.append(QJsonObject{{"id", 70 + i}, {"student", person(200 + i, QStringLiteral("Ученик %1").arg(i))},
                                     {"created_at", "2024-03-04T10:00:00Z"}});
        m_service.onJson("GET", signupsPath, QJsonObject{{"signups", three}});
        ScheduleEventView *view = openPage();
        QVERIFY(view && view->display());
        auto *block = view->findChild<EventSignupsBlock *>();
        QVERIFY(block);
        // The list arrives after the lesson, so its rows are waited for, not read at once.
        QTRY_COMPARE(block->rows().size(), 3);
        QCOMPARE(m_service.requestsTo(signupsPath).size(), 1);

        // A pull-down reloads the lesson; a failing sign-ups answer would now empty a fresh list.
        m_service.onResponse("GET", signupsPath, FakeResponse::error(500, "Сервис недоступен"));
        QSignalSpy fetched(view, &ScheduleEventView::fetched);
        view->fetch();
        QTRY_COMPARE(fetched.count(), 1);
        settle();
        // The reload fetched the lesson again but not the list, so the failing answer was never
        // asked for.
        QCOMPARE(m_service.requestsTo(signupsPath).size(), 1);
        // Looked up again because a reload may rebuild the display, which would leave the earlier
        // pointer dangling.
        block = view->findChild<EventSignupsBlock *>();
        QVERIFY(block);
        QCOMPARE(block->rows().size(), 3);
    }

    void cardsAreRoundedFromTheWideLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths on either side of the limit: 699 is still narrow, 700 already wide.
        QTest::newRow("699") << 699 << false;
        QTest::newRow("700") << 700 << true;
    }
    void cardsAreRoundedFromTheWideLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        m_service.onJson("GET", kLessonPath, QJsonObject{{"event", scoredLesson()}});
        ScheduleEventView *view = openPage(width);
        QVERIFY(view && view->display());
        QWidget *card = view->findChild<QWidget *>("lessonCard");
        QVERIFY(card);
        const int columnWidth = view->findChild<QWidget *>("lessonColumn")->width();
        // The column fills a narrow window and stops growing at its maximum width.
        QCOMPARE(columnWidth, qMin(width, ScaffoldUnifed::kMaxColumnWidth));
        // A rounded card leaves its corner pixel unpainted.
        const QImage image = card->grab().toImage();
        // Half opacity separates the two cases with room for smoothed edges: a square card covers
        // its corner pixel, a rounded one leaves it clear.
        QCOMPARE(qAlpha(image.pixel(0, 0)) < 128, wide);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc file has to be included after it for
// its slots to be found and linked.
VELORA_TEST_MAIN(ScheduleEventTest)
#include "tst_schedule_event.moc"
