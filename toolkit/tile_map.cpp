/*
 * Draws a pannable, zoomable tile map whose camera, a centre and a zoom, lives in a controller
 * outside the widget. A camera move emits changed(), on which the view repositions its marker
 * widgets and repaints. Painting works out which tiles cover the widget, takes them from memory or
 * disk, and asks the network for the rest; an arriving tile is stored and triggers another paint.
 * Until the camera is placed, on show or on a visible resize, just the background is drawn and the
 * markers stay where they are.
 */
#include "toolkit/tile_map.h"

#include "toolkit/focus_chain.h"

#include "toolkit/network_access.h"
#include "toolkit/settings.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kTile = 256;
constexpr int kMemoryTiles = 400;

// Mercator y runs to infinity at the poles. At this latitude it reaches exactly the top or bottom
// edge, which makes the projected world a square.
double clampLatitude(double lat) { return qBound(-85.05112878, lat, 85.05112878); }

} // namespace

// --- camera ------------------------------------------------------------------------------------

QPointF MapController::project(const GeoPoint &point, double zoom)
{
    // The world is 256 pixels wide at zoom 0 and doubles per level. At zoom 1 it is 512, so
    // latitude 0, longitude 0 lands on (256, 256). Y grows southwards.
    const double scale = kTile * std::pow(2.0, zoom);
    const double lat = clampLatitude(point.latitude) * M_PI / 180.0;
    const double x = (point.longitude + 180.0) / 360.0 * scale;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * scale;
    return {x, y};
}

// The inverse of project(): the exp() pair is a hyperbolic sine. Nothing is clamped or wrapped
// here, so a pixel left of the world gives a longitude below -180.
GeoPoint MapController::unproject(const QPointF &pixel, double zoom)
{
    const double scale = kTile * std::pow(2.0, zoom);
    const double lon = pixel.x() / scale * 360.0 - 180.0;
    const double n = M_PI - 2.0 * M_PI * pixel.y() / scale;
    const double lat = 180.0 / M_PI * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
    return {lat, lon};
}

// Longitude is stored as given, so a pan across the date line runs on past 180 and paintEvent()
// wraps the tile columns. Zoom is not limited here either; callers pass a value already in range.
void MapController::move(const GeoPoint &center, double zoom)
{
    m_center = {clampLatitude(center.latitude), center.longitude};
    m_zoom = zoom;
    m_placed = true;
    emit changed();
}

void MapController::fitPoints(const QVector<GeoPoint> &points, const QSize &size, int padding, double maxZoom)
{
    // The camera stays as it was, possibly still unplaced.
    if (points.isEmpty())
        return;
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (const GeoPoint &p : points) {
        minLat = std::min(minLat, p.latitude);
        maxLat = std::max(maxLat, p.latitude);
        minLon = std::min(minLon, p.longitude);
        maxLon = std::max(maxLon, p.longitude);
    }
    // North-west and south-east corners, in that order because y grows downwards; both spans below
    // then come out positive.
    const QPointF a = project({maxLat, minLon}, 0);
    const QPointF b = project({minLat, maxLon}, 0);
    // Padding wider than the widget would give a negative size and an undefined logarithm.
    const double w = std::max(1.0, double(size.width() - 2 * padding));
    const double h = std::max(1.0, double(size.height() - 2 * padding));
    // A single point has no span; the tiny minimum makes the computed zoom huge, so `maxZoom`
    // decides.
    const double spanX = std::max(1e-9, b.x() - a.x());
    const double spanY = std::max(1e-9, b.y() - a.y());
    // Spans are measured at zoom 0 and double per level, so the logarithm of the ratio is the zoom
    // that fills the space. A width of 592 with padding 40 leaves 512; a span of 2 gives log2(256)
    // = 8. The tighter axis wins.
    const double zoom = std::min({std::log2(w / spanX), std::log2(h / spanY), maxZoom});
    // The middle is taken in pixels, not degrees, because Mercator stretches latitudes unevenly
    // and the points would sit off centre.
    const QPointF mid = (a + b) / 2;
    // Rounded down to a quarter level, 8.9 to 8.75, because rounding up could push the outer
    // points out of view.
    move(unproject(mid, 0), std::max(0.0, std::floor(zoom * 4) / 4));
}

