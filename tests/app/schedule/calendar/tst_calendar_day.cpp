// The selected day: the time line's rules, its columns and boxes, the list, and the dialogs they open.
#include "support/test_main.h"
#include "support/contrast.h"

#include "calendar_fixture.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/schedule/calendar/parts/calendar_list.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "src/schedule/calendar/parts/calendar_timeline_rules.h"
#include "src/shared/alert_title.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/theme.h"
#include "support/contrast.h"

#include <QHelpEvent>
#include <QScrollArea>
#include <QToolTip>
#include <QScrollBar>

namespace {
// Checks the selected day of the calendar on three levels: the plain functions that compute hours,
// boxes, widths and colours, the widgets built alone, and the whole page with a served month. The
// computing tests feed lessons in as JSON through the helpers here and compare exact numbers.
// Widget tests grab the painted image and measure contrast or count pixels, so theme and animation
// must be set before the widget is drawn. Page tests sign in, serve the month, open the calendar
// in that order, and then read the columns or tap them to see which dialog opens.
ScheduleItem item(const QJsonObject &o) { return ScheduleItem::fromJson(o); }

// Takes the lesson by value, so the caller's object stays as it was. An existing driver is
// replaced.
QJsonObject withDriver(QJsonObject o, qint64 id, const QString &name)
{
    o.insert("driver", person(id, name));
    return o;
}
} // namespace

// The theme is shared by the whole run, so cleanup sets it back to light even when a failed check
// has left a test before its own last line.
class CalendarDayTest : public CalendarFixture
{
    Q_OBJECT

    QString topDialogTitle()
    {
        OverlayRoute *route = Overlay::of(m_app.get())->topRoute();
        if (!route)
            return QString();
        auto *title = route->findChild<AlertTitle *>();
        return title ? title->title() : QString();
    }
    // Null when the page shows the list instead of the time line.
    CalendarTimeline *timelineOf(CalendarIndexView *view) { return qobject_cast<CalendarTimeline *>(view->dayView()); }

private slots:
    void initTestCase() { useMoscow(); }
    void init() { resetEach(); }
    void cleanup()
    {
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // The window runs from the start of the working day to its end, one row for each hour begun:
    // 08:00 to 20:00 gives rows 08 to 19, which is 12. Lessons can widen it at both ends. The
    // first starts at 07:15 and the last ends at 20:40, so the rows run from 07 to 20, which is
    // 14.
    void hourWindow_data()
    {
        QTest::addColumn<QJsonArray>("lessons");
        QTest::addColumn<QString>("dayEnd");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("rows");
        QTest::newRow("working day only") << QJsonArray{} << "20:00" << "08:00" << "19:00" << 12;
        QTest::newRow("early and late lessons widen it")
            << QJsonArray{lesson(1, "2024-03-05 07:15", 45), lesson(2, "2024-03-05 19:30", 70)} << "20:00" << "07:00"
            << "20:00" << 14;
        QTest::newRow("a last lesson ending at 20:00 adds nothing") << QJsonArray{lesson(1, "2024-03-05 19:00", 60)}
                                                                     << "20:00" << "08:00" << "19:00" << 12;
        // The lesson from 18:00 ends at 21:00, yet the window stays at 12 rows: its end follows
        // the lesson that starts last, which is over at 19:45.
        QTest::newRow("only the last-starting lesson widens")
            << QJsonArray{lesson(1, "2024-03-05 18:00", 180), lesson(2, "2024-03-05 19:00", 45)} << "20:00" << "08:00"
            << "19:00" << 12;
        // 22:30 plus 120 minutes is 00:30, so a row for midnight follows 23:00: 16 rows from 08 to
        // 23 and one more. The cases after it cross the end of a month, a leap day and a new year,
        // where comparing day numbers alone would go wrong.
        QTest::newRow("a lesson past midnight") << QJsonArray{lesson(1, "2024-03-05 22:30", 120)} << "20:00" << "08:00"
                                                << "00:00" << 17;
        QTest::newRow("past midnight into the next month") << QJsonArray{lesson(1, "2024-03-31 23:00", 90)} << "20:00"
                                                           << "08:00" << "00:00" << 17;
        QTest::newRow("past midnight into a 30-day month's end") << QJsonArray{lesson(1, "2024-04-30 23:00", 90)}
                                                                  << "20:00" << "08:00" << "00:00" << 17;
        QTest::newRow("past midnight into the new year") << QJsonArray{lesson(1, "2024-12-31 23:00", 90)} << "20:00"
                                                         << "08:00" << "00:00" << 17;
        QTest::newRow("past midnight after a leap day") << QJsonArray{lesson(1, "2024-02-29 23:00", 90)} << "20:00"
                                                        << "08:00" << "00:00" << 17;
        QTest::newRow("past midnight after February of a common year")
            << QJsonArray{lesson(1, "2023-02-28 23:00", 90)} << "20:00" << "08:00" << "00:00" << 17;
        QTest::newRow("day end equal to its start keeps one row") << QJsonArray{} << "8:00" << "08:00" << "08:00" << 1;
    }
    void hourWindow()
    {
        QFETCH(QJsonArray, lessons);
        QFETCH(QString, dayEnd);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, rows);
        QList<ScheduleItem> events;
        for (const QJsonValue &v : lessons)
            events.append(item(v.toObject()));
        // The start is given as "8:00" with no leading zero, while the labels are expected as
        // "08:00".
        const timeline::HourWindow w = timeline::hourWindow(events, "8:00", dayEnd);
        QCOMPARE(w.rows(), rows);
        QCOMPARE(w.hours.first(), first);
        QCOMPARE(w.hours.last(), last);
        // The number has to agree with the first label, because boxes are placed by counting hours
        // from it.
        QCOMPARE(w.firstHour, first.left(2).toInt());
    }

