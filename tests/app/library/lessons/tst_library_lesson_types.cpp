/*
 * Shows the list of lesson types and the screen of one type in a small router, and checks their
 * texts, grids, sorting and failures against a faked service. A test registers its answers first
 * and then calls open(), since the pages load by themselves; a later fetch() repeats the load with
 * whatever answer is registered by then. Opened type and lesson paths are collected in m_pushed,
 * which is how a tap is verified. Checks go through shown() and texts(), and those that depend on
 * an answer are retried until it has arrived.
 */
#include "support/test_main.h"

#include "src/library/lessons/lesson_page_frame.h"
#include "src/library/lessons/library_lesson_type_view.h"
#include "src/library/lessons/library_lessons_types_index_view.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/shown_widgets.h"
#include "support/store_fixture.h"
#include "support/page_router.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QHash>
#include <QLabel>

using shown_widgets::shown;
using shown_widgets::texts;

namespace {

QJsonObject type(int id, const QJsonValue &count, const QString &title = QStringLiteral("Раздел"))
{
    QJsonObject t{{"id", id}, {"title", title}, {"image", QStringLiteral("/images/types/%1.svg").arg(id)}, {"content", "<p>…</p>"}};
    // Only an undefined value leaves the key out. A default-constructed QJsonValue is null and is
    // therefore sent as null.
    if (!count.isUndefined())
        t["lessons_count"] = count;
    return t;
}

// The order may be null or left out, in the same way as the count of a type; theme_id is always
// null.
QJsonObject lesson(int id, const QJsonValue &order, int cards, const QString &title)
{
    QJsonObject l{{"id", id}, {"title", title}, {"slug", "s"}, {"description", "d"}, {"content", ""}, {"theme_id", QJsonValue::Null},
                  {"cards_count", cards}};
    if (!order.isUndefined())
        l["order"] = order;
    return l;
}

} // namespace

class LessonTypesTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // One test object serves all tests, so init() has to empty this list or paths from an earlier
    // test would remain.
    QStringList m_pushed;

    // The caller owns the router and with it the page, so a view taken from it is valid only while
    // the returned pointer lives.
    std::unique_ptr<Router> open(const QString &path, int width = 1280)
    {
        RouteMap map;
        map.add("/library/types", [](const RouteData &) {
            return Page::plain("types", [](QWidget *parent) { return new LibraryLessonsTypesIndexView(parent); });
        });
        // The route data is captured by value because the page is built later, when the reference
        // passed to this handler may be gone. A type opened directly is recorded too, not only one
        // reached by a tap.
        map.add("/library/types/:type_id", [this](const RouteData &d) {
            m_pushed << d.path;
            return Page::plain("type", [d](QWidget *parent) { return new LibraryLessonTypeView(d.param("type_id"), parent); });
        });
        page_router::addStandIn(map, "/library/types/:type_id/:lesson_id", "lesson", &m_pushed);
        return page_router::show(map, path, QSize(width, 800));
    }