// --- view --------------------------------------------------------------------------------------

TileMapView::TileMapView(MapController *controller, const MapOptions &options, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_options(options)
{
    setObjectName(QStringLiteral("tileMap"));
    setMinimumSize(100, 100);
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    // Markers are child widgets, so a repaint alone would leave them behind; they have to be moved
    // as well.
    connect(m_controller, &MapController::changed, this, [this] {
        layoutMarkers();
        update();
    });
}

TileMapView::~TileMapView()
{
    // An abort finishes its reply at once: its handler must not run on a map going away.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &reply : pending)
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            // The disconnected handler would have released the reply, so it is done here.
            reply->deleteLater();
        }
}

QString TileMapView::tileUrl(int z, int x, int y)
{
    return QStringLiteral("https://%1/%2/%3/%4.png").arg(settings::tileHost()).arg(z).arg(x).arg(y);
}

QByteArray TileMapView::userAgent()
{
    return QByteArrayLiteral("Velora/") + settings::appVersion().toUtf8() + QByteArrayLiteral(" (driving school desktop client)");
}

QString TileMapView::attribution() { return QStringLiteral("© OpenStreetMap contributors"); }

QString TileMapView::cacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
}

// Takes over the views in `markers`. A view that is also in the old list is kept and reused; the
// others are deleted once control is back in the event loop, so a handler running in such a view
// can finish.
void TileMapView::setMarkers(const QVector<MapMarker> &markers)
{
    for (const MapMarker &old : std::as_const(m_markers)) {
        bool kept = false;
        for (const MapMarker &m : markers)
            kept = kept || m.view == old.view;
        if (!kept && old.view)
            old.view->deleteLater();
    }
    m_markers = markers;
    for (const MapMarker &m : std::as_const(m_markers)) {
        if (!m.view)
            continue;
        // Giving a widget a new parent hides it, hence the show() below. The size must be settled
        // before layoutMarkers(), which centres by it.
        m.view->setParent(this);
        m.view->adjustSize();
        m.view->show();
    }
    layoutMarkers();
}

// The initial centre, zoom and fit points matter just until the camera is placed; changing them
// later does not move the map. New zoom limits apply from the next zoom gesture.
void TileMapView::setOptions(const MapOptions &options)
{
    m_options = options;
    update();
}

// Runs to effect once per controller, so a rebuilt map with the same controller keeps the user's
// position.
void TileMapView::placeCamera()
{
    if (!m_controller || m_controller->isPlaced())
        return;
    if (!m_options.initialFitPoints.isEmpty())
        m_controller->fitPoints(m_options.initialFitPoints, size(), m_options.fitPadding, m_options.maxZoom);
    else
        m_controller->move(m_options.initialCenter, m_options.initialZoom);
}

void TileMapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCamera();
}

void TileMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the first show the size is provisional and a fit to it would be wrong; showEvent()
    // places the camera instead.
    if (isVisible())
        placeCamera();
    // Marker positions depend on half the width and height, so they shift even when the camera
    // does not.
    layoutMarkers();
}

// The camera's centre maps to the middle of the widget: in a view 400 wide, a point 10 pixels east
// of it gets x = 210.
QPointF TileMapView::toScreen(const GeoPoint &point) const
{
    const double zoom = m_controller->zoom();
    const QPointF c = MapController::project(m_controller->center(), zoom);
    return MapController::project(point, zoom) - c + QPointF(width() / 2.0, height() / 2.0);
}

void TileMapView::layoutMarkers()
{
    if (!m_controller || !m_controller->isPlaced())
        return;
    for (const MapMarker &m : std::as_const(m_markers)) {
        if (!m.view)
            continue;
        const QPointF at = toScreen(m.point);
        const QSize s = m.view->size();
        m.view->move(int(std::lround(at.x() - s.width() / 2.0)), int(std::lround(at.y() - s.height() / 2.0)));
        // Raising in list order puts later markers above earlier ones where they overlap.
        m.view->raise();
    }
    chainMarkersInReadingOrder();
}

