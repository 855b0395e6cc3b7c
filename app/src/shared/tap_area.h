// A surface that reacts to a tap, a long press, Enter and Space, with the pressed overlay, a
// hover tint and a focus ring; cards, rows and lesson buttons are drawn on it.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class LongPress;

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
    bool m_pressed = false;
    bool m_hovered = false;
};
