/*
 * Follows the question of the day from the JSON text under the store key "quiz" to the home card,
 * the question page and the answer. A signed-in user's answer is posted to the fake service, while
 * a guest's is kept in the store under "quiz42". Most tests fill the store first, then build a
 * block or a screen in a bare window; the last two open the whole app and let the home request
 * deliver the question. Replies must be registered before the action that asks for them, and
 * results that arrive through the event loop are polled.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/home/home_page.h"
#include "src/home/quiz/quiz_block.h"
#include "src/home/quiz/quiz_screen.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/alert_title.h"
#include "src/shared/empty_folder.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/network_image.h"
#include "src/shared/tap_area.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

// Tests that don't call this run as a guest, because init() empties the store.
void signIn()
{
    store().write("token", QStringLiteral("secret"));
    const QJsonObject profile{{"id", 5}, {"name", "Иван Петров"}, {"image", ""}, {"permission_level", 0}};
    store().write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

// Question of the day 42 of 5 March: four options, the right one 1.
QJsonObject quiz(int pictures, QJsonArray answered = {}, QJsonValue success = 12, QJsonValue fail = 9)
{
    // The number of pictures picks the kind of card: none gives the plain card, one or more the
    // picture card.
    QJsonArray images;
    for (int i = 0; i < pictures; ++i)
        images.append(QStringLiteral("/images/quiz/42-%1.svg").arg(i));
    // The four numbers in quiz_stats are answers per option and add up to 21, the same as the
    // default 12 right and 9 wrong. Passing other counters does not change them. Options are
    // counted from 0, so the right answer 1 is "Нет".
    QJsonObject q{{"id", 42},
                  {"date", "2026-03-05 00:00:00"},
                  {"quiz_stats", QJsonArray{5, 12, 3, 1}},
                  {"issue", QJsonObject{{"id", 9001},
                                        {"title", "Разрешено ли вам остановиться?"},
                                        {"comment", "<p>Остановка запрещена.</p>"},
                                        {"answers", QJsonArray{"Да", "Нет", "Только днём", "Только ночью"}},
                                        {"correct_answers", QJsonArray{1}},
                                        {"images", images},
                                        {"answered", answered},
                                        {"sets", QJsonArray()}}}};
    // Undefined leaves the key out, while null is stored as null, so callers can test both cases.
    if (!success.isUndefined())
        q.insert("success", success);
    if (!fail.isUndefined())
        q.insert("fail", fail);
    return q;
}

// The question is stored as text, not as an object, which is why a value that fails to parse is a
// case of its own below.
void storeQuiz(const QJsonObject &q) { store().write("quiz", QString::fromUtf8(QJsonDocument(q).toJson(QJsonDocument::Compact))); }

// Gives an empty string for a null root, a missing label and a blank label alike. Tests use that
// to check that something is not shown, whichever way it is hidden.
QString labelText(const QWidget *root, const char *name)
{
    auto *label = root ? root->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

// A null root gives an empty string, so a snack bar that has not appeared yet can be polled
// without a separate check.
QString allText(const QWidget *root)
{
    QStringList texts;
    if (root)
        for (const QLabel *label : root->findChildren<QLabel *>())
            texts << label->text();
    return texts.join(' ');
}

// Several passes, because handling one event can queue another. No time is waited for, so delayed
// replies need the QTRY macros instead.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// The question of the day: the home card, the page and its answer, for guests and users,
// against the fake service.
class TestQuiz : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Owns the blocks and screens that tests create with plain new, as their parent.
    std::unique_ptr<QWidget> m_window;
    AppWindow m_app;

    // Each call replaces the window and deletes the previous one with its children, so a pointer
    // to a block from an earlier call is dead afterwards.
    QWidget *window()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
        return m_window.get();
    }
    // Calls window() and so removes anything built there before. The question has to be in the
    // store by now if the page is to show one.
    QuizScreen *openScreen()
    {
        auto *screen = new QuizScreen(window());
        screen->resize(900, 700);
        screen->show();
        settle();
        return screen;
    }
    // Needs a window, so a screen must have been opened first. The text is compared whole, so any
    // additional label in the bar would show up.
    QString snackText() { return allText(Overlay::of(m_window.get())->currentSnackBar()); }

private slots:
    void init()
    {
        store_fixture::reset();
        // Drops replies and recorded requests, so request counts start from 0 in each test and
        // row.
        m_service.clear();
    }
    // Takes the widgets down while the service still exists, and before the next init() empties
    // the store, so no old widget reacts to that reset.
    void cleanup()
    {
        m_app.reset();
        m_window.reset();
    }

    void noStoredQuestionTakesNoRoomAndTheBlockFollowsTheKey()
    {
        auto *block = new QuizBlock(window());
        QVERIFY(!block->question());
        QVERIFY(!block->card());
        // A height limit of 0 keeps the empty block from leaving a gap in the home layout.
        QCOMPARE(block->maximumHeight(), 0);
        storeQuiz(quiz(0));
        // Read straight after the write with no pass of the event loop, so the block has to follow
        // the key synchronously.
        QCOMPARE(block->question()->id, 42);
        // A home load without a question removes the key: the question is gone at once.
        store().remove("quiz");
        QVERIFY(!block->question());
        // Broken text counts as no question and must not leave the last one standing.
        store().write("quiz", "not json");
        QVERIFY(!block->question());
    }

    void plainCardKeepsShowingTheOptions_data()
    {
        QTest::addColumn<QJsonArray>("answered");
        QTest::newRow("not answered") << QJsonArray();
        // Both rows expect the same card: the plain one doesn't tell whether the user has
        // answered.
        QTest::newRow("answered") << QJsonArray{1};
    }
    void plainCardKeepsShowingTheOptions()
    {
        QFETCH(QJsonArray, answered);
        storeQuiz(quiz(0, answered));
        auto *block = new QuizBlock(window());
        QVERIFY(block->card());
        QVERIFY(!block->isPictureCard());
        QCOMPARE(labelText(block, "quizTitle"), QStringLiteral("Разрешено ли вам остановиться?"));
        QCOMPARE(labelText(block, "quizResult"), QStringLiteral("4 варианта ответа"));
        // The date and the user count belong to the picture card only.
        QVERIFY(labelText(block, "quizDate").isEmpty());
        QVERIFY(labelText(block, "quizUsers").isEmpty());
    }

    void pictureCardShowsTheDateAndTheResult_data()
    {
        QTest::addColumn<QJsonArray>("answered");
        QTest::addColumn<QString>("result");
        QTest::newRow("not answered") << QJsonArray() << QStringLiteral("4 варианта ответа");
        // Option 1 is the right one in quiz(), so an answer of 1 reads as right and 2 as wrong.
        QTest::newRow("right") << QJsonArray{1} << QStringLiteral("Отвечено верно!");
        QTest::newRow("wrong") << QJsonArray{2} << QStringLiteral("Ответ неверный");
    }
    void pictureCardShowsTheDateAndTheResult()
    {
        QFETCH(QJsonArray, answered);
        QFETCH(QString, result);
        // Two pictures, so that the check below can tell the first from the last.
        storeQuiz(quiz(2, answered));
        auto *block = new QuizBlock(window());
        QVERIFY(block->isPictureCard());
        QCOMPARE(labelText(block, "quizDate"), QStringLiteral("Вопрос дня 5 марта"));
        QCOMPARE(labelText(block, "quizResult"), result);
        // The sum of right and wrong answers, 12 + 9.
        QCOMPARE(labelText(block, "quizUsers"), QStringLiteral("21"));
        // The first picture, from the content host.
        auto *picture = block->findChild<NetworkImage *>();
        QVERIFY(picture);
        QCOMPARE(picture->url().path(), QStringLiteral("/images/quiz/42-0.svg"));
    }

    void countersHideWithoutAnswers_data()
    {
        QTest::addColumn<QJsonValue>("success");
        QTest::addColumn<QJsonValue>("fail");
        QTest::addColumn<QString>("shown");
        // The total decides: 0 + 0 hides the counter, and a missing or null counter adds nothing,
        // so 3 with no fail key shows 3.
        QTest::newRow("both 0") << QJsonValue(0) << QJsonValue(0) << QString();
        QTest::newRow("both absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("both null") << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("one absent") << QJsonValue(3) << QJsonValue(QJsonValue::Undefined) << QStringLiteral("3");
    }
    void countersHideWithoutAnswers()
    {
        QFETCH(QJsonValue, success);
        QFETCH(QJsonValue, fail);
        QFETCH(QString, shown);
        // One picture is needed here, because the plain card shows no user count in any case.
        storeQuiz(quiz(1, {}, success, fail));
        auto *block = new QuizBlock(window());
        QCOMPARE(labelText(block, "quizUsers"), shown);
        // The block had to be checked first: opening the screen replaces the window and deletes
        // it.
        QuizScreen *screen = openScreen();
        // The button must be missing exactly when the card shows no count, so card and page agree
        // on when to hide it.
        QCOMPARE(screen->usersButton() != nullptr, !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(static_cast<PrimaryButton *>(screen->usersButton())->options().title, shown);
    }

    void usersDialogCountsWithTheRightWord_data()
    {
        QTest::addColumn<int>("users");
        QTest::addColumn<QString>("text");
        // The three rows cover the Russian noun forms. 11 ends in 1 like 21 but takes the form for
        // many, so a rule that looks only at the last digit fails here.
        QTest::newRow("21") << 21 << QStringLiteral("На данный момент 21 пользователь уже дали свой ответ на текущий Вопрос дня");
        QTest::newRow("3") << 3 << QStringLiteral("На данный момент 3 пользователя уже дали свой ответ на текущий Вопрос дня");
        QTest::newRow("11") << 11 << QStringLiteral("На данный момент 11 пользователей уже дали свой ответ на текущий Вопрос дня");
    }
    void usersDialogCountsWithTheRightWord()
    {
        QFETCH(int, users);
        QFETCH(QString, text);
        // All users go into the right answers and 0 into the wrong ones, so the total equals the
        // row's number.
        storeQuiz(quiz(0, {}, users, 0));
        QuizScreen *screen = openScreen();
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Вопрос дня"));
        // The cast relies on the button being a PrimaryButton, and the button exists because each
        // row has more than 0 users.
        static_cast<PrimaryButton *>(screen->usersButton())->press();
        OverlayRoute *top = Overlay::of(screen)->topRoute();
        QVERIFY(top);
        QCOMPARE(top->findChild<AlertTitle *>()->title(), QStringLiteral("Ответы на вопросы дня"));
        QCOMPARE(labelText(top, "quizUsersText"), text);
    }

    void cardShowsTheSharesOnceAnswered()
    {
        storeQuiz(quiz(0, QJsonArray{2}));
        QuizScreen *screen = openScreen();
        ExamIssueViewV2 *card = screen->card();
        QVERIFY(card);
        // Option 1 has 12 of the 21 answers: 12 / 21 = 57.1%, shown as 57%. The stored answer 2 is
        // not added on top; with 22 answers the share would be about 55%.
        QCOMPARE(card->answerTiles().at(1)->shareText(), QStringLiteral("57% (12)"));
        QCOMPARE(card->answerTiles().at(2)->look(), AnswerLook::ChosenWrong);
        QVERIFY(card->commentBox());
        // An answered question takes no further answer.
        screen->submit(1);
        card->answerTiles().at(0)->tap();
        settle();
        QCOMPARE(screen->question()->issue.answered, QList<qint64>{2});
        QCOMPARE(m_service.requestCount(), 0);
    }

    void userAnswerGoesToTheServiceOnce()
    {
        signIn();
        // The delay of 80 ms keeps the first request open long enough for the second tap to fall
        // within it.
        m_service.onResponse("POST", "/api/mobile/v2/quiz", FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(80));
        storeQuiz(quiz(0));
        QuizScreen *screen = openScreen();
        // The explanation stays hidden until there is an answer, as it would give the solution
        // away.
        QVERIFY(!screen->card()->commentBox());
        screen->card()->answerTiles().at(1)->tap();
        screen->card()->answerTiles().at(2)->tap(); // while the first is on its way
        QTRY_VERIFY(!screen->isSending());
        QTRY_COMPARE(screen->question()->issue.answered, QList<qint64>{1});
        // One request and an answer of 1 show that the second tap was dropped, not queued.
        QCOMPARE(m_service.requestCount(), 1);
        // The body carries the option's position counted from 0, not its text.
        QCOMPARE(m_service.lastRequest().jsonObject(), (QJsonObject{{"answer", 1}}));
        settle();
        QCOMPARE(screen->card()->answerTiles().at(1)->look(), AnswerLook::ChosenRight);
        QVERIFY(screen->card()->commentBox());
        // The stored question stays as the home page wrote it; nothing is kept for a guest.
        QVERIFY(QJsonDocument::fromJson(store().read("quiz").toString().toUtf8())
                    .object().value("issue").toObject().value("answered").toArray().isEmpty());
        QVERIFY(!store().contains("quiz42"));
    }

    void failedSendShowsTheRedSnackAndLeavesItUnanswered_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        // A reply that arrives but whose status is not "success" is a failure too, and its error
        // text is shown as it is.
        QTest::newRow("status not success") << FakeResponse::json(QJsonObject{{"status", "error"}, {"error", "Вопрос закрыт"}})
                                            << QStringLiteral("Вопрос закрыт");
        // With neither a status nor a text there is nothing to quote, so the general message
        // appears.
        QTest::newRow("no status") << FakeResponse::json(QJsonObject{}) << QStringLiteral("Неизвестная ошибка");
        QTest::newRow("refused") << FakeResponse::error(422, "Вы уже ответили") << QStringLiteral("Вы уже ответили");
        QTest::newRow("refused without text") << FakeResponse::json(QJsonObject{}, 500) << QStringLiteral("Неизвестная ошибка");
    }
    void failedSendShowsTheRedSnackAndLeavesItUnanswered()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        signIn();
        m_service.onResponse("POST", "/api/mobile/v2/quiz", answer);
        storeQuiz(quiz(1));
        QuizScreen *screen = openScreen();
        screen->submit(0);
        QTRY_COMPARE(snackText(), text);
        // The snack text may be up before the sending state is cleared, so this is polled as well.
        QTRY_VERIFY(!screen->isSending());
        // The answer counts only once the service accepts it, so after a failure the tiles take
        // taps again.
        QVERIFY(screen->question()->issue.answered.isEmpty());
        QVERIFY(screen->card()->answerTiles().at(0)->isTappable());
        // The user may answer again.
        m_service.onJson("POST", "/api/mobile/v2/quiz", QJsonObject{{"status", "success"}});
        // Succeeds only if the failed attempt released the sending state and the new reply took
        // the place of the failing one. Another option is used, so a leftover 0 would be noticed.
        screen->submit(3);
        QTRY_COMPARE(screen->question()->issue.answered, QList<qint64>{3});
    }

    void noStoredQuestionShowsNoContent()
    {
        // Nothing is written after init(), so the page opens without a question, as it might
        // through a direct route.
        QuizScreen *screen = openScreen();
        auto *empty = screen->findChild<EmptyFolder *>("quizEmpty");
        QVERIFY(empty);
        QVERIFY(allText(empty).contains(QStringLiteral("Нет содержимого")));
        QVERIFY(!screen->card());
        QVERIFY(!screen->usersButton());
    }

    // The home page, the card, the page and back, then a restart: the guest's answer stays on the device.
    void guestAnswerSurvivesTheHomeReloadAndARestart()
    {
        // The served question has an empty answered list on every load. A result shown after a
        // reload can therefore come only from what the device kept.
        m_service.onJson("GET", "/api/mobile/v2/home",
                         QJsonObject{{"battles_enable", false}, {"server_messages", QJsonArray()}, {"quiz", quiz(1)},
                                     {"progress", QJsonObject{{"progress_category_id", QJsonValue::Null},
                                                              {"progress_study_percent", QJsonValue::Null},
                                                              {"progress_exams_percent", QJsonValue::Null}}},
                                     {"notify", QJsonObject()}});
        m_app.open("/home", {1000, 800});
        // The block may not exist yet, and the left side of the && guards the call to card().
        QTRY_VERIFY(m_app->findChild<QuizBlock *>() && m_app->findChild<QuizBlock *>()->card());
        QuizBlock *block = m_app->findChild<QuizBlock *>();
        QCOMPARE(labelText(block, "quizResult"), QStringLiteral("4 варианта ответа"));
        block->card()->tap();
        QTRY_VERIFY(qobject_cast<QuizScreen *>(m_app->router()->currentPage()));
        auto *screen = qobject_cast<QuizScreen *>(m_app->router()->currentPage());
        // Counted before going back, so that the reload can be told from the load at the start.
        const int homeLoads = m_service.requestsTo("/api/mobile/v2/home").size();
        screen->card()->answerTiles().at(2)->tap();
        settle();
        // The key is "quiz" followed by the question id, so another question does not pick up this
        // answer. The value is a list of option positions.
        QCOMPARE(store().read("quiz42").toArray(), (QJsonArray{2}));
        QCOMPARE(screen->question()->issue.answered, QList<qint64>{2});
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/quiz").size(), 0);

        m_app->router()->pop();
        // Going back loads the home data again and rewrites the stored question as unanswered; the
        // result below must survive that.
        QTRY_VERIFY(m_service.requestsTo("/api/mobile/v2/home").size() > homeLoads);
        QTRY_COMPARE(labelText(m_app->findChild<QuizBlock *>(), "quizResult"), QStringLiteral("Ответ неверный"));

        // Closing and reopening the app stands for a restart. The store is not reset in between,
        // so "quiz42" is still there.
        m_app.reset();
        m_app.open("/home", {1000, 800});
        QTRY_COMPARE(labelText(m_app->findChild<QuizBlock *>(), "quizResult"), QStringLiteral("Ответ неверный"));
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/quiz").size(), 0);
    }

    void homeAnswerWithoutQuestionEmptiesTheBlock()
    {
        // Kept as a variable so that the second reply differs from the first in the question
        // alone.
        QJsonObject home{{"battles_enable", false}, {"server_messages", QJsonArray()}, {"quiz", quiz(0)},
                         {"progress", QJsonObject{{"progress_category_id", QJsonValue::Null},
                                                  {"progress_study_percent", QJsonValue::Null},
                                                  {"progress_exams_percent", QJsonValue::Null}}},
                         {"notify", QJsonObject()}};
        m_service.onJson("GET", "/api/mobile/v2/home", home);
        m_app.open("/home", {1000, 800});
        // The first load has to be finished before the reply is changed, or it could already
        // receive the one without a question.
        QTRY_VERIFY(m_app->findChild<QuizBlock *>());
        home["quiz"] = QJsonValue::Null;
        m_service.onJson("GET", "/api/mobile/v2/home", home);
        HomePage *page = m_app->findChild<HomePage *>();
        page->fetch();
        // The block leaves the widget tree altogether here, unlike the standalone block above,
        // which stays with a height of 0.
        QTRY_VERIFY(!m_app->findChild<QuizBlock *>());
        // The key must go as well, or the old question would return at the next start.
        QVERIFY(!store().contains("quiz"));
    }
};

VELORA_TEST_MAIN(TestQuiz)
#include "tst_quiz.moc"