// Tab goes through the markers as they read on the map: by rows from the top (markers that
// overlap in height share a row), each row from the left.
void TileMapView::chainMarkersInReadingOrder()
{
    QList<QWidget *> views;
    for (const MapMarker &m : std::as_const(m_markers))
        if (m.view)
            views << m.view;
    std::sort(views.begin(), views.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    QList<QWidget *> order;
    for (qsizetype start = 0; start < views.size();) {
        qsizetype end = start + 1;
        int bottom = views.at(start)->geometry().bottom();
        // The row's bottom grows as markers join. With height 20 and tops 0, 15 and 30, the second
        // joins the first and the third joins through the second, so all three share a row.
        while (end < views.size() && views.at(end)->y() <= bottom) {
            bottom = std::max(bottom, views.at(end)->geometry().bottom());
            ++end;
        }
        QList<QWidget *> row = views.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        order << row;
        start = end;
    }
    // Weak pointers make a view deleted since then read as null, so a new widget at the same
    // address is not taken for it.
    QList<QPointer<QWidget>> kept(order.cbegin(), order.cend());
    if (kept == m_chained)
        return; // a pan that kept the order
    m_chained = kept;
    QList<QWidget *> stops;
    for (QWidget *view : std::as_const(order))
        stops << focus_chain::tabStops(view);
    focus_chain::chain(stops);
}

// Called from paintEvent() for a tile missing in memory, so repeated paints must not repeat the
// work: keys in flight or failed return at once.
void TileMapView::request(const TileKey &key)
{
    if (m_pending.contains(key) || m_failed.contains(key))
        return;
    const QString file = QStringLiteral("%1/%2/%3/%4.png").arg(cacheDir()).arg(key.z).arg(key.x).arg(key.y);
    QPixmap cached;
    // A file that does not decode falls through to the network, and the new download replaces it.
    if (QFile::exists(file) && cached.load(file)) {
        m_tiles.insert(key, cached);
        return;
    }
    QNetworkRequest request{QUrl(tileUrl(key.z, key.x, key.y))};
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    QNetworkReply *reply = network::manager()->get(request);
    m_pending.insert(key, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, file] {
        reply->deleteLater();
        m_pending.remove(key);
        const QByteArray bytes = reply->readAll();
        QPixmap pixmap;
        // Decoding comes before saving, so a reply that is not an image never reaches the disk
        // cache.
        if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(bytes)) {
            m_failed.insert(key); // shown as background; not asked again while the map lives
            return;
        }
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The file appears under its own name at commit(); a short write is discarded rather than
        // leaving half a tile. If saving fails, the tile is still shown from memory.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            out.commit();
        // The memory cache is emptied whole before the new tile goes in. Tiles still on screen are
        // reloaded from disk, or requested again, at the next paint.
        if (m_tiles.size() > kMemoryTiles)
            m_tiles.clear();
        m_tiles.insert(key, pixmap);
        update();
        emit tileLoaded();
    });
}

void TileMapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_options.backgroundColor);
    m_tilesShown = 0;
    if (!m_controller || !m_controller->isPlaced())
        return;
    const double zoom = m_controller->zoom();
    // Tiles exist for whole levels, so the level below is drawn enlarged. Zoom 13.5 uses level 13
    // at scale 1.414, about 362 pixels a tile. Zooms above 19 stretch level 19 further.
    const int z = int(std::clamp(std::floor(zoom), 0.0, 19.0));
    const double scale = std::pow(2.0, zoom - z);
    const double size = kTile * scale;
    const QPointF centre = MapController::project(m_controller->center(), z) * scale;
    const QPointF origin = centre - QPointF(width() / 2.0, height() / 2.0); // world pixel at the view's top left
    const int count = 1 << z;
    // floor() rather than a cast, because the origin can be negative: -100 / 256 must give column
    // -1, while a cast would give 0 and leave a gap at the left.
    const int x0 = int(std::floor(origin.x() / size));
    const int y0 = int(std::floor(origin.y() / size));
    const int x1 = int(std::floor((origin.x() + width()) / size));
    const int y1 = int(std::floor((origin.y() + height()) / size));
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    // Rows stop at the world's edges, since there is nothing beyond the poles; columns continue
    // around it.
    for (int ty = std::max(0, y0); ty <= std::min(count - 1, y1); ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            // The % operator keeps the sign, so the count is added back: with 8 columns, -1
            // becomes 7. The target below uses the unwrapped column, which gives repeated worlds
            // their own place.
            const int wrapped = ((tx % count) + count) % count;
            const TileKey key{z, wrapped, ty};
            const QRectF target(tx * size - origin.x(), ty * size - origin.y(), size, size);
            auto it = m_tiles.constFind(key);
            if (it == m_tiles.constEnd()) {
                request(key); // from the disk at once, else from the tile host later
                // request() may have inserted into the hash, which invalidates the earlier
                // iterator.
                it = m_tiles.constFind(key);
            }
            if (it != m_tiles.constEnd()) {
                p.drawPixmap(target, it.value(), it.value().rect());
                ++m_tilesShown;
            }
        }
    }
    // The tile service asks for its attribution on every map.
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    const QString text = attribution();
    const QRect box = QFontMetrics(f).boundingRect(text).adjusted(-6, -3, 6, 3);
    // Just the size of the text box is used; its position is relative to the text baseline.
    const QRect at(width() - box.width(), height() - box.height(), box.width(), box.height());
    p.fillRect(at, QColor(255, 255, 255, 200));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(at, Qt::AlignCenter, text);
}

// Zooms while keeping the place under `screen` still. With the centre at x 1000 and the pointer
// 100 to its right, one level in moves that place from 1100 to 2200, so the centre becomes 2100.
// `minZoom` must not exceed `maxZoom`, as std::clamp requires.
void TileMapView::zoomAround(const QPointF &screen, double zoom)
{
    zoom = std::clamp(zoom, m_options.minZoom, m_options.maxZoom);
    const double old = m_controller->zoom();
    const QPointF c = MapController::project(m_controller->center(), old);
    const QPointF offset = screen - QPointF(width() / 2.0, height() / 2.0);
    const GeoPoint under = MapController::unproject(c + offset, old);
    const QPointF underNew = MapController::project(under, zoom);
    m_controller->move(MapController::unproject(underNew - offset, zoom), zoom);
}

void TileMapView::mousePressEvent(QMouseEvent *event)
{
    if (!m_options.interactive || event->button() != Qt::LeftButton || !m_controller)
        return QWidget::mousePressEvent(event);
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void TileMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom || !m_controller)
        return QWidget::mouseMoveEvent(event);
    // The step since the last move event, not since the press: the camera has already followed the
    // earlier steps. It is subtracted because dragging right shows what lies to the west.
    const QPointF delta = event->position() - *m_dragFrom;
    m_dragFrom = event->position();
    const double zoom = m_controller->zoom();
    const QPointF c = MapController::project(m_controller->center(), zoom) - delta;
    m_controller->move(MapController::unproject(c, zoom), zoom);
}

void TileMapView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

void TileMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_options.interactive || !m_controller)
        return QWidget::mouseDoubleClickEvent(event);
    // Goes to a whole level: 13.4 becomes 14, and 13.5 becomes 15.
    zoomAround(event->position(), std::round(m_controller->zoom()) + 1);
}

void TileMapView::wheelEvent(QWheelEvent *event)
{
    if (!m_options.interactive || !m_controller)
        return QWidget::wheelEvent(event);
    // A usual wheel notch is 120 units, so it changes the zoom by a quarter level.
    zoomAround(event->position(), m_controller->zoom() + event->angleDelta().y() / 480.0);
    event->accept();
}
