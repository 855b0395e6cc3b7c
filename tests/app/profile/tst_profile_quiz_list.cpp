/*
 * Opens the page with the history of quiz answers inside the app and checks its rows, refresh,
 * empty states, width and colours. The page draws from the stored profile first and then from the
 * fetched one, so the cases choose separately what is stored and what the service answers, and
 * both must be set before openList. Most checks wait for the refresh controller to stop, then
 * count or read the QuizAnswerRow widgets under the page's content.
 */
#include "support/test_main.h"

#include "profile_fixture.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/parts/profile_rows.h"
#include "src/profile/parts/profile_stats_rules.h"
#include "src/profile/profile_quiz_list.h"
#include "src/shared/empty_folder.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"

#include <QScrollBar>
#include <algorithm>

namespace {

// Odd entries are right, and only the first has skipped days and a run. answers(2) gives a wrong
// answer on 2024-03-01 with 3 skipped and 4 in a row, then a right one on 2024-03-02. The index is
// used as the day of March, so count must not go above 31.
QJsonArray answers(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"is_correct", i % 2}, {"quiz_date", QStringLiteral("2024-03-%1 09:00:00").arg(i + 1, 2, 10, QChar('0'))},
                                {"skipped", i == 0 ? 3 : 0}, {"in_row", i == 0 ? 4 : 0}});
    return list;
}

QJsonObject withAnswers(int count)
{
    return profileJson(5, "Иван Петров", {{"quiz_stats", QJsonObject{{"answers", answers(count)}}}});
}

} // namespace

class ProfileQuizListTest : public ProfileFixture
{
    Q_OBJECT

    ProfileQuizList *openList(int width = 1000)
    {
        open(QStringLiteral("/home/profile/quiz"), width);
        return current<ProfileQuizList>();
    }
    // Counts every row widget that exists under the content, hidden ones included, not just those
    // on the screen.
    static int rows(ProfileQuizList *list) { return int(list->content()->findChildren<QuizAnswerRow *>().size()); }

private slots:
    void initTestCase() { Theme::instance()->setAnimated(false); }
    void init() { resetEach(); }
    void cleanup()
    {
        // The app goes first, so no page is left to react to the theme change. Light is restored
        // because the theme is a singleton and one case switches it to dark.
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void aLongHistoryBuildsTheRowsNearTheViewAndTheRestOnTheWay()
    {
        // Right every day but the last.
        QJsonArray list;
        // The days run from 2023-01-01 to 2023-10-27, and only the last answer is wrong, so the
        // end of the list can be told by isCorrect() alone.
        for (int i = 0; i < 300; ++i)
            list.append(QJsonObject{{"is_correct", i == 299 ? 0 : 1},
                                    {"quiz_date", QDate(2023, 1, 1).addDays(i).toString("yyyy-MM-dd") + " 09:00:00"}});
        const QJsonObject profile = profileJson(5, "Иван Петров", {{"quiz_stats", QJsonObject{{"answers", list}}}});
        signIn(profile);
        serveProfile(profile);
        ProfileQuizList *page = openList();
        QVERIFY(page);
        QTRY_VERIFY(!page->refreshController()->isRefreshing());
        // Far fewer than the 300 rows may exist at once; building them all would fail here.
        QVERIFY2(rows(page) < 100, qPrintable(QString::number(rows(page))));

        QScrollBar *bar = page->page()->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Moving the bar makes the page build other rows, so they are looked up again after it
        // settles.
        settle();
        QList<QuizAnswerRow *> built = page->content()->findChildren<QuizAnswerRow *>();
        QVERIFY(built.size() < 100);
        built.removeIf([](QuizAnswerRow *row) { return row->isHidden(); }); // rows let go
        // findChildren follows the order of the children, which need not be the order on the
        // screen once rows come and go.
        std::sort(built.begin(), built.end(), [](QuizAnswerRow *a, QuizAnswerRow *b) { return a->y() < b->y(); });
        QuizAnswerRow *last = built.last();
        QVERIFY(!last->isCorrect());
        QVERIFY(last->isVisible());
        // Rows follow one another at their own heights.
        for (int k = 0; k + 1 < built.size(); ++k)
            QCOMPARE(built[k + 1]->y(), built[k]->y() + built[k]->height());
        // Its red mark is on the screen.
        const QImage shot = page->window()->grab().toImage();
        // The mark is expected in a 24 by 24 square, 16 from the left of the row and ending 12
        // above its bottom (36 - 24). It is mapped to the window because the picture is of the
        // whole window.
        const QRect mark(last->mapTo(page->window(), QPoint(16, last->height() - 36)), QSize(24, 24));
        // Counts pixels whose red and green are both within 24 of kRed, which allows for smoothed
        // edges. More than 50 of the square's 576 must match.
        int red = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                red += qAbs(QColor(shot.pixel(x, y)).red() - profile_stats::kRed.red()) < 24
                       && qAbs(QColor(shot.pixel(x, y)).green() - profile_stats::kRed.green()) < 24;
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
    }

    void storedRowsShowAtOnceThenTheFetchedOnes()
    {
        // Five rows are stored and two are served after 200 ms, so the count tells which source is
        // on the screen.
        signIn(withAnswers(5));
        serveProfile(withAnswers(2), 200);
        ProfileQuizList *list = openList();
        QVERIFY(list);
        QCOMPARE(list->page()->appBar()->title(), QStringLiteral("Ответы на вопросы дня"));
        QCOMPARE(rows(list), 5);
        QVERIFY(list->refreshController()->isRefreshing());
        QTRY_COMPARE(rows(list), 2);
        QVERIFY(!list->refreshController()->isRefreshing());
        // The fetched profile also replaces the stored one.
        QCOMPARE(storedProfile().value("quiz_stats").toObject().value("answers").toArray().size(), 2);
        // the page's own request has no query of its own (the profile page below it sends "platform")
        int plain = 0;
        for (const FakeRequest &request : m_service.requestsTo("/api/mobile/v2/profile"))
            plain += !request.hasQueryItem("platform");
        QCOMPARE(plain, 1);
        // the first row: the skipped days, a grey divider, the date and the run badge
        QuizAnswerRow *first = list->content()->findChildren<QuizAnswerRow *>().first();
        // The year and "г." are joined by U+202F, a narrow no-break space, so an ordinary space
        // here would not compare equal.
        QCOMPARE(first->text(), QStringLiteral("Пропущено 3 дня 1 мар. 2024\u202Fг. 4 подряд"));
        QCOMPARE(first->dividerColor(), QColor::fromRgba(0xFFBDBDBD));
    }

    void failuresKeepTheRowsAndEndTheRefresh_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("error status") << FakeResponse::error(500, "Сбой");
        QTest::newRow("dropped") << FakeResponse::drop();
        QTest::newRow("not JSON") << FakeResponse::html(200);
    }
    void failuresKeepTheRowsAndEndTheRefresh()
    {
        QFETCH(FakeResponse, answer);
        signIn(withAnswers(3));
        // The stored text is kept as it was, so that any rewrite after the failure is noticed.
        const QString before = store().read("profile").toString();
        m_service.onResponse("GET", "/api/mobile/v2/profile", answer);
        ProfileQuizList *list = openList();
        // Waiting for the request first keeps the next check from passing before the refresh has
        // begun.
        QTRY_VERIFY(!m_service.requestsTo("/api/mobile/v2/profile").isEmpty());
        QTRY_VERIFY(!list->refreshController()->isRefreshing());
        QCOMPARE(rows(list), 3);
        QCOMPARE(store().read("profile").toString(), before);
        // The failure is silent: the old rows stay and no message is shown.
        QVERIFY(snackText().isEmpty());
    }

