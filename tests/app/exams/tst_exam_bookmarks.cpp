/*
 * Tests the bookmark button on its own in a bare window, and then once inside a running exam. A
 * press sends one request for the question, and the owner's callback hears the new state when the
 * answer contains it; a guest gets a sign-in overlay instead. The standalone tests count callbacks
 * and requests, while the last one follows the state from the answer into the run and back to the
 * icon. Each test starts as a guest, because the setup empties the store.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_issue_bookmark_button.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/shared/alert_title.h"
#include "src/shared/primary_button.h"
#include "toolkit/overlay.h"

// The question card's bookmark button against the fake service: the guest's invitation, one
// switch at a time, what reaches the owner, and the icon in a running test.
class TestExamBookmarks : public ExamsFixture
{
    Q_OBJECT
    std::unique_ptr<QWidget> m_window;

    OverlayRoute *top(QWidget *w) { return Overlay::of(w)->topRoute(); }
    // The window belongs to m_window and goes in cleanup(), taking the buttons parented to it
    // along. A second call would destroy the first window, so a test asks for it once.
    QWidget *window()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        return m_window.get();
    }

private slots:
    void init() { resetEach(); }
    void cleanup()
    {
        m_window.reset();
        m_app.reset();
    }

    void guestGetsTheSignInInvitationAndNothingIsSent()
    {
        // The service is ready to confirm the bookmark, so the zero counts below mean that nothing
        // was sent and not that an answer was lacking.
        m_service.onJson("POST", "/api/mobile/v2/profile/bookmarks/do", QJsonObject{{"bookmarked", true}});
        QWidget *w = window();
        int changes = 0;
        auto *button = new ExamIssueBookmarkButton(42, false, [&](bool) { ++changes; }, w);
        button->show();
        button->button()->press();
        QTRY_VERIFY(top(w));
        QVERIFY(!button->isLoading());
        // Gives a request sent late the time to arrive; checking at once could miss it.
        QTest::qWait(50);
        QCOMPARE(m_service.requestCount(), 0);
        QCOMPARE(changes, 0);
        top(w)->close();
        QTRY_VERIFY(!top(w));
        // The long press explains the button.
        button->showHelp();
        QVERIFY(top(w)->findChild<AlertTitle *>());
        QCOMPARE(top(w)->findChild<AlertTitle *>()->title(), QStringLiteral("О закладках"));
    }

    // The owner hears something just when the reply succeeds and "bookmarked" is a real boolean. A
    // missing state, the text "true" or a 500 leaves the list empty, so the owner keeps its old
    // state instead of a guessed one.
    void answerDecidesWhatTheOwnerHears_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<bool>>("heard");
        QTest::newRow("added") << QJsonObject{{"status", "success"}, {"bookmarked", true}} << 200 << QList<bool>{true};
        QTest::newRow("removed") << QJsonObject{{"status", "success"}, {"bookmarked", false}} << 200 << QList<bool>{false};
        QTest::newRow("no state") << QJsonObject{{"status", "success"}} << 200 << QList<bool>{};
        QTest::newRow("state not a truth value") << QJsonObject{{"bookmarked", "true"}} << 200 << QList<bool>{};
        QTest::newRow("refused") << QJsonObject{{"error", "Нет доступа"}} << 500 << QList<bool>{};
    }
    void answerDecidesWhatTheOwnerHears()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QList<bool>, heard);
        signIn();
        // The 100 ms delay keeps the request open long enough to observe the loading state and to
        // press again during it.
        m_service.onResponse("POST", "/api/mobile/v2/profile/bookmarks/do", FakeResponse::json(answer, status).delayed(100));
        QWidget *w = window();
        QList<bool> changes;
        auto *button = new ExamIssueBookmarkButton(42, false, [&](bool v) { changes << v; }, w);
        button->show();
        button->button()->press();
        QVERIFY(button->isLoading());
        QVERIFY(button->button()->options().isLoading);
        // A second press while the first runs sends nothing.
        button->press();
        QTRY_VERIFY(!button->isLoading());
        QVERIFY(!button->button()->options().isLoading);
        QCOMPARE(changes, heard);
        QCOMPARE(m_service.requestCount(), 1);
        const FakeRequest sent = m_service.lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/mobile/v2/profile/bookmarks/do"));
        QCOMPARE(sent.queryValue("issue_id"), QStringLiteral("42"));
        QVERIFY(sent.body.isEmpty());
        // Usable again afterwards, whatever the answer.
        button->press();
        // The count going from 1 to 2 shows that the guard against a second press is lifted after
        // failures too.
        QTRY_COMPARE(m_service.requestCount(), 2);
    }

    void iconFollowsTheAnswerOnceTheRunStoresIt()
    {
        signIn();
        m_service.onJson("GET", "/api/mobile/v2/start/101", run(3));
        m_service.onJson("POST", "/api/mobile/v2/profile/bookmarks/do", QJsonObject{{"bookmarked", true}});
        ExamView *v = openLoaded("/start/101");
        ExamIssueViewV2 *card = v->currentCard();
        // The right answer also schedules the automatic move, but the time is never advanced in
        // this test, so the run stays on question 1.
        card->answerTiles().at(2)->tap();
        settle();
        // The card is asked for again after the answer has been handled, so the button comes from
        // the card now on show.
        card = v->currentCard();
        ExamIssueBookmarkButton *button = card->bookmarkButton();
        QVERIFY(button);
        QVERIFY(!button->bookmarked());
        QCOMPARE(button->button()->options().icon, Icons::rounded(ExamIssueBookmarkButton::kNotBookmarked));
        button->press();
        // Each poll goes through the view again and allows for a moment without a button, so it
        // holds even if the card is rebuilt when the run stores the new state.
        QTRY_VERIFY(v->currentCard()->bookmarkButton() && v->currentCard()->bookmarkButton()->bookmarked());
        // The run's own question has to change as well, because a card shown later takes its icon
        // from there.
        QCOMPARE(v->runner()->issues().first().bookmarked, true);
        const PrimaryButtonOptions &options = v->currentCard()->bookmarkButton()->button()->options();
        QCOMPARE(options.icon, Icons::rounded(ExamIssueBookmarkButton::kBookmarked));
        QVERIFY(options.fillIcon);
    }
};

VELORA_TEST_MAIN(TestExamBookmarks)
#include "tst_exam_bookmarks.moc"
