/*
 * Paints and drives a push button by hand from one options struct. The option setters change that
 * struct and run applyOptions, which passes the state on to the long press, ticker, size limits,
 * cursor and shadow, then asks for a new layout and repaint. Mouse releases and keys meet in
 * press(), which either runs the action or goes through confim(). The dialog's own button is
 * another PrimaryButton without a confirmation text, so its press acts directly.
 */
#include "src/shared/primary_button.h"

#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/overlay.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kIcon = 20;
constexpr int kGap = 10;
} // namespace

PrimaryButton::PrimaryButton(std::function<void()> onPressed, PrimaryButtonOptions options, QWidget *parent)
    : QWidget(parent), m_onPressed(std::move(onPressed)), m_options(std::move(options)),
      m_longPress(new LongPress(this, {})), m_ticker(new FrameTicker(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    Theme::watch(this);
    // The shadow colour is handed over as a plain value, so a theme change has to run applyOptions
    // again; a repaint alone would keep the old shadow.
    connect(Theme::instance(), &Theme::changed, this, [this] { applyOptions(); });
    applyOptions();
}

void PrimaryButton::setOptions(PrimaryButtonOptions options)
{
    m_options = std::move(options);
    applyOptions();
}

void PrimaryButton::setTitle(const QString &title)
{
    m_options.title = title;
    applyOptions();
}

void PrimaryButton::setIcon(IconData icon)
{
    m_options.icon = icon;
    applyOptions();
}

void PrimaryButton::setIsLoading(bool loading)
{
    m_options.isLoading = loading;
    applyOptions();
}

void PrimaryButton::setIsEnabled(bool enabled)
{
    m_options.isEnabled = enabled;
    applyOptions();
}

void PrimaryButton::setColor(const QColor &color)
{
    m_options.color = color;
    applyOptions();
}

// Must follow each change of m_options, since the size limits, cursor, shadow and ticker hold
// state derived from it. Running it again with the same options gives the same result.
void PrimaryButton::applyOptions()
{
    if (m_options.onLongPress) {
        // Clearing m_down makes the release that ends a long press do nothing: mouseReleaseEvent
        // then finds no press to complete.
        m_longPress->setCallback([this] {
            m_down = false;
            update();
            if (m_options.onLongPress)
                m_options.onLongPress();
        });
    } else {
        m_longPress->setCallback({});
    }
    if (m_options.width)
        setFixedWidth(*m_options.width);
    else {
        // setFixedWidth set both limits, so both must be reset here, or a button whose width
        // option was removed would keep its old size. The height below works the same way.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (m_options.height)
        setFixedHeight(*m_options.height);
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    setCursor(isUsable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    surface::setElevation(this, isUsable() && m_options.fill ? 2 : 0, Theme::instance()->colors().shadow);
    m_ticker->setRunning(m_options.isLoading);
    // The title, icon and busy state change sizeHint, which the parent layout has to ask for
    // again.
    updateGeometry();
    update();
}

// Width of mark, gap and title, used by both sizeHint and paintEvent so that they agree. An icon
// with a title measuring 50 gives 20 + 10 + 51 = 81, counting one spare pixel. The spinner takes
// the icon's place, so a button with an icon keeps its width while loading.
int PrimaryButton::contentWidth() const
{
    const bool hasMark = m_options.isLoading || !m_options.icon.isNull();
    QFont font = fonts::text(m_options.titleSize, m_options.titleWeight);
    const int label = m_options.title.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(m_options.title) + 1;
    return (hasMark ? kIcon : 0) + (hasMark && label > 0 ? kGap : 0) + label;
}

// A set width or height wins outright. Otherwise 32 is added around the content: 81 becomes 113,
// while a lone icon's 20 + 32 = 52 is raised to 64.
QSize PrimaryButton::sizeHint() const
{
    // The content row is as wide as it needs; the button keeps the toolkit's minimum of 64 by 40.
    const int w = m_options.width.value_or(qMax(64, contentWidth() + 32));
    const int h = m_options.height.value_or(40);
    return QSize(w, h);
}

// Without a set width a layout may squeeze the button to the width of its icon; paintEvent then
// shortens the title.
QSize PrimaryButton::minimumSizeHint() const
{
    return QSize(m_options.width.value_or(kIcon), m_options.height.value_or(40));
}

QPainterPath PrimaryButton::shapePath() const
{
    const QRectF r = QRectF(rect());
    if (m_options.shape)
        return m_options.shape(r);
    return squircle::path(r, m_options.defaultRadius);
}

// Without a fill, one colour serves usable, disabled and busy states alike. With a fill, the title
// dims when the button is disabled or busy, while the icon looks at isEnabled only; when busy, the
// spinner is drawn instead of the icon.
QColor PrimaryButton::foreground(bool forIcon) const
{
    const bool dark = Theme::instance()->isDark();
    if (!m_options.fill)
        return Theme::textColor(m_options.color);
    const bool usable = forIcon ? m_options.isEnabled : isUsable();
    if (usable) {
        // A set text colour applies to title and icon alike; without one, the icon is white at
        // about 70% opacity (179 of 255) beside a fully white title.
        if (m_options.textColor)
            return Theme::textColor(*m_options.textColor);
        return forIcon ? QColor(255, 255, 255, 179) : QColor(Qt::white);
    }
    // A dimmed title still says what the button will do: on the light grey fill it needs a
    // little more than the muted alpha to read on a dialog's tint.
    return dark ? QColor(255, 255, 255, 138) : QColor(0, 0, 0, 150);
}

// Paints in layers: background, hover or press ink, border, focus ring, then the content. The
// content comes last so that the ink does not tint it.
void PrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    const QPainterPath path = shapePath();

    QColor background = Qt::transparent;
    if (m_options.fill)
        background = isUsable() ? Theme::fillUnderText(m_options.color) : (dark ? QColor::fromRgba(0xFF29252D) : QColor(0, 0, 0, 13));
    p.fillPath(path, background);
    if (isUsable() && (m_down || m_hover)) {
        // On a fill the ink darkens: lightening it would take the white title below 4.5:1.
        const QColor ink = m_options.fill ? QColor(0, 0, 0, m_down ? 40 : 20)
                                          : QColor(m_options.color.red(), m_options.color.green(), m_options.color.blue(), m_down ? 40 : 20);
        p.fillPath(path, ink);
    }
    // The border follows the default rounded outline, so it is left out for a custom shape, and
    // also while the button is not usable.
    if (!m_options.shape && m_options.borderColor && isUsable()) {
        p.setPen(QPen(*m_options.borderColor, 1));
        p.drawPath(squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_options.defaultRadius));
    }
    // A dimmed button stays a Tab stop, so it shows its focus too, in its dimmed title's colour.
    if (hasFocus()) {
        p.setPen(QPen(isUsable() ? QColor(m_options.fill ? Qt::white : m_options.color) : foreground(false), 2));
        p.drawPath(squircle::path(QRectF(rect()).adjusted(3, 3, -3, -3), m_options.defaultRadius));
    }

    // The content row, centred, clipped to the button.
    const bool hasMark = m_options.isLoading || !m_options.icon.isNull();
    const QFont font = fonts::text(m_options.titleSize, m_options.titleWeight);
    const QFontMetrics fm(font);
    const int available = width();
    // Capping the row at the button's width makes the title, not the mark, give way. With an icon
    // and content of 150 in a button 100 wide, x is 0 and the title gets 100 - 20 - 10 = 70 and is
    // elided. With content of 81 in a width of 200, x is 59 and the title keeps its 51.
    int row = qMin(contentWidth(), available);
    int x = (width() - row) / 2;
    const QRectF markBox(0, (height() - kIcon) / 2.0, kIcon, kIcon);
    const auto drawMark = [&](qreal left, bool before) {
        const QRectF box = markBox.translated(left, 0);
        if (m_options.isLoading) {
            const QColor c = dark ? QColor(255, 255, 255, 138) : QColor(0, 0, 0, 138);
            spinner::paint(&p, box.adjusted(4, 4, -4, -4), c, 2);
        } else {
            Icons::paint(&p, box, m_options.icon, kIcon, foreground(true),
                         Icons::Options{before ? m_options.iconWeight : 400, m_options.fillIcon});
        }
    };
    const bool hasLabel = !m_options.title.isEmpty();
    const int gap = hasMark && hasLabel ? kGap : 0;
    const int labelWidth = qMax(0, row - (hasMark ? kIcon : 0) - gap);
    if (hasMark && !m_options.iconAfter) {
        drawMark(x, true);
        x += kIcon + gap;
    }
    if (hasLabel) {
        p.setFont(font);
        p.setPen(foreground(false));
        p.drawText(QRectF(x, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(m_options.title, Qt::ElideRight, labelWidth));
        // Moves past the title and gap to where a mark placed after the title begins.
        x += labelWidth + gap;
    }
    if (hasMark && m_options.iconAfter)
        drawMark(x, false);
}

// The signal goes out before any confirmation, so listeners also hear of presses that the user
// then cancels in the dialog.
void PrimaryButton::press()
{
    if (!isUsable())
        return;
    emit pressed();
    if (!m_options.confirmationButtonText.isNull()) {
        confim();
        return;
    }
    if (m_onPressed)
        m_onPressed();
}

OverlayRoute *PrimaryButton::confim()
{
    const bool dark = Theme::of(this)->isDark();
    auto *body = new DialogFrame();
    body->setTitle(new AlertTitle(m_options.confirmationAlertTitle.isEmpty() ? QStringLiteral("Подтвердите действие")
                                                                             : m_options.confirmationAlertTitle));
    QWidget *content = nullptr;
    // A custom child takes precedence over the text; with neither, the dialog shows only its title
    // and button, and the side margins go.
    if (m_options.confirmateionAlertChild) {
        content = m_options.confirmateionAlertChild();
    } else if (!m_options.confirmationAlertText.isEmpty()) {
        content = new TextLabel(m_options.confirmationAlertText, fonts::text(15),
                                [] { return Theme::instance()->colors().text; });
    }
    body->setContent(content, content ? QMargins(20, 20, 20, 20) : QMargins(0, 20, 0, 0), 420);

    QPointer<PrimaryButton> self(this);
    // The dialog works with its own copy of the action, so a later setOnPressed on this button
    // does not change what an open dialog will run.
    auto onPressed = m_onPressed;
    PrimaryButtonOptions confirm;
    confirm.title = m_options.confirmationButtonText;
    confirm.height = 48;
    confirm.color = m_options.confirmationButtonColor.value_or(QColor::fromRgba(0xFF0098B8));
    confirm.textColor = QColor(Qt::white);
    // Created with an empty action because the real one captures the button's pointer to find the
    // dialog's route.
    auto *confirmButton = new PrimaryButton({}, confirm);
    confirmButton->setOnPressed([onPressed, confirmButton] {
        // The action runs first, while the dialog is still open; the route is looked up and closed
        // with `true` afterwards.
        if (onPressed)
            onPressed();
        if (OverlayRoute *route = OverlayRoute::of(confirmButton))
            route->close(true);
    });
    body->setActions({confirmButton}, true);

    OverlayRouteOptions options;
    options.barrierColor = QColor(0, 0, 0, dark ? 204 : 178);
    options.barrierDismissible = true;
    options.alignment = Qt::AlignCenter;
    return Overlay::of(this)->showDialog(body, options);
}

// Marks the press even when the button is not usable; press() and the ink in paintEvent check that
// themselves.
void PrimaryButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        update();
    }
    event->accept();
}

void PrimaryButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is cleared before press() runs, since the action may open a dialog and the button
    // must not stay drawn as held down. A release without a recorded press, as after a long press,
    // does nothing.
    const bool wasDown = m_down;
    m_down = false;
    update();
    event->accept();
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

void PrimaryButton::keyPressEvent(QKeyEvent *event)
{
    // The keys act on key down and are consumed even when the button is not usable, so a parent
    // does not react to them instead.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PrimaryButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PrimaryButton::leaveEvent(QEvent *)
{
    m_hover = false;
    // Also drops the press, so a release that comes after leaving does not trigger the action.
    m_down = false;
    update();
}
