/*
 * Requests each endpoint of a table as a guest and as five signed-in users, and decodes the
 * answers with the program's own record types. The table pairs a path with a Decode function, and
 * small builders make these functions from a record type and a key. A decoder returns nothing: an
 * answer it cannot read shows itself as an exception, which the test turns into a failure. Paths
 * that decoded are collected in m_read, and the last test compares that set with the whole table.
 * The PDF report has a test of its own, because it is downloaded to a file instead of being
 * decoded.
 */
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/exam_records.h"
#include "src/classes/json_kit.h"
#include "src/classes/library_records.h"
#include "src/classes/schedule_records.h"
#include "src/classes/school_records.h"
#include "src/messages/parts/chat_message.h"
#include "src/messages/parts/messages_contact_block.h"
#include "src/profile/classes/profile.h"
#include "src/quiz_battle/classes/quiz_battle_leaders_data.h"
#include "src/quiz_battle/classes/battle_energy.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/config/calendar_config_options.h"
#include "src/schedule/history/schedule_history_download_button.h"
#include "src/schedule/report/parts/driver_report_data_widget.h"
#include "src/schedule/student/schedule_student_driver_selector.h"
#include "src/shared/page_content.h"
#include "src/study/study_block_index_view.h"
#include "src/study/study_index_view.h"
#include "src/testings/testings_index_view.h"
#include "support/dev_service_process.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using namespace jsonkit;

