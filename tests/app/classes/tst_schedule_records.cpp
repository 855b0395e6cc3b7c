/*
 * Checks the timetable records: lessons, people, days grouped under an instructor, ratings,
 * sign-ups, the yearly overview and the copy check. Lessons are built from a small valid object
 * that rows override one key at a time, so a failure can be traced to that key. The tests separate
 * three outcomes: a default for a missing optional value, an error naming the full path for a
 * malformed one, and an empty result where nothing to show is normal.
 */
#include "support/records_fixture.h"
#include "support/test_main.h"

#include "src/classes/classes.h"
#include "toolkit/http/service_error.h"

#include <QJsonArray>

using records_fixture::failingKey;

namespace {

// Gives a valid lesson with the extra keys laid over it. Inserting an existing key replaces its
// value, so a row can spoil one field and leave the rest readable.
QJsonObject lesson(const QJsonObject &extra = {})
{
    QJsonObject json{{"id", 11}, {"title", "Вождение"}, {"scheduled_start", "2024-03-05 10:00:00"}, {"scheduled_end", "2024-03-05 11:30:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

} // namespace

class ScheduleRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void lessonDefaultsAndRequiredTimes()
    {
        // Only the two times are needed to read a lesson; id and title fall back to 0 and empty
        // text, and the people, car and cancel reason stay unset.
        const ScheduleItem item = ScheduleItem::fromJson({{"scheduled_start", "2024-03-05 10:00:00"}, {"scheduled_end", "2024-03-05 11:00:00"}});
        QCOMPARE(item.id, 0);
        QCOMPARE(item.title, QString());
        QVERIFY(!item.driver && !item.student && !item.car && !item.cancelReason);
        QCOMPARE(item.scheduledStart, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(item.scheduledStart.timeSpec(), Qt::LocalTime);
    }

    void lessonFailuresNameTheKey_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("key");
        // The overlay can add or replace keys but not take one away, so this row removes it from
        // its own copy.
        QTest::newRow("no start") << [] { QJsonObject j = lesson(); j.remove("scheduled_start"); return j; }() << "scheduled_start";
        QTest::newRow("unreadable end") << lesson({{"scheduled_end", "завтра"}}) << "scheduled_end";
        // time_start isn't in the basic lesson, so it may be absent, but unreadable text in it is
        // an error and isn't treated as absent.
        QTest::newRow("unreadable time_start") << lesson({{"time_start", "10 утра"}}) << "time_start";
        QTest::newRow("is_finished as number") << lesson({{"is_finished", 1}}) << "is_finished";
        // A failure inside a nested person carries the outer key in front, which tells a student's
        // name from a driver's.
        QTest::newRow("student without text name") << lesson({{"student", QJsonObject{{"name", 5}}}}) << "student.name";
        QTest::newRow("role_name as number") << lesson({{"driver", QJsonObject{{"role_name", 1}}}}) << "driver.role_name";
    }
    void lessonFailuresNameTheKey()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, key);
        QCOMPARE(failingKey([&] { ScheduleItem::fromJson(json); }), key);
    }

    void peopleAndCarsHaveReadableDefaults()
    {
        // The person has no name and the car no title, so both get a fixed placeholder text. Phone
        // and permission level stay unset instead, as callers can test for that.
        const ScheduleUser user = ScheduleUser::fromJson({{"id", 42}, {"cars", QJsonArray{QJsonObject{{"id", 3}}}}});
        QCOMPARE(user.name, QStringLiteral("Нет имени"));
        QCOMPARE(user.toString(), QStringLiteral("42"));
        QCOMPARE(user.cars->first().title, QStringLiteral("Нет"));
        QVERIFY(!user.phone && !user.permissionLevel);
    }

