/*
 * Runs MapWidget as a real window against a FakeService that answers tile requests, then reads the
 * outcome from request counts, marker positions, grabbed pixels and the camera held by
 * MapController. init() empties both the service and the tile cache on disk, so every test counts
 * its requests from nothing. Tiles arrive through the event loop, so tests that look at them first
 * wait on tilesShown(), pendingTiles() or the request count.
 */
#include "support/test_main.h"

#include "src/shared/map_widget.h"
#include "support/fake_service.h"
#include "support/log_capture.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>

namespace {

// A one-colour tile, so a screenshot shows where tiles were drawn.
QByteArray tilePng()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x7D, 0x32));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returned without a parent: the test hands the label to MapWidget and never deletes it. The fixed
// size keeps the marker's geometry independent of its text.
QLabel *pin(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFixedSize(24, 24);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("background: #E53935; color: white; border-radius: 12px;");
    return label;
}

const GeoPoint kOffice{55.7558, 37.6173};
const GeoPoint kTrack{55.7000, 37.5000};

} // namespace

class TestMapWidget : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void init()
    {
        m_service.clear();
        // The last path segment holds the extension as well: a request such as "/12/5/7.png" still
        // matches ":y".
        m_service.onResponse("GET", "/:z/:x/:y", FakeResponse::bytes(tilePng(), "image/png"));
        // A tile left on disk by an earlier test would be drawn without a request, and the tests
        // that wait for a request count above 0 would time out.
        QDir(TileMapView::cacheDir()).removeRecursively();
    }

    void projectionRoundTrips_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("Moscow") << 55.7558 << 37.6173;
        QTest::newRow("origin") << 0.0 << 0.0;
        QTest::newRow("south west") << -33.86 << -151.2;
    }
    void projectionRoundTrips()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        const GeoPoint back = MapController::unproject(MapController::project({lat, lon}, 12), 12);
        // The difference is absolute because QCOMPARE on doubles is relative, which does not suit
        // the origin row, where the expected value is 0.
        QVERIFY(qAbs(back.latitude - lat) < 1e-9);
        QVERIFY(qAbs(back.longitude - lon) < 1e-9);
        // Zoom 0 is one 256-pixel tile; the meridian and the equator cross in its middle.
        QCOMPARE(MapController::project({0, 0}, 0), QPointF(128, 128));
    }

    void drawsTilesOfTheTileHostWithTwoMarkers()
    {
        MapController controller;
        MapOptions options;
        options.initialFitPoints = {kOffice, kTrack};
        QLabel *first = pin("1");
        QLabel *second = pin("2");
        MapWidget map({{kOffice, first}, {kTrack, second}}, &controller, options);
        map.resize(600, 400);
        map.show();
        // Both halves are needed: pendingTiles() is also 0 before the first request goes out, and
        // tilesShown() is above 0 while others are still loading.
        QTRY_VERIFY(map.map()->tilesShown() > 0 && map.map()->pendingTiles() == 0);
        map.map()->repaint();

        const FakeRequest tile = m_service.requests().value(0);
        QVERIFY(QRegularExpression("^/\\d+/\\d+/\\d+\\.png$").match(tile.path).hasMatch());
        QVERIFY(tile.header("User-Agent").startsWith("Velora/"));

        // Both points are inside the view, the office to the north-east of the track.
        const QRect area = map.rect();
        QVERIFY(area.contains(first->geometry().center()));
        QVERIFY(area.contains(second->geometry().center()));
        // Longitude 37.6173 against 37.5000 gives the office the larger x. Latitude 55.7558
        // against 55.7000 gives it the smaller y, since y grows downwards.
        QVERIFY(first->x() > second->x() && first->y() < second->y());

        const QImage shot = map.grab().toImage();
        shot.save("map.png");
        QCOMPARE(shot.pixelColor(10, 10), QColor(0x2E, 0x7D, 0x32));
    }

    void seenTilesComeFromTheDiskCache()
    {
        MapController controller;
        MapOptions options;
        options.initialCenter = kOffice;
        {
            // The inner scope destroys this map before the second one is built. The controller
            // outlives it and keeps the camera, so the second map, of the same size, needs the
            // same tiles.
            MapWidget map({}, &controller, options);
            map.resize(300, 300);
            map.show();
            QTRY_VERIFY(map.map()->tilesShown() > 0 && map.map()->pendingTiles() == 0);
        }
        const int asked = m_service.requestCount();
        QVERIFY(asked > 0);
        MapWidget again({}, &controller, options);
        again.resize(300, 300);
        again.show();
        QTRY_VERIFY(again.map()->tilesShown() > 0);
        QCOMPARE(m_service.requestCount(), asked);
    }

    void anEmptyMarkerListShowsTheMap()
    {
        MapController controller;
        MapWidget map({}, &controller, MapOptions{});
        map.resize(300, 300);
        map.show();
        QTRY_VERIFY(map.map()->tilesShown() > 0);
        QVERIFY(map.map()->markers().isEmpty());
    }

    void failedTilesLeaveTheBackground()
    {
        // Registered for the same method and pattern as in init(); the test relies on this later
        // answer being the one served.
        m_service.onResponse("GET", "/:z/:x/:y", FakeResponse::error(404, "нет"));
        MapController controller;
        MapOptions options;
        options.backgroundColor = QColor(10, 20, 30);
        MapWidget map({}, &controller, options);
        map.resize(300, 300);
        map.show();
        // Waiting for a request first matters: with nothing asked yet, pendingTiles() is 0 and the
        // next wait would pass at once.
        QTRY_VERIFY(m_service.requestCount() > 0);
        QTRY_COMPARE(map.map()->pendingTiles(), 0);
        QCOMPARE(map.grab().toImage().pixelColor(5, 5), QColor(10, 20, 30));
    }

    // Leaving the school page with tiles still on their way is silent and asks for nothing more.
    void aMapClosedWhileTilesLoadLeavesQuietly()
    {
        // Two seconds is long enough for the map to be destroyed while its tiles are still
        // pending.
        m_service.onResponse("GET", "/:z/:x/:y", FakeResponse::bytes(tilePng(), "image/png").delayed(2000));
        LogCapture log;
        {
            MapController controller;
            MapWidget map({}, &controller, MapOptions{});
            map.resize(300, 300);
            map.show();
            QTRY_VERIFY(map.map()->pendingTiles() > 0);
        }
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions, so objects released with
        // deleteLater() are destroyed here, while the log is still being captured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(log.linesStartingWith("QIODevice"), QStringList()); // "read (...): device not open"
    }

    void dragPansAndTheWheelZooms()
    {
        MapController controller;
        MapOptions options;
        options.initialCenter = kOffice;
        options.initialZoom = 12;
        MapWidget map({}, &controller, options);
        map.resize(400, 400);
        map.show();
        QTRY_VERIFY(controller.isPlaced());
        QTest::mousePress(map.map(), Qt::LeftButton, {}, QPoint(200, 200));
        // Built by hand so that the event reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 200), map.map()->mapToGlobal(QPointF(100, 200)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(map.map(), &move);
        QTest::mouseRelease(map.map(), Qt::LeftButton, {}, QPoint(100, 200));
        QVERIFY(controller.center().longitude > kOffice.longitude); // dragged west, looking east

        // An angle delta of 480 is four wheel notches of 120, and together they raise the zoom by
        // one level, from 12 to 13.
        QWheelEvent wheel(QPointF(200, 200), map.map()->mapToGlobal(QPointF(200, 200)), {}, QPoint(0, 480),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map.map(), &wheel);
        QCOMPARE(controller.zoom(), 13.0);
    }

    void theCameraStaysInTheCallersController()
    {
        MapController controller;
        // Placing the camera before the widget exists is the point of the test: initialFitPoints
        // must then have no effect.
        controller.move(kTrack, 15);
        MapOptions options;
        options.initialFitPoints = {kOffice};
        MapWidget map({}, &controller, options);
        map.resize(300, 300);
        map.show();
        QCOMPARE(controller.center(), kTrack);
        QCOMPARE(controller.zoom(), 15.0);
    }
};

VELORA_TEST_MAIN(TestMapWidget)
#include "tst_map_widget.moc"
