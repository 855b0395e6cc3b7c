/*
 * Drives an exam run in a real window against a fake service and closes that window in different
 * states. start() registers the answers, opens the run and leaves one answer held in the runner;
 * the tests then close the window and look at the question on the overlay, the uploads recorded by
 * the service and the window's visibility. settle() follows the steps that queue work, so that the
 * checks read the finished state. The keyboard checks depend on the window being active, which
 * start() sees to.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/main_with_tabs/exit_confirmation.h"
#include "src/main_with_tabs/my_observer.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "toolkit/overlay.h"

#include <QCloseEvent>

// Closing the window during a run asks as the back key does; leaving sends the answers the
// runner still holds before the window goes, and a dead network holds it only briefly.
class TestExamWindowClose : public ExamsFixture
{
    Q_OBJECT

    ExamView *start(const FakeResponse &uploads)
    {
        // Both routes are registered before openLoaded(), because opening the view already
        // requests the run.
        m_service.onJson("GET", "/api/mobile/v2/start/*", run(3));
        m_service.onResponse("POST", "/api/mobile/v2/stats/issues", uploads);
        ExamView *v = openLoaded("/start/101");
        new WindowCloseGuard(m_app.get());
        m_app->activateWindow();
        // QApplication::focusWidget() is null while no window is active, so the key checks would
        // fail for a wrong reason. QVERIFY cannot stand here, as it returns without a value;
        // callers check the pointer instead.
        if (!QTest::qWaitForWindowActive(m_app.get()))
            return nullptr;
        // One answer, held: the runner sends in fives while the run goes on.
        v->runner()->onAnswer(1);
        settle();
        return v;
    }
    OverlayRoute *question() { return Overlay::of(m_app.get())->topRoute(); }
    void press(int key)
    {
        // The key goes to whatever holds the focus, as a real keystroke would. A failed check
        // leaves press() but not the calling test, which runs on with the failure recorded.
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing holds the keyboard");
        QTest::keyClick(target, Qt::Key(key));
        settle();
    }
    int uploads() const { return int(m_service.requestsTo("/api/mobile/v2/stats/issues").size()); }

private slots:
    void init()
    {
        resetEach();
        signIn();
        // The flag outlives a single test, and the first test ends with the question still open.
        exitDialogShown = false;
    }
    void cleanup() { m_app.reset(); }

    void closingAsksAndStayingKeepsTheRun()
    {
        ExamView *v = start(FakeResponse::json(QJsonObject{{"result", true}}));
        QVERIFY(v);
        QVERIFY(!m_app->close());
        settle();
        QVERIFY(m_app->isVisible());
        QVERIFY(question());
        QCOMPARE(question()->objectName(), QStringLiteral("exitConfirmation"));
        auto *text = question()->findChild<TextLabel *>("exitConfirmationText");
        QCOMPARE(text->fullText(), QStringLiteral("Вы уверены, что хотите выйти?\nВесь прогресс будет утерян."));
        // The safe answer holds the keyboard: Enter stays.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stayButton"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!question());
        QVERIFY(m_app->isVisible());
        // Staying sends nothing: the one held answer is below the batch of five and waits in the
        // runner.
        QCOMPARE(uploads(), 0);
        QVERIFY(v->runner()->isRunning());
        // A second close asks again.
        m_app->close();
        settle();
        QVERIFY(question());
    }

    void leavingSendsTheHeldAnswersThenCloses()
    {
        ExamView *v = start(FakeResponse::json(QJsonObject{{"result", true}}));
        QVERIFY(v);
        m_app->close();
        settle();
        QVERIFY(question());
        press(Qt::Key_Backtab); // to "Покинуть", before "Остаться"
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("leaveButton"));
        press(Qt::Key_Return);
        QTRY_COMPARE(uploads(), 1);
        const QJsonObject body = m_service.requestsTo("/api/mobile/v2/stats/issues").first().jsonObject();
        // The onAnswer(1) of start() comes out as one pair, [1, "fail"], inside the array of
        // answers.
        QCOMPARE(body.value("answers").toArray(), (QJsonArray{QJsonArray{1, "fail"}}));
        QTRY_VERIFY(!m_app->isVisible());
    }

    void aDeadNetworkHoldsTheWindowOnlyBriefly()
    {
        // The answer is due after a minute, so the upload is posted but stays open for the length
        // of this test.
        ExamView *v = start(FakeResponse::json(QJsonObject{{"result", true}}).delayed(60000));
        QVERIFY(v);
        m_app->close();
        settle();
        auto *leave = question()->findChild<PrimaryButton *>("leaveButton");
        leave->press();
        QTRY_COMPARE(uploads(), 1);
        settle();
        QVERIFY(m_app->isVisible());
        // Moving the timers on by the guard's own limit replaces a real wait. The window is
        // visible just before and hidden just after, which ties the closing to that limit.
        TimerSource::advance(WindowCloseGuard::kSendWaitMs);
        settle();
        QVERIFY(!m_app->isVisible());
    }

    void closingOutsideARunAsksNothing()
    {
        ExamView *v = start(FakeResponse::json(QJsonObject{{"result", true}}));
        QVERIFY(v);
        // The guard stays installed after the pop; with the run gone it lets close() through at
        // once.
        m_app->router()->pop();
        settle();
        QVERIFY(m_app->close());
        QVERIFY(!question());
    }
};

VELORA_TEST_MAIN(TestExamWindowClose)
#include "tst_exam_window_close.moc"
