// A surface that reacts to a tap, a long press, Enter and Space, with the pressed overlay, a
// hover tint and a focus ring; cards, rows and lesson buttons are drawn on it.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class LongPress;
class QMouseEvent;

// The left-button press of a control that handles the mouse itself: it starts on a left press
// and ends on any release; the caller decides where the release counts as a tap.
class PressState
{
public:
    // true when the event is a left press (the press starts).
    bool press(const QMouseEvent *event);
    // Ends the press; true when it was one and the left button let go.
    bool release(const QMouseEvent *event);
    void cancel() { m_down = false; }
    bool isDown() const { return m_down; }
    // Where the last press started, in the control's coordinates.
    QPointF pressPosition() const { return m_position; }

private:
    bool m_down = false;
    QPointF m_position;
};

class TapArea : public QWidget
{
    Q_OBJECT
public:
    explicit TapArea(QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    void setOnLongPress(std::function<void()> onLongPress);
    // The surface behind the content; an invalid colour draws none.
    void setBackground(const QColor &background, std::optional<QColor> border = std::nullopt, qreal radius = 0);
    // Laid over the surface while pressed (black or white at 12 % in the app's themes).
    void setPressedOverlay(const QColor &overlay) { m_overlay = overlay; }
    void setEnabledTap(bool enabled);
    bool isTapEnabled() const { return m_enabled; }
    // For surfaces that paint themselves: the left button is down on it, the mouse is over it.
    bool isPressed() const { return m_press.isDown(); }
    bool isHovered() const { return m_hovered; }
    // Runs the tap as a click would.
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onTap;
    LongPress *m_longPress = nullptr;
    QColor m_background;
    std::optional<QColor> m_border;
    qreal m_radius = 0;
    QColor m_overlay = QColor(0, 0, 0, 31);
    bool m_enabled = true;
    PressState m_press;
    bool m_hovered = false;
};

class QPainter;
class QPainterPath;

// Lets a press on a label inside a tappable surface reach the surface: a rich-text label takes
// the release otherwise, and the tap never comes. Labels that show links keep their clicks.
// TapArea and KeyboardTap apply it to their surface, also to labels added later.
void passLabelPressesTo(QWidget *surface);

// Keyboard and hover for controls that draw themselves (tiles, notices, chips): the control
// takes focus with Tab, Enter and Space run `onTap`, and hover and focus changes repaint it.
// The control paints hoverTint() while hovered() and paintFocusRing() while it has focus.
class KeyboardTap : public QObject
{
public:
    KeyboardTap(QWidget *control, std::function<void()> onTap);
    // false: out of the Tab order and deaf to the keys (a control with nothing to do).
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool hovered() const { return m_hovered; }

    // The tint over a hovered (or pressed) surface, as rows show it: black in the light theme,
    // white in the dark one.
    static QColor hoverTint(const QWidget *control, bool pressed = false);
    // The focus ring along `shape` (give it 1.5 inside the control's edge): the accent colour,
    // 2 wide, in both themes; `colour` where the accent would vanish (the app bar's text colour there).
    static void paintFocusRing(QPainter &painter, const QWidget *control, const QPainterPath &shape, const QColor &colour = {});
    // The control's rectangle 1.5 inside its edge with rounded corners: where its ring runs.
    static QPainterPath ringShape(const QWidget *control, qreal radius);
    // Along `shape`: the hover tint while hovered, the ring while the control has focus.
    void paintStates(QPainter &painter, const QPainterPath &shape) const;
    static bool isActivationKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    std::function<void()> m_onTap;
    bool m_active = true;
    bool m_hovered = false;
};


// The ring along a text field while it holds the keyboard (Qt's fields show only a caret), or
// along a control whose children cover it (a picture): a child laid over the whole field, or
// over `around` (the box the field sits in), deaf to the mouse. `colour` empty: the accent.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *field, qreal radius = 8, std::function<QColor()> colour = {}, QWidget *around = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_field;
    QWidget *m_around;
    qreal m_radius;
    std::function<QColor()> m_colour;
};
