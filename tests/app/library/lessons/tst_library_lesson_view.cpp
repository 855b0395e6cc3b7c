/*
 * Drives LibraryLessonView against a fake HTTP service and checks what ends up in the frame's
 * body: cards, dividers, the guest notice, the empty state or the loading indicator. A case
 * registers the service's answer first and then makes the page, because the page sends its request
 * by itself. The answer arrives through the event loop, so results are awaited with QTRY macros.
 * The path encoding case builds the view directly; the others go through a small router with a
 * second route that records what the viewer is opened with. The service and that record are shared
 * by all cases and emptied in init().
 */
#include "support/test_main.h"

#include "src/library/lessons/lesson_page_frame.h"
#include "src/library/lessons/library_lesson_view.h"
#include "src/library/lessons/parts/library_lesson_card_view.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/guest_notify.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/page_router.h"
#include "toolkit/carousel.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

namespace {

// The view accepts this lesson although its texts are empty and its theme is null. cards_count
// stays 3 whatever number of cards a case sends, so the checks have to count the cards themselves.
QJsonObject lesson()
{
    return {{"id", 102}, {"title", "Обгон и опережение"}, {"slug", "overtaking"}, {"description", ""}, {"content", ""},
            {"order", 1}, {"theme_id", QJsonValue::Null}, {"cards_count", 3}};
}

// A picture left out is sent as an empty string, not as null or a missing key, because QJsonValue
// keeps a null QString as a string.
QJsonObject card(int id, const QString &image1 = {}, const QString &image2 = {})
{
    return {{"id", id}, {"title", QStringLiteral("Карточка %1").arg(id)}, {"content", "<p>Текст [[p 11.1]]</p>"},
            {"image1", image1}, {"image2", image2}};
}

QByteArray png()
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class LessonViewTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // The "image" query value of each /viewer page opened, in order. The route in openLesson()
    // appends to it.
    QStringList m_viewerImages;

    // Keep the returned router alive for the whole case, since view() takes its page from it. The
    // default path gives the view type_id "1" and lesson_id "102", the two ids that end the
    // request path.
    std::unique_ptr<Router> openLesson(const QString &path = "/library/types/1/102")
    {
        RouteMap map;
        map.add("/library/types/:type_id/:lesson_id", [](const RouteData &d) {
            return Page::plain("LibraryLessonView", [d](QWidget *parent) {
                return new LibraryLessonView(d.param("type_id"), d.param("lesson_id"), parent);
            });
        });
        // A plain label takes the viewer's place. The address is recorded when the route is
        // matched, as it reads after its trip through the query string.
        map.add("/viewer", [this](const RouteData &d) {
            m_viewerImages << d.query("image");
            return Page::plain("viewer", [](QWidget *parent) { return new QLabel("viewer", parent); });
        });
        return page_router::show(map, path, QSize(1280, 900));
    }

    LibraryLessonView *view(Router *router) { return qobject_cast<LibraryLessonView *>(router->currentPage()); }

