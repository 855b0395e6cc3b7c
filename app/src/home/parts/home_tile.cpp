/*
 * A tile starts fully transparent, waits for a delay set by its index, then fades in by raising
 * m_opacity and repainting. refresh() copies the store values into members and painting uses only
 * those, so a changed store value shows only after another refresh(). A tap runs open(), which
 * schedules one push for each prefix of the route.
 */
#include "src/home/parts/home_tile.h"

#include "src/classes/exam_records.h"
#include "src/classes/store_keys.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation.h"
#include "toolkit/squircle.h"
#include "toolkit/timer_source.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
const QColor kPrimary = QColor::fromRgba(0xFF0098B8);
// One short fade: the delays before it are the page's rhythm, the fade itself holds content back.
constexpr int kFadeMs = 150;
constexpr int kPushDelayMs = 150;
} // namespace

// Does nothing when no navigation serves the widget.
void homePush(const QWidget *from, const QString &path)
{
    if (Navigation *navigation = Navigation::of(from))
        navigation->push(path);
}

HomeTile::HomeTile(const HomeTileData &data, int index, QWidget *parent)
    : TapArea(parent), m_data(data), m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setOnTap([this] { open(); });
    // Titles carry a hard line break for painting; the accessible name needs them as one line.
    setAccessibleName(QString(m_data.title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // The delay grows by 25 ms per tile: tile 0 starts at 500 ms, tile 5 at 625 ms.
    TimerSource::callLater(tileFadeDelayMs(index), this, [this] {
        m_fadeStarted = true;
        m_fade->start();
    });
    // Runs before the delay is over, so the figures are in place when the tile first becomes
    // visible.
    refresh();
}

void HomeTile::refresh()
{
    KeyValueStore &store = KeyValueStore::get(store_keys::defaultStore);
    if (!m_data.progressKey.isEmpty()) {
        const QJsonValue v = store.read(m_data.progressKey);
        // A missing or non-numeric value counts as 0 and shows "0%"; a stored 46 shows "46%".
        m_progressText = (v.isDouble() ? QString::number(v.toDouble()) : QStringLiteral("0")) + QStringLiteral("%");
    }
    if (!m_data.categoryKey.isEmpty()) {
        const QJsonValue v = store.read(m_data.categoryKey);
        const qint64 id = v.isDouble() ? qint64(v.toDouble()) : defaultCategoryId;
        const AppCategory &category = appCategoryFor(id);
        // Taken from the category that was found and not from the stored id, so categoryId()
        // matches the icon on show.
        m_categoryId = category.categoryId;
        m_categoryIcon = category.icon;
    }
    update();
}

void HomeTile::open()
{
    // One timer per prefix, started now, so the parent pages open under the tile's page.
    for (const QString &path : tilePushPaths(m_data.route))
        TimerSource::callLater(kPushDelayMs, this, [this, path] { homePush(this, path); });
}

void HomeTile::paintEvent(QPaintEvent *)
{
    // Nothing is drawn before the fade, but the tile already holds its place in the grid.
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const bool dark = Theme::instance()->isDark();
    // The inset leaves 4 pixels below for the shadow copies, which reach down 3, and room at the
    // sides for the focus outline.
    const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -4);
    const QPainterPath path = squircle::path(r, 16);
    // A soft raised look without a graphics effect, so the fade covers the shadow too.
    if (!dark) {
        // Three faint copies shifted down by 1, 2 and 3 pixels overlap: the first pixel row under
        // the tile gets all three, the third only one, so the shadow thins out downwards.
        for (int i = 1; i <= 3; ++i)
            p.fillPath(squircle::path(r.translated(0, i), 16), QColor(0, 0, 0, 14));
    }
    p.fillPath(path, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
    if (isPressed())
        p.fillPath(path, QColor(0, 0, 0, 20));
    if (hasFocus()) {
        p.setPen(QPen(kPrimary, 1.5));
        p.drawPath(path);
    }
    const QColor text = Theme::instance()->colors().text;
    p.setPen(text);
    p.setFont(fonts::text(14, 700));
    const QRectF inner = r.adjusted(15, 12, -15, -12);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, m_data.title);
    if (!m_progressText.isEmpty()) {
        p.setFont(fonts::text(14, 600));
        p.setPen(Theme::textColor(kPrimary));
        p.drawText(inner, Qt::AlignRight | Qt::AlignTop, m_progressText);
    }
    // A category icon takes precedence over the tile's own picture. Both sit in the bottom right
    // corner of the inner area, 30 pixels for the icon and 20 for the picture.
    if (m_categoryIcon) {
        const QRectF box(inner.right() - 30, inner.bottom() - 30, 30, 30);
        Icons::paint(&p, box, Icons::rounded(m_categoryIcon), 30, kPrimary, Icons::Options{300, false});
    } else {
        const QString asset = Icons::asset(m_data.icon + QStringLiteral("-light.svg"));
        Icons::paintTintedSvg(&p, QRectF(inner.right() - 20, inner.bottom() - 20, 20, 20), asset, kPrimary);
    }
}

