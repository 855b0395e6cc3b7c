// The battle landing page and its energy counter against the fake service.
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/quiz_battle/quiz_battle_view.h"
#include "src/shared/error_container.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QDir>
#include <QLabel>
#include <QTextDocument>
#include <memory>

namespace {
const QString kEnergy = QStringLiteral("/api/mobile/v2/quiz_battle");
}

// Each test gives the fake service an answer for the energy request, calls open() to push the
// landing page inside a real Router, then polls the page, its counter and the service's request
// log. The first reading starts with the page, so its answer must be set before open(); an answer
// set later serves the next reading, started by replaceCounter() or by coming back to the page.
class QuizBattleViewTest : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // The page is a descendant of this router, so pointers from page() or find() must not be kept
    // across open() or cleanup(). Being declared after m_service, the router is also destroyed
    // before it.
    std::unique_ptr<Router> m_router;

    // Null until the route has built its view, which is what open() waits for. find() goes through
    // this pointer, so call it after open().
    QuizBattleView *page() const { return m_router->findChild<QuizBattleView *>(); }
    PrimaryButton *find() const { return page()->findChild<PrimaryButton *>("findRival"); }
    int energyRequests() const { return int(m_service.requestsTo(kEnergy).size()); }

    void open(int width = 1000)
    {
        m_router = std::make_unique<Router>();
        RouteMap map;
        map.add("/quiz_battle", [](const RouteData &) { return Page::plain("QuizBattleView", [](QWidget *p) -> QWidget * { return new QuizBattleView(p); }); });
        // Blank pages are enough here: the tests check the path that was reached and then pop
        // back.
        for (const char *path : {"/quiz_battle/lobby", "/quiz_battle/leaders", "/home/profile/quiz_battles"})
            map.add(path, [path](const RouteData &) { return Page::plain(path, [](QWidget *p) -> QWidget * { return new QWidget(p); }); });
        m_router->setRouteMap(map);
        m_router->resize(width, 800);
        m_router->show();
        m_router->push("/quiz_battle");
        QTRY_VERIFY(page());
    }