namespace {

using Decode = std::function<void(const QJsonObject &)>;

// Decoder for an answer with one record under key. The key is captured by value because the
// function is stored in the table and runs long after this call. The record is dropped; only an
// exception matters.
template <typename T>
Decode one(const QString &key)
{
    return [key](const QJsonObject &answer) { requireRecord<T>(answer, key); };
}

// Decoder for an answer with a list of records under key. The key is used twice, to fetch the
// array and as the name handed to recordList().
template <typename T>
Decode many(const QString &key)
{
    return [key](const QJsonObject &answer) { recordList<T>(requireArray(answer, key), key); };
}

// Runs several decoders on the same answer, in order. The first that throws ends the run, so the
// answer passes only if all parts read it.
Decode all(const QList<Decode> &parts)
{
    return [parts](const QJsonObject &answer) {
        for (const Decode &part : parts)
            part(answer);
    };
}

// The home answer as the home page reads it: the question of the day, the school, the lessons
// of the driving cards and the last battle, each when present.
void decodeHome(const QJsonObject &answer)
{
    optRecord<QuizQuestion>(answer, QStringLiteral("quiz"));
    optRecord<DrivingSchool>(answer, QStringLiteral("school"));
    requireObject(answer, QStringLiteral("progress"));
    // If notify is missing or is not an object, this gives an empty object and the three cards
    // below count as absent.
    const QJsonObject notify = answer.value(QStringLiteral("notify")).toObject();
    // Each card is read under a path such as "notify.notify_schedule_driver_upcoming_event". The
    // lambda has to return a ScheduleItem, so an absent card becomes an empty one.
    for (const char *key : {"notify_schedule_student_upcoming_event", "notify_schedule_student_to_score_event",
                            "notify_schedule_driver_upcoming_event"})
        nested<ScheduleItem>(QStringLiteral("notify.") + QLatin1String(key),
                             [&] { return optRecord<ScheduleItem>(notify, QLatin1String(key)).value_or(ScheduleItem()); });
    if (has(answer, QStringLiteral("battle")))
        nested<QuizBattleResultDB>(QStringLiteral("battle"), [&] {
            return QuizBattleResultDB::fromJSON(requireObject(answer, QStringLiteral("battle")));
        });
}

// Reads the battles one by one under their index, counted from zero: the third is named battles.2.
// An entry that is not an object reaches fromJSON() as an empty one.
void decodeBattles(const QJsonObject &answer)
{
    const QJsonArray battles = requireArray(answer, QStringLiteral("battles"));
    for (qsizetype i = 0; i < battles.size(); ++i)
        nested<QuizBattleResultDB>(QStringLiteral("battles.%1").arg(i),
                                   [&] { return QuizBattleResultDB::fromJSON(battles.at(i).toObject()); });
}

void decodeBookingCalendar(const QJsonObject &answer)
{
    // An answer without a driver is accepted as it stands. The rating is required only together
    // with a driver.
    if (!has(answer, QStringLiteral("driver")))
        return;
    ScheduleDriverCollection::fromJson(requireRecord<ScheduleUser>(answer, QStringLiteral("driver")),
                                       answer.value(QStringLiteral("schedule")),
                                       requireRecord<DriverRatingData>(answer, QStringLiteral("rating")));
}

// Every part here is optional, and a missing extra list reads as an empty one. What this catches
// is a part that is present but cannot be read.
void decodeCatalogue(const QJsonObject &answer)
{
    optRecord<ExamCategory>(answer, QStringLiteral("category"));
    optRecord<ExamThemesSummary>(answer, QStringLiteral("themes"));
    optRecord<ExamThemesSummary>(answer, QStringLiteral("sets"));
    recordList<ExtraTest>(answer.value(QStringLiteral("extra")).toArray(), QStringLiteral("extra"));
}

// The study plan: the catalogue's category and totals, then the plan's own part.
void decodeStudyPlan(const QJsonObject &answer)
{
    requireRecord<ExamCategory>(answer, QStringLiteral("category"));
    studyPlanSkipable(answer);
    StudyPlanBlocks::fromJson(answer, requireObject(answer, QStringLiteral("totals")));
}

// The settings page reads any answer, but without a list of options it shows only defaults.
void decodeSchoolOptions(const QJsonObject &answer)
{
    // The values are thrown away; applying the options to them is the test.
    CalendarConfigValues values;
    values.apply(requireArray(answer, QStringLiteral("options")));
}

void decodeCopyCheck(const QJsonObject &answer)
{
    // copyCheckIds() reports a bad answer through its result, not by throwing. Raising the
    // exception here lets the test handle it like the other decoders' failures.
    if (!copyCheckIds(answer))
        throw FormatException(QStringLiteral("ids"), QStringLiteral("expected a list"));
}

// For types that read the whole answer, where one() and many() read a single key of it.
template <typename T>
Decode record()
{
    return [](const QJsonObject &answer) { T::fromJson(answer); };
}

// One row of the table. The path, query included, names the test rows and is the entry in m_read,
// so it has to be unique: of two equal paths, one could cover for the other.
struct Endpoint {
    QString path;
    Decode decode;
};

// Every sample endpoint with a record of the program's, read as the screen that asks for it reads it.
QList<Endpoint> endpoints()
{
    const QDate today = QDate::currentDate();
    // The month has no leading zero, unlike the ISO day below: on the fifth of March this ends in
    // month=3, while day ends in 03-05.
    const QString month = QStringLiteral("year=%1&month=%2").arg(today.year()).arg(today.month());
    const QString v2 = QStringLiteral("/api/mobile/v2/");
    const QString day = QStringLiteral("date=") + today.toString(Qt::ISODate);
    return {
        {v2 + "home", decodeHome},
        {v2 + "news", many<NewsElement>("articles")},
        {v2 + "news/1", one<NewsElement>("article")},
        {v2 + "profile", one<Profile>("profile")},
        {v2 + "profile/bookmarks", many<ExamIssue>("bookmarks")},
        {v2 + "profile/bookmarks/1", one<ExamIssue>("issue")},
        {v2 + "profile/quiz_battles", decodeBattles},
        {v2 + "issues/9001/comments", many<ExamIssueComment>("comments")},
        {v2 + "start/1", many<ExamIssue>("issues")},
        {v2 + "start/most-failed", many<ExamIssue>("issues")},
        {v2 + "start/bookmarked", many<ExamIssue>("issues")},
        {v2 + "start/trials/1", many<ExamIssue>("issues")},
        {v2 + "start/inner_exams/7702", many<ExamIssue>("issues")},
        {v2 + "inner_exams/current", many<InnerExam>("exams")},
        {v2 + "inner_exams/past", many<InnerExam>("exams")},
        {v2 + "messaging/contacts", many<ChatData>("contacts")},
        {v2 + "messaging/contacts/search?search=%D0%B0", many<ChatData>("contacts")},
        {v2 + "messaging/chat/103", many<ChatMessage>("messages")},
        {v2 + "quiz_battle/leaders", many<QuizBattleLeadersData>("datas")},
        {v2 + "schedule?" + month, [](const QJsonObject &a) { CalendarMonthAnswer::fromJson(a); }},
        {v2 + "schedule/4991", one<ScheduleItem>("event")},
        {v2 + "schedule/4991/signups", many<ScheduleSignup>("signups")},
        {v2 + "schedule/history?" + month, many<ScheduleItem>("events")},
        {v2 + "schedule/student", decodeBookingCalendar},
        {v2 + "schedule/student/drivers", many<DriverSelectorData>("drivers")},
        {"/api/mobile/schedule/summary?date=" + today.toString(Qt::ISODate), many<DriverReportData>("drivers")},
        {v2 + "school/drivers", many<ScheduleUser>("drivers")},
        {v2 + "school/students", many<ScheduleUser>("students")},
        {v2 + "school", one<DrivingSchool>("school")},
        {v2 + "schools/7", one<DrivingSchool>("school")},
        {v2 + "school/users", many<Profile>("users")},
        {v2 + "school/users/300", one<Profile>("profile")},
        {v2 + "testings/23", decodeCatalogue},
        {v2 + "testings/23/themes", many<ExamTheme>("exams")},
        {v2 + "testings/23/sets", many<ExamTheme>("exams")},
        {v2 + "theory/pdd_chapters", many<PddChapter>("pdd")},
        {v2 + "theory/pdd_chapters/1", one<RuleChapter>("chapter")},
        {v2 + "theory/signs_and_marks_chapters", all({many<SignChapter>("signs"), many<MarkChapter>("marks")})},
        {v2 + "theory/signs_chapters/1", one<SignChapter>("chapter")},
        {v2 + "theory/marks_chapters/1", one<MarkChapter>("chapter")},
        {v2 + "theory/pdd/1", many<PddRule>("rules")},
        {v2 + "theory/signs/1.1", one<Sign>("sign")},
        {v2 + "theory/marks/1.1", one<Mark>("mark")},
        {v2 + "videos", many<OsvVideo>("videos")},
        {v2 + "videos/1", one<StudyVideo>("video")},
        {v2 + "videos/study/101", one<StudyVideo>("video")},
        {v2 + "theory/lessons_types", [](const QJsonObject &a) { LessonTypeTile::listFromAnswer(a); }},
        {v2 + "theory/lessons_types/1", record<LessonTypeAnswer>()},
        {v2 + "theory/lessons_types/1/101", record<LessonAnswer>()},
        {v2 + "study/23", decodeStudyPlan},
        {v2 + "study/23/1", record<StudyBlockAnswer>()},
        {v2 + "quiz_battle?platform=windows&version=1.0.0", record<BattleEnergy>()},
        {v2 + "pages/person", [](const QJsonObject &a) { PageContent::contentOf(a); }},
        {v2 + "pages/politic", [](const QJsonObject &a) { PageContent::contentOf(a); }},
        {v2 + "pages/quiz_battle", [](const QJsonObject &a) { PageContent::contentOf(a); }},
        {"/api/mobile/school/options", decodeSchoolOptions},
        {v2 + "schedule/overview?year=" + QString::number(today.year()), [](const QJsonObject &a) { historyOverviewCounts(a); }},
        {v2 + "schedule/copy?" + day + "&range=week", decodeCopyCheck},
    };
}

} // namespace

