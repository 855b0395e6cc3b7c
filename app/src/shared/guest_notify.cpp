/*
 * Draws a tappable orange notice with a logo, a fixed heading and the caller's message, on a
 * rounded shape painted by hand. Mouse releases and the KeyboardTap helper both end in tap(),
 * which runs the caller's callback or else pushes the login route. Theme changes go through
 * applyTheme(), which resets the shadow and repaints, while paintEvent reads the theme afresh each
 * time.
 */
#include "src/shared/guest_notify.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/navigation.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kOrange100 = QColor::fromRgba(0xFFFFE0B2);
const QColor kOrange200 = QColor::fromRgba(0xFFFFCC80);
QColor foreground() { return Theme::instance()->isDark() ? kOrange200 : QColor(0, 0, 0, 222); }
} // namespace

GuestNotify::GuestNotify(const QString &message, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 12, 15, 12);
    column->setSpacing(4);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    auto *logo = new SvgPicture(QStringLiteral("velora-logo-simple.svg"), {}, 18, this);
    logo->setTint([] { return Theme::instance()->isDark() ? kOrange200 : QColor(0, 0, 0, 138); });
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addWidget(new TextLabel(QStringLiteral("Сейчас вы гость!"), fonts::montserrat(14, 600), foreground, this), 1);
    column->addLayout(row);
    column->addWidget(new TextLabel(message, fonts::text(13), foreground, this));
    // paintEvent reads m_keys without a null check, so it has to be set here.
    m_keys = new KeyboardTap(this, [this] { tap(); });
    connect(Theme::instance(), &Theme::changed, this, [this] { applyTheme(); });
    applyTheme();
}

void GuestNotify::applyTheme()
{
    const bool dark = Theme::instance()->isDark();
    surface::setElevation(this, dark ? 0 : 2, QColor(0, 0, 0, 138));
    update();
}

void GuestNotify::tap()
{
    // A callback replaces the default route entirely; with neither a callback nor a Navigation,
    // the tap does nothing.
    if (m_onTap) {
        m_onTap();
        return;
    }
    if (Navigation *navigation = Navigation::of(this))
        navigation->push(QStringLiteral("/login"));
}

void GuestNotify::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // Half a pixel inwards keeps the 1-pixel outline whole: at width 300 the path runs from 0.5 to
    // 299.5 and the stroke covers 0 to 300.
    const QPainterPath path = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
    p.fillPath(path, dark ? QColor(Qt::transparent) : kOrange100);
    if (m_down)
        p.fillPath(path, QColor(0, 0, 0, 20));
    else if (m_keys->hovered())
        p.fillPath(path, KeyboardTap::hoverTint(this));
    p.setPen(QPen(kOrange200, 1));
    p.drawPath(path);
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 13));
}

void GuestNotify::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag and so cancels the tap.
    m_down = event->button() == Qt::LeftButton;
    update();
}

void GuestNotify::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    update();
    // The press must have begun here and the release must fall inside, so dragging off cancels.
    if (wasDown && rect().contains(event->position().toPoint()))
        tap();
}
