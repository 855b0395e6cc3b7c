/*
 * Runs the general text, time, grouping, colour and sorting helpers against fixed inputs and
 * compares the exact results. Most checks are table-driven: a slot ending in _data fills rows, and
 * QtTest then runs the slot of the same name once per row, reading the columns by name through
 * QFETCH. The only state that outlives a row is the fixed clock set by the relative-time test,
 * which the per-row cleanup clears.
 */
#include "support/test_main.h"

#include "src/classes/classes.h"
#include "toolkit/clock.h"

class HelpersTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row, so the time fixed in
    // relativeTimeAheadAndBehind doesn't leak into the next one, even when a comparison fails
    // halfway.
    void cleanup() { Clock::reset(); }

    void pluralFormFollowsRussianRules_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << qint64(1) << "1 день";
        QTest::newRow("2") << qint64(2) << "2 дня";
        QTest::newRow("4") << qint64(4) << "4 дня";
        QTest::newRow("5") << qint64(5) << "5 дней";
        // The last digit alone doesn't choose the form: 11, 14 and 19 take the third form although
        // 1 and 4 do not, and 111 follows 11, while 21 and 22 go back to the forms of 1 and 2.
        QTest::newRow("11") << qint64(11) << "11 дней";
        QTest::newRow("14") << qint64(14) << "14 дней";
        QTest::newRow("19") << qint64(19) << "19 дней";
        QTest::newRow("21") << qint64(21) << "21 день";
        QTest::newRow("22") << qint64(22) << "22 дня";
        QTest::newRow("111") << qint64(111) << "111 дней";
        QTest::newRow("0") << qint64(0) << "0 дней";
        // Negative numbers are shown without their sign and take the third form whatever their
        // digits, so -22 gives "22 дней" where 22 gives "22 дня".
        QTest::newRow("-1 takes many, shows 1") << qint64(-1) << "1 дней";
        QTest::newRow("-22") << qint64(-22) << "22 дней";
    }
    void pluralFormFollowsRussianRules()
    {
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        QCOMPARE(declOfNum(number, {"день", "дня", "дней"}, true), expected);
    }

    void pluralFormWithoutNumberIsTheFormAlone()
    {
        // With the last argument false the number still picks the form but is left out of the
        // text: 3 picks the second form, 25 the third.
        QCOMPARE(declOfNum(3, {"минуту", "минуты", "минут"}, false), QStringLiteral("минуты"));
        QCOMPARE(declOfNum(25, {"минуту", "минуты", "минут"}, false), QStringLiteral("минут"));
    }

    void relativeTimeAheadAndBehind_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QString>("expected");
        // Units are cut down, not rounded: 30 seconds is 0 whole minutes, yet the positive offset
        // still selects the "через" wording.
        QTest::newRow("30 s ahead") << qint64(30) << "через 0 минут";
        QTest::newRow("25 h ago") << qint64(-25 * 3600) << "1 день назад";
        // 2 h 59 min stays at 2 hours; rounding to the nearest hour would give 3.
        QTest::newRow("2 h 59 min ago") << qint64(-(2 * 3600 + 59 * 60)) << "2 часа назад";
        // A zero difference counts as past, so it gets "назад" and not "через".
        QTest::newRow("exactly now") << qint64(0) << "0 минут назад";
        QTest::newRow("1 min ahead") << qint64(61) << "через 1 минуту";
        QTest::newRow("3 days ahead") << qint64(3 * 86400 + 5) << "через 3 дня";
        QTest::newRow("21 h ago") << qint64(-21 * 3600) << "21 час назад";
    }
    void relativeTimeAheadAndBehind()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2024, 3, 5), QTime(12, 0));
        // The expected texts depend on the distance from the current time, so the clock is pinned
        // to the same moment the offset is added to. With a running clock, rows on a boundary such
        // as 0 or 61 seconds could change their text.
        Clock::setFixed(now);
        QCOMPARE(getDateDifference(now.addSecs(offsetSeconds)), expected);
    }

    void shortNameKeepsFamilyNameAndInitials_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << "Иванов Пётр Сергеевич" << "Иванов П. С.";
        QTest::newRow("two words") << "Иванов Пётр" << "Иванов П.";
        QTest::newRow("one word") << "Иванов" << "Иванов";
        // The result fits splitting on single spaces: the empty piece between the two spaces takes
        // the second place and gives no initial, "Пётр" is third, and "Сергеевич" becomes a
        // dropped fourth piece.
        QTest::newRow("double space") << "Иванов  Пётр Сергеевич" << "Иванов П.";
        QTest::newRow("fourth word dropped") << "Иванов Пётр Сергеевич Оглы" << "Иванов П. С.";
        QTest::newRow("empty") << "" << "";
    }
    void shortNameKeepsFamilyNameAndInitials()
    {
        QFETCH(QString, full);
        QFETCH(QString, expected);
        QCOMPARE(getShortName(full), expected);
    }

    void groupByKeepsFirstAppearanceOrder()
    {
        const QList<int> numbers{5, 2, 8, 3, 4, 7};
        const auto groups = groupBy(numbers, [](int n) { return n % 3; });
        // The remainders are 2, 2, 2, 0, 1, 1, so the keys come as 2, 0, 1. A container sorted by
        // key would give 0, 1, 2 and fail here.
        QCOMPARE(groups.keys(), (QList<int>{2, 0, 1}));
        QCOMPARE(groups.value(2), (QList<int>{5, 2, 8}));
        QCOMPARE(groups.value(0), (QList<int>{3}));
        QCOMPARE(groups.value(1), (QList<int>{4, 7}));

        const auto none = groupBy(QList<int>{}, [](int n) { return n; });
        QVERIFY(none.isEmpty());
    }

    void greyscaleGivesLuminanceAndKeepsAlpha_data()
    {
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        // The expected values match luminance weights of about 0.2126, 0.7152 and 0.0722: 255
        // times these is roughly 54, 182 and 18. A plain average would give 85 for all three.
        QTest::newRow("red") << QColor(255, 0, 0) << QColor(54, 54, 54);
        QTest::newRow("green") << QColor(0, 255, 0) << QColor(182, 182, 182);
        QTest::newRow("blue") << QColor(0, 0, 255) << QColor(18, 18, 18);
        QTest::newRow("white half transparent") << QColor(255, 255, 255, 128) << QColor(255, 255, 255, 128);
    }
    void greyscaleGivesLuminanceAndKeepsAlpha()
    {
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        QCOMPARE(greyscale().apply(in), out);

        // The image path must agree with the single-colour path. ARGB32 stores colour apart from
        // alpha, so the half-transparent row can be compared exactly, and the black neighbour
        // shows that one pixel doesn't affect the next.
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, in);
        image.setPixelColor(1, 0, QColor(0, 0, 0));
        const QImage grey = greyscale().apply(image);
        QCOMPARE(grey.pixelColor(0, 0), out);
        QCOMPARE(grey.pixelColor(1, 0), QColor(0, 0, 0));
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("1.2 before 1.10") << "1.2" << "1.10" << -1;
        QTest::newRow("1.1 before 1.2") << "1.1" << "1.2" << -1;
        QTest::newRow("9 before 10") << "9" << "10" << -1;
        QTest::newRow("prefix first") << "1.1" << "1.1.1" << -1;
        QTest::newRow("equal") << "3.4" << "3.4" << 0;
        QTest::newRow("letters by code unit") << "a" << "b" << -1;
        // Digit runs are compared as whole numbers, so 12 is set against 1 before the letter is
        // reached.
        QTest::newRow("longer number after letter") << "12" << "1a" << 1;
        // 2 and 02 have the same value; the leading zero only breaks the tie, which keeps
        // different texts from comparing as equal.
        QTest::newRow("leading zero after plain") << "1.2" << "1.02" << -1;
        // Both numbers are beyond 64 bits, so digit runs can't be compared by converting them to
        // an integer type.
        QTest::newRow("huge numbers") << "99999999999999999999" << "100000000000000000000" << -1;
        QTest::newRow("suffix letters") << "5.19.1" << "5.19а" << -1;
    }
    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Only the sign of the comparison is relied on, not its size. Swapping the arguments must
        // flip it, which sorting needs for a consistent order.
        auto sgn = [](int v) { return (v > 0) - (v < 0); };
        QCOMPARE(sgn(naturalCompare(a, b)), sign);
        QCOMPARE(sgn(naturalCompare(b, a)), -sign);
    }
};

VELORA_TEST_MAIN(HelpersTest)
#include "tst_helpers.moc"
