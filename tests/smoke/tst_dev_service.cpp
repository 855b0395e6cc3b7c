/*
 * Runs the program's HTTP client and e-mail sign-in dialog against one dev service process,
 * started once for the class. A test chooses who is acting by writing a token to the key-value
 * store, then sends requests through run() and checks the answer, and in some cases what the
 * client did to the store or the navigation. The store is reset before each test, but the service
 * is not restarted, so a later test can meet data changed by an earlier one. Tests that change
 * data therefore look up a suitable lesson or message in the service's answers instead of relying
 * on fixed ids.
 */
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "support/dev_service_process.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include "src/login/email_login_modal.h"
#include "src/profile/classes/profile.h"
#include "toolkit/text_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

// The program's client against the local dev service, over HTTPS verified with its own CA.
class DevServiceTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    // Owner given to the client and context object of the callbacks. It is a member, so it
    // outlives every request made by a test function.
    QObject m_screen;

    // Holds what one request came to. done is kept apart from the two results, so the wait in
    // run() ends on success and on failure alike, and the optionals then tell which it was.
    struct Outcome {
        bool done = false;
        std::optional<http::Response> response;
        std::optional<ServiceError> error;
    };
    // Waits in the event loop until the finally callback sets done. The callbacks write through a
    // reference, so the caller's Outcome has to live until then. On a timeout the macro returns
    // from run() alone and the calling test goes on with an empty Outcome, which is why tests
    // check response before they read it.
    void run(http::Call *call, Outcome &out)
    {
        call->then(&m_screen, [&out](const http::Response &r) { out.response = r; },
                   [&out](const ServiceError &e) { out.error = e; })
            ->finally(&m_screen, [&out] { out.done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 15000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    // Qt Test calls this before each data row as well, so a token or profile left by one user does
    // not reach the next.
    void init() { store_fixture::reset(); }

    // No token is written after the reset, so the request goes out as a guest. The answer still
    // has to carry the notify key.
    void guestReachesTheHomeAnswer()
    {
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        QVERIFY2(out.response, out.error ? qPrintable(out.error->description()) : "no answer");
        QVERIFY(out.response->object().contains("notify"));
    }

    void signedInUserGetsHisSchoolCompressed()
    {
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        QVERIFY2(out.response, out.error ? qPrintable(out.error->description()) : "no answer");
        // The two checks belong together: the header shows that the answer travelled compressed,
        // and the school id shows that the client unpacked it before parsing.
        QCOMPARE(out.response->header("Content-Encoding"), QByteArray("br"));
        QCOMPARE(out.response->object().value("school").toObject().value("id").toInt(), 7);
    }

    void unknownTokenSignsOut()
    {
        // Created before the request, so that it is in place when the client pushes a page while
        // handling the answer.
        RecordingNavigation nav("/home");
        KeyValueStore::get("default").write("token", QStringLiteral("stale"));
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        // The client ends such a request as cancelled rather than handing the caller a status. The
        // visible effects are the removed token and the push to the sign-in page.
        QCOMPARE(out.error->kind(), ServiceError::Kind::Cancelled);
        QVERIFY(!KeyValueStore::get("default").contains("token"));
        QCOMPARE(nav.pushedPaths(), QStringList{"/login"});
    }

    // The demo users of the README sign in through the e-mail dialog.
    void everyDemoUserSignsIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // The permission level expected in the stored profile. It runs from -1 for the demo
        // learner to 3 for the administrator.
        QTest::addColumn<int>("level");
        QTest::newRow("demo learner") << "demo@velora.local" << "demo1234" << -1;
        QTest::newRow("learner") << "student@velora.local" << "student1234" << 0;
        QTest::newRow("instructor") << "instructor@velora.local" << "instructor1234" << 1;
        QTest::newRow("methodist") << "methodist@velora.local" << "methodist1234" << 2;
        QTest::newRow("administrator") << "admin@velora.local" << "admin1234" << 3;
        // A blocked user still signs in, with the same level 0 as an ordinary learner. The block
        // shows on later requests.
        QTest::newRow("blocked learner") << "blocked@velora.local" << "blocked1234" << 0;
    }

    void everyDemoUserSignsIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, level);
        RecordingNavigation nav("/login");
        // Optional, so that a callback with false differs from no callback at all. The wait below
        // needs the first, and the comparison after it checks the value.
        std::optional<bool> signedIn;
        // The dialog looks the address up by itself once constructed: the test calls nothing
        // before the first wait, yet expects the state to be exists after it.
        EmailLoginModal dialog(email, [&](bool onboarding) { signedIn = onboarding; });
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        QCOMPARE(dialog.state(), EmailState::exists);
        // The wrong password goes first, on the same dialog, to show that a refused attempt leaves
        // it usable for the right one.
        dialog.login("wrong");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        // value_or() turns a missing error into an empty string, so the comparison fails cleanly
        // instead of reading an empty optional.
        QCOMPARE(dialog.errorText().value_or(QString()), QStringLiteral("Неверный логин или пароль!"));
        dialog.login(password);
        QTRY_VERIFY_WITH_TIMEOUT(signedIn.has_value(), 15000);
        QCOMPARE(*signedIn, false);
        // The profile is kept in the store as JSON text, so it is parsed back before the record
        // can read it.
        const QJsonObject stored =
            QJsonDocument::fromJson(KeyValueStore::get("default").read("profile").toString().toUtf8()).object();
        QCOMPARE(Profile::fromJson(stored).permissionLevel, qint64(level));
        QVERIFY(!KeyValueStore::get("default").read("token").toString().isEmpty());
    }

    // The home request is refused with 403 and leads to two pushes, first "/" and then "/blocked".
    // The school request with the same token must succeed.
    void blockedUserIsSentToTheBlockedPage()
    {
        RecordingNavigation nav("/home");
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-106"));
        Outcome home;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), home);
        QCOMPARE(home.error->status(), 403);
        // The extra parentheses are needed: braces do not shield a comma from the preprocessor,
        // which would split the list into two macro arguments.
        QCOMPARE(nav.pushedPaths(), (QStringList{"/", "/blocked"}));
        // The blocked page's way to the school: its page loads.
        Outcome school;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/school")), school);
        QVERIFY2(school.response, school.error ? qPrintable(school.error->description()) : "no answer");
        QVERIFY(school.response->object().value("school").isObject());
        // Still the two pushes from the home request, so loading the school did not redirect the
        // user again.
        QCOMPARE(nav.pushedPaths().size(), 2);
    }

    // Staff decide on applications, cancel and hide lessons, and the month and the booking
    // calendar show the result; a hidden lesson's time can be given again.
    void lessonActionsStay()
    {
        // Gives the answer's object, or an empty one after a failure. Values read from an empty
        // object are undefined, so a check for "success" on it fails, and the warning shows the
        // reason.
        const auto call = [&](http::Call *c) {
            Outcome out;
            run(c, out);
            if (!out.response)
                qWarning() << (out.error ? out.error->description() : QStringLiteral("no answer"));
            return out.response ? out.response->object() : QJsonObject();
        };
        const auto lessonPath = [](qint64 id, const QString &tail = QString()) {
            return serviceUrl("/api/mobile/v2/schedule/" + QString::number(id) + tail);
        };
        // The steps below run as this staff user, except for the learner's own cancel, which
        // switches the token and then puts this one back.
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-105"));
        // A snapshot taken before any change. find() searches it as it was, so the effects of a
        // step have to be read with a new request.
        QJsonArray lessons;
        const QDate today = QDate::currentDate();
        // Three months give both past and coming lessons, even on the first or last day of a
        // month. Qt shortens the day where needed: a month before 31 March is the last day of
        // February, so no month is skipped.
        for (const QDate month : {today.addMonths(-1), today, today.addMonths(1)}) {
            const QJsonObject answer = call(DioClient::get(&m_screen)->get(
                serviceUrl("/api/mobile/v2/schedule"), {{"year", QString::number(month.year())}, {"month", QString::number(month.month())}}));
            for (const QJsonValue &v : answer.value("schedule").toArray())
                lessons.append(v);
        }
        // Returns the first match in month order, or an empty object when there is none. Each use
        // is followed by an isEmpty() check, so missing sample data fails there and not in a later
        // request.
        const auto find = [&](const std::function<bool(const QJsonObject &)> &test) {
            for (const QJsonValue &v : lessons)
                if (test(v.toObject()))
                    return v.toObject();
            return QJsonObject();
        };
        // Asks the service again instead of searching the snapshot. The month must be the lesson's
        // own, because the service is asked for one month at a time.
        const auto listed = [&](qint64 id, const QDate &month) {
            const QJsonObject answer = call(DioClient::get(&m_screen)->get(
                serviceUrl("/api/mobile/v2/schedule"), {{"year", QString::number(month.year())}, {"month", QString::number(month.month())}}));
            for (const QJsonValue &v : answer.value("schedule").toArray())
                if (v.toObject().value("id").toInteger() == id)
                    return true;
            return false;
        };
        // Gives the full date of the start, of which listed() uses the year and the month.
        const auto monthOf = [](const QJsonObject &l) {
            return QDateTime::fromString(l.value("scheduled_start").toString(), "yyyy-MM-dd HH:mm:ss").date();
        };

        // Accepting one application assigns its learner and rejects the other.
        const QJsonObject applied = find([](const QJsonObject &l) { return l.value("signups_count").toInt() == 2; });
        QVERIFY(!applied.isEmpty());
        const qint64 appliedId = applied.value("id").toInteger();
        const QJsonArray signups = call(DioClient::get(&m_screen)->get(lessonPath(appliedId, "/signups"))).value("signups").toArray();
        QCOMPARE(signups.size(), 2);
        // Accepts the second application, at index 1. A service that simply took the first in the
        // list would fail the learner check below.
        QCOMPARE(call(DioClient::get(&m_screen)->post(lessonPath(appliedId, "/signups/" + QString::number(signups.at(1)["id"].toInteger()))))
                     .value("status").toString(), QStringLiteral("success"));
        QJsonObject page = call(DioClient::get(&m_screen)->get(lessonPath(appliedId))).value("event").toObject();
        QCOMPARE(page.value("student")["id"].toInteger(), signups.at(1)["student"]["id"].toInteger());
        // The count falls from 2 to 0: the accepted application no longer counts as waiting, and
        // neither does the other.
        QCOMPARE(page.value("signups_count").toInt(), 0);

        // Rejecting all leaves the lesson free.
        const QJsonObject many = find([](const QJsonObject &l) { return l.value("signups_count").toInt() >= 3; });
        QVERIFY(!many.isEmpty());
        call(DioClient::get(&m_screen)->post(lessonPath(many.value("id").toInteger(), "/signups/cancel_all")));
        page = call(DioClient::get(&m_screen)->get(lessonPath(many.value("id").toInteger()))).value("event").toObject();
        QCOMPARE(page.value("signups_count").toInt(), 0);
        QVERIFY(page.value("student").isNull());

        // A learner cancels an own lesson more than a day ahead: a plain cancel, not a late one.
        const QJsonObject own = find([](const QJsonObject &l) {
            return l.value("student")["id"].toInteger() == 102 &&
                   QDateTime::fromString(l.value("scheduled_start").toString(), "yyyy-MM-dd HH:mm:ss") > QDateTime::currentDateTime().addDays(1);
        });
        QVERIFY(!own.isEmpty());
        // The learner cancels as himself, so the token has to belong to the lesson's student, 102.
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        QCOMPARE(call(DioClient::get(&m_screen)->post(lessonPath(own.value("id").toInteger(), "/cancel"))).value("status").toString(),
                 QStringLiteral("success"));
        page = call(DioClient::get(&m_screen)->get(lessonPath(own.value("id").toInteger()))).value("event").toObject();
        QVERIFY(page.value("is_canceled").toBool());
        QVERIFY(!page.value("is_late_canceled").toBool());
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-105"));

        // A staff cancel takes a future lesson out of the month; a second cancel is refused.
        const QJsonObject future = find([](const QJsonObject &l) {
            return l.value("student").isObject() && QDateTime::fromString(l.value("scheduled_start").toString(), "yyyy-MM-dd HH:mm:ss") > QDateTime::currentDateTime().addDays(2);
        });
        QVERIFY(!future.isEmpty());
        const qint64 futureId = future.value("id").toInteger();
        call(DioClient::get(&m_screen)->post(lessonPath(futureId, "/cancel"), QJsonObject{{"is_canceled", true}, {"cancel_reason", "Поломка авто"}}));
        // The lesson leaves the month list but is not deleted: the next request still opens its
        // page and finds the reason there.
        QVERIFY(!listed(futureId, monthOf(future)));
        page = call(DioClient::get(&m_screen)->get(lessonPath(futureId))).value("event").toObject();
        QCOMPARE(page.value("cancel_reason").toString(), QStringLiteral("Поломка авто"));
        Outcome again;
        // Uses run() directly because call() drops the error, and here the refusal's text is what
        // matters.
        run(DioClient::get(&m_screen)->post(lessonPath(futureId, "/cancel"), QJsonObject{{"is_canceled", true}, {"cancel_reason", "Другое"}}), again);
        // If the second cancel went through, the left side is an empty string and the comparison
        // fails without touching an empty optional.
        QCOMPARE(again.error ? errorText(*again.error) : QString(), QStringLiteral("Занятие уже отменено"));

        // A late-cancelled lesson stays until hidden; then its time takes another lesson.
        const QJsonObject late = find([](const QJsonObject &l) { return l.value("is_late_canceled").toBool(); });
        QVERIFY(!late.isEmpty());
        const qint64 lateId = late.value("id").toInteger();
        // The default of true matters: if the field were missing, a plain toBool() would give
        // false and the check would pass for nothing.
        QCOMPARE(call(DioClient::get(&m_screen)->post(lessonPath(lateId, "/count"), QJsonObject{{"is_countable", false}}))
                     .value("event")["is_countable"].toBool(true), false);
        Outcome taken;
        // Same driver, start and end as the late-cancelled lesson. The form is posted twice
        // unchanged, so hiding the lesson is what separates the refusal from the success.
        const QJsonObject form{{"driver_id", late.value("driver")["id"]}, {"scheduled_start", late.value("scheduled_start")},
                               {"scheduled_end", late.value("scheduled_end")}};
        run(DioClient::get(&m_screen)->post(serviceUrl("/api/mobile/v2/schedule/store"), form), taken);
        QVERIFY(taken.error); // its time is still taken
        QCOMPARE(call(DioClient::get(&m_screen)->post(lessonPath(lateId, "/archive"), QJsonObject{{"is_archived", true}}))
                     .value("event")["is_archived"].toBool(), true);
        QVERIFY(!listed(lateId, monthOf(late)));
        QCOMPARE(call(DioClient::get(&m_screen)->post(serviceUrl("/api/mobile/v2/schedule/store"), form)).value("status").toString(),
                 QStringLiteral("success"));
    }

    // The home cards announce lessons of the schedule: each opens, and a deleted one is not announced.
    void homeCardsAnnounceLessonsOfTheSchedule()
    {
        const auto answer = [&](http::Call *c) {
            Outcome out;
            run(c, out);
            return out.response ? out.response->object() : QJsonObject();
        };
        // Besides reading the card it switches the acting user, and that token stays in the store
        // afterwards. A card that is missing gives 0.
        const auto announced = [&](const QString &userId, const QString &key) {
            KeyValueStore::get("default").write("token", "dev-token-" + userId);
            return answer(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")))
                .value("notify").toObject().value(key).toObject().value("id").toInteger();
        };
        const auto lessonPath = [](qint64 id, const QString &tail = QString()) {
            return serviceUrl("/api/mobile/v2/schedule/" + QString::number(id) + tail);
        };
        const QList<QPair<QString, QString>> cards{{"103", "notify_schedule_driver_upcoming_event"},
                                                   {"102", "notify_schedule_student_upcoming_event"},
                                                   {"102", "notify_schedule_student_to_score_event"}};
        for (const auto &[user, key] : cards) {
            const qint64 id = announced(user, key);
            // Catches the 0 of a missing card before it is used as a lesson id in the path.
            QVERIFY2(id > 0, qPrintable(key));
            // Opened with the token left by announced(), so the lesson has to be visible to the
            // same user who was shown the card.
            QCOMPARE(answer(DioClient::get(&m_screen)->get(lessonPath(id))).value("event").toObject().value("id").toInteger(), id);
        }

        const qint64 next = announced("103", "notify_schedule_driver_upcoming_event");
        // Deleting is a staff action here, so the token changes from the instructor's to 105. The
        // next announced() call changes it back.
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-105"));
        QCOMPARE(answer(DioClient::get(&m_screen)->post(lessonPath(next, "/delete"))).value("status").toString(),
                 QStringLiteral("success"));
        const qint64 after = announced("103", "notify_schedule_driver_upcoming_event");
        // Needed beside the comparison below: with no card at all the id would be 0, which also
        // differs from next.
        QVERIFY(after > 0);
        QVERIFY(after != next);
    }

    void aMessageReachesItsAddresseeAndIsReadOnBothSides()
    {
        const auto call = [&](http::Call *c) {
            Outcome out;
            run(c, out);
            return out.response ? out.response->object() : QJsonObject();
        };
        const auto as = [](qint64 id) { KeyValueStore::get("default").write("token", "dev-token-" + QString::number(id)); };
        // The milliseconds at the end make the text unique, so an older message with the same
        // wording cannot satisfy the checks.
        const QString text = "Завтра в 10:00 у автодрома " + QString::number(QDateTime::currentMSecsSinceEpoch());
        // The chat path names the other party, not the sender: 103 posts to chat/102, and the
        // learner then reads the same message under chat/103.
        as(103); // the instructor writes to the learner
        QCOMPARE(call(DioClient::get(&m_screen)->post(serviceUrl("/api/mobile/v2/messaging/chat/102/send"),
                                                      QJsonObject{{"content", text}})).value("status").toString(),
                 QStringLiteral("success"));
        as(102);
        const QJsonObject seen = call(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/messaging/chat/103"),
                                                                     {{"offset", "0"}, {"limit", "10"}}));
        // The first entry is taken as the newest, so the list has to come latest first.
        const QJsonObject newest = seen.value("messages").toArray().first().toObject();
        QCOMPARE(newest.value("content").toString(), text);
        // The flag depends on who is reading. The same message gives 0 here for the learner and 1
        // further down for the instructor.
        QCOMPARE(newest.value("is_outgoing").toInt(), 0);
        QCOMPARE(newest.value("received").toInt(), 0);
        // A contact counts only if both the chat id and the last message match, so an existing
        // chat with an older text is not enough.
        bool listed = false;
        for (const QJsonValue &c : call(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/messaging/contacts"),
                                                                       {{"offset", "0"}, {"limit", "50"}}))
                                       .value("contacts").toArray())
            listed = listed || (c["chat_id"].toInteger() == 103 && c["last_message"].toString() == text);
        QVERIFY(listed);
        // The message is marked as the learner, who received it. The instructor's view is read
        // afterwards to see the mark from the sender's side.
        call(DioClient::get(&m_screen)->post(serviceUrl("/api/mobile/v2/messaging/chat/103/mark"),
                                             QJsonObject{{"ids", QJsonArray{newest.value("id")}}}));
        as(103);
        const QJsonObject sent = call(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/messaging/chat/102"),
                                                                     {{"offset", "0"}, {"limit", "10"}}))
                                     .value("messages").toArray().first().toObject();
        QCOMPARE(sent.value("content").toString(), text);
        QCOMPARE(sent.value("is_outgoing").toInt(), 1);
        QCOMPARE(sent.value("received").toInt(), 1); // read by the learner
    }

    void everySchoolOfTheLeaderTableOpens()
    {
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        Outcome leaders;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/quiz_battle/leaders"), {{"type", "schools"}}), leaders);
        QVERIFY(leaders.response);
        // A set, because a school may stand in more than one table; each is then requested once.
        QSet<qint64> ids;
        for (const QJsonValue &table : leaders.response->object().value("datas").toArray())
            for (const QJsonValue &row : table["leaders"].toArray())
                ids.insert(row["school"]["id"].toInteger());
        // Guards the loop below, which would pass without a single request if the tables were
        // empty.
        QVERIFY(ids.size() >= 3);
        for (qint64 id : std::as_const(ids)) {
            Outcome school;
            run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/schools/" + QString::number(id))), school);
            QVERIFY2(school.response, qPrintable(QString::number(id)));
            QCOMPARE(school.response->object().value("school")["id"].toInteger(), id);
        }
    }

    void aChatPictureUploadsWhateverItsName()
    {
        // The form the client writes, read by the dev service's own parser; the name cannot break it.
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        // 8 + 5000 = 5008 bytes. The content only has to come back unchanged; it is not a picture
        // that could be shown.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, '\x01');
        // The file name holds a quote, line breaks and text shaped like a form header. Written
        // raw, it would end the name early and add a header line, so the part would no longer read
        // as one file field.
        const http::Multipart form{{"file", png, QStringLiteral("pic\"; name=\"other\"\r\nX-Injected: yes\r\n.png"), "image/png"}};
        Outcome sent;
        run(DioClient::get(&m_screen)->post(serviceUrl("/api/mobile/v2/messaging/upload"), form), sent);
        QVERIFY2(sent.response, sent.error ? qPrintable(sent.error->description()) : "no answer");
        const QJsonObject result = sent.response->object().value("result").toObject();
        QCOMPARE(result.value("status").toString(), QStringLiteral("success"));
        http::RequestOptions options;
        // The upload answers with the place of the stored file, which goes through serviceUrl()
        // like other paths. Bytes asks for the body as it is, because a picture is not JSON.
        options.url = serviceUrl(result.value("file").toString());
        options.responseType = http::ResponseType::Bytes;
        Outcome stored;
        run(DioClient::get(&m_screen)->send(options), stored);
        QVERIFY2(stored.response, stored.error ? qPrintable(stored.error->description()) : "no answer");
        QCOMPARE(stored.response->body, png);
    }

    void unknownPathGivesTheServiceError()
    {
        Outcome out;
        // The name contains a space and a slash. It goes through urlSegment() because it stands
        // for one path segment, not two.
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/" + urlSegment("no such/page"))), out);
        QCOMPARE(out.error->status(), 404);
        QCOMPARE(errorText(*out.error), QStringLiteral("not_found"));
    }
};

VELORA_TEST_MAIN(DevServiceTest)
#include "tst_dev_service.moc"
