/*
 * Checks how a date moves by small and large steps, how it is written as a caption, and how the
 * arrows of the control bring both together. The step and caption functions are tested alone
 * through data tables, then a shown control is driven with mouse clicks and long presses. The
 * control only reports the date a step leads to; its own date and caption stay put until the
 * holder calls setDate().
 */
#include "support/long_press_hold.h"
#include "support/test_main.h"
#include "src/shared/date_change_control.h"
#include "src/shared/icon_button.h"
#include "toolkit/long_press.h"

namespace {
// Gives local time, at midnight when the hour and minute are left out.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
} // namespace

class DateChangeControlTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all the tests, so the timer source is already manual when the control is
    // built and pressed.
    void initTestCase() { TimerSource::useManual(); }
    void steps_data()
    {
        QTest::addColumn<DateChangeControlType>("type");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QDateTime>("expected");
        using T = DateChangeControlType;
        // A month step lands on the first of the month at midnight. That is why 31 January, 15:30
        // leads to 1 February and never has to fit a day 31 into a shorter month.
        QTest::newRow("month tap from the 31st") << T::month << at(2024, 1, 31, 15, 30) << 1 << false << at(2024, 2, 1);
        // The large step of a month control is a whole year.
        QTest::newRow("month long right") << T::month << at(2024, 3, 1) << 1 << true << at(2025, 3, 1);
        QTest::newRow("month long left") << T::month << at(2024, 3, 1) << -1 << true << at(2023, 3, 1);
        QTest::newRow("month past December") << T::month << at(2024, 12, 1) << 1 << false << at(2025, 1, 1);
        QTest::newRow("month before January") << T::month << at(2024, 1, 1) << -1 << false << at(2023, 12, 1);
        // The large step here is five years, 2024 - 5 = 2019, and the day, month and hour fall
        // back to the start of the year.
        QTest::newRow("year long left") << T::year << at(2024, 7, 14, 10) << -1 << true << at(2019, 1, 1);
        QTest::newRow("year tap right") << T::year << at(2024, 7, 14) << 1 << false << at(2025, 1, 1);
        // Unlike month and year steps, a day step leaves the time of day as it was.
        QTest::newRow("day tap keeps the time") << T::day << at(2024, 3, 5, 9, 15) << 1 << false << at(2024, 3, 6, 9, 15);
        QTest::newRow("day long press is a week") << T::day << at(2024, 3, 5) << 1 << true << at(2024, 3, 12);
        QTest::newRow("day back across a month") << T::day << at(2024, 3, 1) << -1 << false << at(2024, 2, 29);
        QTest::newRow("week tap") << T::week << at(2024, 3, 4) << 1 << false << at(2024, 3, 11);
        // The large step is four weeks: 28 days before 4 March is 5 February, as February 2024 has
        // 29 days.
        QTest::newRow("week long press back") << T::week << at(2024, 3, 4) << -1 << true << at(2024, 2, 5);
    }

    void steps()
    {
        QFETCH(DateChangeControlType, type);
        QFETCH(QDateTime, date);
        QFETCH(int, direction);
        QFETCH(bool, large);
        QTEST(date_change::step(type, date, direction, large), "expected");
    }

    void calendarDaysSurviveADaylightSavingChange()
    {
        // Moscow kept no daylight saving in 2024, Berlin did: step over its change in March.
        const QTimeZone berlin("Europe/Berlin");
        // The zone is named here, so the test does not lean on the zone of the machine it runs on.
        const QDateTime monday(QDate(2024, 3, 25), QTime(0, 0), berlin);
        const QDateTime back = date_change::step(DateChangeControlType::week, monday, -1, false);
        QCOMPARE(back.date(), QDate(2024, 3, 18));
        QCOMPARE(back.time(), QTime(0, 0));
        QCOMPARE(date_change::caption(DateChangeControlType::week, back), QStringLiteral("18 мар. – 24 мар. 2024"));
    }

    void captions_data()
    {
        QTest::addColumn<DateChangeControlType>("type");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("caption");
        using T = DateChangeControlType;
        QTest::newRow("day") << T::day << at(2024, 3, 5) << QStringLiteral("5 марта 2024 г.");
        // The caption ends on the last day of the week, six days after the start: 4 + 6 = 10.
        QTest::newRow("week") << T::week << at(2024, 3, 4) << QStringLiteral("4 мар. – 10 мар. 2024");
        // The year is taken from the first day, so it reads 2024 although 5 January is in 2025.
        QTest::newRow("week into January keeps its year") << T::week << at(2024, 12, 30) << QStringLiteral("30 дек. – 5 янв. 2024");
        QTest::newRow("month") << T::month << at(2024, 3, 1) << QStringLiteral("Март 2024 г.");
        QTest::newRow("year") << T::year << at(2024, 6, 1) << QStringLiteral("2024");
    }

    void captions()
    {
        QFETCH(DateChangeControlType, type);
        QFETCH(QDateTime, date);
        QTEST(date_change::caption(type, date), "caption");
    }

    void arrowsReportStepsAndTheCaptionWaitsForTheHolder()
    {
        QList<QDateTime> reported;
        DateChangeControl control(DateChangeControlType::month, DateChangeControlDarkVariant::dark, at(2024, 3, 1),
                                  [&](const QDateTime &d) { reported.append(d); }, 1);
        control.resize(400, 48);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QTest::mouseClick(control.rightArrow(), Qt::LeftButton);
        QTest::mouseClick(control.leftArrow(), Qt::LeftButton);
        // Both steps count from 1 March, because the first report did not move the control. Had it
        // moved, the left arrow would have led back to March and not to February.
        QCOMPARE(reported, (QList<QDateTime>{at(2024, 4, 1), at(2024, 2, 1)}));
        QCOMPARE(control.captionText(), QStringLiteral("Март 2024 г."));

        // A long press takes the large step, and its release is no extra tap.
        QTest::mousePress(control.rightArrow(), Qt::LeftButton);
        holdForLongPress();
        QTest::mouseRelease(control.rightArrow(), Qt::LeftButton);
        QTest::mousePress(control.leftArrow(), Qt::LeftButton);
        holdForLongPress();
        QTest::mouseRelease(control.leftArrow(), Qt::LeftButton);
        // Two taps and two long presses make four reports; a release that counted as a tap would
        // add more.
        QCOMPARE(reported.size(), 4);
        QCOMPARE(reported[2], at(2025, 3, 1));
        QCOMPARE(reported[3], at(2023, 3, 1));

        // The holder hands the reported date back, and only then does the caption change.
        control.setDate(reported[2]);
        QCOMPARE(control.captionText(), QStringLiteral("Март 2025 г."));
        QCOMPARE(control.leftArrow()->size(), QSize(48, 48));
    }
};

VELORA_TEST_MAIN(DateChangeControlTest)
#include "tst_date_change_control.moc"
