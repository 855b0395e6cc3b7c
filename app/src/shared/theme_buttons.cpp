/*
 * Draws two controls by hand, a flat text button and an on/off switch, and runs their callbacks.
 * Both ask the theme for its state while painting and are repainted through Theme::watch(), so a
 * theme change needs no other call. Mouse and key input ends in m_onPressed() or in toggle(),
 * which changes m_value at once while m_position slides after it.
 */
#include "src/shared/theme_buttons.h"

#include "src/shared/fonts.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

TextButton::TextButton(const QString &text, std::function<void()> onPressed, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_text(text), m_onPressed(std::move(onPressed)), m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(40);
    Theme::watch(this);
}

bool TextButton::event(QEvent *event)
{
    // These events arrive because the constructor sets WA_Hover; paintEvent() reads underMouse(),
    // so the tint needs a repaint on both.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}

QColor TextButton::color() const { return m_color.value_or(Theme::instance()->colors().textButton); }

void TextButton::setFontSize(int size)
{
    m_fontSize = size;
    updateGeometry();
    update();
}

QSize TextButton::sizeHint() const
{
    // Leaves 12 pixels on each side of the text, but is at least 64 wide: a text of 100 gives 124,
    // one of 30 gives 64.
    return QSize(qMax(64, QFontMetrics(fonts::text(m_fontSize)).horizontalAdvance(m_text) + 24), 40);
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    if (m_down || hasFocus() || underMouse()) {
        QColor ink = c;
        // Replaces the text colour's own alpha: about 16 % while pressed, 8 % for hover or focus.
        ink.setAlpha(m_down ? 40 : 20);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 19, 19);
        KeyboardTap::paintFocusRing(p, this, ring);
    }
    p.setFont(fonts::text(m_fontSize));
    p.setPen(c);
    // Elides only when the button is narrower than its hint: a text of 100 in a width of 124 has
    // 108 to fill.
    p.drawText(rect(), Qt::AlignCenter, QFontMetrics(p.font()).elidedText(m_text, Qt::ElideRight, width() - 16));
}

void TextButton::mousePressEvent(QMouseEvent *event)
{
    m_down = event->button() == Qt::LeftButton;
    update();
}

void TextButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    update();
    // Letting go outside the button drops the press. The callback comes last, so no member is
    // touched after it.
    if (wasDown && rect().contains(event->position().toPoint()) && m_onPressed)
        m_onPressed();
}

void TextButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onPressed)
        m_onPressed();
    else
        QWidget::keyPressEvent(event);
}

AppSwitch::Colors AppSwitch::colorsFor(bool dark, bool selected)
{
    // The same value as ThemeColors::accent in both palettes, written out here, so a new accent
    // has to be changed in this place too.
    const QColor accent = QColor::fromRgba(0xFF0098B8);
    if (selected)
        return dark ? Colors{Qt::white, accent, accent} : Colors{Qt::white, accent, accent};
    if (dark) {
        const QColor divider = Theme::darkColors().divider;
        return {divider, Qt::transparent, divider};
    }
    return {QColor::fromRgba(0xFF9E9E9E), Qt::transparent, QColor::fromRgba(0xFF9E9E9E)};
}

AppSwitch::AppSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_position(value ? 1 : 0),
      m_animation(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toReal();
        update();
    });
    Theme::watch(this);
}

// Does not run m_onChanged; only toggle() does. The slide starts from the present m_position, so a
// switch turned back midway does not jump.
void AppSwitch::setValue(bool value)
{
    m_value = value;
    m_animation->stop();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(value ? 1.0 : 0.0);
    m_animation->start();
}

void AppSwitch::toggle()
{
    setValue(!m_value);
    if (m_onChanged)
        m_onChanged(m_value);
}

void AppSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Colors c = colorsFor(Theme::instance()->isDark(), m_value);
    if (hasFocus()) {
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        KeyboardTap::paintFocusRing(p, this, shape);
    }
    // The 58 by 38 widget leaves 50 by 30 here; the 2-pixel outline, centred on that edge, makes
    // it 52 by 32.
    const QRectF track = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(c.outline, 2));
    p.setBrush(c.track);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = m_value ? 24 : 16;
    // The thumb moves inside a 24-pixel slot that travels 50 - 8 - 24 = 18 pixels. Off, the
    // 16-pixel thumb is centred in it at x = 4 + 4 + 0 + 4 = 12; on, the 24-pixel one starts at 4
    // + 4 + 18 = 26. The size follows m_value at once, only the place is animated.
    const qreal x = track.left() + 4 + m_position * (track.width() - 8 - 24) + (24 - d) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(c.thumb);
    p.drawEllipse(QRectF(x, track.center().y() - d / 2, d, d));
}

void AppSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void AppSwitch::keyPressEvent(QKeyEvent *event)
{
    // A held Space flips the switch once; its repeats are swallowed here and not passed on to
    // QWidget.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        toggle();
    else if (event->key() != Qt::Key_Space)
        QWidget::keyPressEvent(event);
}

void AppSwitch::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void AppSwitch::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
