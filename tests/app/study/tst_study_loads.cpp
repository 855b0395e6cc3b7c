/*
 * Drives the study plan view and the study block view directly, with no application window,
 * against answers scripted in FakeService. A case registers an answer, creates a view, waits until
 * isLoading() is false and then compares the request path, the request count, the stored
 * "selected_category" and the view's getters. The store and the service outlive a single case, so
 * init() empties both and signs in again before the next one.
 */
#include "support/test_main.h"

#include "../testings/catalogue_fixture.h"
#include "src/study/study_block_index_view.h"
#include "src/study/study_index_view.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"

using namespace catalogue_fixture;

namespace {

// Both plan cases hand this key to a local view, which is destroyed when its case ends, so two
// live views do not hold it at once.
GlobalKey<StudyIndexView> testKey("testStudyKey");

// The totals agree with each other: 5 of 12 solved is 41 percent, rounded down. The blocks carry
// nothing but their number.
QJsonObject plan(int id)
{
    return {{"category", category(id)},
            {"skipable", false},
            {"totals", QJsonObject{{"last_solved_block", 2}, {"to_solve", 12}, {"solved", 5}, {"solved_percent", 41}}},
            {"blocks", QJsonArray{QJsonObject{{"num", 1}}, QJsonObject{{"num", 2}}}}};
}

// An Undefined toSolve leaves the key out, so a row can tell a missing count from a zero one.
QJsonObject block(int solved, const QJsonValue &toSolve, const QString &title = QStringLiteral("Тема"))
{
    QJsonObject b{{"elements", QJsonArray{QJsonObject{{"type", "theme"}, {"title", title}}}}, {"solved", solved}, {"has_next", 4}};
    if (!toSolve.isUndefined())
        b["to_solve"] = toSolve;
    return b;
}

} // namespace

