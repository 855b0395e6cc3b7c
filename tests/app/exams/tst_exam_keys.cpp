/*
 * Plays exam runs by sending key clicks to whichever widget holds the focus, then checks the
 * runner's state, the focused answer and the bottom button. start() registers the fake replies
 * before it opens the page, press() sends one key and lets the page settle, and waitForTheMove()
 * follows a key that may slide the cards, so that the checks read a card at rest. The window must
 * be active before the first key, because the keys follow the real focus.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/shared/primary_button.h"
#include "toolkit/card_stack.h"

// A run from the keyboard alone: answers take focus and are picked with Space, Enter or their
// number, Enter presses the button over the cards, Left and Right move where the run allows.
class TestExamKeys : public ExamsFixture
{
    Q_OBJECT

    ExamView *start(const QJsonObject &answer, const QString &route = "/start/101")
    {
        m_service.onJson("GET", "/api/mobile/v2/start/*", answer);
        m_service.onJson("GET", "/api/mobile/v2/start/trials/*", answer);
        m_service.onJson("POST", "/api/mobile/v2/stats/*", QJsonObject{{"result", true}});
        ExamView *v = openLoaded(route);
        m_app->activateWindow();
        // QApplication::focusWidget() stays null while no window of the application is active, so
        // a window that does not become active returns nullptr and the caller's QVERIFY(v) ends
        // the case.
        if (!QTest::qWaitForWindowActive(m_app.get()))
            return nullptr;
        settle();
        return v;
    }
    // The key goes where the keyboard is, as a user's would.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing holds the keyboard");
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }
    // The cast gives null when the focus is on another widget or nowhere, so
    // QVERIFY(focusedAnswer()) asks whether an answer holds the keyboard.
    static ExamAnswerTile *focusedAnswer() { return qobject_cast<ExamAnswerTile *>(QApplication::focusWidget()); }
    static void waitForTheMove(ExamView *v)
    {
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
    }

private slots:
    void init()
    {
        resetEach();
        signIn();
    }
    void cleanup() { m_app.reset(); }

    void aTicketIsAnsweredAndFinishedByKeysAlone()
    {
        ExamView *v = start(run(2, "ticket"));
        QVERIFY(v);
        // The first answer holds the keyboard on arrival.
        QVERIFY(focusedAnswer());
        QCOMPARE(focusedAnswer()->index(), 0);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(focusedAnswer()->index(), 2);
        press(Qt::Key_Space);
        QCOMPARE(v->runner()->issues().at(0).answered, (QList<qint64>{2}));
        QVERIFY(v->bottomButton());
        QCOMPARE(v->bottomButton()->options().title, QStringLiteral("Далее"));
        // Answering moves the focus from the tile to the button, so the Return below reaches the
        // button without a click.
        QCOMPARE(QApplication::focusWidget(), v->bottomButton());
        press(Qt::Key_Return);
        waitForTheMove(v);
        QCOMPARE(v->runner()->current()->id, 2);
        QVERIFY(focusedAnswer());
        // The number picks the answer of that number: "2" is the second.
        press(Qt::Key_2);
        QCOMPARE(v->runner()->issues().at(1).answered, (QList<qint64>{1}));
        QVERIFY(v->runner()->isDone());
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/exams").size(), 1);
    }

    void spaceAddsPicksAndEnterConfirmsThem()
    {
        QJsonObject answer = run(1, "ticket");
        answer["issues"] = QJsonArray{question(1, {0, 2}, 0, true)};
        ExamView *v = start(answer);
        QVERIFY(v);
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        // Picks wait in selectedAnswers() until they are confirmed. The focus is still on tile 2,
        // not on the button, so the Return below shows that Enter on an answer confirms too.
        QCOMPARE(v->runner()->selectedAnswers(), (QList<qint64>{0, 2}));
        QCOMPARE(v->bottomButton()->options().title, QStringLiteral("Подтвердить"));
        QCOMPARE(focusedAnswer()->index(), 2);
        press(Qt::Key_Return);
        QCOMPARE(v->runner()->issues().at(0).answered, (QList<qint64>{0, 2}));
    }

    void arrowsMoveOnlyWhereTheRunAllows_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("afterLeft");
        QTest::addColumn<qint64>("afterRight");
        // From question 1 of 5, Left wraps to 5 and Right then wraps back to 1. In the trial both
        // keys leave the unanswered question 1 in place.
        QTest::newRow("theme: free moves, wrapping") << "/start/101" << "theme" << qint64(5) << qint64(1);
        QTest::newRow("trial: held until answered") << "/start/trials/7" << "trial" << qint64(1) << qint64(1);
    }
    void arrowsMoveOnlyWhereTheRunAllows()
    {
        QFETCH(QString, route);
        QFETCH(QString, type);
        QFETCH(qint64, afterLeft);
        QFETCH(qint64, afterRight);
        ExamView *v = start(run(5, type), route);
        QVERIFY(v);
        press(Qt::Key_Left);
        waitForTheMove(v);
        QCOMPARE(v->runner()->current()->id, afterLeft);
        // The runner and the card on show are checked apart, so a move that reaches just one of
        // them fails.
        QCOMPARE(v->currentCard()->values().issue.id, afterLeft);
        QVERIFY(focusedAnswer());
        press(Qt::Key_Right);
        waitForTheMove(v);
        QCOMPARE(v->runner()->current()->id, afterRight);
    }
};

VELORA_TEST_MAIN(TestExamKeys)
#include "tst_exam_keys.moc"
