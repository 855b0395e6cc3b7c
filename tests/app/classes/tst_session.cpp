/*
 * Checks the session helpers that read the signed-in state, profile and school from the "default"
 * key-value store, and updateNotify(), which copies notification counters into it. The tests write
 * raw values to the store, call a helper and look at what it returns, throws or leaves behind. All
 * of them share that one store, so it is reset before each test and each data row. Two tests also
 * restart the store to show that values outlive the running instance.
 */
#include "support/test_main.h"

#include "src/classes/classes.h"
#include "support/store_fixture.h"

#include <QJsonDocument>

namespace {

// Looks the store up at each call, so no test keeps a reference to it across a reset or restart.
KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }

// Profile and school are kept in the store as JSON text, not as nested objects. Writing the object
// itself is one of the failing cases below.
QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject profileJson(int level)
{
    return {{"id", 7}, {"name", "Анна Петрова"}, {"image", "/u/7.png"}, {"permission_level", level}};
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { store_fixture::reset(); }

    // Without a stored profile the level falls back to -1 and nothing throws; profile and school
    // come back as empty optionals.
    void guestHasNoProfileAndLevelMinusOne()
    {
        QVERIFY(!isLoggedIn());
        QVERIFY(!getProfile().has_value());
        QCOMPARE(getProfileLevel(), -1);
        QVERIFY(!getSchool().has_value());
    }

    // Signing in is judged by the presence of the token key, not by its content.
    void emptyTokenCountsAsSignedIn()
    {
        store().write("token", QString());
        QVERIFY(isLoggedIn());
    }

    // The first row shares its level with a guest, so -1 alone does not tell a demo learner from
    // someone with no profile. No token is written here: the level depends on the stored profile
    // alone.
    void levelComesFromTheStoredProfile_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("demo learner") << -1;
        QTest::newRow("learner") << 0;
        QTest::newRow("instructor") << 1;
        QTest::newRow("administrator") << 3;
    }
    void levelComesFromTheStoredProfile()
    {
        QFETCH(int, level);
        store().write("profile", text(profileJson(level)));
        QCOMPARE(getProfileLevel(), level);
        QCOMPARE(getProfile()->name, QStringLiteral("Анна Петрова"));
    }

    // The key shows how far decoding got. A value that is not text, or text that does not parse,
    // is blamed on "profile" as a whole; once the object is parsed, a missing field is named
    // beneath it, as in "profile.name".
    void unreadableStoredProfileFailsNamingTheKey_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("an object, not text") << QJsonValue(profileJson(0)) << "profile";
        QTest::newRow("not JSON") << QJsonValue("{oops") << "profile";
        QTest::newRow("missing name") << QJsonValue(text({{"id", 7}, {"image", ""}})) << "profile.name";
    }
    void unreadableStoredProfileFailsNamingTheKey()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, key);
        store().write("profile", stored);
        try {
            getProfileLevel();
            // Reached when no exception comes, so a level returned for a broken profile cannot
            // pass unnoticed.
            QFAIL("expected a decoding failure");
        } catch (const FormatException &e) {
            QCOMPARE(e.key(), key);
        }
    }

    void storedSchoolDecodes()
    {
        store().write("school", text({{"id", 3}, {"title", "Автошкола Старт"}, {"locations", QJsonArray{QJsonObject{{"id", 1}, {"lat", 55.75}}}}}));
        const auto school = getSchool();
        QVERIFY(school);
        QCOMPARE(school->title, QStringLiteral("Автошкола Старт"));
        QCOMPARE(school->locations.size(), 1);
        QCOMPARE(school->locations.first().lat, 55.75);
    }

    void notifyCountersReachListenersAtOnce()
    {
        // Starts at a value the update never sends, so reading 4 afterwards proves that the
        // listener ran.
        int badge = -1;
        QObject owner;
        store().listen("notify_messages", [&](const QJsonValue &v) { badge = v.toInt(); }, &owner);
        // Keys are copied whatever their name, and values keep their type: numbers, a string and
        // an explicit null. The null must remain as a present key rather than count as a removal.
        updateNotify(QJsonObject{{"notify_messages", 4}, {"notify_news", 2}, {"notify_custom_thing", "x"},
                                 {"notify_schedule_student_upcoming_event", QJsonValue::Null}});
        QCOMPARE(badge, 4); // no event-loop turn, no save awaited
        QCOMPARE(store().read("notify_news").toInt(), 2);
        QCOMPARE(store().read("notify_custom_thing").toString(), QStringLiteral("x"));
        QVERIFY(store().contains("notify_schedule_student_upcoming_event"));
        QVERIFY(store().read("notify_schedule_student_upcoming_event").isNull());

        // Reading the counter after a restart shows that it was saved as well as announced.
        store_fixture::restart();
        QCOMPARE(store().read("notify_messages").toInt(), 4);
    }

    void notifyOfEmptyObjectChangesNothing()
    {
        store().write("notify_news", 5);
        const QJsonObject before = store().toObject();
        updateNotify(QJsonObject{});
        QCOMPARE(store().toObject(), before);
    }

    // Null, a list and an undefined value are all refused with an exception before anything is
    // written. The store was emptied in init(), so a single stray key would fail the test.
    void notifyThatIsNotAnObjectWritesNothing_data()
    {
        QTest::addColumn<QJsonValue>("notify");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("list") << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    }
    void notifyThatIsNotAnObjectWritesNothing()
    {
        QFETCH(QJsonValue, notify);
        QVERIFY_THROWS_EXCEPTION(FormatException, updateNotify(notify));
        QVERIFY(store().toObject().isEmpty());
    }

    // Fills the nested parts of a profile too, so that statistics, trials and plan progress all go
    // through writing and reading. The comparison is between two decoded profiles, not between
    // JSON texts, because decoding normalises values: the text "123" becomes the number 123, and
    // driving_disabled 1 becomes true.
    void profileSurvivesAStoreRestart()
    {
        QJsonObject json = profileJson(1);
        json["vk_user_id"] = "123";
        json["driving_disabled"] = 1;
        json["sum_exams_fail"] = 4;
        json["sum_answers_fail"] = 9;
        json["driving_stats"] = QJsonObject{{"finished", 3}};
        json["quiz_stats"] = QJsonObject{{"longest", 5}, {"answers", QJsonArray{QJsonObject{{"is_correct", 1}, {"quiz_date", "2024-03-05 10:00:00"}, {"in_row", 2}}}}};
        json["trials"] = QJsonArray{QJsonObject{{"title", "Экзамен"}, {"count", 1}, {"max", 3}}};
        json["plan_progress"] = QJsonArray{QJsonObject{
            {"category_id", 23}, {"category_title", "ABM"}, {"last_solved_block", 1}, {"total_blocks", 5},
            {"total_trials", 10}, {"total_trials_percent", 20}, {"total_trials_solved", 2},
            {"plan_progress", QJsonArray{QJsonObject{{"num", 1}, {"themes_to_solve", 3}, {"themes_solved", 3}, {"trials", 2},
                                                     {"trials_solved", 1}, {"trials_solved_ids", QJsonArray{11}}, {"category_id", 23},
                                                     {"is_empty", false}, {"started", true}, {"solved", false}}}}}};
        const Profile original = Profile::fromJson(json);
        store().write("profile", text(original.toJson()));

        store_fixture::restart();
        const auto back = getProfile();
        QVERIFY(back);
        QCOMPARE(*back, original);
        QVERIFY(back->drivingDisabled);
        QCOMPARE(back->vkUserId, std::optional<qint64>(123));
    }
};

VELORA_TEST_MAIN(SessionTest)
#include "tst_session.moc"
