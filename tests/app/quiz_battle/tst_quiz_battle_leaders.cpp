// The leader tables and the battle history against the fake service.
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/home/parts/school_block.h"
#include "src/quiz_battle/profile_quiz_battles.h"
#include "src/quiz_battle/quiz_battle_leaders.h"
#include "src/shared/avatar.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <memory>

namespace {

// The stubs and the request counts both take these constants, so a stub and the check on it name
// the same path.
const QString kLeaders = QStringLiteral("/api/mobile/v2/quiz_battle/leaders");
const QString kHistory = QStringLiteral("/api/mobile/v2/profile/quiz_battles");

// The name is built from the id, so a row can be traced to its user. An empty city is what makes
// the pages print "Город не указан".
QJsonObject user(int id, const QString &city, const QString &image = {})
{
    return {{"id", id}, {"name", QStringLiteral("Игрок %1").arg(id)}, {"image", image}, {"city", city}};
}

QJsonObject school(int id, const QString &logo)
{
    return {{"id", id}, {"title", QStringLiteral("Автошкола %1").arg(id)}, {"logo", logo}};
}

// The compact flag also picks the title, and the total is the number of rows given, so an empty
// list makes a table with total 0.
QJsonObject table(bool compact, const QJsonArray &leaders)
{
    return {{"title", compact ? "Сегодня" : "Неделя"}, {"date", "26 декабря"}, {"compact", compact}, {"total", leaders.size()}, {"leaders", leaders}};
}

// Three tables: the same three rows in full form, again in compact form, then a compact table with
// no rows. The tests below count on this shape: 2 × 3 = 6 user pictures and one "noData" widget.
QJsonObject usersAnswer()
{
    // The rows differ on purpose: user 1 has a picture and a city, user 2 has neither, user 3 has
    // a city but no picture.
    const QJsonArray rows{QJsonObject{{"wins", 9}, {"points", 60}, {"user", user(1, "Казань", "u/1.png")}},
                          QJsonObject{{"wins", 7}, {"points", 50}, {"user", user(2, "")}},
                          QJsonObject{{"wins", 5}, {"points", 40}, {"user", user(3, "Уфа")}}};
    return {{"datas", QJsonArray{table(false, rows), table(true, rows), table(true, {})}}};
}

// The picture names tell the sides apart: user 42 gets w42.png as a winner and l42.png as a loser,
// so a test can see which side of the battle a row took its rival from.
QJsonObject battle(int winner, int loser, int wp, int lp, qint64 minutesAgo)
{
    // The time is written in UTC without a zone mark. An age of 90 minutes lies in the middle of
    // the span that reads "1 час", so a slow run does not tip it into the next hour.
    const QString at = QDateTime::currentDateTimeUtc().addSecs(-minutesAgo * 60).toString("yyyy-MM-dd HH:mm:ss");
    return {{"winner", user(winner, "", QStringLiteral("https://127.0.0.1/w%1.png").arg(winner))},
            {"loser", user(loser, "", QStringLiteral("https://127.0.0.1/l%1.png").arg(loser))},
            {"winner_points", wp}, {"loser_points", lp}, {"created_at", at}};
}

// Collects the full text of the labels below root at any depth, hidden ones included. The root
// itself is not among them.
QStringList texts(const QWidget *root)
{
    QStringList out;
    for (const TextLabel *label : root->findChildren<TextLabel *>())
        out << label->fullText();
    return out;
}

} // namespace

// Drives the two pages against one fake service that lives as long as the test object. Before each
// test init() empties the store and the service, then the test registers its answers, builds its
// page and waits with QTRY for the asynchronous reply. Answers must be registered before the page
// is shown, because the page sends its request by itself.
class QuizBattleLeadersTest : public QObject
{
    Q_OBJECT

    FakeService m_service;

private slots:
    // The store is reset before the token is written, or the token would be wiped too. No profile
    // is stored here: tests that need the player's own id write it themselves, and one test
    // depends on its absence.
    void init()
    {
        store_fixture::reset();
        KeyValueStore::get("default").write("token", "t");
        m_service.clear();
    }

