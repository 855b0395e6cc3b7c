/*
 * Exercises the comments of a question through their button, their bottom sheet and the dialogs
 * opened from it, with a fake service that answers by request. A test registers its handlers,
 * signs in if it needs a user, opens the sheet and waits for the first page; then it acts on the
 * list or a dialog and checks both the widgets and the recorded requests. Signing in comes before
 * the sheet opens, because a guest's list has no input field. Replies arrive through the event
 * loop, while toolkit timers move only when a test advances them.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_issue_comment_modals.h"
#include "src/exams/parts/exam_issue_comments_button.h"
#include "src/exams/parts/exam_issue_comments_list.h"
#include "src/shared/alert_title.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/dialogs.h"
#include "toolkit/clock.h"
#include "toolkit/text_controller.h"
#include "toolkit/overlay.h"

#include <QLineEdit>

// The comments of a question: the button, the sheet's pages and post, the tap rule, rating and
// deleting, against the fake service.
class TestExamComments : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Host of the overlay that the sheets and dialogs open in. It is built anew for each test, so
    // no route is left over from the one before.
    std::unique_ptr<QWidget> m_window;

    // Builds one comment as the service sends it. The name and text come from the ids, so a failed
    // comparison shows which comment it met.
    static QJsonObject comment(int id, int userId, int likes = 0, int dislikes = 0, const QString &created = "2026-03-05 10:00:00")
    {
        return QJsonObject{{"id", id},
                           {"user", QJsonObject{{"id", userId}, {"name", QStringLiteral("Автор %1").arg(userId)}, {"image", ""}, {"city", "Казань"}}},
                           {"is_highlight", false},
                           {"comment", QStringLiteral("Текст %1").arg(id)},
                           {"created_at", created},
                           {"likes", likes},
                           {"dislikes", dislikes},
                           {"is_liked", false},
                           {"is_disliked", false}};
    }
    // 25 comments in pages of 10, the signed-in user (5) wrote comment 3.
    void serve25()
    {
        // Cuts the requested page out of 25 generated comments. The total stays 25 whatever the
        // page, and it is what tells the list whether more can be loaded. For offset 20 the loop
        // runs from 20 to 24 and returns five comments.
        m_service.on("GET", "/api/mobile/v2/issues/:id/comments", [](const FakeRequest &r) {
            const int offset = r.queryValue("offset").toInt();
            // The list's first request and its page requests carry no limit and get ten. Reloads
            // after a post or a deletion do send one.
            const int limit = r.hasQueryItem("limit") ? r.queryValue("limit").toInt() : 10;
            QJsonArray list;
            for (int i = offset; i < std::min(25, offset + limit); ++i)
                list.append(comment(i + 1, i == 2 ? 5 : 100 + i));
            return FakeResponse::json(QJsonObject{{"comments", list}, {"total", 25}});
        });
    }
    ExamIssueCommentsList *openSheet(qint64 issue = 7)
    {
        // The wait ends after 5 s at the latest and its result is dropped, so a list that never
        // finishes loading is caught by the caller's own checks. Handlers must be registered
        // before this call, since the list loads at once.
        auto *list = new ExamIssueCommentsList(issue, {});
        showAppBottomSheet(m_window.get(), list);
        (void)QTest::qWaitFor([&] { return !list->isLoading(); }, 5000);
        return list;
    }
    // Null when nothing is open, which is how the tests tell that a tap opened no sheet or that
    // the last one has gone.
    OverlayRoute *top() { return Overlay::of(m_window.get())->topRoute(); }

private slots:
    void init()
    {
        store_fixture::reset();
        m_service.clear();
        // Toolkit timers stand still until TimerSource::advance(), so delays in the list pass in a
        // known step and not by real time.
        TimerSource::useManual();
        m_window = std::make_unique<QWidget>();
        // The height of 800 is the base of the limits checked in the test of the list's height.
        m_window->resize(1000, 800);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void buttonOpensOnlyOnceAnswered()
    {
        // Built with false for its third argument, the button shows its count of 25 but a press
        // opens nothing. The help stays within reach through showHelp().
        ExamIssueCommentsButton closed(7, 25, false, {}, m_window.get());
        QCOMPARE(closed.button()->options().title, QStringLiteral("25"));
        closed.button()->press();
        QVERIFY(!top());
        closed.showHelp();
        QVERIFY(top()->findChild<AlertTitle *>());
        QCOMPARE(top()->findChild<AlertTitle *>()->title(), QStringLiteral("О комментариях"));
        top()->close();
        // A closed route may remain for a moment, so its disappearance is waited for.
        QTRY_VERIFY(!top());
        // With no comments the button carries no number at all, not a "0".
        ExamIssueCommentsButton none(8, 0, true, {}, m_window.get());
        QVERIFY(none.button()->options().title.isEmpty());
    }

    // The offset of each request is the number of comments already held: none is sent at first,
    // then 10, then 20. Once 25 of 25 are loaded the button for more disappears.
    void pagesOfTen()
    {
        serve25();
        ExamIssueCommentsList *list = openSheet();
        QCOMPARE(list->comments().size(), 10);
        // isVisibleTo() asks only about the widgets up to the list, so the answer does not depend
        // on whether the sheet itself is on screen yet.
        QVERIFY(list->moreButton()->isVisibleTo(list));
        list->moreButton()->press();
        QTRY_COMPARE(list->comments().size(), 20);
        // The plus sign in the version goes out as %2B, because a bare plus in a query may be read
        // as a space.
        QCOMPARE(m_service.lastRequest().rawQuery, QStringLiteral("offset=10&v=1.3.5%2B26"));
        list->moreButton()->press();
        QTRY_COMPARE(list->comments().size(), 25);
        QCOMPARE(m_service.lastRequest().rawQuery, QStringLiteral("offset=20&v=1.3.5%2B26"));
        QVERIFY(!list->moreButton()->isVisibleTo(list));
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/issues/7/comments").first().rawQuery, QStringLiteral("v=1.3.5%2B26"));
    }

    void noCommentsShowsTheNotice()
    {
        m_service.onJson("GET", "/api/mobile/v2/issues/:id/comments", QJsonObject{{"comments", QJsonArray()}, {"total", 0}});
        ExamIssueCommentsList *list = openSheet();
        QTRY_VERIFY(list->findChild<QWidget *>("examCommentsEmpty"));
    }

    // A post is followed by a reload that asks for one comment more than the list held: 10 loaded
    // and 1 posted give limit=11. That way the new comment does not push an old one out.
    void postedCommentStandsFirstAndTheListReloads()
    {
        signIn();
        serve25();
        // Sends the posted text back, as comment 99 of user 5.
        m_service.on("POST", "/api/mobile/v2/issues/:id/comments", [](const FakeRequest &r) {
            QJsonObject c = comment(99, 5);
            c["comment"] = r.jsonObject().value("comment");
            return FakeResponse::json(QJsonObject{{"comment", c}});
        });
        ExamIssueCommentsList *list = openSheet();
        list->field()->setText(QString(150, QChar(u'ж')));
        // The input cuts what is too long: of 150 characters 100 remain.
        QCOMPARE(list->commentController()->text().size(), 100);
        list->field()->setText(QStringLiteral("Мой комментарий"));
        list->postComment();
        QTRY_VERIFY(m_service.lastRequest().rawQuery.startsWith("limit=11"));
        QTRY_VERIFY(!list->isLoading());
        // The requests to this path are the first load, the post and the reload, in that order, so
        // index 1 is the post.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/issues/7/comments").at(1).jsonObject().value("comment").toString(),
                 QStringLiteral("Мой комментарий"));
        QVERIFY(list->commentController()->text().isEmpty());
    }

    // The list takes the window's height less 100 (what the title and the input leave at most),
    // closes while one writes, and opens again when the field loses focus and after a post.
    void listFollowsTheInputAndShowsAPostedComment()
    {
        signIn();
        // Both handlers share this flag and stay registered in the service, so it lives on the
        // heap and each handler holds a reference. The post sets it, and the next load then puts
        // comment 99 first.
        auto posted = std::make_shared<bool>(false);
        m_service.on("GET", "/api/mobile/v2/issues/:id/comments", [posted](const FakeRequest &) {
            QJsonArray list;
            if (*posted)
                list.append(comment(99, 5));
            for (int id = 1; id <= 3; ++id)
                list.append(comment(id, 100 + id));
            return FakeResponse::json(QJsonObject{{"comments", list}, {"total", list.size()}});
        });
        m_service.on("POST", "/api/mobile/v2/issues/:id/comments", [posted](const FakeRequest &) {
            *posted = true;
            return FakeResponse::json(QJsonObject{{"comment", comment(99, 5)}});
        });
        m_window->activateWindow();
        // A widget reports focus only while its window is active; without this wait the focus
        // checks below could not succeed.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        ExamIssueCommentsList *list = openSheet();
        auto *scroll = list->findChild<QWidget *>("examCommentsScroll");
        QTRY_VERIFY(scroll->isVisible());
        const auto listBottom = [&] { return scroll->mapTo(m_window.get(), QPoint(0, scroll->height())).y(); };
        // With a window of 800 the height must lie between 550 and 700. The 150 is slack for the
        // title and the input, which may take less than the 100 set aside or somewhat more.
        QTRY_VERIFY2(scroll->height() >= 800 - 100 - 150, qPrintable(QString::number(scroll->height())));
        QVERIFY(scroll->height() <= 800 - 100);
        QTRY_VERIFY(listBottom() <= 800); // once the sheet has slid up

        list->field()->setFocus();
        QTRY_VERIFY(list->field()->hasFocus());
        // Hiding waits on a toolkit timer, so the time has to be moved by hand. Showing the list
        // again needs no such step.
        TimerSource::advance(300);
        QTRY_VERIFY(!scroll->isVisible());
        list->field()->clearFocus();
        QTRY_VERIFY(scroll->isVisible());

        list->field()->setFocus();
        TimerSource::advance(300);
        QTRY_VERIFY(!scroll->isVisible());
        list->field()->setText(QStringLiteral("Мой"));
        // The Return key posts just as postComment() does.
        QTest::keyClick(list->field(), Qt::Key_Return);
        // The post comes first and its reload second, so the two states are waited for in that
        // order before the new tile is looked up.
        QTRY_VERIFY(!list->isPosting());
        QTRY_VERIFY(!list->isLoading());
        QVERIFY(list->showComments());
        QTRY_VERIFY(scroll->isVisible());
        QWidget *newTile = list->findChild<QWidget *>("examComment99");
        QVERIFY(newTile);
        QTRY_VERIFY(newTile->isVisible());
        QVERIFY(listBottom() <= 800);
    }

    // A refused post shows the service's message in the sheet and leaves the input as it was, so
    // the user can send the same text again. Only an accepted post empties the field.
    void refusedPostKeepsTheText()
    {
        signIn();
        serve25();
        m_service.onResponse("POST", "/api/mobile/v2/issues/:id/comments", FakeResponse::error(422, "Слишком часто"));
        ExamIssueCommentsList *list = openSheet();
        list->field()->setText(QStringLiteral("Текст"));
        list->postComment();
        QTRY_VERIFY(!list->isPosting());
        QCOMPARE(list->error(), std::optional<QString>("Слишком часто"));
        QCOMPARE(list->field()->text(), QStringLiteral("Текст"));
        QVERIFY(list->findChild<ErrorContainer *>());
    }

    // A failed first load must also end the loading state, or the sheet would go on waiting beside
    // its error.
    void failedLoadShowsItsError()
    {
        m_service.onResponse("GET", "/api/mobile/v2/issues/:id/comments", FakeResponse::error(500, "Сервис недоступен"));
        ExamIssueCommentsList *list = openSheet();
        QTRY_COMPARE(list->error(), std::optional<QString>("Сервис недоступен"));
        QVERIFY(!list->isLoading());
    }

    // What a tap opens depends on who taps and whose comment it is: a guest is asked to sign in,
    // the author gets the deletion, and another signed-in user gets the rating.
    void tapRule()
    {
        serve25();
        ExamIssueCommentsList *guestList = openSheet();
        QVERIFY(!guestList->field()); // a guest reads only
        guestList->tapComment(0);
        QTRY_VERIFY(top()->findChild<AlertTitle *>());
        QCOMPARE(top()->findChild<AlertTitle *>()->title(), QStringLiteral("Вход в систему"));
        top()->close();

        signIn();
        ExamIssueCommentsList *list = openSheet();
        list->tapComment(2);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentDeleteModal *>());
        top()->close();
        // The list's own sheet still lies under the dialog, so top() stays non-null here and only
        // the dialog has to vanish.
        QTRY_VERIFY(!top()->findChild<ExamIssueCommentDeleteModal *>());
        list->tapComment(0);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentReactModal *>());
    }

    // The counts come from the reply and are not worked out locally: the comment starts at 0 and
    // 0, and one like turns it into 2 and 5. The score on the tile is likes less dislikes, 2 - 5 =
    // -3.
    void likingCopiesTheAnswer()
    {
        signIn();
        serve25();
        m_service.onResponse("POST", "/api/mobile/v2/issues/:id/comments/:cid/react",
                             FakeResponse::json(QJsonObject{{"is_liked", true}, {"is_disliked", false}, {"likes", 2}, {"dislikes", 5}}).delayed(200));
        ExamIssueCommentsList *list = openSheet();
        list->tapComment(0);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentReactModal *>());
        auto *modal = top()->findChild<ExamIssueCommentReactModal *>();
        modal->likeComment();
        QVERIFY(modal->isBusy() && modal->isLiking());
        modal->dislikeComment(); // neither row takes a tap meanwhile
        QTRY_COMPARE(list->comments().first().likes, 2);
        // One request in all proves that the dislike was dropped and not queued behind the like.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/issues/7/comments/1/react").size(), 1);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/issues/7/comments/1/react").first().jsonObject(), (QJsonObject{{"is_like", 1}}));
        QVERIFY(list->comments().first().isLiked);
        QCOMPARE(list->tile(0)->findChild<TextLabel *>("examCommentScore")->fullText(), QStringLiteral("-3"));
        QVERIFY(list->tile(0)->findChild<QWidget *>("examCommentLiked"));
    }

    // The reply says is_liked but has no likes, so it counts as incomplete: the comment keeps its
    // old state as a whole, with no half of the answer copied, and the dialog stays open.
    void ratingAnswerWithoutLikesChangesNothing()
    {
        signIn();
        serve25();
        m_service.onJson("POST", "/api/mobile/v2/issues/:id/comments/:cid/react", QJsonObject{{"is_liked", true}, {"is_disliked", false}, {"dislikes", 5}});
        ExamIssueCommentsList *list = openSheet();
        list->tapComment(0);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentReactModal *>());
        auto *modal = top()->findChild<ExamIssueCommentReactModal *>();
        modal->likeComment();
        QTRY_VERIFY(!modal->isBusy());
        QVERIFY(!list->comments().first().isLiked);
        QVERIFY(top()->findChild<ExamIssueCommentReactModal *>());
    }

    void deletingOnesOnlyCommentReloadsWithLimitZero()
    {
        signIn();
        // The presence of a limit tells the reload from the first load, so the comment is there
        // once and gone after the deletion.
        m_service.on("GET", "/api/mobile/v2/issues/:id/comments", [](const FakeRequest &r) {
            if (r.hasQueryItem("limit"))
                return FakeResponse::json(QJsonObject{{"comments", QJsonArray()}, {"total", 0}});
            return FakeResponse::json(QJsonObject{{"comments", QJsonArray{comment(3, 5)}}, {"total", 1}});
        });
        m_service.onJson("POST", "/api/mobile/v2/issues/:id/comments/:cid/delete", QJsonObject{{"status", "success"}});
        ExamIssueCommentsList *list = openSheet();
        list->tapComment(0);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentDeleteModal *>());
        top()->findChild<ExamIssueCommentDeleteModal *>()->deleteComment();
        // The reload asks for what is left, 1 - 1 = 0. The zero is sent as a limit and not left
        // out, which would bring the default page.
        QTRY_VERIFY(m_service.lastRequest().rawQuery.startsWith("limit=0"));
        QTRY_VERIFY(list->comments().isEmpty());
    }

    // A deletion can be refused in two ways, by an error response or by an ordinary reply whose
    // status is "error"; both must end alike.
    void refusedDeletionsKeepTheSheet_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::newRow("failure") << FakeResponse::error(500, "Ошибка");
        QTest::newRow("status error") << FakeResponse::json(QJsonObject{{"status", "error"}});
    }
    void refusedDeletionsKeepTheSheet()
    {
        QFETCH(FakeResponse, response);
        signIn();
        serve25();
        m_service.onResponse("POST", "/api/mobile/v2/issues/:id/comments/:cid/delete", response);
        ExamIssueCommentsList *list = openSheet();
        list->tapComment(2);
        QTRY_VERIFY(top()->findChild<ExamIssueCommentDeleteModal *>());
        auto *modal = top()->findChild<ExamIssueCommentDeleteModal *>();
        modal->deleteComment();
        // The button becomes usable again only after the request has ended, so the checks wait for
        // that.
        QTRY_VERIFY(!modal->isLoading());
        QVERIFY(top()->findChild<ExamIssueCommentDeleteModal *>());
        QCOMPARE(list->comments().size(), 10);
        QVERIFY(modal->deleteButton()->isUsable());
    }

    void datesOfThisYearAndEarlier()
    {
        // dateText() leaves out the year when it is the current one, so the test fixes today's
        // date. Ten in the morning UTC is the same day from UTC-10 to UTC+13, which keeps the
        // expected texts independent of the machine's time zone.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        QCOMPARE(ExamIssueCommentsList::dateText(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)), QStringLiteral("5 марта"));
        QCOMPARE(ExamIssueCommentsList::dateText(QDateTime(QDate(2025, 11, 2), QTime(10, 0), Qt::UTC)), QStringLiteral("2025.11.02"));
        Clock::reset();
    }
};

VELORA_TEST_MAIN(TestExamComments)
#include "tst_exam_comments.moc"
