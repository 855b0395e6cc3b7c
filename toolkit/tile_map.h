// A slippy map of raster tiles ("/{z}/{x}/{y}.png" on the tile host) with markers on top.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <optional>

class QNetworkReply;

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint &) const = default;
};

// A small view centred on a point; the map owns the view.
struct MapMarker {
    GeoPoint point;
    QWidget *view = nullptr;
};

struct MapOptions {
    GeoPoint initialCenter{55.751244, 37.618423};
    double initialZoom = 13;
    // When given, the camera first shows all of these points.
    QVector<GeoPoint> initialFitPoints;
    int fitPadding = 40;
    bool interactive = true; // drag to pan, wheel and double click to zoom
    double minZoom = 2;
    double maxZoom = 18;
    QColor backgroundColor = QColor(0xE5, 0xE3, 0xDF);
};

// The camera; the caller owns it and keeps it across rebuilds of the map.
class MapController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    GeoPoint center() const { return m_center; }
    double zoom() const { return m_zoom; }
    bool isPlaced() const { return m_placed; }
    void move(const GeoPoint &center, double zoom);
    // Centres on the points at the largest zoom (up to `maxZoom`) that shows them all in `size`.
    void fitPoints(const QVector<GeoPoint> &points, const QSize &size, int padding, double maxZoom = 17);

    // Web-Mercator pixel coordinates at a zoom level (256-pixel tiles).
    static QPointF project(const GeoPoint &point, double zoom);
    static GeoPoint unproject(const QPointF &pixel, double zoom);

signals:
    void changed();

private:
    GeoPoint m_center;
    double m_zoom = 13;
    bool m_placed = false;
};

class TileMapView : public QWidget
{
    Q_OBJECT
public:
    TileMapView(MapController *controller, const MapOptions &options, QWidget *parent = nullptr);
    ~TileMapView() override;

    void setMarkers(const QVector<MapMarker> &markers);
    void setOptions(const MapOptions &options);
    MapController *controller() const { return m_controller; }
    QVector<MapMarker> markers() const { return m_markers; }

    // "https://<tile host>/{z}/{x}/{y}.png".
    static QString tileUrl(int z, int x, int y);
    static QByteArray userAgent();
    static QString attribution();
    // Tiles on disk outlive the program, so a seen area shows without the network.
    static QString cacheDir();

    int tilesShown() const { return m_tilesShown; }
    int pendingTiles() const { return int(m_pending.size()); }

signals:
    void tileLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct TileKey {
        int z, x, y;
        bool operator==(const TileKey &) const = default;
    };
    friend size_t qHash(const TileKey &k, size_t seed) { return qHashMulti(seed, k.z, k.x, k.y); }

    void placeCamera();
    void layoutMarkers();
    void chainMarkersInReadingOrder();
    void request(const TileKey &key);
    QPointF toScreen(const GeoPoint &point) const;
    void zoomAround(const QPointF &screen, double zoom);

    QPointer<MapController> m_controller;
    MapOptions m_options;
    QVector<MapMarker> m_markers;
    QList<QPointer<QWidget>> m_chained;
    QHash<TileKey, QPixmap> m_tiles;
    QHash<TileKey, QPointer<QNetworkReply>> m_pending;
    QSet<TileKey> m_failed;
    std::optional<QPointF> m_dragFrom;
    int m_tilesShown = 0;
};