    // The users' answer is held back for 300 ms while the schools' answer comes at once, so the
    // older reply would arrive last if it were still listened to.
    void thePageAsksForUsersAndSwitchingCancelsTheOlderRequest()
    {
        m_service.on("GET", kLeaders, [](const FakeRequest &r) {
            if (r.queryValue("type") == "users")
                return FakeResponse::json(usersAnswer()).delayed(300);
            return FakeResponse::json(QJsonObject{{"datas", QJsonArray{table(false, {QJsonObject{{"wins", 3}, {"points", 9}, {"users_count", 4}, {"school", school(7, "")}}})}}});
        });
        QuizBattleLeaders page;
        page.resize(1000, 800);
        page.show();
        // The switch must find a request already under way, otherwise there would be nothing to
        // cancel.
        QTRY_COMPARE(m_service.requestsTo(kLeaders).size(), 1);
        QCOMPARE(m_service.requestsTo(kLeaders).first().queryValue("type"), QStringLiteral("users"));
        page.setType("schools");
        QTRY_VERIFY(!page.loading());
        QTest::qWait(400); // the users' answer would have come by now
        // The schools' answer has one table and the users' answer has three, so a late users'
        // answer that got through would show here as 3.
        QCOMPARE(page.tables().size(), 1);
        // One request for each type: the switch sends a single new one and the cancelled one is
        // not repeated.
        QCOMPARE(m_service.requestsTo(kLeaders).size(), 2);
        QCOMPARE(page.type(), QStringLiteral("schools"));
        QTRY_VERIFY(page.findChild<SchoolBlockCustom *>());
    }