private slots:
    void init()
    {
        store_fixture::reset();
        // Written after the reset, so each test starts from a store holding the same token.
        KeyValueStore::get("default").write("token", QStringLiteral("t"));
        m_service.clear();
    }
    void cleanup() { m_router.reset(); }

    // The number decides the button and the text decides the box, independently: energy 3 with a
    // text gives an enabled button and a box together.
    void theEnergyDecidesTheButtonAndTheBox_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("box"); // empty: none
        QTest::addColumn<QString>("shown");
        QTest::newRow("3 with a text") << QJsonObject{{"energy", 3}, {"energy_is_out", "Скоро закончится"}, {"explain", "<p>x</p>"}} << true << "Скоро закончится" << "3";
        QTest::newRow("3 without a text") << QJsonObject{{"energy", 3}, {"energy_is_out", QJsonValue()}} << true << "" << "3";
        QTest::newRow("0") << QJsonObject{{"energy", 0}, {"energy_is_out", "Энергия закончилась"}} << false << "Энергия закончилась" << "0";
        // An empty object still counts as an answer: energy() gets a value, the counter shows 0
        // and the button is off.
        QTest::newRow("none") << QJsonObject{} << false << "" << "0";
    }

    void theEnergyDecidesTheButtonAndTheBox()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, enabled);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        m_service.onJson("GET", kEnergy, answer);
        open();
        QTRY_VERIFY(page()->energy().has_value());
        QTRY_VERIFY(!page()->counter()->loading());
        QTRY_COMPARE(find()->options().isEnabled, enabled); // set by the rebuild queued at the answer
        // The absence of a box cannot be waited for, so pending events are run before looking for
        // it.
        QCoreApplication::processEvents();
        auto *error = page()->findChild<ErrorContainer *>("energyIsOut");
        QCOMPARE(error != nullptr, !box.isEmpty());
        QCOMPARE(QString::number(*page()->counter()->energy()), shown);
        const FakeRequest request = m_service.requestsTo(kEnergy).first();
        QCOMPARE(request.queryValue("platform"), QStringLiteral("windows"));
        QCOMPARE(request.queryValue("version"), QStringLiteral("1.3.5+26"));
        // A bare plus in a query is commonly read as a space, so the raw text must carry it as
        // %2B. The decoded value above would not show how it was sent.
        QVERIFY(request.rawQuery.contains("version=1.3.5%2B26"));
    }

    void withoutAnExplanationTheDialogSaysThereIsNone()
    {
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 2}});
        open();
        // explain() becomes set although the answer has no such field; the dialog then shows the
        // placeholder paragraph checked below.
        QTRY_VERIFY(!page()->counter()->loading() && page()->counter()->explain());
        page()->counter()->openDialog();
        QTRY_VERIFY(m_router->window()->findChild<QWidget *>("energyDialog"));
        auto *html = m_router->window()->findChild<QWidget *>("energyDialog")->findChild<HtmlContent *>();
        QCOMPARE(html->source(), QStringLiteral("<p>Нет содержимого</p>"));
        m_router->window()->findChild<PrimaryButton *>("historyButton")->press();
        QTRY_COMPARE(m_router->currentPath(), QStringLiteral("/home/profile/quiz_battles"));
    }

    // Opening the page makes the first request, the return from the lobby the second and the
    // return from the leaders the third.
    void comingBackFromTheBattleOrTheLeadersReadsTheEnergyAgain()
    {
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 1}});
        open();
        QTRY_VERIFY(find()->isUsable());
        find()->press();
        QTRY_COMPARE(m_router->currentPath(), QStringLiteral("/quiz_battle/lobby"));
        // Swapped before the pop, so a disabled button proves that the second reading was applied
        // and not the old value of 1.
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 0}});
        m_router->pop();
        QTRY_COMPARE(energyRequests(), 2);
        QTRY_VERIFY(!find()->options().isEnabled);
        page()->openLeaders();
        QTRY_COMPARE(m_router->currentPath(), QStringLiteral("/quiz_battle/leaders"));
        m_router->pop();
        QTRY_COMPARE(energyRequests(), 3);
        QCOMPARE(page()->counter()->key(), 3);
    }

    // The bad type discards the whole answer: the old 2 stays, the button stays enabled, and the
    // valid "energy_is_out" text is not shown either.
    void aWrongTypedEnergyEndsTheReadingSilently()
    {
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 2}});
        open();
        // The fallback of -1 makes a missing reading fail the comparison instead of dereferencing
        // an empty optional.
        QTRY_COMPARE(page()->energy().value_or(-1), 2);
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", "много"}, {"energy_is_out", "x"}});
        page()->replaceCounter();
        QTRY_VERIFY(!page()->counter()->loading());
        QCOMPARE(page()->energy().value_or(-1), 2);
        QVERIFY(!page()->energyIsOut());
        QVERIFY(find()->options().isEnabled);
    }

    // The first counter's answer of 5 is held back 300 ms while its replacement reads 1.
    void aReplacedCountersLateAnswerAppliesNothing()
    {
        m_service.onResponse("GET", kEnergy, FakeResponse::json(QJsonObject{{"energy", 5}}).delayed(300));
        open();
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 1}});
        page()->replaceCounter();
        QTRY_COMPARE(page()->energy().value_or(-1), 1);
        QTRY_COMPARE(energyRequests(), 2);
        // 400 ms outlasts the 300 ms delay, so the old answer has had time to arrive before the
        // value is compared again.
        QTest::qWait(400);
        QCOMPARE(page()->energy().value_or(-1), 1);
    }

    void aFailedFirstRequestShowsAQuestionMarkAndOpensNothing()
    {
        m_service.onResponse("GET", kEnergy, FakeResponse::error(500, "Сбой"));
        open();
        // The request count keeps the wait from passing before anything was sent.
        QTRY_VERIFY(energyRequests() == 1 && !page()->counter()->loading());
        QVERIFY(!page()->energy());
        QVERIFY(!find()->options().isEnabled);
        page()->counter()->openDialog();
        // Gives a dialog the chance to appear, so that not finding one means something.
        QCoreApplication::processEvents();
        QVERIFY(!m_router->window()->findChild<QWidget *>("energyDialog"));
    }

    void aNarrowWindowKeepsTwentyAtTheSides()
    {
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 1}});
        open(500);
        QWidget *content = page()->findChild<QWidget *>("landingContent");
        QTRY_COMPARE(content->contentsMargins().left(), 20);
        QCOMPARE(content->contentsMargins().right(), 20);
        // Two margins of 20 leave 460 of the 500 pixels for the button.
        QVERIFY(find()->width() <= 500 - 40);
    }

    // HTML collapses runs of ordinary spaces, so comparing the label's markup would not show what
    // the user sees. The text is laid out first and compared afterwards.
    void theRulesKeepTheirDoubleSpacesBesideTheColouredWord()
    {
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 1}});
        open();
        QLabel *rules = nullptr;
        // Several labels can share this object name, so the right one is picked by its wording.
        for (QLabel *label : page()->findChildren<QLabel *>("bubbleText"))
            if (label->text().contains(QStringLiteral("Правила простые")))
                rules = label;
        QVERIFY(rules);
        // The label lays its rich text out as a document does.
        QTextDocument laidOut;
        laidOut.setHtml(rules->text());
        // toPlainText() gives non-breaking spaces back as ordinary ones, so the expected strings
        // can be written with plain double spaces.
        const QString text = laidOut.toPlainText();
        QVERIFY2(text.contains(QStringLiteral("только  верно  или неверно.")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ответов. Нажмите Найти соперника чтобы")));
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
        // Without animation the grab cannot catch colours halfway between two themes.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        m_service.onJson("GET", kEnergy, QJsonObject{{"energy", 0}, {"energy_is_out", "Энергия закончилась. Она восстановится завтра."}});
        open(900);
        QTRY_VERIFY(!page()->counter()->loading());
        QTest::qWait(50);
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(dir);
        QVERIFY(m_router->grab().save(dir + QStringLiteral("/battle-landing-%1.png").arg(dark ? "dark" : "light")));
        // The theme object is shared by the whole process, so light mode is put back for whatever
        // runs next.
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs it in the
// same translation unit.
VELORA_TEST_MAIN(QuizBattleViewTest)
#include "tst_quiz_battle_view.moc"
