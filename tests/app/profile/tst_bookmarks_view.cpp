/*
 * Runs a bookmark list page and a single-question page against a fake service and checks what they
 * show after loads, switches and failures. The stub handlers share a list of ids that belongs to
 * the running test: a POST changes it and the next GET reads it, so a switch made on the question
 * page shows up when the list reloads. Handlers and the signed-in profile are set up before a page
 * opens, because opening starts its requests. Replies can be delayed, so the checks wait for a
 * state to arrive, and several first wait for a sign that the work has begun before waiting for
 * loading to end.
 */
#include "support/test_main.h"

#include "profile_fixture.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/profile/bookmarks/bookmark_issue_view.h"
#include "src/profile/bookmarks/bookmarks_view.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/network_image.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>
#include <QPointer>

#include <optional>

// "Мои закладки" and one bookmarked question against the fake service: the tiles, the empty and
// failed loads, opening a question, switching its bookmark and coming back to the list.
class TestBookmarksView : public ProfileFixture
{
    Q_OBJECT

    static QJsonObject question(int id, int pictures, int comments, bool bookmarked = true)
    {
        // Picture paths count from zero: question 42 with two pictures gets 42-0.svg and 42-1.svg,
        // so the last one is 42-1.svg.
        QJsonArray images;
        for (int k = 0; k < pictures; ++k)
            images.append(QStringLiteral("/uploads/issues/%1-%2.svg").arg(id).arg(k));
        // The answer indexes start at zero: the user chose 0 and the right one is 1, which gives
        // one wrongly chosen and one missed answer on the card. The blanks around the first answer
        // are deliberate input for the trimming that the tile test expects.
        return QJsonObject{{"id", id},
                           {"title", QStringLiteral("Вопрос %1").arg(id)},
                           {"comment", "<p>Пояснение</p>"},
                           {"answers", QJsonArray{"  Первый ", "Второй"}},
                           {"correct_answers", QJsonArray{1}},
                           {"images", images},
                           {"answered", QJsonArray{0}},
                           {"bookmarked", bookmarked},
                           {"comments_count", comments},
                           {"sets", QJsonArray{QJsonObject{{"id", 7}, {"title", "Билет 3"}, {"category_id", 23}, {"order", 4}}}}};
    }
    // The list holds `ids`; the switch removes or adds them, one question page per id.
    void serveBookmarks(QList<int> *ids)
    {
        // The handler keeps the pointer and reads the ids at each request, so the list must live
        // as long as requests can arrive. Only id 42 gets pictures (2) and comments (3); any other
        // id gives a plain tile.
        m_service.on("GET", "/api/mobile/v2/profile/bookmarks", [ids](const FakeRequest &) {
            QJsonArray list;
            for (int id : *ids)
                list.append(question(id, id == 42 ? 2 : 0, id == 42 ? 3 : 0));
            return FakeResponse::json(QJsonObject{{"bookmarks", list}});
        });
        // The bookmarked flag comes from the ids as they are when the request arrives. The 80 ms
        // delay leaves a moment in which the page is open but has no question yet, which one test
        // looks at.
        m_service.on("GET", "/api/mobile/v2/profile/bookmarks/:id", [ids](const FakeRequest &r) {
            const int id = r.param("id").toInt();
            return FakeResponse::json(QJsonObject{{"issue", question(id, 1, 0, ids->contains(id))}}).delayed(80);
        });
        // Works as a toggle: removeAll returns how many entries it took out, so a count above zero
        // means the question was bookmarked and now is not. Otherwise the id goes to the end. With
        // {42, 7}, a post for 42 leaves {7} and answers false.
        m_service.on("POST", "/api/mobile/v2/profile/bookmarks/do", [ids](const FakeRequest &r) {
            const int id = r.queryValue("issue_id").toInt();
            const bool was = ids->removeAll(id) > 0;
            if (!was)
                ids->append(id);
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"bookmarked", !was}});
        });
    }
    BookmarksView *openList()
    {
        signIn(profileJson(5, "Иван Петров"));
        open("/bookmarks");
        // The cast gives null when another page is on top, and that null is returned to the
        // caller.
        BookmarksView *v = current<BookmarksView>();
        // The result of the wait is dropped on purpose: after 5 seconds the page is returned even
        // if it is still loading, and the caller's own checks then fail.
        if (v)
            (void)QTest::qWaitFor([&] { return !v->isLoading(); }, 5000);
        settle();
        return v;
    }
    static QList<PanelButtonM *> tiles(QWidget *v) { return v->findChildren<PanelButtonM *>(); }
    // Tiles are found by object name, "bookmark." followed by the id; null means the list has no
    // such tile, which the removal test relies on.
    static PanelButtonM *tile(QWidget *v, int id) { return v->findChild<PanelButtonM *>(QStringLiteral("bookmark.%1").arg(id)); }