class StudyLoadsTest : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void init()
    {
        // The cases compare absolute request counts, so requests recorded by the previous case
        // have to go.
        m_service.clear();
        store_fixture::reset();
        // Has to follow the reset, which would wipe the token again.
        signIn();
    }

    void planAsksForTheStoredCategoryAndRemembersTheShownOne()
    {
        m_service.onJson("GET", "/api/mobile/v2/study/:id", plan(23));
        // Nothing calls fetch() here: creating the view is enough to start the first load.
        StudyIndexView view(testKey);
        QTRY_VERIFY(!view.isLoading());
        // Nothing is stored yet, so the id asked for is 0; the 23 stored afterwards comes from the
        // answer.
        QCOMPARE(m_service.lastRequest().path, QString("/api/mobile/v2/study/0"));
        QCOMPARE(m_service.lastRequest().queryValue("platform"), QString("windows"));
        QCOMPARE(KeyValueStore::get("default").read("selected_category").toInteger(), 23);
        QVERIFY(!view.skipable());
        QCOMPARE(view.lastSolvedBlock(), 2);
        QCOMPARE(view.solvedPercent(), 41);
        QCOMPARE(view.blocks().size(), 2);

        // Another category empties the blocks while it loads; a call meanwhile sends nothing.
        m_service.onResponse("GET", "/api/mobile/v2/study/:id", FakeResponse::json(plan(21)).delayed(300));
        // The 300 ms delay holds this load open while the checks and the two extra calls below
        // run.
        view.fetch(21);
        QVERIFY(view.isSwitching());
        QVERIFY(view.blocks().isEmpty());
        view.fetch(24);
        view.fetch();
        QTRY_VERIFY(!view.isLoading());
        QCOMPARE(m_service.requestCount(), 2);
        QCOMPARE(m_service.lastRequest().path, QString("/api/mobile/v2/study/21"));
        QVERIFY(!view.isSwitching());

        // A pull before anything was shown falls back to the stored category.
        KeyValueStore::get("default").write("selected_category", QStringLiteral("24"));
        // The scripted answer still names category 21, so the path is what shows that 24 was read
        // from the store.
        view.fetch(0);
        QTRY_VERIFY(!view.isLoading());
        QCOMPARE(m_service.lastRequest().path, QString("/api/mobile/v2/study/24"));
    }

    void planFailuresKeepWhatCameBefore()
    {
        KeyValueStore::get("default").write("selected_category", 21);
        // The request succeeds but "totals" is text instead of an object, so reading the answer
        // fails partway, after the category and before the store is written.
        m_service.onJson("GET", "/api/mobile/v2/study/:id", {{"category", category(23)}, {"totals", "нет"}});
        StudyIndexView view(testKey);
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(view.errorText());
        QVERIFY(!view.errorText()->isEmpty());
        QCOMPARE(view.category()->id, 23); // assigned before the failure
        QCOMPARE(KeyValueStore::get("default").read("selected_category").toInteger(), 21); // not written
    }

    // Progress is solved divided by to_solve, 3 / 4 = 0.75 in the first row. A divisor that is
    // zero or absent counts as finished, 1.0.
    void blockProgress_data()
    {
        QTest::addColumn<int>("solved");
        QTest::addColumn<QJsonValue>("toSolve");
        QTest::addColumn<double>("progress");
        QTest::newRow("3 of 4") << 3 << QJsonValue(4) << 0.75;
        QTest::newRow("none solved") << 0 << QJsonValue(4) << 0.0;
        QTest::newRow("nothing to solve") << 1 << QJsonValue(0) << 1.0;
        QTest::newRow("to_solve absent") << 2 << QJsonValue(QJsonValue::Undefined) << 1.0;
    }
    void blockProgress()
    {
        QFETCH(int, solved);
        QFETCH(QJsonValue, toSolve);
        QFETCH(double, progress);
        m_service.onJson("GET", "/api/mobile/v2/study/:category/:block", block(solved, toSolve));
        StudyBlockIndexView view(23, 3);
        view.fetch();
        QTRY_VERIFY(!view.isLoading());
        QCOMPARE(m_service.lastRequest().path, QString("/api/mobile/v2/study/23/3"));
        // QVERIFY leaves the case on failure, so an empty value is not dereferenced on the next
        // line.
        QVERIFY(view.progress());
        QCOMPARE(*view.progress(), progress);
        QCOMPARE(view.nextBlock(), std::optional<qint64>(4));
    }

    void blockWithoutNextHasNone()
    {
        QJsonObject answer = block(1, 2);
        answer.remove("has_next");
        m_service.onJson("GET", "/api/mobile/v2/study/:category/:block", answer);
        StudyBlockIndexView view(23, 3);
        view.fetch();
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(!view.nextBlock());
    }

    void blockChangeDuringASlowLoadShowsOnlyTheNewBlock()
    {
        // Block 3 answers 300 ms late and block 4 at once, so the answers arrive in the opposite
        // order to the requests. The title is built from the requested number and tells which
        // answer was kept.
        m_service.on("GET", "/api/mobile/v2/study/:category/:block", [](const FakeRequest &r) {
            const int n = r.param("block").toInt();
            return FakeResponse::json(block(n, 10, QStringLiteral("Блок %1").arg(n))).delayed(n == 3 ? 300 : 0);
        });
        StudyBlockIndexView view(23, 3);
        view.fetch();
        QVERIFY(view.isLoading());
        view.didUpdateWidget(23, 4);
        QVERIFY(view.elements().isEmpty());
        QTRY_COMPARE(m_service.requestCount(), 2);
        QTRY_VERIFY(!view.isLoading());
        QTest::qWait(400); // the old block's late answer arrives and is dropped
        QCOMPARE(view.elements().size(), 1);
        QCOMPARE(view.elements().first().value("title").toString(), QString("Блок 4"));

        // The same block number of another category keeps what is shown.
        view.didUpdateWidget(21, 4);
        // Gives an unwanted request time to reach the service before the count is compared.
        QTest::qWait(20);
        QCOMPARE(m_service.requestCount(), 2);
        QCOMPARE(view.elements().size(), 1);
    }
};

VELORA_TEST_MAIN(StudyLoadsTest)
#include "tst_study_loads.moc"
