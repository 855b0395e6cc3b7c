/*
 * Opens the pop-ups for signs, rule sections and markings against a fake service and checks their
 * requests, titles and contents, also when the answer is broken. A typical test registers answers,
 * taps a chip in a text, waits for topModal() to find the pop-up and for its loading to end, then
 * looks up child widgets. Answers have to be registered before the pop-up exists, because it sends
 * its request on construction. The fake service lives for the whole run and is cleared before each
 * test, while the window is made anew each time.
 */
#include "support/long_press_hold.h"
#include "support/test_main.h"

#include "src/shared/alert_title.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/pdd_content_modal/compact_rich_text.h"
#include "src/shared/pdd_content_modal/pdd_content_modal.h"
#include "src/shared/service_picture.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/overlay.h"

namespace {

// At 120 by 120 the drawing is above the minimum of 100 and below the cap for the test windows, so
// the picture is expected at its natural size.
const QByteArray signSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"120\">"
                           "<circle cx=\"60\" cy=\"60\" r=\"50\" fill=\"red\"/></svg>";

// The held widget is rebuilt by the long press, so the release lands on the window.
void longPress(QWidget *w, QPoint at)
{
    QWidget *window = w->window();
    // Worked out before the hold, because w may no longer exist once the long press has fired.
    // After that point only the window is used.
    const QPoint inWindow = w->mapTo(window, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    holdForLongPress();
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
}

} // namespace

class TestPddContentModal : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    // Made by init() and deleted by cleanup(). Texts and pop-ups that have it as parent are
    // deleted with it.
    QWidget *m_window = nullptr;

    // The pop-up shown in the newest sheet of the window.
    PddContentModal *topModal() const
    {
        // Gives null while no sheet is open or the newest one holds no such pop-up, so tests can
        // poll it.
        OverlayRoute *route = Overlay::of(m_window)->topRoute();
        return route ? route->findChild<PddContentModal *>() : nullptr;
    }
    void tapChip(RichTextView *view, int paragraph, int piece)
    {
        // Piece numbers include the plain runs: in "Знак [[z 1.1]] стоит" the chip is piece 1. The
        // rectangle comes from the text's layout, so the view is given its geometry and shown
        // before a tap.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->boxRect(paragraph, piece).center().toPoint());
    }

private slots:
    void initTestCase()
    {
        // Manual timers and disabled animations stay in force for every test here, as nothing sets
        // them back.
        TimerSource::useManual();
        m_service = new FakeService(this);
        Theme::instance()->setAnimated(false);
    }
    void init()
    {
        // Some tests expect exactly one request, so none recorded by an earlier test may remain.
        m_service->clear();
        m_window = new QWidget;
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup() { delete m_window; }

    void signChipOpensTheSignWithItsPicture()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/signs/:num",
                          QJsonObject{{"sign", QJsonObject{{"title", "Не показывается"},
                                                           {"description", "<p>Предупреждает о переезде.</p>"},
                                                           {"image", "/uploads/signs/1.1.svg"}}}});
        m_service->onResponse("GET", "/uploads/signs/1.1.svg", FakeResponse::bytes(signSvg, "image/svg+xml"));

        auto *text = new HtmlContent("<p>Знак [[z 1.1]] стоит перед переездом.</p>", m_window);
        text->setGeometry(0, 0, 600, 100);
        text->show();
        tapChip(text, 0, 1);

        QTRY_VERIFY(topModal());
        PddContentModal *modal = topModal();
        // The title is built from the chip's prefix and number. The title inside the answer is
        // deliberately different, which proves that it is not used.
        QCOMPARE(modal->findChild<AlertTitle *>()->title(), QString("Дорожный знак 1.1"));
        QTRY_VERIFY(!modal->isLoading());
        QCOMPARE(m_service->requestsTo("/api/mobile/v2/theory/signs/1.1").size(), 1);