private slots:
    // Qt Test calls init before and cleanup after each test function, and once per row for those
    // with data, so stubs and stored values from one run do not reach the next.
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void tilesShowAnswersCommentsAndPictures()
    {
        QList<int> ids{42, 7};
        serveBookmarks(&ids);
        BookmarksView *v = openList();
        QVERIFY(v);
        QCOMPARE(v->bookmarks().size(), 2);
        QCOMPARE(tiles(v).size(), 2);
        PanelButtonM *withPictures = tile(v, 42);
        PanelButtonM *plain = tile(v, 7);
        QVERIFY(withPictures && plain);
        QVERIFY(withPictures->isPictureTile());
        QVERIFY(!plain->isPictureTile());
        // The last picture is the background.
        QCOMPARE(withPictures->findChild<NetworkImage *>()->url().path(), QStringLiteral("/uploads/issues/42-1.svg"));
        // The lines are numbered from 1 and trimmed, so "  Первый " at index 0 becomes "1.
        // Первый".
        auto *answers = withPictures->findChild<BookmarkAnswerLines *>();
        QCOMPARE(answers->lines(), (QStringList{"1. Первый", "2. Второй"}));
        // The text colour depends on the kind of tile: alpha 138 over a picture, 150 without one.
        QCOMPARE(answers->color(), QColor(255, 255, 255, 138));
        QCOMPARE(plain->findChild<BookmarkAnswerLines *>()->color().alpha(), 150);
        // The label exists only when there are comments; the tile with a count of zero has none at
        // all, not an empty one.
        QCOMPARE(withPictures->findChild<QLabel *>("bookmarkComments")->text(), QStringLiteral("3 комментария"));
        QVERIFY(!plain->findChild<QLabel *>("bookmarkComments"));
        QVERIFY(!v->findChild<ErrorContainer *>());
    }

    void longListShowsEveryTileInOrder()
    {
        QList<int> ids;
        for (int i = 1; i <= 45; ++i)
            ids << i;
        serveBookmarks(&ids);
        BookmarksView *v = openList();
        QTRY_COMPARE(tiles(v).size(), 45);
        QList<int> shown;
        QList<PanelButtonM *> all = tiles(v);
        // findChildren follows the object tree, not the screen, so the tiles are sorted by their
        // height within the page. This needs one tile per row: two at the same height would
        // compare equal and could come out in either order.
        std::sort(all.begin(), all.end(), [v](PanelButtonM *a, PanelButtonM *b) {
            return a->mapTo(v, QPoint()).y() < b->mapTo(v, QPoint()).y();
        });
        // The prefix "bookmark." is nine characters long, so mid(9) leaves the id: "bookmark.17"
        // gives 17.
        for (PanelButtonM *t : all)
            shown << t->objectName().mid(9).toInt();
        QCOMPARE(shown, ids);
    }

    void emptyListShowsTheNoticeAndNoError()
    {
        // An empty array is a valid answer and must lead to the notice; an answer without the
        // array is treated as a failure in the refresh test.
        m_service.onJson("GET", "/api/mobile/v2/profile/bookmarks", QJsonObject{{"bookmarks", QJsonArray()}});
        BookmarksView *v = openList();
        QVERIFY(v->bookmarks().isEmpty());
        QVERIFY(!v->error());
        QVERIFY(!v->findChild<ErrorContainer *>());
        auto *empty = v->findChild<EmptyFolder *>("noBookmarks");
        QVERIFY(empty);
        QVERIFY(allText(empty).contains(QStringLiteral("Пока нет закладок")));
        QVERIFY(allText(empty).contains(QStringLiteral("Добавляйте отдельные вопросы в закладки с экрана тестирования")));
    }

    void loadingShowsTheIndicatorOnlyWhileEmpty()
    {
        m_service.onResponse("GET", "/api/mobile/v2/profile/bookmarks",
                             FakeResponse::json(QJsonObject{{"bookmarks", QJsonArray{question(1, 0, 0)}}}).delayed(150));
        // Opened by hand because openList returns only after loading has ended, and the indicator
        // has to be seen during the 150 ms before that.
        signIn(profileJson(5, "Иван Петров"));
        open("/bookmarks");
        BookmarksView *v = current<BookmarksView>();
        QTRY_VERIFY(v->findChild<LoadingIndicator *>());
        // While the first load runs the list is empty too, but that must not be taken for having
        // no bookmarks.
        QVERIFY(!v->findChild<EmptyFolder *>());
        QTRY_VERIFY(!v->isLoading());
        QTRY_VERIFY(!v->findChild<LoadingIndicator *>());
        QCOMPARE(tiles(v).size(), 1);
    }

    void failedRefreshKeepsTheListAndShowsItsError_data()
    {
        QTest::addColumn<FakeResponse>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("error text") << FakeResponse::error(500, "Сервис недоступен") << QStringLiteral("Сервис недоступен");
        QTest::newRow("no error text") << FakeResponse::json(QJsonObject{}, 502) << QStringLiteral("Неизвестная ошибка");
        // A successful reply without the list still counts as a failure. This row sets no expected
        // text, so the test only asks for some message.
        QTest::newRow("list missing") << FakeResponse::json(QJsonObject{{"status", "success"}}) << QString();
    }
    void failedRefreshKeepsTheListAndShowsItsError()
    {
        QFETCH(FakeResponse, failure);
        QFETCH(QString, text);
        QList<int> ids{42, 7};
        serveBookmarks(&ids);
        BookmarksView *v = openList();
        QCOMPARE(tiles(v).size(), 2);
        // The first load has already succeeded, so there is a list to keep; from here on the same
        // path answers with the failure.
        m_service.onResponse("GET", "/api/mobile/v2/profile/bookmarks", failure);
        v->findChild<RefreshController *>()->requestRefresh();
        // The error is awaited first because isLoading may still be false just after the refresh
        // is requested, and waiting on it alone could pass too early.
        QTRY_VERIFY(v->error().has_value());
        QTRY_VERIFY(!v->isLoading());
        settle();
        QCOMPARE(v->bookmarks().size(), 2);
        QCOMPARE(tiles(v).size(), 2);
        auto *box = v->findChild<ErrorContainer *>();
        QVERIFY(box);
        QVERIFY(!box->message().isEmpty());
        if (!text.isEmpty())
            QCOMPARE(box->message(), text);
        // The refresh has to be ended on failure as well, or its indicator would stay.
        QVERIFY(!v->findChild<RefreshController *>()->isRefreshing());
    }

    void removedBookmarkIsGoneBackOnTheList()
    {
        QList<int> ids{42, 7};
        serveBookmarks(&ids);
        BookmarksView *list = openList();
        tile(list, 42)->tap();
        QTRY_VERIFY(current<BookmarkIssueView>());
        auto *page = current<BookmarkIssueView>();
        QCOMPARE(page->issueId(), QStringLiteral("42"));
        QCOMPARE(page->appBar()->title(), QStringLiteral("Просмотр закладки"));
        // No title-bar button until the question is loaded.
        QVERIFY(!page->bookmarkButton());
        QTRY_VERIFY(page->card());
        settle();
        QVERIFY(page->bookmarkButton());
        QCOMPARE(page->bookmarkButton()->icon(), Icons::rounded(BookmarkIssueView::kBookmarked));
        QVERIFY(page->bookmarkButton()->isFilled());
        // The finished card: coloured by the stored answer, explained, answers not taken.
        ExamIssueViewV2 *card = page->card();
        // Follows from the stub: answer 0 was chosen and answer 1 is right.
        QCOMPARE(card->answerTiles().at(0)->look(), AnswerLook::ChosenWrong);
        QCOMPARE(card->answerTiles().at(1)->look(), AnswerLook::RightNotChosen);
        QVERIFY(card->commentBox());
        QVERIFY(card->bookmarkButton());
        QCOMPARE(card->ticketsText(), QStringLiteral("Билет 3 вопрос 4"));

        page->bookmarkButton()->click();
        QTRY_COMPARE(snackText(), QStringLiteral("Удалено из закладок"));
        // The title bar follows on the page's next rebuild, after the answer has been shown.
        QTRY_COMPARE(page->bookmarkButton()->icon(), Icons::rounded(BookmarkIssueView::kNotBookmarked));
        QTRY_VERIFY(!page->bookmarkButton()->isFilled());
        // This also shows that the page sends nothing after the switch, since a later request
        // would be the last one and carry no issue_id.
        QCOMPARE(m_service.lastRequest().queryValue("issue_id"), QStringLiteral("42"));

        // The count is taken before going back, so that a rise proves a new load. Waiting only for
        // isLoading to be false could pass on the old list, before the reload starts.
        const int loadsBefore = list->fetchCount();
        router()->pop();
        QTRY_VERIFY(list->fetchCount() > loadsBefore);
        QTRY_VERIFY(!list->isLoading());
        settle();
        QVERIFY(!tile(list, 42));
        QVERIFY(tile(list, 7));
    }

    void quickPressesSendInTurnAndTheLastAnswerDecides()
    {
        QList<int> ids{42};
        serveBookmarks(&ids);
        int answered = 0;
        QPointer<BookmarkIssueView> page;
        // What the page showed when the second press reached the service.
        std::optional<bool> shownAtSecond;
        // Replaces the toggle with answers that depend only on the count: the first is false, the
        // second true. The page is captured by reference and set after opening, hence the null
        // check.
        m_service.on("POST", "/api/mobile/v2/profile/bookmarks/do", [&](const FakeRequest &) {
            ++answered;
            if (answered == 2 && page && page->issue())
                shownAtSecond = page->issue()->bookmarked;
            return FakeResponse::json(QJsonObject{{"bookmarked", answered % 2 == 0}}).delayed(60);
        });
        signIn(profileJson(5, "Иван Петров"));
        open("/bookmarks/42");
        page = current<BookmarkIssueView>();
        QTRY_VERIFY(page->bookmarkButton());
        QCOMPARE(page->issue()->bookmarked, true);
        // Both clicks come without a return to the event loop between them, so the second is made
        // before the first answer can arrive.
        page->bookmarkButton()->click();
        page->bookmarkButton()->click();
        // One after another: the second goes only when the first has come back.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/bookmarks/do").size(), 2);
        // False means the first answer was applied before the second request left. An empty
        // optional would fail here as well, so a handler that never saw the question cannot pass.
        QCOMPARE(shownAtSecond, std::optional<bool>(false));
        QTRY_VERIFY(!page->isLoading());
        QTRY_COMPARE(snackText(), QStringLiteral("Добавлено в закладки"));
        QCOMPARE(page->issue()->bookmarked, true);
        QTRY_COMPARE(page->bookmarkButton()->icon(), Icons::rounded(BookmarkIssueView::kBookmarked));
    }

    void failedSwitchKeepsTheIconAndShowsItsError_data()
    {
        QTest::addColumn<FakeResponse>("failure");
        QTest::addColumn<bool>("error");
        QTest::newRow("refused") << FakeResponse::error(500, "Не удалось") << true;
        // A reply without the new state is neither an error nor a change: the icon stays and no
        // error is set.
        QTest::newRow("no state") << FakeResponse::json(QJsonObject{{"status", "success"}}) << false;
    }
    void failedSwitchKeepsTheIconAndShowsItsError()
    {
        QFETCH(FakeResponse, failure);
        QFETCH(bool, error);
        QList<int> ids{42};
        serveBookmarks(&ids);
        m_service.onResponse("POST", "/api/mobile/v2/profile/bookmarks/do", failure);
        signIn(profileJson(5, "Иван Петров"));
        open("/bookmarks/42");
        auto *page = current<BookmarkIssueView>();
        QTRY_VERIFY(page->bookmarkButton());
        page->bookmarkButton()->click();
        // Waits for the request to reach the service first; before that, isLoading could be false
        // simply because nothing had started.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/bookmarks/do").size(), 1);
        QTRY_VERIFY(!page->isLoading());
        settle();
        QCOMPARE(page->issue()->bookmarked, true);
        QCOMPARE(page->bookmarkButton()->icon(), Icons::rounded(BookmarkIssueView::kBookmarked));
        QVERIFY(snackText().isEmpty());
        QCOMPARE(page->error().has_value(), error);
        if (error)
            QCOMPARE(page->findChild<ErrorContainer *>()->message(), QStringLiteral("Не удалось"));
        // An error from the switch must not take away the question that is already loaded.
        QVERIFY(page->card());
    }

    void questionIdIsOneEncodedSegment()
    {
        m_service.onJson("GET", "/api/mobile/v2/profile/bookmarks/:id", QJsonObject{{"issue", question(9, 0, 0)}});
        m_service.onJson("POST", "/api/mobile/v2/profile/bookmarks/do", QJsonObject{{"bookmarked", false}});
        signIn(profileJson(5, "Иван Петров"));
        // The id holds characters with a meaning in a URL: unencoded, "?" would start the query,
        // "/" would split the segment and "&" would end the parameter. The page is built without
        // the app window, so its own load is the first request.
        auto *page = new BookmarkIssueView(QStringLiteral("9?x=1&a/b"));
        page->resize(800, 600);
        page->show();
        QTRY_VERIFY(page->bookmarkButton());
        QCOMPARE(m_service.requests().first().rawPath, QStringLiteral("/api/mobile/v2/profile/bookmarks/9%3Fx%3D1%26a%2Fb"));
        page->doBookmark();
        QTRY_COMPARE(m_service.requestCount(), 2);
        QCOMPARE(m_service.lastRequest().method, QByteArray("POST"));
        // The closing "&" in the expected text shows that the id ends there and another parameter
        // follows.
        QVERIFY(m_service.lastRequest().rawQuery.startsWith(QStringLiteral("issue_id=9%3Fx%3D1%26a%2Fb&")));
        delete page;
    }

    void missingQuestionShowsAnErrorAndEndsTheLoading()
    {
        // The reply succeeds but has no "issue", which must end in an error and not in endless
        // loading. Without a question there is nothing to switch, so the button stays away.
        m_service.onJson("GET", "/api/mobile/v2/profile/bookmarks/:id", QJsonObject{{"status", "success"}});
        signIn(profileJson(5, "Иван Петров"));
        open("/bookmarks/5");
        auto *page = current<BookmarkIssueView>();
        QTRY_VERIFY(page->error().has_value());
        QTRY_VERIFY(!page->isLoading());
        settle();
        QVERIFY(page->findChild<ErrorContainer *>());
        QVERIFY(!page->findChild<LoadingIndicator *>());
        QVERIFY(!page->bookmarkButton());
    }
};

// A class with Q_OBJECT defined in a source file needs its generated moc code included in that
// same file, after the class.
VELORA_TEST_MAIN(TestBookmarksView)
#include "tst_bookmarks_view.moc"