    void lessonsOfACollectionCarryItsInstructor()
    {
        const ScheduleUser driver{5, "Сергей Иванов", "/u/5.png", "+79000000000", {}, {}, {}, 1};
        // The later day is listed first, yet the collection must begin with 4 March. Its lesson
        // also names a different driver, 99, to show that the collection's own driver replaces the
        // one in the JSON.
        const QJsonObject schedule{
            {"2024-03-05", QJsonArray{lesson({{"driver", QJsonObject{{"id", 99}, {"name", "Другой"}}}})}},
            {"2024-03-04", QJsonArray{lesson(), lesson({{"id", 12}})}},
        };
        const auto c = ScheduleDriverCollection::fromJson(driver, schedule, DriverRatingData::fromJson({{"total", "7"}, {"median", "4.5"}}));
        QCOMPARE(c.collections.size(), 2);
        // The day comes from the object's key and is held as local midnight.
        QCOMPARE(c.collections.at(0).date, QDateTime(QDate(2024, 3, 4), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(c.collections.at(0).items.size(), 2);
        QCOMPARE(c.collections.at(1).date.date(), QDate(2024, 3, 5));
        QCOMPARE(c.collections.at(1).items.first().driver, std::optional<ScheduleUser>(driver));
        QCOMPARE(c.rating.total, 7);
        QCOMPARE(c.rating.median, 4.5);
    }

    void emptySchedulesGiveNoDays_data()
    {
        // An empty list is taken as a schedule without days, just like an empty object; null is
        // not, and fails with the key "schedule" in the test below.
        QTest::addColumn<QJsonValue>("schedule");
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
        QTest::newRow("empty object") << QJsonValue(QJsonObject{});
    }
    void emptySchedulesGiveNoDays()
    {
        QFETCH(QJsonValue, schedule);
        QVERIFY(ScheduleDriverCollection::fromJson(ScheduleUser{}, schedule, {}).collections.isEmpty());
    }

    void malformedScheduleFailsNamingTheDay()
    {
        // The day's list is empty, so nothing inside it can fail: the key itself must be a date.
        QCOMPARE(failingKey([] { ScheduleDriverCollection::fromJson({}, QJsonObject{{"вторник", QJsonArray{}}}, {}); }),
                 QStringLiteral("schedule.вторник"));
        // The path runs through the day and the lesson's index within it down to the missing
        // field.
        QCOMPARE(failingKey([] { ScheduleDriverCollection::fromJson({}, QJsonObject{{"2024-03-04", QJsonArray{QJsonObject{}}}}, {}); }),
                 QStringLiteral("schedule.2024-03-04.0.scheduled_start"));
        QCOMPARE(failingKey([] { ScheduleDriverCollection::fromJson({}, QJsonValue::Null, {}); }), QStringLiteral("schedule"));
    }

    void ratingReadsNumbersFromText_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("median");
        QTest::newRow("texts") << QJsonObject{{"total", "7"}, {"median", "4.5"}} << qint64(7) << 4.5;
        QTest::newRow("numbers") << QJsonObject{{"total", 3}, {"median", 5}} << qint64(3) << 5.0;
        // Ratings are lenient where lessons are strict: text that isn't a number and a null both
        // give 0 and raise no error.
        QTest::newRow("null median") << QJsonObject{{"total", "x"}, {"median", QJsonValue::Null}} << qint64(0) << 0.0;
        QTest::newRow("absent") << QJsonObject{} << qint64(0) << 0.0;
    }
    void ratingReadsNumbersFromText()
    {
        QFETCH(QJsonObject, json);
        QFETCH(qint64, total);
        QFETCH(double, median);
        const auto r = DriverRatingData::fromJson(json);
        QCOMPARE(r.total, total);
        QCOMPARE(r.median, median);
    }

    void signupTimeIsUtcWhileLessonTimeIsLocal()
    {
        // The same digits, 10:00, are read as UTC for a sign-up and as local time for a lesson.
        // Sharing one reader between them would move one of the two by the local offset.
        const ScheduleSignup s = ScheduleSignup::fromJson({{"id", 1}, {"student", QJsonObject{{"id", 3}}}, {"created_at", "2024-03-05 10:00:00"}});
        QCOMPARE(s.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        QCOMPARE(ScheduleItem::fromJson(lesson()).scheduledStart, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime));
        // Here created_at is readable, so the missing student is the failure; a sign-up can't do
        // without one, while a lesson can.
        QCOMPARE(failingKey([] { ScheduleSignup::fromJson({{"id", 1}, {"created_at", "2024-03-05 10:00:00"}}); }), QStringLiteral("student"));
    }

    void historyOverviewGivesTwelveMonths_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QList<int>>("counts"); // empty: refused
        QTest::newRow("a year") << QJsonObject{{"overview", QJsonArray{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}}}
                                << QList<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
        // Thirteen values come in and the last, 9, is dropped. The round brackets matter in the
        // expected list: they make twelve ones, where braces would make a list of 12 and 1.
        QTest::newRow("more than twelve") << QJsonObject{{"overview", QJsonArray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9}}}
                                          << QList<int>(12, 1);
        QTest::newRow("no list") << QJsonObject{{"overview", "много"}} << QList<int>();
        QTest::newRow("a month as text") << QJsonObject{{"overview", QJsonArray{1, "2"}}} << QList<int>();
    }
    void historyOverviewGivesTwelveMonths()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QList<int>, counts);
        // An empty expected list marks the rows that must be refused; the readable rows finish
        // here and never reach the try block.
        if (!counts.isEmpty()) {
            QCOMPARE(historyOverviewCounts(answer), counts);
            return;
        }
        try {
            historyOverviewCounts(answer);
            // QFAIL is reached only if no exception was thrown. The handler then checks the kind
            // as well, so a ServiceError of another kind doesn't pass as a format error.
            QFAIL("an unreadable overview was taken");
        } catch (const ServiceError &e) {
            QVERIFY(e.is(ServiceError::Kind::Format));
        }
    }

    void copyCheckReadsTheIds()
    {
        QCOMPARE(copyCheckIds({{"ids", QJsonArray{4991, 5002}}}), (std::optional<QList<qint64>>(QList<qint64>{4991, 5002})));
        // An empty list is a real answer, with no ids in it, and must stay distinct from the unset
        // result given when ids is absent or not a list.
        QCOMPARE(copyCheckIds({{"ids", QJsonArray{}}}), std::optional<QList<qint64>>(QList<qint64>{}));
        QVERIFY(!copyCheckIds({{"ids", 3}}));
        QVERIFY(!copyCheckIds({}));
    }
};

VELORA_TEST_MAIN(ScheduleRecordsTest)
#include "tst_schedule_records.moc"