        auto *picture = modal->findChild<ServicePicture *>();
        QVERIFY(picture);
        // The end of loading covers the JSON answer only; the picture is fetched by a request of
        // its own and needs its own wait.
        QTRY_VERIFY(picture->isLoaded());
        QCOMPARE(picture->url().path(), QString("/uploads/signs/1.1.svg"));
        QTRY_COMPARE(picture->size(), QSize(120, 120));
        auto *description = modal->findChild<HtmlContent *>();
        QVERIFY(description);
        QCOMPARE(description->source(), QString("<p>Предупреждает о переезде.</p>"));
        // Both positions are converted to the pop-up's coordinates, as the two widgets may have
        // different parents. The lower edge of the picture must not go past the top of the text.
        QVERIFY(picture->mapTo(modal, QPoint(0, picture->height())).y()
                <= description->mapTo(modal, QPoint(0, 0)).y());
    }

    void ruleSectionShowsItsRulesAndTheirMarkingChipsOpenMarkings()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd/2.3",
                          QJsonObject{{"rule", QJsonObject{{"description", "<p>Скрытое описание</p>"}}},
                                      {"rules", QJsonArray{
                                                    QJsonObject{{"title", "2.3.1"},
                                                                {"description", "<p>Линия [[r 1.1]] и <a href=\"https://x.org\">сайт</a></p>"}},
                                                    QJsonObject{{"title", "2.3.2"}, {"description", "<p>Второе</p>"}},
                                                }}});
        m_service->onJson("GET", "/api/mobile/v2/theory/marks/1.1",
                          QJsonObject{{"mark", QJsonObject{{"description", "<p>Сплошная линия</p>"}}}});

        auto *text = new HtmlContent("<p>См. [[p 2.3]]</p>", m_window);
        text->setGeometry(0, 0, 600, 100);
        text->show();
        tapChip(text, 0, 1);
        QTRY_VERIFY(topModal());
        PddContentModal *section = topModal();
        QCOMPARE(section->title(), QString("Раздел ПДД 2.3"));
        QTRY_VERIFY(!section->isLoading());
        QTRY_COMPARE(section->findChildren<ExpandableTile *>().size(), 2);
        QVERIFY(!section->findChild<HtmlContent *>()); // the section's own text is not shown

        ExpandableTile *tile = section->findChildren<ExpandableTile *>().first();
        QCOMPARE(tile->title(), QString("2.3.1"));
        QVERIFY(!tile->isExpanded());
        tile->setExpanded(true);
        auto *compact = qobject_cast<CompactRichText *>(tile->content());
        QVERIFY(compact);
        // Gives the tile time to open before the position of its chip is read and clicked.
        QTest::qWait(300);
        // The link stays text in a tile; only the marking is a chip.
        QCOMPARE(compact->paragraphs()[0].last().kind, html::PieceKind::Plain);
        QVERIFY(compact->paragraphs()[0].last().text.contains("<a href"));
        // The paragraph splits into "Линия", the marking chip and a last plain run holding the
        // link's source, so the chip is piece 1.
        tapChip(compact, 0, 1);

        // The section's pop-up is already there, so a check for null alone would pass at once.
        // Waiting for a different pointer waits for the marking's own sheet.
        QTRY_VERIFY(topModal() && topModal() != section);
        // This is the short title that chipTarget() gives when its second argument is true.
        QCOMPARE(topModal()->title(), QString("Разметка 1.1"));
        QTRY_COMPARE(m_service->requestsTo("/api/mobile/v2/theory/marks/1.1").size(), 1);
    }

    void numberGoesIntoThePathAsOneSegment()
    {
        // Unescaped, the slashes would add path segments and the question mark would start a
        // query. Each "/" must arrive as %2F and "?" as %3F, which is why the raw path is
        // compared. The pop-up is never shown, yet it sends its one request.
        PddContentModal modal("1/../x?y", "pdd", "rule", "Раздел ПДД");
        QTRY_VERIFY(!modal.isLoading());
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().rawPath, QString("/api/mobile/v2/theory/pdd/1%2F..%2Fx%3Fy"));
    }

    void failuresEndWithAnEmptyBody_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("error status") << FakeResponse::error(500, "Ошибка сервера");
        QTest::newRow("not JSON") << FakeResponse::html(200);
        QTest::newRow("dropped") << FakeResponse::drop();
        // This answer and the next are valid JSON with values of the wrong type: a number for the
        // image, an array for the description, a string for the rules or for the whole sign. They
        // must count as absent.
        QTest::newRow("values of another type")
            << FakeResponse::json(QJsonObject{{"sign", QJsonObject{{"image", 5}, {"description", QJsonArray{}}}},
                                              {"rules", "нет"}});
        QTest::newRow("object of another type") << FakeResponse::json(QJsonObject{{"sign", "текст"}});
    }

    void failuresEndWithAnEmptyBody()
    {
        QFETCH(FakeResponse, answer);
        m_service->onResponse("GET", "/api/mobile/v2/theory/signs/:num", answer);
        PddContentModal modal("3.1", "signs", "sign", "Дорожный знак");
        // Loading is already on when the constructor returns, before any event is handled, so the
        // wait below really sees it end.
        QVERIFY(modal.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!modal.isLoading(), 10000);
        // Leaves time for widgets that might still be built after loading, so the checks for their
        // absence do not pass too early.
        QTest::qWait(20);
        QCOMPARE(modal.findChild<AlertTitle *>()->title(), QString("Дорожный знак 3.1"));
        QVERIFY(!modal.findChild<ServicePicture *>());
        QVERIFY(modal.description().isEmpty());
        QVERIFY(modal.rules().isEmpty());
    }

    void longPressBesideTheTextShowsItsSource()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/signs/:num",
                          QJsonObject{{"sign", QJsonObject{{"description", "<p>Первая</p>\n<p>Вторая</p>"},
                                                           {"image", "/uploads/signs/2.5.svg"}}}});
        m_service->onResponse("GET", "/uploads/signs/2.5.svg", FakeResponse::bytes(signSvg, "image/svg+xml"));
        auto *modal = new PddContentModal("2.5", "signs", "sign", "Дорожный знак", m_window);
        modal->setGeometry(0, 0, 700, 600);
        modal->show();
        QTRY_VERIFY(modal->findChild<ServicePicture *>());
        QTest::qWait(20);
        auto *picture = modal->findChild<ServicePicture *>();
        longPress(picture, QPoint(5, 5));
        QTRY_VERIFY(modal->rawView());
        QTRY_VERIFY(modal->findChild<TextLabel *>("rawDescription"));
        QCOMPARE(modal->findChild<TextLabel *>("rawDescription")->fullText(), QString("<p>Первая</p>\n<p>Вторая</p>"));
        // The formatted text may outlive the switch to the source for a moment, so its absence is
        // waited for.
        QTRY_VERIFY(!modal->findChild<HtmlContent *>());
        // The long press rebuilds the contents, so the earlier pointer may be dangling and the
        // picture is looked up again. The second press then switches back to the formatted text.
        picture = modal->findChild<ServicePicture *>();
        longPress(picture, QPoint(5, 5));
        QTRY_VERIFY(modal->findChild<HtmlContent *>());
        QVERIFY(!modal->rawView());
    }

    void pictureStaysWithinItsBounds_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("box");
        // Each side is limited on its own, so proportions can change: 40 by 30 becomes 100 by 100.
        // The rows fit a cap of the window's side less 200, giving 800 by 600 for 1000 by 800. For
        // a window of 250 that leaves 50, and the minimum of 100 wins.
        QTest::newRow("small grows to 100") << QSize(40, 30) << QSize(1000, 800) << QSize(100, 100);
        QTest::newRow("natural size") << QSize(120, 160) << QSize(1000, 800) << QSize(120, 160);
        QTest::newRow("large is capped") << QSize(2000, 1500) << QSize(1000, 800) << QSize(800, 600);
        QTest::newRow("tiny window keeps 100") << QSize(400, 400) << QSize(250, 250) << QSize(100, 100);
    }

    void pictureStaysWithinItsBounds()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, window);
        // QTEST takes the expected value straight from the named column of the current row, so
        // "box" needs no fetch.
        QTEST(ServicePicture::boundedSize(natural, window), "box");
    }
};

VELORA_TEST_MAIN(TestPddContentModal)
#include "tst_pdd_content_modal.moc"