    // The widgets of the finished body, in order.
    template <typename T>
    QList<T *> bodyWidgets(LibraryLessonView *v)
    {
        // Nested widgets are left out on purpose: a divider or label inside a card must not change
        // the counts taken for the body.
        return v->frame()->body()->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    // Qt Test runs this before each case and each data row. The store reset leaves no token, which
    // is why cases that do not write one get the guest's view. The picture route is added after
    // clear(), so it is there for every case.
    void init()
    {
        m_service.clear();
        m_viewerImages.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        m_service.onResponse("GET", "/images/*", FakeResponse::bytes(png(), "image/png"));
    }

    void cardsAreDividedAndGuestsGetTheDemoNotice_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("dividers");
        // Three cards have two gaps, hence two dividers. A guest also gets the notice, which
        // brings the third.
        QTest::newRow("signed in") << true << 2;
        QTest::newRow("guest") << false << 3;
    }
    void cardsAreDividedAndGuestsGetTheDemoNotice()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, dividers);
        // A stored token is what counts as being signed in. It is written before the page opens,
        // so the body is built in that state from the start.
        if (signedIn)
            KeyValueStore::get("default").write("token", "t");
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson",
                         {{"lesson", lesson()}, {"cards", QJsonArray{card(1), card(2), card(3)}}});
        auto router = openLesson();
        LibraryLessonView *v = view(router.get());
        QVERIFY(v);
        // Loading ends after a failure too, so the lesson itself is checked along with it.
        QTRY_VERIFY(!v->isLoading() && v->hasLesson());
        QTRY_COMPARE(bodyWidgets<LibraryLessonCardView>(v).size(), 3);
        QCOMPARE(bodyWidgets<Divider>(v).size(), dividers);
        const auto notices = bodyWidgets<GuestNotify>(v);
        QCOMPARE(notices.size(), signedIn ? 0 : 1);
        QCOMPARE(v->shownTitle(), QStringLiteral("Обгон и опережение"));
        // Exactly one request: building the body must not load the lesson again.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/theory/lessons_types/1/102").size(), 1);
    }

    void guestTextIsExact()
    {
        // An empty cards array is a valid answer and leaves the guest notice alone in the body. A
        // missing cards key is treated differently and gives the empty state, as the next case
        // shows.
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson", {{"lesson", lesson()}, {"cards", QJsonArray{}}});
        auto router = openLesson();
        LibraryLessonView *v = view(router.get());
        QTRY_COMPARE(bodyWidgets<GuestNotify>(v).size(), 1);
        QVERIFY(bodyWidgets<LibraryLessonCardView>(v).isEmpty());
        const QStringList texts = [&] {
            QStringList out;
            for (QLabel *l : bodyWidgets<GuestNotify>(v).first()->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        QVERIFY2(texts.contains("Вы просматриваете демо часть материала.\nДля получения доступа авторизуйтесь в системе."),
                 qPrintable(texts.join("|")));
    }

    void noContentWhenTheLessonCannotBeShown_data()
    {
        // Whatever goes wrong, be it a missing key, an error status, a body that is not JSON or a
        // lost connection, the user must see the same empty state.
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("no cards key") << FakeResponse::json(QJsonObject{{"lesson", lesson()}});
        QTest::newRow("not found") << FakeResponse::error(404, "Материал не найден");
        QTest::newRow("not JSON") << FakeResponse::html();
        // Starts from the accepted lesson and takes out one key, so the missing slug is the
        // difference under test.
        QTest::newRow("lesson without slug") << FakeResponse::json(QJsonObject{{"lesson", [] { QJsonObject l = lesson(); l.remove("slug"); return l; }()}, {"cards", QJsonArray{}}});
        QTest::newRow("dropped") << FakeResponse::drop();
    }
    void noContentWhenTheLessonCannotBeShown()
    {
        QFETCH(FakeResponse, answer);
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson", answer);
        auto router = openLesson();
        LibraryLessonView *v = view(router.get());
        QTRY_VERIFY(!v->isLoading());
        QTRY_COMPARE(bodyWidgets<EmptyFolder>(v).size(), 1);
        QVERIFY(bodyWidgets<LoadingIndicator>(v).isEmpty());
        QVERIFY(!v->titleSpinnerVisible());
        // A blank title is required just when no lesson was kept. The condition leaves room for an
        // answer whose lesson could be read although its cards could not.
        if (!v->hasLesson())
            QCOMPARE(v->shownTitle(), QString());
        const QStringList texts = [&] {
            QStringList out;
            for (QLabel *l : bodyWidgets<EmptyFolder>(v).first()->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        // Comparing whole lists also fixes the number and order of the labels, which contains()
        // would not.
        QCOMPARE(texts, (QStringList{"Нет содержимого", "Вернитесь назад и выберите другой раздел"}));
    }

    void loadingShowsTheIndicatorAndTheTitleSpinner()
    {
        // The 400 ms delay holds the answer back long enough to see the loading state, and stays
        // well within the five seconds QTRY macros wait by default.
        m_service.onResponse("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson",
                             FakeResponse::json(QJsonObject{{"lesson", lesson()}, {"cards", QJsonArray{card(1)}}}).delayed(400));
        auto router = openLesson();
        LibraryLessonView *v = view(router.get());
        QTRY_COMPARE(bodyWidgets<LoadingIndicator>(v).size(), 1);
        QVERIFY(v->titleSpinnerVisible());
        QTRY_COMPARE(bodyWidgets<LibraryLessonCardView>(v).size(), 1);
        QVERIFY(!v->titleSpinnerVisible());
    }

    void idsGoIntoThePathEncoded()
    {
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson", {{"lesson", lesson()}, {"cards", QJsonArray{}}});
        auto router = std::make_unique<Router>();
        // Built without a route, so the ids reach the view as written instead of being split at
        // their slashes by the router.
        auto *page = new LibraryLessonView("1/../2", "3?x=1#y", router.get());
        QTRY_COMPARE(m_service.requestCount(), 1);
        // Each id has to stay one path segment: "/" becomes %2F, "?" %3F, "=" %3D and "#" %23,
        // while the dots remain. Left as they are, "1/../2" would add segments and "?x=1" would
        // start a query.
        QCOMPARE(m_service.lastRequest().rawPath, QStringLiteral("/api/mobile/v2/theory/lessons_types/1%2F..%2F2/3%3Fx%3D1%23y"));
        QCOMPARE(m_service.lastRequest().rawQuery.contains("x=1"), false);
        delete page;
    }

    void cardPicturesSwipeWithTheirMarks()
    {
        m_service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson",
                         {{"lesson", lesson()},
                          {"cards", QJsonArray{card(1), card(2, "/images/a.png"), card(3, "/images/b.png?v=1&w=2#top", "/images/c.png")}}});
        auto router = openLesson();
        LibraryLessonView *v = view(router.get());
        QTRY_COMPARE(bodyWidgets<LibraryLessonCardView>(v).size(), 3);
        const auto cards = bodyWidgets<LibraryLessonCardView>(v);

        // No pictures: title and text only. One picture: carousel without marks.
        QVERIFY(!cards[0]->carousel() && !cards[0]->dots());
        QVERIFY(cards[1]->carousel() && !cards[1]->dots());
        QCOMPARE(cards[1]->carousel()->count(), 1);

        LibraryLessonCardView *two = cards[2];
        QVERIFY(two->dots());
        QCOMPARE(two->dots()->count(), 2);
        QCOMPARE(two->dots()->current(), 0);
        auto *first = qobject_cast<NetworkImage *>(two->carousel()->page(0));
        QCOMPARE(first->url().toString(), m_service.baseUrl() + "/images/b.png?v=1&w=2#top");

        // The third card may lie below the visible part, and the mouse events need a carousel that
        // is shown and has its width.
        v->frame()->scrollArea()->ensureWidgetVisible(two);
        QTRY_VERIFY(two->carousel()->isVisible() && two->carousel()->width() > 0);
        // Drags from the centre in four steps; for dx = -300 the moves are -75, -150, -225 and
        // -300. The pause before the release lets the pointer come to rest, so the gesture does
        // not end as a quick flick.
        auto drag = [&](int dx) {
            Carousel *c = two->carousel();
            const QPoint start = c->rect().center();
            QTest::mousePress(c, Qt::LeftButton, {}, start);
            for (int i = 1; i <= 4; ++i)
                QTest::mouseMove(c, start + QPoint(dx * i / 4, 0));
            QTest::qWait(150);
            QTest::mouseRelease(c, Qt::LeftButton, {}, start + QPoint(dx, 0));
        };
        drag(-300);
        QCOMPARE(two->current(), 1);
        QCOMPARE(two->dots()->current(), 1);
        // Page 1 is the last of two, so a second drag the same way must leave it current.
        drag(-300);
        QCOMPARE(two->dots()->current(), 1);

        // A tap on a mark slides back; a tap on the picture opens the viewer with the address whole.
        QTest::mouseClick(two->dots(), Qt::LeftButton, {}, two->dots()->markRect(0).center());
        QCOMPARE(two->current(), 0);
        // current() already names the new page while the picture may still be sliding. Waiting for
        // x = 0 makes the next click land on a page at rest.
        QTRY_COMPARE(two->carousel()->page(0)->x(), 0);
        QTest::mouseClick(two->carousel(), Qt::LeftButton, {}, two->carousel()->rect().center());
        QTRY_COMPARE(m_viewerImages.size(), 1);
        // The address has its own "&" and "#". Unless they are encoded in the viewer's query, the
        // value would stop after "v=1" and lose "w=2#top".
        QCOMPARE(m_viewerImages.first(), m_service.baseUrl() + "/images/b.png?v=1&w=2#top");
    }
};

VELORA_TEST_MAIN(LessonViewTest)
#include "tst_library_lesson_view.moc"