    void emptyStates_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("emptyFolder");
        // The folder is for missing statistics. An answers array that is present but empty gives
        // neither rows nor a folder.
        QTest::newRow("no quiz_stats") << QJsonValue(compact(profileJson(5, "Иван"))) << true;
        QTest::newRow("empty answers")
            << QJsonValue(compact(profileJson(5, "Иван", {{"quiz_stats", QJsonObject{{"answers", QJsonArray()}}}}))) << false;
        QTest::newRow("no stored profile") << QJsonValue() << true;
    }
    void emptyStates()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, emptyFolder);
        // The token is written by itself, without signIn, so that a row can have a session but no
        // stored profile.
        store().write("token", QStringLiteral("secret"));
        if (stored.isString())
            store().write("profile", stored);
        // A failing fetch leaves the page with only the stored state to show.
        m_service.onResponse("GET", "/api/mobile/v2/profile", FakeResponse::error(500, "Сбой"));
        ProfileQuizList *list = openList();
        QTRY_VERIFY(!list->refreshController()->isRefreshing());
        QCOMPARE(rows(list), 0);
        EmptyFolder *folder = list->content()->findChild<EmptyFolder *>();
        QCOMPARE(folder != nullptr, emptyFolder);
        if (folder)
            QVERIFY(allText(folder).contains("Пусто"));
    }

    void columnFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("699") << 699 << 699 << QMargins(0, 0, 0, 0);
        // From 700 on, the column stops growing and gets margins of 10 at the sides and 30 above
        // and below; at 699 it still fills the window without margins.
        QTest::newRow("700") << 700 << 700 << QMargins(10, 30, 10, 30);
        QTest::newRow("1280") << 1280 << 700 << QMargins(10, 30, 10, 30);
    }
    void columnFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, contentWidth);
        QFETCH(QMargins, margins);
        signIn(withAnswers(3));
        serveProfile(withAnswers(3));
        ProfileQuizList *list = openList(width);
        QTRY_VERIFY(!list->refreshController()->isRefreshing());
        settle();
        QCOMPARE(list->content()->width(), contentWidth);
        QCOMPARE(list->content()->layout()->contentsMargins(), margins);
    }

    void separatorsFollowTheTheme()
    {
        signIn(withAnswers(2));
        serveProfile(withAnswers(2));
        ProfileQuizList *list = openList();
        QCOMPARE(list->separatorColor(), QColor::fromRgba(0xFFBDBDBD));
        // The same open page must give the new colour, without being built again.
        Theme::instance()->setMode(Theme::Mode::Dark);
        QCOMPARE(list->separatorColor(), QColor::fromRgba(0xFF212121));
    }
};

VELORA_TEST_MAIN(ProfileQuizListTest)
#include "tst_profile_quiz_list.moc"
