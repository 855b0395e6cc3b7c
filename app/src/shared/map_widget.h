// The application's map: raster tiles of the tile host and the caller's markers on top.
#pragma once

#include "toolkit/tile_map.h"

#include <QWidget>

class MapWidget : public QWidget
{
    Q_OBJECT
public:
    // The caller owns `controller` and keeps it across rebuilds, so the camera stays.
    MapWidget(const QVector<MapMarker> &markers, MapController *controller, const MapOptions &options,
              QWidget *parent = nullptr);

    void setMarkers(const QVector<MapMarker> &markers);
    void setOptions(const MapOptions &options);
    TileMapView *map() const { return m_map; }

private:
    TileMapView *m_map;
};
