/*
 * Builds what is shown of one driving school: a card with a banner and contact rows, a map with a
 * pin per location, and the dialog a pin opens. contactRows() turns the record into captions,
 * values and addresses, schoolCard() makes an InfoRow of each, and a tap on one goes through
 * launchAddress(). For the map, the caller passes the result of markers() to mapBlock(), which
 * takes the points from it for mapOptions(). A pin's tap leads to showAddressDialog(), which
 * reuses InfoRow without icon or address.
 */
#include "src/school/parts/school_details.h"

#include "src/school/parts/school_banner.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/map_widget.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/launcher.h"
#include "toolkit/overlay.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace school_details {

namespace {

const QColor kRedAccent = QColor::fromRgba(0xFFFF5252);
const QColor kLightBlue = QColor::fromRgba(0xFF03A9F4);
constexpr char32_t kPin = 0xE0C8;       // location_on
constexpr char32_t kMap = 0xE55B;       // map
constexpr char32_t kName = 0xE80C;      // school
constexpr char32_t kPhone = 0xE0B0;     // call
constexpr char32_t kMail = 0xE0BE;      // email
constexpr char32_t kPlace = 0xE55F;     // place
constexpr char32_t kWeb = 0xE894;       // language

// A caption above a value, with a leading icon; tappable when it has an address.
class InfoRow : public QWidget
{
public:
    // An `icon` of 0 leaves the icon out, as the address dialog does. The address decides here,
    // once, on the hand cursor and on whether the keyboard handler is active, so changing it later
    // would mean updating both.
    InfoRow(char32_t icon, const QString &caption, const QString &value, QString address)
        : m_address(std::move(address))
    {
        setObjectName(QStringLiteral("schoolRow"));
        setAccessibleName(caption);
        if (!m_address.isEmpty())
            setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        if (icon)
            row->addWidget(new IconView(Icons::outlined(icon), 22, [] { return Theme::instance()->colors().accent; }), 0,
                           Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new TextLabel(caption, fonts::text(12), [] { return Theme::instance()->colors().textMuted; }));
        auto *v = new TextLabel(value, fonts::text(15, 500), [this] {
            return m_address.isEmpty() ? Theme::instance()->colors().text : Theme::textColor(Theme::instance()->colors().accentAlt);
        });
        v->setObjectName(QStringLiteral("schoolRowValue"));
        v->setWordWrap(true);
        texts->addWidget(v);
        row->addLayout(texts, 1);
        m_keys = new KeyboardTap(this, [this] { tap(); });
        m_keys->setActive(!m_address.isEmpty());
    }
    // Shared by mouse and keyboard. The mouse handler calls this for plain rows too, so an empty
    // address has to be stopped here.
    void tap()
    {
        if (!m_address.isEmpty())
            launchAddress(m_address);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_address.isEmpty())
            return;
        QPainter p(this);
        m_keys->paintStates(p, KeyboardTap::ringShape(this, 8));
    }

private:
    QString m_address;
    KeyboardTap *m_keys;
};

class Card : public QWidget
{
public:
    // `wide` is fixed for the card's lifetime, so switching between the wide and narrow look needs
    // a new card.
    explicit Card(bool wide) : m_wide(wide)
    {
        setObjectName(QStringLiteral("schoolCard"));
        setAttribute(Qt::WA_TranslucentBackground);
        Theme::watch(this);
    }
    bool wide() const { return m_wide; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintPageCard(this, m_wide, 16);
    }

private:
    bool m_wide;
};

// Matches the captions written in contactRows() letter for letter, so both must change together.
// The website caption has no branch and reaches the last line, as a reworded caption would.
char32_t iconFor(const QString &caption)
{
    if (caption == QStringLiteral("Полное наименование"))
        return kName;
    if (caption == QStringLiteral("Контактный телефон"))
        return kPhone;
    if (caption == QStringLiteral("Контактный email"))
        return kMail;
    if (caption == QStringLiteral("Основной адрес"))
        return kPlace;
    return kWeb;
}

} // namespace

QColor markerColor(const QString &icon) { return icon == QLatin1String("red") ? kRedAccent : kLightBlue; }

// With no points the centre is left at its default and the loop does not run, so first() is not
// called on an empty list.
MapOptions mapOptions(const QVector<GeoPoint> &points)
{
    MapOptions o;
    if (!points.isEmpty())
        o.initialCenter = points.first();
    o.initialZoom = 13;
    o.fitPadding = 20;
    o.minZoom = 0;
    // Points without extent keep zoom 13 at the first one instead of the fit's closest zoom.
    bool extent = false;
    // Two locations at the same spot give no extent; one that differs from the first is enough to
    // fit the whole list.
    for (const GeoPoint &p : points)
        extent = extent || !(p == points.first());
    if (extent)
        o.initialFitPoints = points;
    return o;
}

