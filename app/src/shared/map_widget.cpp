/*
 * Keeps one TileMapView filling this widget edge to edge. The view is created once, and later
 * marker or option changes are passed straight on to it.
 */
#include "src/shared/map_widget.h"

#include <QVBoxLayout>

MapWidget::MapWidget(const QVector<MapMarker> &markers, MapController *controller, const MapOptions &options,
                     QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_map = new TileMapView(controller, options, this);
    layout->addWidget(m_map);
    m_map->setMarkers(markers);
}

void MapWidget::setMarkers(const QVector<MapMarker> &markers) { m_map->setMarkers(markers); }

void MapWidget::setOptions(const MapOptions &options) { m_map->setOptions(options); }
