/*
 * Shows equal-width segments with one highlighted, worked by mouse or keyboard. A mouse release
 * and an activation key both end in tap(), which selects a segment, starts the slide and reports
 * the value. Three positions are kept apart: m_selected is the chosen segment, m_focused the one
 * the arrow keys have reached, and m_highlight the fractional place painted during the slide.
 * paintEvent() draws from all three.
 */
#include "src/shared/app_segmented_control.h"

#include "src/shared/fonts.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/squircle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

AppSegmentedControl::AppSegmentedControl(QList<AppSegmentedControlItem> items, std::function<void(const QVariant &)> onChanged,
                                         std::optional<int> initialIndex, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_onChanged(std::move(onChanged)), m_animation(new QVariantAnimation(this))
{
    // Out-of-range indexes go to the nearest end: 5 with three items becomes 2. With no items the
    // upper bound of -1 is raised to 0, so m_selected is 0 though no such segment exists.
    m_selected = qBound(0, initialIndex.value_or(0), qMax(0, int(m_items.size()) - 1));
    m_highlight = m_selected;
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_highlight = v.toReal();
        update();
    });
    Theme::watch(this);
}

// An empty control is sized as if it had one segment, 120 px; three segments ask for 360.
QSize AppSegmentedControl::sizeHint() const { return QSize(qMax<int>(1, m_items.size()) * 120, kHeight); }

QRect AppSegmentedControl::segmentRect(int index) const
{
    if (m_items.isEmpty())
        return {};
    // Real division spreads the remainder: 100 px over three items puts the starts at 33.3 and
    // 66.7, rounded to 33 and 67.
    const qreal w = width() / qreal(m_items.size());
    return QRectF(index * w, 0, w, height()).toRect();
}

void AppSegmentedControl::tap(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // The new slide starts from the place now painted, so a tap during a slide carries on from
    // there without a jump to a segment's edge.
    m_animation->stop();
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(qreal(index));
    // The selection changes at once, and only the highlight lags behind. The callback below
    // therefore runs with the new selection set, though the slide has just begun.
    m_selected = index;
    m_focused = index;
    m_animation->start();
    if (m_onChanged) {
        const QVariant &value = m_items[index].value;
        // An item without a value of its own reports its index, so the third one gives 2. Tapping
        // the segment already selected reports again.
        m_onChanged(value.isValid() ? value : QVariant(index));
    }
}

void AppSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the control cancels the tap. The empty check also guards the division
    // below.
    if (event->button() != Qt::LeftButton || m_items.isEmpty() || !rect().contains(event->position().toPoint()))
        return;
    // At 300 px with three items a segment is 100 px wide, so x = 250 gives 2.5, cut to index 2.
    tap(int(event->position().x() / (width() / qreal(m_items.size()))));
}

void AppSegmentedControl::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step != 0 && !m_items.isEmpty()) {
        // Arrows move only the focus ring, stopping at the ends; nothing is selected or reported
        // until an activation key is pressed.
        m_focused = qBound(0, m_focused + step, int(m_items.size()) - 1);
        update();
        return;
    }
    if (KeyboardTap::isActivationKey(event->key())) {
        // A held key taps once; its repeats are swallowed here and not passed on to the base
        // class.
        if (!event->isAutoRepeat())
            tap(m_focused);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppSegmentedControl::focusInEvent(QFocusEvent *event)
{
    // Each return of focus starts at the chosen segment, dropping an arrow move that was never
    // confirmed.
    m_focused = m_selected;
    update();
    QWidget::focusInEvent(event);
}

void AppSegmentedControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void AppSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath barPath = squircle::path(bar, 12);
    p.fillPath(barPath, dark ? QColor::fromRgba(0xFF2C2933) : QColor(0, 0, 0, 13));
    p.setPen(QPen(QColor::fromRgba(dark ? 0xFF141317 : 0xFFBDBDBD), 1));
    p.drawPath(barPath);
    // The bar is already painted, so an empty control still shows it; the division below needs at
    // least one item.
    if (m_items.isEmpty())
        return;

    const qreal w = width() / qreal(m_items.size());
    // Halfway between the second and third of 100 px segments m_highlight is 1.5, so the highlight
    // spans 151.5 to 248.5.
    const QRectF highlight = QRectF(m_highlight * w, 0, w, height()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath highlightPath;
    highlightPath.addRoundedRect(highlight, 12, 12);
    if (dark) {
        p.fillPath(highlightPath, QColor::fromRgba(0xFF0098B9));
    } else {
        p.fillPath(highlightPath, Qt::white);
        p.setPen(QPen(QColor(0, 0, 0, 66), 1));
        p.drawPath(highlightPath);
    }

    const QColor text = Theme::instance()->colors().text;
    const QFont font = fonts::text(14);
    const QFontMetrics fm(font);
    p.setFont(font);
    for (int i = 0; i < m_items.size(); ++i) {
        const AppSegmentedControlItem &item = m_items[i];
        const QRectF cell(i * w, 0, w, height());
        const bool hasIcon = !item.icon.isNull();
        const bool hasTitle = !item.title.isEmpty();
        // The 10 px gap counts only between an icon and a title: both take 28 px before the text,
        // an icon alone 18, a title alone 0.
        const int iconPart = hasIcon ? 18 + (hasTitle ? 10 : 0) : 0;
        // Leaves 8 px free on each side: a 120 px cell with an icon has 120 - 16 - 28 = 76 px for
        // its title.
        const int room = qMax(0, int(cell.width()) - 16 - iconPart);
        const QString title = fm.elidedText(item.title, Qt::ElideRight, room);
        // Measured after eliding, so icon and title are centred as one block. A 50 px title with
        // an icon makes 78 px, which starts 21 px into a 120 px cell.
        const int total = iconPart + (hasTitle ? fm.horizontalAdvance(title) : 0);
        qreal x = cell.left() + (cell.width() - total) / 2;
        if (hasIcon) {
            Icons::paint(&p, QRectF(x, cell.center().y() - 9, 18, 18), item.icon, 18, text);
            x += iconPart;
        }
        if (hasTitle) {
            p.setPen(text);
            p.drawText(QRectF(x, cell.top(), room + 1, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        }
    }
    if (hasFocus()) {
        QPainterPath ring;
        // The ring uses the whole index m_focused, so it jumps to its segment while the highlight
        // is still sliding.
        ring.addRoundedRect(QRectF(m_focused * w, 0, w, height()).adjusted(3, 3, -3, -3), 10, 10);
        if (dark && m_focused == m_selected) {
            // The dark highlight is the accent itself: a white ring shows on it.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            p.drawPath(ring);
        } else {
            KeyboardTap::paintFocusRing(p, this, ring);
        }
    }
}
