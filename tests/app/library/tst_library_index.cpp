/*
 * Checks the library's hub page and the index of signs and markings: how the hub's tiles follow
 * the window width, where taps lead, and how the index loads, refreshes and fails. The layout case
 * uses a bare hub, while navigation cases open the whole app, so that a tap really changes the
 * router's path. Answers are set before a page is made, and results are awaited because they come
 * through the event loop. The service is shared by all cases and cleared before each one.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/library/library_index_view.h"
#include "src/library/rules/pdd_rules_index_view.h"
#include "src/library/signs/pdd_signs_and_marks_index_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "theory_fixture.h"
#include "toolkit/network_image.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include <QScrollBar>

namespace {

// Entries count down, so a chapter with two of them lists 1.2 before 1.1, and a page that shows
// the picture of 1.1 must have sorted them. Ids are id * 100 + i, for example 102 for entry 2 of
// chapter 1, and stay distinct below 100 entries. With no entries the list is empty but its key is
// still there.
QJsonObject chapter(int id, const QString &num, const QString &title, const QString &listKey, int entries)
{
    QJsonArray list;
    for (int i = entries; i >= 1; --i)
        list.append(QJsonObject{{"id", id * 100 + i}, {"num", num + "." + QString::number(i)}, {"title", "t"},
                                {"description", ""}, {"image", "/uploads/" + num + "." + QString::number(i) + ".svg"}});
    return QJsonObject{{"id", id}, {"num", num}, {"title", title}, {listKey, list}};
}

// Searches inside the tiles, so titles elsewhere on the page, such as the app bar's, are left out.
QStringList tileTitles(QWidget *view)
{
    QStringList out;
    for (PanelButtonM *tile : view->findChildren<PanelButtonM *>()) {
        for (TextLabel *label : tile->findChildren<TextLabel *>())
            out << label->fullText();
    }
    return out;
}

} // namespace

class TestLibraryIndex : public LibraryFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startService(); }
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void hubTilesFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        // The expected width of the tile column: the window less 20 on either side, so 349 gives
        // 309 and 600 gives 560. From the 700 row on there is no margin and the column is 700
        // wide.
        QTest::addColumn<int>("column");
        QTest::newRow("349") << 349 << 1 << 10.0 / 3 << 309;
        QTest::newRow("350") << 350 << 2 << 2.0 << 310;
        QTest::newRow("500") << 500 << 3 << 5.0 / 3 << 460;
        QTest::newRow("600") << 600 << 3 << 2.5 << 560;
        QTest::newRow("700") << 700 << 3 << 2.5 << 700;
        QTest::newRow("1200") << 1200 << 3 << 2.5 << 700;
    }

    void hubTilesFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QFETCH(int, column);
        LibraryIndexView hub;
        hub.resize(width, 800);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        // The window being exposed does not mean that the layout has settled, and the sizes below
        // are read without waiting.
        QTest::qWait(50);
        QCOMPARE(hub.findChild<AppBar *>()->title(), QString("Пособия и ПДД"));
        const QList<PanelButtonP *> tiles = hub.grid()->findChildren<PanelButtonP *>();
        QCOMPARE(tiles.size(), 4);
        // No scroll bar takes room from the column when the tiles fit.
        QCOMPARE(hub.findChild<ScaffoldUnifed *>()->scrollArea()->verticalScrollBar()->maximum(), 0);
        QCOMPARE(hub.grid()->width(), column);
        // Tiles in one column share their x, so the number of distinct values is the number of
        // columns.
        QSet<int> xs;
        for (PanelButtonP *tile : tiles)
            xs << tile->x();
        QCOMPARE(int(xs.size()), columns);
        const QRect first = tiles.first()->geometry();
        // Whole pixels cannot always meet the aspect exactly. At 600 a tile would be (560 - 2 *
        // 20) / 3 = 173.3 wide, hence the tolerance.
        QVERIFY2(qAbs(first.width() / double(first.height()) - aspect) < 0.05,
                 qPrintable(QString("%1x%2").arg(first.width()).arg(first.height())));
        // QRect::right() is x + width - 1, so one more has to be taken off to get the true gap of
        // 20.
        if (columns > 1)
            QCOMPARE(tiles.at(1)->x() - tiles.at(0)->geometry().right() - 1, 20);
        if (columns == 3) // the fourth tile starts the second row
            QVERIFY(tiles.at(3)->y() > tiles.at(0)->y() && tiles.at(3)->x() == 0);
    }

    void hubAt600OpensTheRulesList()
    {
        // The tap leads to a page that loads its own data, so the service must already answer for
        // the rules list.
        theory_fixture::serve(*m_service);
        auto *hub = openPage<LibraryIndexView>("/library", 600);
        QVERIFY(hub);
        QTest::qWait(20);
        const QList<PanelButtonP *> tiles = hub->grid()->findChildren<PanelButtonP *>();
        QCOMPARE(tiles.at(2)->iconAsset(), QString("book-blank-light.svg"));
        QSet<int> rows;
        for (PanelButtonP *tile : tiles)
            rows << tile->y();
        // Four tiles in three columns take two rows.
        QCOMPARE(int(rows.size()), 2);
        tiles.at(2)->tap();
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/library/rules"));
        auto *list = qobject_cast<PddRulesIndexView *>(m_app->router()->currentPage());
        QVERIFY(list);
        // Compared with the sample file rather than a fixed number, so chapters can be added to
        // the data without touching this case.
        QTRY_COMPARE(list->chapters().size(), theory_fixture::sample()["rule_chapters"].toArray().size());
    }

    void signsIndexListsSignChaptersThenMarkings()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/signs_and_marks_chapters",
                          QJsonObject{{"signs", QJsonArray{chapter(1, "1", "Предупреждающие", "signs", 2),
                                                           chapter(3, "3", "Запрещающие", "signs", 0)}},
                                      {"marks", QJsonArray{chapter(7, "1", "Горизонтальная", "marks", 1)}}});
        auto *index = openPage<PddSignsAndMarksIndexView>("/library/signs-and-marks");
        QVERIFY(index);
        QCOMPARE(index->findChild<AppBar *>()->title(), QString("Знаки и разметка"));
        QTRY_COMPARE(index->findChildren<PanelButtonM *>().size(), 3);
        QCOMPARE(tileTitles(index), QStringList({"Предупреждающие", "Запрещающие", "Горизонтальная"}));
        // The first entry's picture leads its tile; a chapter without entries has none.
        const QList<NetworkImage *> pictures = index->findChildren<NetworkImage *>();
        // Three tiles but two pictures, as chapter 3 has no entries to take one from.
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.first()->url().path(), QString("/uploads/1.1.svg"));
        QCOMPARE(pictures.first()->size(), QSize(32, 32));

        // Chapter number 1 occurs among both the signs and the markings. The third tile is the
        // marking, so its path must say marks.
        index->findChildren<PanelButtonM *>().at(2)->tap();
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/library/signs-and-marks/marks/1"));
    }

    void signsIndexStates()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/signs_and_marks_chapters",
                          QJsonObject{{"signs", QJsonArray{}}, {"marks", QJsonArray{}}});
        PddSignsAndMarksIndexView index;
        QVERIFY(index.findChild<LoadingIndicator *>() || index.isLoading());
        QTRY_VERIFY(!index.isLoading());
        QTRY_VERIFY(index.findChild<EmptyFolder *>());
        QVERIFY(!index.findChild<PanelButtonM *>());

        // Only sign chapters: no marking tiles.
        m_service->onJson("GET", "/api/mobile/v2/theory/signs_and_marks_chapters",
                          QJsonObject{{"signs", QJsonArray{chapter(2, "2", "Приоритет", "signs", 1)}}, {"marks", QJsonArray{}}});
        // Both lists were empty at first. The answer has been replaced for the same path, so the
        // new tile can come only from a second request.
        index.refreshController()->requestRefresh();
        QTRY_COMPARE(index.findChildren<PanelButtonM *>().size(), 1);
        QVERIFY(!index.refreshController()->isRefreshing());
        // One request from construction and one from the refresh.
        QCOMPARE(m_service->requestsTo("/api/mobile/v2/theory/signs_and_marks_chapters").size(), 2);
    }

    void signsIndexFailureEndsLoading()
    {
        m_service->onResponse("GET", "/api/mobile/v2/theory/signs_and_marks_chapters", FakeResponse::error(500, "Сбой"));
        PddSignsAndMarksIndexView index;
        // Asked for right after construction, while the first load may still be running. Both the
        // loading state and the refresh have to end although the service keeps failing.
        index.refreshController()->requestRefresh();
        QTRY_VERIFY(!index.isLoading());
        QTRY_VERIFY(index.findChild<ErrorContainer *>());
        QCOMPARE(index.findChild<ErrorContainer *>()->message(), QString("Сбой"));
        QVERIFY(index.findChild<EmptyFolder *>());
        QVERIFY(!index.findChild<LoadingIndicator *>());
        QTRY_VERIFY(!index.refreshController()->isRefreshing());
    }
};

VELORA_TEST_MAIN(TestLibraryIndex)
#include "tst_library_index.moc"
