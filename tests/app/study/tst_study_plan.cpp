/*
 * Opens the study page in an application window and checks what a user sees: which tiles are
 * usable, their marks, rings and count lines, the introduction, and the guest, loading, empty and
 * failed states. Answers are scripted before open(), because opening the page starts its first
 * load. open() returns the page through a global key; the page lives in the window, so the pointer
 * must not be used after cleanup() resets it. Helpers find tiles by their text, and a case waits
 * for a tile before it reads one.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "../testings/catalogue_fixture.h"
#include "src/global_keys.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/category_block.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/study/study_index_view.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/window_click.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QLabel>

using namespace catalogue_fixture;

namespace {

// Counts come in pairs, to solve and then solved, first for themes and then for trials.
QJsonObject block(int num, bool available, int themes, int themesSolved, int trials, int trialsSolved)
{
    return {{"num", num}, {"available", available}, {"themes_to_solve", themes}, {"themes_solved", themesSolved}, {"trials", trials},
            {"trials_solved", trialsSolved}};
}

// The totals are fixed and not summed from the blocks. Category 23 is the one that appears in the
// "/study/23/3" paths below.
QJsonObject plan(bool skipable, const QJsonArray &blocks, int lastSolved = 2)
{
    return {{"category", category(23)},
            {"skipable", skipable},
            {"totals", QJsonObject{{"last_solved_block", lastSolved}, {"to_solve", 30}, {"solved", 10}, {"solved_percent", 33}}},
            {"blocks", blocks}};
}

// A block for each state the cases look at: 1 and 2 are finished, 3 is partly done, 4 is available
// but untouched, 5 is unavailable, and 6 is available with nothing to solve.
QJsonArray sixBlocks()
{
    return {block(1, true, 2, 2, 1, 1), block(2, true, 3, 3, 1, 1), block(3, true, 4, 3, 2, 1),
            block(4, true, 2, 0, 1, 0), block(5, false, 2, 0, 1, 0), block(6, true, 0, 0, 0, 0)};
}

// Compares the first text of the shown tiles and returns null while none matches, so
// QTRY_VERIFY(tile(page, 6)) doubles as the wait for the first load.
PanelButtonM *tile(const QWidget *root, int num)
{
    for (PanelButtonM *t : shown<PanelButtonM>(root))
        if (texts(t).value(0) == QStringLiteral("Занятие %1").arg(num))
            return t;
    return nullptr;
}

// Reads the text and the finished state from label properties. A finished line gets " (green)"
// appended, so one string comparison checks both.
QStringList countLines(const PanelButtonM *tile)
{
    QStringList out;
    for (QLabel *l : tile->findChildren<QLabel *>("countLine"))
        out << l->property("plainText").toString() + (l->property("complete").toBool() ? " (green)" : "");
    return out;
}

} // namespace

class StudyPlanTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    AppWindow m_app;

    // The page is returned before its first answer has been shown, so callers still have to wait
    // for what they need.
    StudyIndexView *open()
    {
        m_app.open(QStringLiteral("/study"), {1280, 900});
        return studyIndexKey.currentState();
    }

private slots:
    void init()
    {
        m_service.clear();
        store_fixture::reset();
        // Checks should read settled widgets, not a step of a running animation.
        Theme::instance()->setAnimated(false);
        signIn();
    }
    // Closes the window before the next init() clears the service and the store, so no live page
    // is left to react to that.
    void cleanup() { m_app.reset(); }

    // The plan says block 2 was solved last. Without skipping, that opens blocks 1 to 3, and 4 and
    // 6 stay shut although they are available. With skipping, availability alone decides, which
    // leaves only 5 shut.
    void blocksOpenByTheSkipRule_data()
    {
        QTest::addColumn<bool>("skipable");
        QTest::addColumn<QList<int>>("open");
        QTest::newRow("without skipping") << false << QList<int>{1, 2, 3};
        QTest::newRow("with skipping") << true << QList<int>{1, 2, 3, 4, 6};
    }
    void blocksOpenByTheSkipRule()
    {
        QFETCH(bool, skipable);
        QFETCH(QList<int>, open);
        m_service.onJson("GET", "/api/mobile/v2/study/:id", plan(skipable, sixBlocks()));
        // The fetched list named open hides the method, hence the explicit this.
        StudyIndexView *page = this->open();
        QTRY_VERIFY(tile(page, 6));
        for (int num = 1; num <= 6; ++num) {
            PanelButtonM *t = tile(page, num);
            QCOMPARE(t->looksUsable(), open.contains(num));
        }
        // No lock while available, the lock and no ring when not.
        QCOMPARE(tile(page, 4)->markKind(), QString("play"));
        QCOMPARE(tile(page, 5)->markKind(), QString("icon"));
        // Block 3 is open in both rows, so the same tap has to work for each of them.
        tile(page, 3)->tap();
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/study/23/3"));
    }

    // The click goes to a label inside the tile and not to the tile itself, so a label that
    // swallowed mouse events would fail here, while tap() would not notice it.
    void aClickOnATilesTextOpensTheBlock()
    {
        m_service.onJson("GET", "/api/mobile/v2/study/:id", plan(false, sixBlocks()));
        StudyIndexView *page = open();
        QTRY_VERIFY(tile(page, 3));
        QLabel *line = tile(page, 3)->findChildren<QLabel *>("countLine").value(0);
        QVERIFY(line);
        // A label without a layout has no width and gives the click no real place to land.
        QTRY_VERIFY(line->isVisible() && line->width() > 0);
        clickInWindow(line);
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/study/23/3"));
    }

    void ringsAndCountLines()
    {
        m_service.onJson("GET", "/api/mobile/v2/study/:id", plan(false, sixBlocks()));
        StudyIndexView *page = open();
        QTRY_VERIFY(tile(page, 6));
        QCOMPARE(tile(page, 3)->markKind(), QString("play"));
        // Themes and trials share one ring: (3 + 1) solved of (4 + 2) to solve.
        QCOMPARE(tile(page, 3)->ringFill(), 4.0 / 6.0);
        QCOMPARE(countLines(tile(page, 3)), (QStringList{"3 из 4 тем изучено", "1 из 2 зачетов сдано"}));
        QCOMPARE(tile(page, 2)->markKind(), QString("check"));
        QCOMPARE(countLines(tile(page, 2)), (QStringList{"3 из 3 тем изучено (green)", "1 из 1 зачетов сдано (green)"}));
        QCOMPARE(countLines(tile(page, 4)), (QStringList{"0 из 2 тем изучено", "0 из 1 зачетов сдано"}));
        QVERIFY(countLines(tile(page, 6)).isEmpty()); // nothing to solve: no lines, no ring
        QCOMPARE(tile(page, 6)->markKind(), QString());
        QCOMPARE(shown<CategoryBlock>(page).size(), 1);
        QVERIFY(shown<GuestNotify>(page).isEmpty());
        QCOMPARE(page->scaffold()->appBar()->title(), QString("Обучение по занятиям"));
    }

    // The button text tells the state: "Еще" while folded, "Свернуть" while unfolded. The widget
    // is asked for again at each step and not kept in a variable, so the checks hold even if a
    // reload replaces it.
    void introductionKeepsItsStateOverAPull()
    {
        m_service.onJson("GET", "/api/mobile/v2/study/:id", plan(false, sixBlocks()));
        StudyIndexView *page = open();
        QTRY_VERIFY(tile(page, 1));
        QTRY_VERIFY(page->introduction());
        QVERIFY(page->introduction()->text().contains("Еще"));
        QTest::mouseClick(page->introduction(), Qt::LeftButton);
        QTRY_VERIFY(page->introduction()->text().contains("Свернуть"));
        QVERIFY(page->introduction()->text().contains("Занятия состоят из тем и зачетов."));
        QTRY_VERIFY(!page->isLoading());
        // Counted only after loading has ended, so the request of the first load is not mistaken
        // for that of the pull.
        const int before = m_service.requestCount();
        page->refreshController()->requestRefresh();
        // Waiting for the request comes first: isLoading() is still false until the pull starts
        // its load, and checking it alone could pass too early.
        QTRY_COMPARE(m_service.requestCount(), before + 1);
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(page->introduction()->text().contains("Свернуть"));
        QTest::mouseClick(page->introduction(), Qt::LeftButton);
        QTRY_VERIFY(page->introduction()->text().contains("Еще"));
    }

    void guestLoadingEmptyAndFailure()
    {
        // init() has already signed in; a second reset drops the token and makes this user a
        // guest.
        store_fixture::reset();
        // The delay keeps the placeholders up long enough to be counted.
        m_service.onResponse("GET", "/api/mobile/v2/study/:id", FakeResponse::json(plan(true, {})).delayed(300));
        StudyIndexView *page = open();
        QTRY_COMPARE(shown<TextShimmerPlaceholder>(page).size(), 4);
        QCOMPARE(shown<TextShimmerPlaceholder>(page).first()->height(), 80);
        QTRY_COMPARE(shown<EmptyFolder>(page).size(), 1);
        QVERIFY(texts(shown<EmptyFolder>(page).first()).contains("Нет плана для этой категории"));
        QCOMPARE(shown<GuestNotify>(page).size(), 1);

        m_service.onResponse("GET", "/api/mobile/v2/study/:id", FakeResponse::error(500, "Сервис недоступен"));
        // A fetch() during a load sends nothing, so the first load must be over before the failing
        // one is started.
        QTRY_VERIFY(!page->isLoading());
        page->fetch();
        QTRY_COMPARE(shown<ErrorContainer>(page).size(), 1);
        QCOMPARE(shown<ErrorContainer>(page).first()->message(), QString("Сервис недоступен"));
        // The empty plan of the first load is still what the page holds, so its notice stays
        // beside the error.
        QTRY_COMPARE(shown<EmptyFolder>(page).size(), 1);
    }
};

VELORA_TEST_MAIN(StudyPlanTest)
#include "tst_study_plan.moc"
