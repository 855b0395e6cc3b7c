// What both school screens show of a school: the card (banner and contact rows), the map block
// with one marker per location, and the marker's address dialog.
#pragma once

#include "src/classes/school_records.h"
#include "toolkit/tile_map.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class MapController;
class RefreshController;
class ScaffoldUnifed;

namespace school_details {

constexpr int kMapWidth = 700;
constexpr int kMapHeight = 300;
constexpr int kMarkerBox = 80;
constexpr int kPinSize = 32;

// Red accent only for an "icon" of exactly "red"; light blue otherwise.
QColor markerColor(const QString &icon);
// Centre on the first point at zoom 13; fit all points (padding 20, minimum zoom 0) when they
// have an extent.
MapOptions mapOptions(const QVector<GeoPoint> &points);

struct ContactRow
{
    QString caption;
    QString value;
    QString address; // handed to the launcher on a tap; empty: the row is not tappable
};
// The contact rows for `school`, in order (no phone row without a phone).
QList<ContactRow> contactRows(const DrivingSchool &school);

// The banner and the rows in one card; `wide`: rounded with a thin outline, else square.
QWidget *schoolCard(const DrivingSchool &school, bool wide);
// One marker per location, in order; a tap opens the address dialog over `context`.
QVector<MapMarker> markers(const DrivingSchool &school, QWidget *context);
// The 700 by 300 box with the map, or nullptr without markers.
QWidget *mapBlock(const QVector<MapMarker> &markers, MapController *controller);
void showAddressDialog(const MapLocation &location, QWidget *context);
// Opens an address as the service sent it; the launcher refuses what it does not open.
void launchAddress(const QString &address);
// The page both screens fill `view` with: edge to edge, no gap under the title, pulled down to refresh.
ScaffoldUnifed *schoolPage(QWidget *view, RefreshController *refresh, const QString &title, std::function<void()> onRefresh);

} // namespace school_details