    // A box starts 42 pixels down, below the heading, plus one row for each full hour since 8 and
    // a share of a row for the minutes. At 10:30 with rows of 44 that is 42 + 88 + 22 = 152, and
    // 90 minutes are 66 high.
    void boxes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::newRow("10:30-12:00 at 44") << "2024-03-05 10:30" << 90 << 44.0 << 42 + 2 * 44 + 22.0 << 66.0;
        // Plain proportion would give 130 / 60 × 42 = 91. The expected height is 90, so a change
        // to a single multiplication would break this case.
        QTest::newRow("130 minutes at 42: 90, not 91") << "2024-03-05 08:00" << 130 << 42.0 << 42.0 << 90.0;
        QTest::newRow("a full-hour start adds nothing") << "2024-03-05 09:00" << 60 << 44.0 << 42 + 44.0 << 44.0;
        QTest::newRow("length 0") << "2024-03-05 09:15" << 0 << 44.0 << 42 + 44 + 11.0 << 0.0;
    }
    void boxes()
    {
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(double, row);
        QFETCH(double, top);
        QFETCH(double, height);
        const timeline::Box b = timeline::boxFor(item(lesson(1, start, minutes)), 8, row);
        QCOMPARE(b.top, top);
        QCOMPARE(b.height, height);
    }

    void aLessonEndingBeforeItsStartHasNoHeight()
    {
        QJsonObject o = lesson(1, "2024-03-05 10:00", 60);
        // Puts the end an hour before the start. The height must stop at 0 and not turn negative.
        o.insert("scheduled_end", "2024-03-05 09:00:00");
        QCOMPARE(timeline::boxFor(item(o), 8, 44).height, 0.0);
    }

    // Rows share what is left of the height after 216 pixels: (720 − 216) / 12 = 42. At 220 only 4
    // pixels remain, so the minimum holds. At a width of 650 the row is 44 and the zoom doesn't
    // change the least column width.
    void geometry()
    {
        QCOMPARE(timeline::rowHeight(650, 720, 12), 44.0);
        QCOMPARE(timeline::rowHeight(1280, 720, 12), 42.0);
        QCOMPARE(timeline::rowHeight(1280, 220, 12), timeline::kMinRowHeight);
        QCOMPARE(timeline::minColumnWidth(650, 0), 94.0);
        QCOMPARE(timeline::minColumnWidth(650, 1), 94.0);
        QCOMPARE(timeline::minColumnWidth(800, 0), 100.0);
        QCOMPARE(timeline::minColumnWidth(800, 1), 160.0);
        // The hour column takes 60 of the 900 pixels, and 840 / 4 is 210. For 121 columns the
        // share would be below 7, so the given minimum of 100 is used.
        QCOMPARE(timeline::columnWidth(900, 4, 100), 210.0);
        QCOMPARE(timeline::columnWidth(900, 121, 100), 100.0);
    }

    // The rows fix which state wins when several hold: a late cancellation over private, a no-show
    // over the learner, private over the learner, and the learner over sign-ups. A free lesson
    // takes its colour from the theme.
    void colours_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("colour");
        const QJsonObject learner{{"id", 7}, {"name", "Анна"}};
        QTest::newRow("late cancel") << QJsonObject{{"is_late_canceled", true}, {"is_private", true}} << false << 0xFFF44336u;
        QTest::newRow("no-show") << QJsonObject{{"is_student_not_come", true}, {"student", learner}} << false << 0xFFF44336u;
        QTest::newRow("private") << QJsonObject{{"is_private", true}, {"student", learner}} << false << 0xFF0098B8u;
        QTest::newRow("learner") << QJsonObject{{"student", learner}, {"signups_count", 2}} << false << 0xFF66BB6Au;
        QTest::newRow("free") << QJsonObject{} << false << 0xFFFFFFFFu;
        QTest::newRow("free, dark") << QJsonObject{} << true << 0xFF2F2C32u;
        QTest::newRow("sign-ups") << QJsonObject{{"signups_count", 1}} << false << 0xFFFFB74Du;
    }
    void colours()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, dark);
        QFETCH(uint, colour);
        QCOMPARE(timeline::lessonColor(item(lesson(1, "2024-03-05 10:00", 60, extra)), dark).rgba(), colour);
    }

    // Every text of a lesson box reads on its colour (4.5:1) in both themes, on the time line and
    // on the list's cards: white stays where it reads, near-black takes its place elsewhere.
    void boxTextsReadOnTheirColours_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("dark");
        const QJsonObject learner{{"id", 7}, {"name", "Анна Соколова"}};
        // Gives ten rows, five states in two themes. The theme is part of each row's name, so a
        // failure tells which one it was in.
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("late cancel, %s", theme) << QJsonObject{{"is_late_canceled", true}, {"title", "Площадка"}} << dark;
            QTest::addRow("private, %s", theme) << QJsonObject{{"is_private", true}, {"title", "Служебное"}} << dark;
            QTest::addRow("learner, %s", theme) << QJsonObject{{"student", learner}, {"title", "Площадка"}} << dark;
            QTest::addRow("free, %s", theme) << QJsonObject{{"title", "Площадка"}} << dark;
            QTest::addRow("sign-ups, %s", theme) << QJsonObject{{"signups_count", 2}, {"title", "Площадка"}} << dark;
        }
    }
    void boxTextsReadOnTheirColours()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // The local variable hides the helper of the same name, also within its own initialiser,
        // so the helper needs its namespace here.
        const ScheduleItem lesson = item(calendar_fixture::lesson(1, "2024-03-05 10:00", 120, extra));
        // Two hours at 44 pixels a row leave 88 pixels of height, room for several lines of text
        // to measure.
        CalendarDriverColumn column(300, 44, {"10:00", "11:00", "12:00"}, QStringLiteral("Игорь П."), false, {lesson}, 10, {});
        column.resize(column.sizeHint());
        const QImage boxImage = column.grab().toImage();
        const qreal dpr = boxImage.devicePixelRatio();
        // Rectangles come in logical pixels, while the grabbed image holds device pixels, so both
        // corners are multiplied by the ratio before they are rounded.
        const auto scaled = [dpr](const QRectF &r) { return QRect(QPointF(r.topLeft() * dpr).toPoint(), QPointF(r.bottomRight() * dpr).toPoint()); };
        // Each text line, without the status mark at the right end of the first.
        for (const CalendarDriverColumn::BoxLine &line : column.boxLines(0)) {
            // Only the left half of the line is measured. The status mark has a colour of its own
            // and would distort the result.
            const QRectF textPart = line.rect.adjusted(0, 0, -line.rect.width() / 2, 0);
            const qreal ratio = contrast::textContrast(boxImage, scaled(textPart));
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("time line «%1»: %2:1").arg(line.text).arg(ratio, 0, 'f', 2)));
        }
        CalendarListCard card(lesson, 240, {});
        card.resize(240, CalendarListCard::kHeight);
        const QImage cardImage = card.grab().toImage();
        // The same idea on the card: an area inset by 8 pixels and 110 wide, which leaves out the
        // right half of the 240.
        const qreal cardRatio = contrast::textContrast(cardImage, scaled(QRectF(8, 8, 110, CalendarListCard::kHeight - 16)));
        QVERIFY2(cardRatio >= 4.5, qPrintable(QStringLiteral("list card: %1:1").arg(cardRatio, 0, 'f', 2)));
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // Both rows share the 504 pixels left of a height of 720. A day ending at 20:00 has 12 rows of
    // 42; one ending at 23:00 has 15 rows of 33.6, where text is more likely to be cut.
    void shortBoxesShowTheLearnerAndCutTheRest_data()
    {
        QTest::addColumn<QString>("dayEnd");
        QTest::addColumn<double>("row");
        QTest::newRow("12 rows of 42") << "20:00" << 42.0;
        QTest::newRow("15 rows of 33.6") << "23:00" << (720 - 216) / 15.0;
    }
    void shortBoxesShowTheLearnerAndCutTheRest()
    {
        QFETCH(QString, dayEnd);
        QFETCH(double, row);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Dark);
        signIn(1);
        const QJsonObject learner{{"id", 7}, {"name", "Анна Соколова"}};
        // Four lessons with a job each: one with a learner and a count, one free for comparison,
        // one long enough for a note, and one too short for more than a line.
        serveMonth({lesson(1, "2024-03-05 10:00", 60, {{"student", learner}, {"finished_order", 14}, {"max_tracks", 20}}),
                    lesson(2, "2024-03-05 12:00", 60),
                    lesson(3, "2024-03-05 14:00", 90, {{"student", learner}, {"title", "Площадка у рынка, въезд со двора"}}),
                    lesson(4, "2024-03-05 16:00", 45, {{"student", learner}, {"title", "Площадка"}})},
                   {{"custom_day_end", dayEnd}});
        CalendarIndexView *view = openCalendar(1280, 720);
        CalendarTimeline *line = timelineOf(view);
        QCOMPARE(line->rowHeight(), row);
        CalendarDriverColumn *column = line->columns().first();
        // Finds a lesson by its id, so the test doesn't depend on the order in which the column
        // keeps its events.
        const auto indexOf = [column](qint64 id) {
            for (int i = 0; i < column->events().size(); ++i)
                if (column->events()[i].id == id)
                    return i;
            return -1;
        };
        const int taken = indexOf(1), free = indexOf(2), noted = indexOf(3), shortest = indexOf(4);

        // Every line lies inside its box; the learner and the count are there.
        QString text;
        for (const CalendarDriverColumn::BoxLine &l : column->boxLines(taken)) {
            QVERIFY(column->boxRect(taken).contains(l.rect));
            // Both ends of a line are collected, since the count may stand at the right while the
            // learner's name is on the left.
            text += l.text + ' ' + l.right + ' ';
        }
        QVERIFY2(text.contains(QStringLiteral("Анна С.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("14/20")), qPrintable(text));
        const QList<CalendarDriverColumn::BoxLine> notedLines = column->boxLines(noted);
        for (const CalendarDriverColumn::BoxLine &l : notedLines)
            QVERIFY(column->boxRect(noted).contains(l.rect));
        // The note comes after everything else and, with 90 minutes of height, is kept whole.
        QCOMPARE(notedLines.last().kind, CalendarDriverColumn::BoxLine::Kind::Note);
        QCOMPARE(notedLines.last().text, QStringLiteral("Площадка у рынка, въезд со двора"));
        // 45 minutes hold one line: it ends in "…", telling that there is more.
        const QList<CalendarDriverColumn::BoxLine> cut = column->boxLines(shortest);
        // The box is 31.5 pixels high with rows of 42 and 25.2 with rows of 33.6, so in both cases
        // one line is all that fits.
        QCOMPARE(cut.size(), 1);
        QVERIFY(column->boxRect(shortest).contains(cut.first().rect));
        QVERIFY2(cut.first().text.endsWith(QChar(0x2026)), qPrintable(cut.first().text));

        // In pixels: the box with a learner carries far more text than the free one (near-black on
        // its green, which white does not read on).
        const QImage image = column->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // Counts the pixels whose contrast with the fill is above 3, whatever their colour, so
        // near-black text counts just as white does. The fill is sampled 4 pixels inside the top
        // left corner, ahead of the text.
        const auto whitePixels = [&](const QRectF &box) {
            int n = 0;
            const QRect r(QPointF(box.topLeft() * dpr).toPoint(), QPointF(box.bottomRight() * dpr).toPoint());
            const QRgb fill = image.pixel(r.left() + 4, r.top() + 4);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += contrast::ratio(image.pixel(x, y), fill) > 3;
            return n;
        };
        // The free box has some text as well, so a count above zero would prove nothing. The one
        // with a learner has to hold more than twice as much.
        QVERIFY(whitePixels(column->boxRect(taken)) > whitePixels(column->boxRect(free)) * 2);

        // Pointing at a box tells its whole text.
        QHelpEvent help(QEvent::ToolTip, column->boxRect(noted).center().toPoint(),
                        column->mapToGlobal(column->boxRect(noted).center().toPoint()));
        QCoreApplication::sendEvent(column, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tip gives what the box shortens: the end at 15:30, which is 90 minutes after 14:00,
        // the full name, and the whole note.
        QCOMPARE(QToolTip::text(), QStringLiteral("14:00 – 15:30\nАнна Соколова\nПлощадка у рынка, въезд со двора"));
        // The tip belongs to the application and not to the column. If it stayed, the check for a
        // visible tip in the next data row could pass on the old one.
        QToolTip::hideText();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void theStatusMarkTellsAnAssignedLearnerFromAnUnassignedOne_data()
    {
        QTest::addColumn<bool>("assigned");
        QTest::newRow("assigned: the person") << true;
        QTest::newRow("a learner not assigned: the outlined flag") << false;
    }
    void theStatusMarkTellsAnAssignedLearnerFromAnUnassignedOne()
    {
        QFETCH(bool, assigned);
        const QJsonObject learner{{"id", 7}, {"name", "Анна Соколова"}};
        const ScheduleItem lesson = item(calendar_fixture::lesson(1, "2024-03-05 10:00", 60,
                                                                  {{"student", learner}, {"is_assigned", assigned}}));
        // The flag is grey; the person is white: count the grey pixels at the end of the first line.
        const auto greyPixels = [](const QImage &image, const QRect &area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c(image.pixel(x, y));
                    n += qAbs(c.red() - 0x9E) < 24 && qAbs(c.green() - 0x9E) < 24 && qAbs(c.blue() - 0x9E) < 24;
                }
            return n;
        };
        CalendarDriverColumn column(300, 44, {"10:00", "11:00"}, QStringLiteral("Игорь П."), false, {lesson}, 10, {});
        column.resize(column.sizeHint());
        const QImage boxImage = column.grab().toImage();
        const qreal dpr = boxImage.devicePixelRatio();
        const QRectF box = column.boxRect(0);
        // The area is 26 by 20 logical pixels, starting 30 from the right edge of the box and 4
        // below its top, where the mark stands.
        const QRect mark(QPointF((box.right() - 30) * dpr, (box.top() + 4) * dpr).toPoint(), QSize(26 * dpr, 20 * dpr));
        // Works in both directions: grey must be there for the unassigned learner and must be
        // absent for the assigned one.
        QCOMPARE(greyPixels(boxImage, mark) > 8, !assigned);

        CalendarListCard card(lesson, 200, {});
        card.resize(200, CalendarListCard::kHeight);
        const QImage cardImage = card.grab().toImage();
        const QRect cardMark(QPointF((200 - 30) * dpr, 4 * dpr).toPoint(), QSize(26 * dpr, 22 * dpr));
        QCOMPARE(greyPixels(cardImage, cardMark) > 8, !assigned);
    }

    // The names are compared by code unit and not by the alphabet: "Ё" is U+0401 and "Б" is
    // U+0411, so "Ёлкин" comes first. The input is out of order both by name and by time to show
    // that both are sorted.
    void groupsFollowTheNamesByCodeUnits()
    {
        const QList<ScheduleItem> events{
            item(withDriver(lesson(1, "2024-03-05 12:00"), 3, "Яков")),
            item(withDriver(lesson(2, "2024-03-05 09:00"), 1, "Борис")),
            item(withDriver(lesson(3, "2024-03-05 08:00"), 3, "Яков")),
            item(withDriver(lesson(4, "2024-03-05 10:00"), 2, "Ёлкин")), // U+0401: before "Б" by code unit
            item(withDriver(lesson(5, "2024-03-05 11:00"), 1, "Борис"))};
        const auto groups = timeline::driverGroups(events);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].first().driver->name, QStringLiteral("Ёлкин"));
        QCOMPARE(groups[1].first().driver->name, QStringLiteral("Борис"));
        QCOMPARE(groups[2].first().driver->name, QStringLiteral("Яков"));
        QCOMPARE(groups[2][0].id, 3); // by start within the group
        QCOMPARE(groups[2][1].id, 1);
        QCOMPARE(toString(CalendarTimelineType::admin), QStringLiteral("CalendarTimelineType.admin"));
    }

    void instructorWithoutLessonsCreatesForHimself()
    {
        signIn(1);
        // No lessons at all: the instructor's own column has to appear all the same, or there
        // would be nowhere to tap to create one.
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        CalendarTimeline *line = timelineOf(view);
        QVERIFY(line);
        QCOMPARE(toString(line->type()), QStringLiteral("CalendarTimelineType.driver"));
        QCOMPARE(line->columns().size(), 1);
        CalendarDriverColumn *own = line->columns().first();
        QCOMPARE(own->name(), QStringLiteral("Игорь Петров"));
        QCOMPARE(line->rowHeight(), 42.0); // 1280 by 720, 12 rows
        // Row 0 is 08:00, so the hour that holds 09:40 is row 1. The driver column and the hour
        // column have to agree on it.
        QCOMPARE(own->highlightedRow(), 1); // 09:00 at 09:40 today
        QCOMPARE(line->hourColumn()->highlightedRow(), 1);
        own->tapAt(own->hourRect(1).center());
        QTRY_COMPARE(topDialogTitle(), QStringLiteral("Создать занятие"));
        // The dialog for a new lesson may be closed by a tap beside it, unlike those opened from
        // an existing lesson, which are checked further down.
        QVERIFY(Overlay::of(m_app.get())->topRoute()->options().barrierDismissible);
    }

    void administratorSeesInstructorsInNameOrderAndTheEmptyColumn()
    {
        signIn(3, 105, "Сергей Волков");
        // Served in an order that differs from both names and times, so the expected order can
        // only come from sorting.
        serveMonth({withDriver(lesson(1, "2024-03-05 10:00"), 2, "Мария Козлова"),
                    withDriver(lesson(2, "2024-03-05 09:00"), 1, "Алексей Смирнов Викторович"),
                    withDriver(lesson(3, "2024-03-05 11:00"), 3, "Юрий Белов")});
        CalendarIndexView *view = openCalendar();
        CalendarTimeline *line = timelineOf(view);
        QCOMPARE(toString(line->type()), QStringLiteral("CalendarTimelineType.admin"));
        QStringList names;
        for (CalendarDriverColumn *c : line->columns())
            names << c->name();
        // The last column has an empty name and belongs to no instructor. It counts in the width
        // as well: 840 pixels shared by 4 and not by 3.
        QCOMPARE(names, (QStringList{"Алексей С. В.", "Мария К.", "Юрий Б.", ""}));
        QCOMPARE(line->columnWidth(), (900 - 60) / 4.0);
        QVERIFY(line->scrollBar()->isVisible());
        QCOMPARE(line->scrollBar()->height(), CalendarTimeline::kScrollBarThickness);
    }

    void aHundredAndTwentyInstructorsGiveNinetyNineColumnsAndTheEmptyOne()
    {
        signIn(3, 105, "Сергей Волков");
        QJsonArray lessons;
        // The numbers are padded to three digits, so sorting by name keeps them in numeric order:
        // "002" before "010".
        for (int i = 0; i < 120; ++i)
            lessons.append(withDriver(lesson(i + 1, "2024-03-05 10:00"), 1000 + i, QStringLiteral("Инструктор %1").arg(i, 3, 10, QChar('0'))));
        serveMonth(lessons);
        CalendarIndexView *view = openCalendar(1280, 720);
        CalendarTimeline *line = timelineOf(view);
        // The values still count all 120 instructors although just 100 columns are built, 99 of
        // them for instructors and one empty.
        QCOMPARE(line->drivingRangeValues().size(), 120);
        QCOMPARE(line->columns().size(), 100);
        QCOMPARE(line->columnWidth(), timeline::columnWidth(900, 121, 100));
        // Moving the time line's own bar has to move the scroll area with it, and the equal values
        // at the end show that the two share one range.
        line->scrollBar()->setValue(line->scrollBar()->maximum());
        QCOMPARE(line->scrollArea()->horizontalScrollBar()->value(), line->scrollBar()->maximum());
    }

    void narrowWindowsKeepRowsAndColumnsWhateverTheZoom()
    {
        signIn(3, 105, "Сергей Волков");
        serveMonth({withDriver(lesson(1, "2024-03-05 10:00"), 2, "Мария Козлова")});
        CalendarIndexView *view = openCalendar(650, 800);
        // Zoom 1 would ask for wider columns in a broad window. At 650 pixels it must change
        // neither the rows nor the columns.
        view->setZoomIndex(1);
        settle();
        CalendarTimeline *line = timelineOf(view);
        QCOMPARE(line->rowHeight(), 44.0);
        QCOMPARE(line->columnWidth(), 295.0); // (650 − 60) / 2 over the minimum of 94
    }

    // The clock stands at 9:40, so 12:00 is ahead and 08:00 is over. Editing is offered only for a
    // lesson that is ahead, has no learner and has no sign-ups; each of the other rows breaks one
    // of these conditions.
    void lessonsOpenTheEditOrTheViewDialog_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("title");
        QTest::newRow("future free") << "2024-03-05 12:00" << QJsonObject{} << "Изменить занятие";
        QTest::newRow("past free") << "2024-03-05 08:00" << QJsonObject{} << "Просмотр занятия";
        QTest::newRow("future with sign-ups") << "2024-03-05 12:00" << QJsonObject{{"signups_count", 1}} << "Просмотр занятия";
        QTest::newRow("future taken") << "2024-03-05 12:00" << QJsonObject{{"student", QJsonObject{{"id", 7}, {"name", "Анна"}}}}
                                      << "Просмотр занятия";
    }
    void lessonsOpenTheEditOrTheViewDialog()
    {
        QFETCH(QString, start);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, title);
        signIn(1);
        serveMonth({lesson(1, start, 60, extra)});
        CalendarIndexView *view = openCalendar();
        CalendarDriverColumn *own = timelineOf(view)->columns().first();
        own->tapAt(own->boxRect(0).center());
        QTRY_COMPARE(topDialogTitle(), title);
        // A tap beside the dialog must not close it, whether it edits or shows the lesson.
        QVERIFY(!Overlay::of(m_app.get())->topRoute()->options().barrierDismissible);
    }

    void anotherDayHighlightsNoRow()
    {
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        // The clock stays on 5 March, so on the 6th no hour is the current one, and −1 stands for
        // no row.
        view->onDateSelected(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
        settle();
        QCOMPARE(timelineOf(view)->columns().first()->highlightedRow(), -1);
        QCOMPARE(timelineOf(view)->hourColumn()->highlightedRow(), -1);
    }

    void listPutsLessonsIntoTheirPartsOfTheDay()
    {
        const QList<ScheduleItem> events{item(lesson(1, "2024-03-05 22:15")), item(lesson(2, "2024-03-05 08:30")),
                                         item(lesson(3, "2024-03-05 09:00"))};
        CalendarList list(false, 600, events, {}, std::nullopt);
        // Parts without lessons are left out, and the rest follow the day even though the evening
        // lesson was given first. 08:30 still belongs to the first part and 09:00 already opens
        // the second.
        QCOMPARE(list.parts(), (QStringList{"Раннее утро", "Утро", "Поздний вечер"}));
        QCOMPARE(list.cards().size(), 3);
        // Three cards fit in 600: 30 pixels go to the sides and 30 to the two gaps, which leaves
        // 540 / 3 = 180.
        QCOMPARE(list.cards().first()->width(), 180);
    }

    // A card's width is what remains after 30 pixels at the sides and 15 between neighbours: at
    // 500 that is 455 / 2 = 227.5. The pair 1000 and 1001 pins the step from four cards to five.
    void listCardsPerRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<double>("card");
        QTest::newRow("500") << 500 << 2 << (500 - 30 - 15) / 2.0;
        QTest::newRow("600") << 600 << 3 << 180.0;
        QTest::newRow("1000") << 1000 << 4 << (1000 - 30 - 45) / 4.0;
        QTest::newRow("1001") << 1001 << 5 << (1001 - 30 - 60) / 5.0;
    }
    void listCardsPerRow()
    {
        QFETCH(int, width);
        QFETCH(int, perRow);
        QFETCH(double, card);
        QCOMPARE(CalendarList::cardsPerRow(width), perRow);
        QCOMPARE(CalendarList::cardWidth(width), card);
    }

    // The hour column's small minutes ("08 30") read as body text in both themes.
    void theHoursMinutesRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theHoursMinutesRead()
    {
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        CalendarHourColumn column(60, {QStringLiteral("08:30")}, false);
        QImage image(column.size(), QImage::Format_ARGB32);
        column.render(&image);
        // Where the minutes stand: after the hours and a 3-pixel gap, the pair centred in the cell.
        const int hw = QFontMetrics(fonts::text(13, 500)).horizontalAdvance(QStringLiteral("08"));
        const int mw = QFontMetrics(fonts::text(10, 600)).horizontalAdvance(QStringLiteral("30"));
        const int left = (timeline::kHourColumnWidth - hw - 3 - mw) / 2 + hw + 3;
        // Starts 2 pixels below the heading and takes 56 of the 60 pixels of the only row, so its
        // edges stay out of the measurement.
        const QRect minutes(left, int(timeline::kHourHeadingHeight) + 2, mw, 56);
        QRgb background = 0;
        const qreal ratio = contrast::textContrast(image, minutes, &background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2).arg(QColor(background).name())));
    }

    // Both lists are empty and differ only in the first argument, the loading flag. While it is
    // set the empty folder must not appear, or it would claim there are no lessons before the
    // answer is in.
    void anEmptyListWaitsThenSaysSo()
    {
        CalendarList loading(true, 600, {}, {}, std::nullopt);
        QVERIFY(loading.findChild<QWidget *>("listLoading"));
        QVERIFY(!loading.findChild<EmptyFolder *>());
        CalendarList loaded(false, 600, {}, {}, std::nullopt);
        QVERIFY(loaded.findChild<EmptyFolder *>());
        QVERIFY(!loaded.findChild<QWidget *>("listLoading"));
    }

    // A finished order of 0 is a real value and has to show as "0/20". Only a lesson without the
    // field gives an empty text, so a test for zero can't stand in for a test for absence.
    void aFirstLessonShowsItsPlaceOnTheCardOnly()
    {
        const ScheduleItem first = item(lesson(1, "2024-03-05 10:00", 60,
                                               {{"student", QJsonObject{{"id", 7}, {"name", "Анна Соколова"}}},
                                                {"finished_order", 0}, {"max_tracks", 20}}));
        CalendarListCard card(first, 180, {});
        QCOMPARE(card.orderText(), QStringLiteral("0/20"));
        const ScheduleItem noOrder = item(lesson(2, "2024-03-05 10:00", 60, {{"student", QJsonObject{{"id", 7}, {"name", "А"}}}}));
        QCOMPARE(CalendarListCard(noOrder, 180, {}).orderText(), QString());
    }

    void theListOpensTheSameDialogs()
    {
        signIn(1);
        serveMonth({lesson(1, "2024-03-05 12:00")});
        CalendarIndexView *view = openCalendar(600, 800);
        // Mode 1 swaps the time line for the list, so dayView() has to be fetched after this call
        // and cast to the list.
        view->setViewMode(1);
        settle();
        auto *list = qobject_cast<CalendarList *>(view->dayView());
        QVERIFY(list);
        list->cards().first()->tap();
        // The same free lesson at 12:00 opens the edit dialog on the time line, so both views have
        // to follow one rule.
        QTRY_COMPARE(topDialogTitle(), QStringLiteral("Изменить занятие"));
    }
};

VELORA_TEST_MAIN(CalendarDayTest)
#include "tst_calendar_day.moc"