// Every sample answer of the dev service for every role, read with the program's own records:
// a sample the program cannot read fails here, not in front of a person trying the program.
class DevServiceRecordsTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    // Owner of the requests and context of their callbacks, shared by all rows.
    QObject m_screen;
    // Paths whose answer decoded for at least one role. Refusals are not entered. The set is kept
    // across rows and read by the last test.
    QSet<QString> m_read;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void everyAnswerReads_data()
    {
        // Rows carry an index instead of the endpoint, so endpoints() must list its entries in the
        // same order on each call.
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<QString>("token");
        // An empty token stands for the guest. Each endpoint gets six rows, one for each role
        // here.
        const QList<QPair<QString, QString>> roles{{"guest", ""},           {"demo learner", "dev-token-101"},
                                                   {"learner", "dev-token-102"}, {"instructor", "dev-token-103"},
                                                   {"methodist", "dev-token-104"}, {"administrator", "dev-token-105"}};
        const QList<Endpoint> list = endpoints();
        for (int i = 0; i < list.size(); ++i)
            for (const auto &[role, token] : roles)
                QTest::newRow(qPrintable(list.at(i).path + " as " + role)) << i << token;
    }

    // A refusal (a guest, a learner at a staff list) is an error answer with its text.
    void everyAnswerReads()
    {
        QFETCH(int, endpoint);
        QFETCH(QString, token);
        const Endpoint e = endpoints().at(endpoint);
        // This class has no init(), so the reset is done here. Without it a guest row would run
        // with the token of the row before.
        store_fixture::reset();
        // For a guest the key stays absent, which is not the same as storing an empty token.
        if (!token.isEmpty())
            KeyValueStore::get("default").write("token", token);
        // Has to exist before the request, so that a push to the sign-in page is recorded for the
        // check below.
        RecordingNavigation nav("/home");
        std::optional<http::Response> response;
        std::optional<ServiceError> error;
        bool done = false;
        DioClient::get(&m_screen)
            ->get(serviceUrl(e.path))
            ->then(&m_screen, [&](const http::Response &r) { response = r; }, [&](const ServiceError &f) { error = f; })
            ->finally(&m_screen, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        // A refusal is a valid outcome if it is well formed. It is either a cancelled request that
        // led to the sign-in page, or a 4xx status with an error text in the body.
        if (!response) {
            QVERIFY(error);
            // A 401 sends the client to the sign-in page and ends the request there.
            if (error->is(ServiceError::Kind::Cancelled)) {
                QCOMPARE(nav.pushedPaths(), QStringList{"/login"});
                return;
            }
            // 400 to 499 pass, so a 403 is accepted while a 500 fails the row. The body is checked
            // next, because a bare status would leave the user without an explanation.
            QVERIFY2(error->status() >= 400 && error->status() < 500, qPrintable(error->description()));
            QVERIFY2(!error->bodyError().isEmpty(), error->body().constData());
            return;
        }
        // Checked before decoding, because a decoder with optional parts alone, such as
        // decodeCatalogue(), would accept an empty object.
        QVERIFY2(response->data.isObject(), "the answer is not a JSON object");
        // Caught here so that a bad answer fails its own row with the decoder's message and the
        // remaining rows still run.
        try {
            e.decode(response->object());
        } catch (const FormatException &f) {
            QFAIL(qPrintable(f.message()));
        } catch (const ServiceError &f) { // the history overview's way of refusing an answer
            QFAIL(qPrintable(f.description()));
        }
        // QFAIL returns from the function, so only an answer that decoded gets this far.
        m_read.insert(e.path);
    }

    // The history's report is a file, not a record: what the download takes as a report.
    void theHistoryReportIsAPdf_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("learner") << "dev-token-102";
        QTest::newRow("instructor") << "dev-token-103";
    }
    void theHistoryReportIsAPdf()
    {
        QFETCH(QString, token);
        store_fixture::reset();
        KeyValueStore::get("default").write("token", token);
        // Removes the folder and the report when the function ends, so the file has to be checked
        // before that.
        QTemporaryDir folder;
        const QDate today = QDate::currentDate();
        http::RequestOptions options;
        options.url = serviceUrl(QStringLiteral("/api/mobile/v2/pdf"));
        options.query = {{QStringLiteral("year"), QString::number(today.year())}, {QStringLiteral("month"), QString::number(today.month())}};
        // The answer is written to saveTo instead of being kept for decoding, so the result is
        // checked on disk.
        options.responseType = http::ResponseType::File;
        options.saveTo = folder.filePath(QStringLiteral("report.pdf"));
        // The same constant as the download button's, so the test and the button agree on what
        // counts as a report.
        options.requiredPrefix = ScheduleHistoryDownloadButton::kRequiredPrefix;
        // Set by the success callback alone. done is set in both cases, and failure keeps the
        // description for the message if the download is refused.
        bool saved = false;
        QString failure;
        bool done = false;
        DioClient::get(&m_screen)
            ->send(options)
            ->then(&m_screen, [&](const http::Response &) { saved = true; }, [&](const ServiceError &f) { failure = f.description(); })
            ->finally(&m_screen, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY2(saved, qPrintable(failure));
        QVERIFY(QFileInfo(options.saveTo).size() > 0);
    }

    // Each endpoint of the table answers some role, so no row passes on refusals alone.
    void everyEndpointAnswersSomeRole()
    {
        // Qt Test runs the slots in the order of their declaration, so the rows have filled m_read
        // by now. Run by itself, this test would find the set empty and fail on the first path.
        for (const Endpoint &e : endpoints())
            QVERIFY2(m_read.contains(e.path), qPrintable(e.path + " answered nobody"));
    }
};

VELORA_TEST_MAIN(DevServiceRecordsTest)
#include "tst_dev_service_records.moc"