    void tilesShareTheContentWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("tile");
        // Integer division: three tiles in 640 pixels are 213 wide each.
        QTest::newRow("1000") << 1000 << 640 / 3;
        // Here the tile is 100 although a third of the 360 content width would be 120, so the
        // narrow case cannot be worked out from the wide one.
        QTest::newRow("400") << 400 << 100;
    }

    void tilesShareTheContentWidth()
    {
        QFETCH(int, window);
        QFETCH(int, tile);
        m_service.onJson("GET", kLeaders, usersAnswer());
        QuizBattleLeaders page;
        page.resize(window, 800);
        page.show();
        QTRY_VERIFY(!page.loading());
        // The tiles are waited for separately, since the end of loading alone does not prove that
        // they have been built.
        QTRY_VERIFY(page.findChild<QWidget *>("userTile"));
        QCOMPARE(page.findChild<QWidget *>("userTile")->width(), tile);
        // At a window width of 400 the content is expected to leave 40 pixels free: 400 - 40 =
        // 360.
        if (window == 400)
            QCOMPARE(page.contentWidth(), 360);
    }

    // One answer covers the filled, the incomplete and the empty case: the third table gives the
    // "noData" widget, and user 2 gives both the missing city and the missing picture.
    void tablesShowTheirRows()
    {
        m_service.onJson("GET", kLeaders, usersAnswer());
        QuizBattleLeaders page;
        page.resize(1000, 800);
        page.show();
        QTRY_VERIFY(page.findChild<QWidget *>("noData"));
        QVERIFY(texts(&page).contains("Нет сведений"));
        QVERIFY(texts(&page).contains("Город не указан"));
        const auto pictures = page.findChildren<Avatar *>("userPicture");
        // Three rows in each of the two filled tables. The children come in the order they were
        // added, so index 0 is user 1 with a picture and index 1 is user 2 without one.
        QCOMPARE(pictures.size(), 6);
        QVERIFY(!pictures.at(0)->showsNoPhoto());
        QVERIFY(pictures.at(1)->showsNoPhoto());
    }

    void aCompactSchoolLeadsToItsCard()
    {
        // Three kinds of row: a school without a logo, a school with one, and a row with no school
        // at all. None of them carries "users_count".
        m_service.onJson("GET", kLeaders, QJsonObject{{"datas", QJsonArray{table(true, {QJsonObject{{"wins", 3}, {"points", 9}, {"school", school(7, "")}},
                                                                                       QJsonObject{{"wins", 2}, {"points", 5}, {"school", school(8, "https://127.0.0.1/logo.png")}},
                                                                                       QJsonObject{{"wins", 1}, {"points", 1}}})}}});
        Router router;
        RouteMap map;
        map.add("/quiz_battle/leaders", [](const RouteData &) { return Page::plain("L", [](QWidget *p) -> QWidget * { return new QuizBattleLeaders(p); }); });
        // The target page is a bare widget, because the test checks the path that the click leads
        // to and not what is shown there.
        map.add("/quiz_battle/leaders/schools/:school_id", [](const RouteData &) { return Page::plain("S", [](QWidget *p) -> QWidget * { return new QWidget(p); }); });
        router.setRouteMap(map);
        router.resize(900, 700);
        router.show();
        router.push("/quiz_battle/leaders");
        QTRY_COMPARE(router.findChildren<QWidget *>("schoolButton").size(), 2); // the empty row is not drawn
        auto *first = router.findChildren<QWidget *>("schoolButton").at(0);
        QVERIFY(!first->findChild<QWidget *>("schoolLogo")); // no logo: the text starts at the left
        QVERIFY(router.findChildren<QWidget *>("schoolButton").at(1)->findChild<QWidget *>("schoolLogo"));
        // The row has no "users_count", and the missing number is shown as 0 and not as an error.
        QCOMPARE(first->findChild<TextLabel *>("usersCount")->fullText(), QStringLiteral("0"));
        // The click lands near the top right corner, away from the text, to show that the whole
        // width of the row is the button.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 5, 5));
        QTRY_COMPARE(router.currentPath(), QStringLiteral("/quiz_battle/leaders/schools/7"));
    }

    // An empty expected text marks the row whose message is checked by a part of it: there the
    // error has to mention "points", the key that its leader lacks.
    void failuresShowTheirTexts_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << FakeResponse::html() << "Неизвестная ошибка";
        QTest::newRow("an error") << FakeResponse::error(500, "Рейтинг недоступен") << "Рейтинг недоступен";
        // A failure whose body is valid JSON but has no message falls back to the same general
        // text as a body that is not JSON.
        QTest::newRow("an error without a text") << FakeResponse::bytes("{}", "application/json", 500) << "Неизвестная ошибка";
        QTest::newRow("a malformed row") << FakeResponse::json(QJsonObject{{"datas", QJsonArray{table(true, {QJsonObject{{"wins", 1}}})}}}) << "";
    }

    void failuresShowTheirTexts()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, text);
        m_service.onResponse("GET", kLeaders, response);
        QuizBattleLeaders page;
        page.show();
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.errorText().has_value());
        if (text.isEmpty())
            QVERIFY(page.errorText()->contains("points"));
        else
            QCOMPARE(*page.errorText(), text);
        // The malformed row spoils the whole answer: no table is kept, not even an empty one.
        QVERIFY(page.tables().isEmpty());
        QTRY_VERIFY(page.findChild<ErrorContainer *>("leadersError"));
    }

    // The page sits in a plain window without a router, and the dialog is searched for from that
    // window, so it need not be a child of the page.
    void theInfoDialogExplainsTheTables()
    {
        m_service.onJson("GET", kLeaders, usersAnswer());
        QWidget window;
        window.resize(900, 800);
        auto *page = new QuizBattleLeaders(&window);
        page->resize(900, 800);
        window.show();
        page->showInfo();
        QTRY_VERIFY(window.findChild<QWidget *>("leadersAbout"));
        const QStringList shown = texts(window.findChild<QWidget *>("leadersAbout"));
        QVERIFY(shown.contains("Автошколы"));
        // The list is searched for an equal entry, so the sentence has to match the label letter
        // for letter.
        QVERIFY(shown.contains("Временные промежутки (сегодня, вчера) расчитываются по Московскому времени"));
    }

    // Walks through 25 battles in pages of ten. The offsets 0, 10 and 20 bring 10, 10 and 5
    // battles, and a fetch from 0 then starts the list anew.
    void theHistoryPagesByOffset()
    {
        // The page needs the player's own id to tell a win from a loss, so the profile is stored
        // before the page is built.
        KeyValueStore::get("default").write("profile", QString::fromUtf8(QJsonDocument(user(17, "Казань")).toJson()));
        m_service.on("GET", kHistory, [](const FakeRequest &r) {
            const int offset = r.queryValue("offset").toInt();
            QJsonArray page;
            // Battles with an odd index are won by 17 and those with an even one by 42, so the
            // first two rows show one loss and one win. The std::min cuts the last page at 25.
            for (int i = offset; i < std::min(offset + 10, 25); ++i)
                page.append(battle(i % 2 ? 17 : 42, i % 2 ? 42 : 17, 7, 3, 90 + i));
            return FakeResponse::json(QJsonObject{{"battles", page}, {"total_battles", 25}});
        });
        ProfileQuizBattles history;
        history.resize(900, 800);
        history.show();
        QTRY_COMPARE(history.battles().size(), 10);
        QVERIFY(!m_service.requestsTo(kHistory).first().hasQueryItem("limit"));
        QTRY_VERIFY(history.findChild<PrimaryButton *>("loadMore"));
        history.findChild<PrimaryButton *>("loadMore")->press();
        QTRY_COMPARE(history.battles().size(), 20);
        QCOMPARE(m_service.requestsTo(kHistory).last().queryValue("offset"), QStringLiteral("10"));
        // The button is looked up anew before each press and not kept in a pointer, and the press
        // waits until the page before it has finished loading.
        QTRY_VERIFY(history.findChild<PrimaryButton *>("loadMore") && !history.loading());
        history.findChild<PrimaryButton *>("loadMore")->press();
        QTRY_COMPARE(history.battles().size(), 25);
        QCOMPARE(m_service.requestsTo(kHistory).last().queryValue("offset"), QStringLiteral("20"));
        // All 25 of 25 battles are loaded, so there is nothing left to ask for and the button
        // goes.
        QTRY_VERIFY(!history.findChild<PrimaryButton *>("loadMore"));
        history.fetch(0); // a pull
        QTRY_VERIFY(!history.loading());
        // A fetch from offset 0 replaces the list. Had it appended, there would be 35 battles
        // here.
        QCOMPARE(history.battles().size(), 10);

        const auto rows = history.findChildren<QWidget *>("battleRow");
        // Waits until the rows on screen match the new list, so the lookups below do not pick up
        // rows of the old one.
        QTRY_COMPARE(history.findChildren<QWidget *>("battleRow").size(), 10);
        QWidget *lost = history.findChildren<QWidget *>("battleRow").at(0); // 42 won
        QWidget *won = history.findChildren<QWidget *>("battleRow").at(1);
        QCOMPARE(lost->property("won").toBool(), false);
        QVERIFY(lost->findChild<QWidget *>("swords"));
        // Row 0 is battle(42, 17, 7, 3, 90): the player lost, so his points are the loser's 3 and
        // the rival's picture is the winner's, w42.png. In row 1 the sides are swapped: 7 points
        // and l42.png.
        QCOMPARE(lost->findChild<TextLabel *>("ownPoints")->fullText(), QStringLiteral("3"));
        QCOMPARE(lost->findChild<QWidget *>("rivalPicture")->property("image").toString(), QStringLiteral("https://127.0.0.1/w42.png"));
        QVERIFY(won->findChild<QWidget *>("trophy"));
        QCOMPARE(won->findChild<TextLabel *>("ownPoints")->fullText(), QStringLiteral("7"));
        QCOMPARE(won->findChild<QWidget *>("rivalPicture")->property("image").toString(), QStringLiteral("https://127.0.0.1/l42.png"));
        QCOMPARE(lost->findChild<TextLabel *>("battleAge")->fullText(), QStringLiteral("1 час назад"));
        Q_UNUSED(rows);
    }

    void theSheetNamesTheOutcome_data()
    {
        QTest::addColumn<int>("winner");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("won") << 17 << "Вы победили";
        QTest::newRow("lost") << 42 << "Вы проиграли";
    }

    void theSheetNamesTheOutcome()
    {
        QFETCH(int, winner);
        QFETCH(QString, outcome);
        KeyValueStore::get("default").write("profile", QString::fromUtf8(QJsonDocument(user(17, "Казань")).toJson()));
        // The other player takes the losing side, so 17 and 42 are both present whichever of them
        // wins.
        m_service.onJson("GET", kHistory, QJsonObject{{"battles", QJsonArray{battle(winner, winner == 17 ? 42 : 17, 7, 3, 90)}}, {"total_battles", 1}});
        QWidget window;
        window.resize(900, 800);
        auto *history = new ProfileQuizBattles(&window);
        history->resize(900, 800);
        window.show();
        QTRY_COMPARE(history->battles().size(), 1);
        history->showInfo(history->battles().first());
        QTRY_VERIFY(window.findChild<QWidget *>("battleInfo"));
        QWidget *sheet = window.findChild<QWidget *>("battleInfo");
        QCOMPARE(sheet->findChild<TextLabel *>("outcome")->fullText(), outcome);
        // Only the start is compared: the battle is 90 minutes old, which counts as one full hour.
        QVERIFY(sheet->findChild<TextLabel *>("played")->fullText().startsWith("Сыграно 1 час"));
        QVERIFY(texts(sheet).contains("Город не указан"));
    }

    void failuresAndEmptyAnswersEndTheLoading_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("empty");
        QTest::newRow("a failure") << FakeResponse::error(500, "x") << false;
        QTest::newRow("not JSON") << FakeResponse::html() << false;
        // The winner is a number where an object belongs and the other keys are missing, so the
        // answer is JSON but not a battle.
        QTest::newRow("a battle without its keys") << FakeResponse::json(QJsonObject{{"battles", QJsonArray{QJsonObject{{"winner", 1}}}}}) << false;
        QTest::newRow("nothing yet") << FakeResponse::json(QJsonObject{{"battles", QJsonArray{}}, {"total_battles", 0}}) << true;
    }

    // A failed request and an empty history end alike for the player: loading stops, the list is
    // empty and the EmptyFolder widget appears.
    void failuresAndEmptyAnswersEndTheLoading()
    {
        QFETCH(FakeResponse, response);
        m_service.onResponse("GET", kHistory, response);
        ProfileQuizBattles history;
        history.show();
        QTRY_VERIFY(!history.loading());
        QVERIFY(history.battles().isEmpty());
        QTRY_VERIFY(history.findChild<EmptyFolder *>());
    }

    // No profile is written, and init() has emptied the store, so the page cannot know which side
    // is the player's. The battle is still listed, but without a trophy, swords or own points.
    void withoutAStoredProfileNothingClaimsAnOutcome()
    {
        m_service.onJson("GET", kHistory, QJsonObject{{"battles", QJsonArray{battle(17, 42, 7, 3, 5)}}, {"total_battles", 1}});
        ProfileQuizBattles history;
        history.show();
        QTRY_COMPARE(history.findChildren<QWidget *>("battleRow").size(), 1);
        QWidget *row = history.findChild<QWidget *>("battleRow");
        QVERIFY(!row->findChild<QWidget *>("trophy") && !row->findChild<QWidget *>("swords") && !row->findChild<QWidget *>("ownPoints"));
    }

    void screenshotsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshotsInBothThemes()
    {
        QFETCH(bool, dark);
        // With animation off the grab shows the final colours and not a step between two themes.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        m_service.onJson("GET", kLeaders, usersAnswer());
        // With id 17 stored, the two battles below appear as one win and one loss, so both kinds
        // of row are in the picture.
        KeyValueStore::get("default").write("profile", QString::fromUtf8(QJsonDocument(user(17, "Казань")).toJson()));
        m_service.onJson("GET", kHistory, QJsonObject{{"battles", QJsonArray{battle(17, 42, 7, 3, 90), battle(42, 17, 8, 5, 300)}}, {"total_battles", 2}});
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(dir);
        QuizBattleLeaders page;
        page.resize(1000, 900);
        page.show();
        QTRY_VERIFY(!page.loading());
        // Gives the event loop a moment to finish layout and painting before the grab.
        QTest::qWait(50);
        QVERIFY(page.grab().save(dir + QStringLiteral("/battle-leaders-%1.png").arg(dark ? "dark" : "light")));
        ProfileQuizBattles history;
        history.resize(800, 500);
        history.show();
        QTRY_VERIFY(!history.loading());
        QTest::qWait(50);
        QVERIFY(history.grab().save(dir + QStringLiteral("/battle-history-%1.png").arg(dark ? "dark" : "light")));
        // The theme is one shared instance that outlives the test, so the light mode is put back.
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

// The moc include has to follow below, because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELORA_TEST_MAIN(QuizBattleLeadersTest)
#include "tst_quiz_battle_leaders.moc"
