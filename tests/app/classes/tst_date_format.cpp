/*
 * Compares the Russian date texts of ru_date with literal expected strings, first for the
 * ready-made skeletons, then for free patterns, then for each month. Fixed dates are used
 * throughout, so no result depends on the current day.
 */
#include "support/test_main.h"

#include "src/classes/date_format.h"

class DateFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void skeletons()
    {
        const QDate d(2024, 3, 5);
        QCOMPARE(ru_date::yMMMMd(d), QStringLiteral("5 марта 2024 г."));
        // The gap before the last word is U+202F, a narrow no-break space, written as an escape
        // because it can't be told from a plain space on screen.
        QCOMPARE(ru_date::yMMMd(d), QStringLiteral("5 мар. 2024\u202Fг."));
        QCOMPARE(ru_date::MMMMd(d), QStringLiteral("5 марта"));
        QCOMPARE(ru_date::MMMd(QDate(2024, 3, 4)), QStringLiteral("4 мар."));
        // With a year the month is a capitalised caption, while MMMM alone stays in lower case.
        QCOMPARE(ru_date::yMMMM(d), QStringLiteral("Март 2024 г."));
        QCOMPARE(ru_date::MMMM(QDate(2024, 5, 1)), QStringLiteral("май"));
        QCOMPARE(ru_date::Hm(QDateTime(d, QTime(9, 5))), QStringLiteral("09:05"));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 30, 7));
        // May separates the genitive "мая" from the stand-alone "май", and the one-digit hour
        // separates H (9:05) from HH (09:05).
        const QDateTime may(QDate(2024, 5, 6), QTime(9, 5));
        QTest::newRow("d MMMM") << "d MMMM" << t << "5 марта";
        QTest::newRow("May genitive") << "d MMMM" << may << "6 мая";
        QTest::newRow("dd MMMM yyyy") << "dd MMMM yyyy" << t << "05 марта 2024";
        QTest::newRow("d MMM HH:mm") << "d MMM HH:mm" << t << "5 мар. 14:30";
        QTest::newRow("d MMMM H:mm") << "d MMMM H:mm" << may << "6 мая 9:05";
        QTest::newRow("d MMMM, EEEE") << "d MMMM, EEEE" << t << "5 марта, вторник";
        QTest::newRow("d MMMM y, HH:mm") << "d MMMM y, HH:mm" << t << "5 марта 2024, 14:30";
        QTest::newRow("yyyy.MM.dd") << "yyyy.MM.dd" << t << "2024.03.05";
        QTest::newRow("y-MM-dd") << "y-MM-dd" << t << "2024-03-05";
        QTest::newRow("y-M-d") << "y-M-d" << t << "2024-3-5";
        QTest::newRow("stand-alone") << "LLLL y" << t << "март 2024";
        QTest::newRow("short stand-alone") << "LLL" << may << "май";
        QTest::newRow("short weekday") << "EEE" << may << "пн";
        // Text in single quotes is copied as it is, and a doubled quote inside it gives one
        // apostrophe, so 'мин''s' becomes мин's.
        QTest::newRow("quoted text") << "HH 'ч.' mm 'мин''s'" << t << "14 ч. 30 мин's";
        QTest::newRow("seconds") << "HH:mm:ss" << t << "14:30:07";
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(ru_date::format(when, pattern), expected);
    }

    void everyMonthHasItsForms()
    {
        const QStringList genitive{"января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября", "ноября", "декабря"};
        const QStringList captions{"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
        // The short forms can't be made by cutting to three letters: some have four before the
        // dot, and May has no dot.
        const QStringList shortForms{"янв.", "февр.", "мар.", "апр.", "мая", "июн.", "июл.", "авг.", "сент.", "окт.", "нояб.", "дек."};
        for (int m = 1; m <= 12; ++m) {
            QCOMPARE(ru_date::monthGenitive(m), genitive.at(m - 1));
            QCOMPARE(ru_date::yMMMM(QDate(2025, m, 1)), captions.at(m - 1) + QStringLiteral(" 2025 г."));
            QCOMPARE(ru_date::monthShort(m), shortForms.at(m - 1));
        }
        // Weekdays count as in QDate::dayOfWeek(), from 1 for Monday to 7 for Sunday.
        QCOMPARE(ru_date::weekdayName(7), QStringLiteral("воскресенье"));
        QCOMPARE(ru_date::weekdayShort(6), QStringLiteral("сб"));
        // A month outside 1 to 12 gives an empty string.
        QCOMPARE(ru_date::monthGenitive(13), QString());
    }
};

VELORA_TEST_MAIN(DateFormatTest)
#include "tst_date_format.moc"
