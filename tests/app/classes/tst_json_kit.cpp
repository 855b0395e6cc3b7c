/*
 * Checks how JSON values and date texts are turned into typed values and back. Date texts are
 * parsed to an optional that is empty when unreadable, while the functions that read a named key
 * from an object throw FormatException. Much of it turns on the zone: the same text without a zone
 * becomes local time through one reader and UTC through another, and the writer marks UTC with a Z
 * so that a value survives the round trip.
 */
#include "support/test_main.h"

#include "src/classes/json_kit.h"

#include <QTimeZone>

using namespace jsonkit;

class JsonKitTest : public QObject
{
    Q_OBJECT
private slots:
    void dateTimeTextIsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2024, 3, 5);
        QTest::newRow("space, no zone: local") << "2024-03-05 14:30:00" << QDateTime(d, QTime(14, 30), Qt::LocalTime);
        QTest::newRow("T, no zone") << "2024-03-05T14:30:00" << QDateTime(d, QTime(14, 30), Qt::LocalTime);
        QTest::newRow("date only: midnight") << "2024-03-05" << QDateTime(d, QTime(0, 0), Qt::LocalTime);
        QTest::newRow("no seconds") << "2024-03-05 14:30" << QDateTime(d, QTime(14, 30), Qt::LocalTime);
        QTest::newRow("fraction") << "2024-03-05 14:30:00.5" << QDateTime(d, QTime(14, 30, 0, 500), Qt::LocalTime);
        // QTime holds milliseconds, so .123456 is kept as 123 and the remaining digits are lost.
        QTest::newRow("microseconds") << "2024-03-05 14:30:00.123456" << QDateTime(d, QTime(14, 30, 0, 123), Qt::LocalTime);
        QTest::newRow("Z") << "2024-03-05 14:30:00Z" << QDateTime(d, QTime(14, 30), Qt::UTC);
        // An offset is converted and not stored: 14:30 at +03:00 becomes 11:30 with the UTC spec.
        QTest::newRow("offset") << "2024-03-05T14:30:00+03:00" << QDateTime(d, QTime(11, 30), Qt::UTC);
        QTest::newRow("own writing, UTC") << "2024-03-05 14:30:00.000Z" << QDateTime(d, QTime(14, 30), Qt::UTC);
    }
    void dateTimeTextIsRead()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = parseDateTime(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        // QDateTime equality compares moments, not specs. On a machine whose local zone is UTC, a
        // local and a UTC value would pass the comparison above, so the spec is checked
        // separately.
        QCOMPARE(parsed->timeSpec(), expected.timeSpec());
    }

    void unreadableDateTimeTextGivesNone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "вчера";
        // Well-formed text with an impossible month or hour is refused as a whole, not rolled over
        // into the next year or day.
        QTest::newRow("month 13") << "2024-13-05";
        QTest::newRow("hour 25") << "2024-03-05 25:00:00";
        QTest::newRow("double zone") << "2024-03-05 10:00:00ZZ";
        QTest::newRow("dots") << "05.03.2024";
    }
    void unreadableDateTimeTextGivesNone()
    {
        QFETCH(QString, text);
        QVERIFY(!parseDateTime(text));
    }

    void dateTimeTextIsWrittenAndReadBack()
    {
        // The 7 ms checks the padding to three digits. Local time is written without a suffix and
        // UTC with Z, and that suffix is what lets the reader restore the right spec.
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 30, 0, 7), Qt::LocalTime);
        QCOMPARE(writeDateTime(local), QStringLiteral("2024-03-05 14:30:00.007"));
        QCOMPARE(*parseDateTime(writeDateTime(local)), local);
        const QDateTime utc(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        QCOMPARE(writeDateTime(utc), QStringLiteral("2024-03-05 10:00:00.000Z"));
        QCOMPARE(*parseDateTime(writeDateTime(utc)), utc);
    }

    void utcFieldsKeepAZoneOfTheirOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        const QDateTime ten(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        QTest::newRow("Z") << "2024-03-05T10:00:00Z" << ten;
        QTest::newRow("lower-case z, fractions") << "2024-03-05 10:00:00.000z" << ten;
        QTest::newRow("+03:00") << "2024-03-05T13:00:00+03:00" << ten;
        // A negative offset is added to reach UTC: 08:30 plus 1:30 is 10:00. This row also covers
        // an offset written without a colon.
        QTest::newRow("-0130") << "2024-03-05 08:30:00-0130" << ten;
        QTest::newRow("zone-less") << "2024-03-05 10:00:00" << ten;
    }
    void utcFieldsKeepAZoneOfTheirOwn()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        // The throwing reader and the optional-returning parser must agree on the same text, and
        // whatever zone came in, the value is written back with Z.
        const QDateTime got = requireUtcDateTime({{"created_at", text}}, "created_at");
        QCOMPARE(got, utc);
        QCOMPARE(got.timeSpec(), Qt::UTC);
        QCOMPARE(parseUtcDateTime(text), std::optional<QDateTime>(utc));
        QCOMPARE(writeDateTime(got), QStringLiteral("2024-03-05 10:00:00.000Z"));
    }

    void zonelessUtcFieldsAppendZ()
    {
        const QJsonObject json{{"created_at", "2024-03-05 10:00:00"}};
        const QDateTime utc = requireUtcDateTime(json, "created_at");
        QCOMPARE(utc, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        // The same key and text read through requireDateTime gives local time, so the choice of
        // reader decides the moment. Swapping one for the other shifts the value by the local
        // offset without any error.
        QCOMPARE(requireDateTime(json, "created_at").timeSpec(), Qt::LocalTime);
        QVERIFY_THROWS_EXCEPTION(FormatException, requireUtcDateTime({{"created_at", "later"}}, "created_at"));
    }

    void textOfTheValue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue("1.2") << "1.2";
        QTest::newRow("integer") << QJsonValue(3) << "3";
        QTest::newRow("real") << QJsonValue(4.5) << "4.5";
        QTest::newRow("boolean") << QJsonValue(true) << "true";
        // A list is returned as compact JSON, without spaces, instead of being refused.
        QTest::newRow("list") << QJsonValue(QJsonArray{1, "a"}) << "[1,\"a\"]";
    }
    void textOfTheValue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(textOf({{"k", value}}, "k"), text);
    }

    void defaultsOnlyForAbsentOrNull()
    {
        // The default stands in for an absent key or a null only. A value of the wrong type
        // throws, so "9" isn't converted to 9 and 1 isn't taken as true.
        QCOMPARE(intOr({}, "n", 4), 4);
        QCOMPARE(intOr({{"n", QJsonValue::Null}}, "n", 4), 4);
        QCOMPARE(intOr({{"n", 9}}, "n", 4), 9);
        QVERIFY_THROWS_EXCEPTION(FormatException, intOr({{"n", "9"}}, "n", 4));
        QVERIFY_THROWS_EXCEPTION(FormatException, stringOr({{"s", 1}}, "s", {}));
        QVERIFY_THROWS_EXCEPTION(FormatException, boolOr({{"b", 1}}, "b", false));
        // One bad element refuses the entire list: 2.5 isn't cut to 2, and the number among texts
        // isn't skipped.
        QVERIFY_THROWS_EXCEPTION(FormatException, intList(QJsonArray{1, 2.5}, "l"));
        QVERIFY_THROWS_EXCEPTION(FormatException, stringList(QJsonArray{"a", 1}, "l"));
    }
};

VELORA_TEST_MAIN(JsonKitTest)
#include "tst_json_kit.moc"