// The address decides whether a row can be tapped: phone and email become links, the website is
// used as it stands, the name and postal address have none. A school with a phone gets five rows,
// one without gets four.
QList<ContactRow> contactRows(const DrivingSchool &s)
{
    QList<ContactRow> rows;
    rows << ContactRow{QStringLiteral("Полное наименование"), s.titleFull, QString()};
    if (!s.phone.isEmpty())
        rows << ContactRow{QStringLiteral("Контактный телефон"), s.phone, launcher::telUrl(s.phone).toString(QUrl::FullyEncoded)};
    // Without an email the row stays, but its address is left empty instead of a link to nobody,
    // so it cannot be tapped.
    rows << ContactRow{QStringLiteral("Контактный email"), s.email,
                       s.email.isEmpty() ? QString() : launcher::mailtoUrl(s.email).toString(QUrl::FullyEncoded)};
    rows << ContactRow{QStringLiteral("Основной адрес"), s.address, QString()};
    rows << ContactRow{QStringLiteral("Вебсайт"), s.website, s.website};
    return rows;
}

QWidget *schoolCard(const DrivingSchool &school, bool wide)
{
    auto *card = new Card(wide);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *banner = new SchoolBanner(school, 4, nullptr, {}, nullptr, SchoolBanner::Arrangement::Column);
    banner->setSquare(!wide);
    column->addWidget(banner);
    // The divider goes before its row, so the first one also parts the banner from the contacts.
    for (const ContactRow &row : contactRows(school)) {
        column->addWidget(new Divider);
        column->addWidget(new InfoRow(iconFor(row.caption), row.caption, row.value, row.address));
    }
    return card;
}

QVector<MapMarker> markers(const DrivingSchool &school, QWidget *context)
{
    QVector<MapMarker> out;
    QPointer<QWidget> ctx(context);
    for (const MapLocation &location : school.locations) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("schoolMarker"));
        box->setFixedSize(kMarkerBox, kMarkerBox);
        const QColor color = markerColor(location.icon);
        // The pin keeps its own copy of the location, as a tap may come after `school` is gone,
        // and a guarded pointer to the context: once that widget is destroyed, a tap does nothing.
        auto *pin = new IconButton(Icons::rounded(kPin), kPinSize, [color] { return color; }, [ctx, location] {
            if (ctx)
                showAddressDialog(location, ctx);
        }, box);
        pin->setObjectName(QStringLiteral("schoolMarkerPin"));
        pin->setBoxSize(kPinSize + 16);
        // Centres the pin by its current size, so this has to follow setBoxSize(). A 48 px pin in
        // the 80 px box lands at 16, 16.
        pin->move((kMarkerBox - pin->width()) / 2, (kMarkerBox - pin->height()) / 2);
        box->setProperty("pinColor", color);
        out << MapMarker{GeoPoint{location.lat, location.lon}, box};
    }
    return out;
}

// Returns before building anything when there are no markers, and the caller must allow for the
// nullptr. The points keep the markers' order, so the first location becomes the initial centre.
QWidget *mapBlock(const QVector<MapMarker> &markers, MapController *controller)
{
    if (markers.isEmpty())
        return nullptr;
    QVector<GeoPoint> points;
    for (const MapMarker &m : markers)
        points << m.point;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("schoolMapBlock"));
    box->setMaximumWidth(kMapWidth);
    box->setFixedHeight(kMapHeight);
    auto *layout = new QVBoxLayout(box);
    // The margins come out of the fixed height: 300 less 10 above and 10 below leaves 280 for the
    // map.
    layout->setContentsMargins(0, 10, 0, 10);
    auto *map = new MapWidget(markers, controller, mapOptions(points));
    layout->addWidget(map);
    return box;
}

void showAddressDialog(const MapLocation &location, QWidget *context)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addressDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new InfoRow(0, QStringLiteral("Наименование"), location.title, QString()));
    column->addWidget(new Divider);
    column->addWidget(new InfoRow(0, QStringLiteral("Точный адрес"), location.address, QString()));
    column->addWidget(new Divider);
    column->addSpacing(14);
    PrimaryButtonOptions o;
    o.title = QStringLiteral("Открыть на картах");
    o.icon = Icons::rounded(kMap);
    // Copied because the button's callback runs after this function has returned, when the
    // `location` reference may no longer be valid.
    const double lat = location.lat;
    const double lon = location.lon;
    auto *open = new PrimaryButton([lat, lon] { launcher::launchUrl(launcher::mapUrl(lat, lon)); }, o);
    open->setObjectName(QStringLiteral("openInMaps"));
    column->addWidget(open);
    VeloraDialogOptions options;
    options.animated = true;
    options.alignment = Qt::AlignCenter;
    showVeloraDialog(content, context, QStringLiteral("Подробно об адресе"), options);
}

void launchAddress(const QString &address) { launcher::launchUrl(QUrl(address)); }

// `view` must not have a layout yet, since Qt does not replace an existing one. The page becomes a
// child of `view`, so the caller uses the returned pointer but does not delete it.
ScaffoldUnifed *schoolPage(QWidget *view, RefreshController *refresh, const QString &title, std::function<void()> onRefresh)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.titleSpacing = 0;
    options.disablePadding = true;
    options.onRefresh = std::move(onRefresh);
    auto *page = new ScaffoldUnifed({}, refresh, title, options);
    layout->addWidget(page);
    return page;
}

} // namespace school_details