private slots:
    void init()
    {
        m_service.clear();
        m_pushed.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
    }

    void typesListShowsATilePerTypeWithCounts()
    {
        // The delay keeps the loading indicator on screen long enough to be seen. The counts cover
        // the Russian plural forms: 1 and 21 take the singular, 3 the form for few, and 11 the
        // form for many although it ends in 1.
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types",
                             FakeResponse::json(QJsonObject{{"lessons_types", QJsonArray{type(1, 1), type(2, 3), type(3, 11), type(4, 21, QString())}}}).delayed(300));
        auto router = open("/library/types");
        auto *view = qobject_cast<LibraryLessonsTypesIndexView *>(router->currentPage());
        QTRY_COMPARE(shown<LoadingIndicator>(view).size(), 1);
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 4);
        QVERIFY(shown<LoadingIndicator>(view).isEmpty());
        const auto tiles = shown<PanelButtonM>(view);
        QCOMPARE(texts(tiles[0]), (QStringList{"Раздел", "1 материал"}));
        QCOMPARE(texts(tiles[1]).last(), QStringLiteral("3 материала"));
        QCOMPARE(texts(tiles[2]).last(), QStringLiteral("11 материалов"));
        QCOMPARE(texts(tiles[3]).last(), QStringLiteral("21 материал"));
        QCOMPARE(view->scaffold()->appBar()->title(), QStringLiteral("Учебные пособия"));
        tiles[2]->tap();
        // The list route records nothing, so the tap's path is the only entry.
        QTRY_COMPARE(m_pushed, QStringList{"/library/types/3"});
    }

    // The window's rule applied to the room the grid has: in the 700-wide column of the list
    // the tiles fill their rows; on the full-width type screen the window's own counts hold.
    void gridsFillTheirColumn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tileWidth");
        // The list column is 40 narrower than the window and at most 700 wide: 650 gives (610 -
        // 10) / 2 = 300, and 899 gives (700 - 10) / 2 = 345.
        QTest::newRow("list 600") << "/library/types" << 600 << 1 << 560;
        QTest::newRow("list 650") << "/library/types" << 650 << 2 << 300;
        QTest::newRow("list 899") << "/library/types" << 899 << 2 << 345;
        QTest::newRow("list 1201") << "/library/types" << 1201 << 2 << 345;
        QTest::newRow("type 600") << "/library/types/7" << 600 << 1 << 560;
        // The type screen has no such limit: 899 leaves 859, and (859 - 10) / 2 is 424 after
        // rounding down. At 1201 the room is only 1161, but four columns are expected because the
        // window's width decides; (1161 - 30) / 4 gives 282.
        QTest::newRow("type 899") << "/library/types/7" << 899 << 2 << 424;
        QTest::newRow("type 1200") << "/library/types/7" << 1200 << 3 << 380;
        QTest::newRow("type 1201") << "/library/types/7" << 1201 << 4 << 282;
    }
    void gridsFillTheirColumn()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, tileWidth);
        // Titles of one, two and three lines, so that tiles of a row want different heights.
        const QString longTitle = QStringLiteral("Очень длинное название раздела, которое занимает несколько строк на плитке");
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types",
                         {{"lessons_types", QJsonArray{type(1, 1), type(2, 2, longTitle), type(3, 3), type(4, 4, longTitle)}}});
        // Both endpoints are answered for each row, whichever of the two screens its path opens.
        // Either way there are four tiles.
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:id",
                         {{"lesson_type", type(7, 4, "Основы")},
                          {"lessons", QJsonArray{lesson(71, 1, 1, "Один"), lesson(72, 2, 2, longTitle), lesson(73, 3, 3, "Три"),
                                                 lesson(74, 4, 4, longTitle)}}});
        auto router = open(path, width);
        QWidget *view = router->currentPage();
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 4);
        // Exactly one of the two casts succeeds, and the other pointer stays null, so the column
        // count is read from the one that is set.
        auto *list = qobject_cast<LibraryLessonsTypesIndexView *>(view);
        auto *typeScreen = qobject_cast<LibraryLessonTypeView *>(view);
        QTRY_COMPARE(list ? list->columns() : typeScreen->columns(), columns);
        const QList<PanelButtonM *> tiles = shown<PanelButtonM>(view);
        QTRY_COMPARE(tiles.first()->width(), tileWidth);
        // Places follow the widths in a later layout pass (slow under load or a sanitizer).
        QTRY_COMPARE(tiles.at(qMin(columns, 4) - 1)->y(), tiles.first()->y());
        QWidget *grid = tiles.first()->parentWidget();
        QHash<int, QList<PanelButtonM *>> rows;
        for (PanelButtonM *tile : tiles) {
            QCOMPARE(tile->width(), tileWidth);
            rows[tile->y()] << tile;
        }
        for (const QList<PanelButtonM *> &row : std::as_const(rows)) {
            // The last row may be short: four tiles in three columns make a row of three and a row
            // of one.
            QVERIFY(row.size() <= columns);
            for (PanelButtonM *tile : row)
                QCOMPARE(tile->height(), row.first()->height());
        }
        // A full row reaches the grid's right edge (to the rounding of the widths).
        const QList<PanelButtonM *> &first = rows.value(tiles.first()->y());
        QCOMPARE(first.size(), qMin(columns, 4));
        // Qt's right() is the last pixel inside the rectangle, hence the + 1. Rounding each width
        // down can leave up to one pixel less than there are columns, for example 1161 - (4 * 282
        // + 30) = 3.
        QVERIFY2(grid->width() - (first.last()->geometry().right() + 1) < columns,
                 qPrintable(QStringLiteral("%1 empty").arg(grid->width() - first.last()->geometry().right() - 1)));
        // Four columns hold all the tiles in one row; with fewer, the grid must have wrapped.
        if (columns < 4)
            QVERIFY(rows.size() > 1);
    }

    void emptyListSaysSo()
    {
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types", {{"lessons_types", QJsonArray{}}});
        auto router = open("/library/types");
        auto *view = qobject_cast<LibraryLessonsTypesIndexView *>(router->currentPage());
        QTRY_COMPARE(shown<EmptyFolder>(view).size(), 1);
        QCOMPARE(texts(shown<EmptyFolder>(view).first()), QStringList{"Нет содержимого"});
        QVERIFY(shown<LoadingIndicator>(view).isEmpty());
    }

    void failuresEndTheLoadingWithAnErrorBox_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        // Only this code has a text of its own. Server errors, unreadable answers and a dropped
        // connection all end in the same general message.
        QTest::newRow("invalid_credentials") << FakeResponse::error(400, "invalid_credentials") << "Неправильный логин или пароль";
        QTest::newRow("other error") << FakeResponse::error(500, "server_down") << "Неизвестная ошибка";
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Неизвестная ошибка";
        // A null count makes the whole list fail, whereas the screen of a single type accepts it
        // and shows zero.
        QTest::newRow("a type without its count") << FakeResponse::json(QJsonObject{{"lessons_types", QJsonArray{type(1, QJsonValue())}}}) << "Неизвестная ошибка";
        QTest::newRow("dropped") << FakeResponse::drop() << "Неизвестная ошибка";
    }
    void failuresEndTheLoadingWithAnErrorBox()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types", answer);
        auto router = open("/library/types");
        auto *view = qobject_cast<LibraryLessonsTypesIndexView *>(router->currentPage());
        QTRY_COMPARE(shown<ErrorContainer>(view).size(), 1);
        QCOMPARE(shown<ErrorContainer>(view).first()->message(), text);
        QVERIFY(!view->isLoading());
        QVERIFY(shown<LoadingIndicator>(view).isEmpty());
        // No list was ever loaded, so the empty notice stands together with the error box.
        QCOMPARE(shown<EmptyFolder>(view).size(), 1);
    }

    void laterSuccessRemovesTheErrorAndFailureKeepsTheList()
    {
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types", {{"lessons_types", QJsonArray{type(1, 1)}}});
        auto router = open("/library/types");
        auto *view = qobject_cast<LibraryLessonsTypesIndexView *>(router->currentPage());
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 1);
        // Replaces the answer for the second fetch. The failed load adds the error box but must
        // not take away the tile already shown.
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types", FakeResponse::error(400, "invalid_credentials"));
        view->fetch();
        QTRY_COMPARE(shown<ErrorContainer>(view).size(), 1);
        QCOMPARE(shown<PanelButtonM>(view).size(), 1); // the list stays
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types", {{"lessons_types", QJsonArray{type(1, 1), type(2, 5)}}});
        view->fetch();
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 2);
        QVERIFY(shown<ErrorContainer>(view).isEmpty());
    }

    void typeScreenSortsLessonsByOrder()
    {
        // The orders are 3, 1, 2, null and 1. Null sorts first, and lessons 72 and 75, both with
        // 1, keep the order in which they were sent. The spaces around one title are there to show
        // that tiles trim it.
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:id",
                         {{"lesson_type", type(7, 4, "Основы")},
                          {"lessons", QJsonArray{lesson(71, 3, 5, "Третий"), lesson(72, 1, 2, "  Первый  "), lesson(73, 2, 1, "Второй"),
                                                 lesson(74, QJsonValue::Null, 0, "Без порядка"), lesson(75, 1, 3, "Первый-бис")}}});
        auto router = open("/library/types/7");
        auto *view = qobject_cast<LibraryLessonTypeView *>(router->currentPage());
        QTRY_VERIFY(view->isLoaded());
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 5);
        QStringList titles, subtitles;
        for (PanelButtonM *tile : shown<PanelButtonM>(view)) {
            titles << texts(tile).first();
            subtitles << texts(tile).last();
        }
        QCOMPARE(titles, (QStringList{"Без порядка", "Первый", "Первый-бис", "Второй", "Третий"}));
        QCOMPARE(subtitles, (QStringList{"0 карточек", "2 карточки", "3 карточки", "1 карточка", "5 карточек"}));
        QCOMPARE(view->frame()->appBar()->title(), QStringLiteral("Просмотр материала"));
        const QStringList header = texts(view->frame()->body());
        // The header takes its number from the type's lessons_count, 4, and not from the five
        // lessons that were delivered.
        QCOMPARE(header.mid(0, 2), (QStringList{"Основы", "4 материала"}));
        QVERIFY(shown<EmptyFolder>(view).isEmpty());
        shown<PanelButtonM>(view).at(1)->tap();
        // Opening the screen already recorded the type's own path, so only the last entry belongs
        // to the tap. Index 1 is lesson 72 after sorting.
        QTRY_COMPARE(m_pushed.last(), QStringLiteral("/library/types/7/72"));
    }

    void typeScreenCounts_data()
    {
        QTest::addColumn<QJsonValue>("count");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("notice");
        QTest::newRow("zero") << QJsonValue(0) << "0 материалов" << true;
        // This count is sent as null. The header treats it as zero, but the notice about missing
        // materials needs a real zero, even though the lesson list is empty in both rows.
        QTest::newRow("absent") << QJsonValue() << "0 материалов" << false;
    }
    void typeScreenCounts()
    {
        QFETCH(QJsonValue, count);
        QFETCH(QString, header);
        QFETCH(bool, notice);
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:id", {{"lesson_type", type(5, count, "Экзамен")}, {"lessons", QJsonArray{}}});
        auto router = open("/library/types/5");
        auto *view = qobject_cast<LibraryLessonTypeView *>(router->currentPage());
        QTRY_VERIFY(view->isLoaded());
        // value(1) gives an empty string while the body still has fewer texts, so the retry can go
        // on instead of reading past the end.
        QTRY_COMPARE(texts(view->frame()->body()).value(1), header);
        const auto notices = shown<EmptyFolder>(view);
        QCOMPARE(notices.size(), notice ? 1 : 0);
        if (notice) {
            QCOMPARE(texts(notices.first()), (QStringList{"Нет материалов", "Вернитесь назад и выберите другой раздел"}));
            QCOMPARE(notices.first()->picture()->assetName(), QStringLiteral("empty-folder.svg"));
        }
    }

    void typeScreenFailureShowsAnErrorAboveWhatItHad()
    {
        // The text sent with this 404 is shown to the user as it is, unlike the general message
        // for the unreadable answer further down.
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types/:id", FakeResponse::error(404, "Раздел не найден"));
        auto router = open("/library/types/9");
        auto *view = qobject_cast<LibraryLessonTypeView *>(router->currentPage());
        QTRY_COMPARE(shown<ErrorContainer>(view).size(), 1);
        QCOMPARE(shown<ErrorContainer>(view).first()->message(), QStringLiteral("Раздел не найден"));
        // A failed first load ends the loading without counting as loaded, so the two flags are
        // false together.
        QVERIFY(!view->isLoading() && !view->isLoaded());
        QVERIFY(shown<LoadingIndicator>(view).isEmpty());

        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:id", {{"lesson_type", type(9, 1)}, {"lessons", QJsonArray{lesson(91, 1, 2, "Урок")}}});
        view->fetch();
        QTRY_COMPARE(shown<PanelButtonM>(view).size(), 1);
        QVERIFY(shown<ErrorContainer>(view).isEmpty());

        // After a success, a failure shows the error again and leaves the lesson tile in place.
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types/:id", FakeResponse::html());
        view->fetch();
        QTRY_COMPARE(shown<ErrorContainer>(view).size(), 1);
        QCOMPARE(shown<ErrorContainer>(view).first()->message(), QStringLiteral("Неизвестная ошибка"));
        QCOMPARE(shown<PanelButtonM>(view).size(), 1);
    }

    void typeIdGoesIntoThePathEncoded()
    {
        // The wildcard answers whatever the id turns into, so the check rests on the recorded path
        // alone.
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/*", {{"lesson_type", type(1, 1)}, {"lessons", QJsonArray{}}});
        // Constructing the view is enough to send the request; it is never put in a router or
        // shown.
        LibraryLessonTypeView view("1/../../users?x=1");
        QTRY_COMPARE(m_service.requestCount(), 1);
        // The raw path is compared because decoding would hide the difference. Each slash becomes
        // %2F, the question mark %3F and the equals sign %3D, so the id stays one path segment and
        // cannot start a query.
        QCOMPARE(m_service.lastRequest().rawPath, QStringLiteral("/api/mobile/v2/theory/lessons_types/1%2F..%2F..%2Fusers%3Fx%3D1"));
    }
};

VELORA_TEST_MAIN(LessonTypesTest)
#include "tst_library_lesson_types.moc"
