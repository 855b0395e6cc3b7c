/*
 * Table-driven checks of two helpers: one takes a date and time back to midnight of its week's
 * Monday, the other upper-cases the first letter of a string. Each _data slot fills rows, and Qt
 * Test runs the slot of the same name once per row.
 */
#include "src/extensions.h"
#include "support/test_main.h"

class ExtensionsTest : public QObject
{
    Q_OBJECT
private slots:
    void mostRecentMondayOfEachDay_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("monday");
        QTest::newRow("monday afternoon") << QDateTime(QDate(2025, 3, 3), QTime(15, 30)) << QDateTime(QDate(2025, 3, 3), QTime(0, 0));
        // The week ends on Sunday: 9 March goes back six days to the 3rd, not forward to the 10th.
        QTest::newRow("sunday") << QDateTime(QDate(2025, 3, 9), QTime(23, 59)) << QDateTime(QDate(2025, 3, 3), QTime(0, 0));
        QTest::newRow("month boundary") << QDateTime(QDate(2025, 3, 2), QTime(12, 0)) << QDateTime(QDate(2025, 2, 24), QTime(0, 0));
        QTest::newRow("year boundary") << QDateTime(QDate(2025, 1, 1), QTime(8, 0)) << QDateTime(QDate(2024, 12, 30), QTime(0, 0));
    }
    void mostRecentMondayOfEachDay()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, monday);
        QCOMPARE(mostRecentMonday(date), monday);
    }

    void capitalizeTouchesOnlyTheFirstLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("russian date") << QStringLiteral("понедельник, 3 марта") << QStringLiteral("Понедельник, 3 марта");
        QTest::newRow("already capital") << QStringLiteral("Март 2025") << QStringLiteral("Март 2025");
        // Only this row has a capital after the first letter, so it alone catches lower-casing of
        // the rest.
        QTest::newRow("rest keeps case") << QStringLiteral("аБВ") << QStringLiteral("АБВ");
    }
    void capitalizeTouchesOnlyTheFirstLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(capitalize(text), expected);
    }
};

VELORA_TEST_MAIN(ExtensionsTest)
#include "tst_extensions.moc"
