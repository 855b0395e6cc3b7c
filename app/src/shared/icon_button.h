// An icon-only tap target with a rounded ripple, as the title rows and bars use.
#pragma once

#include "src/shared/icons.h"

#include <QWidget>
#include <functional>

class IconButton : public QWidget
{
    Q_OBJECT
public:
    IconButton(IconData icon, int iconSize, std::function<QColor()> color, std::function<void()> onTap,
               QWidget *parent = nullptr);
    void setRippleRadius(qreal radius) { m_rippleRadius = radius; }
    void setBoxSize(int size);
    void setIcon(IconData icon);
    // Draws the glyph filled (where a filled drawing is bundled).
    void setFill(bool fill);
    bool isFilled() const { return m_fill; }
    IconData icon() const { return m_icon; }
    void setColor(std::function<QColor()> color);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void click();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IconData m_icon;
    int m_iconSize;
    std::function<QColor()> m_color;
    std::function<void()> m_onTap;
    qreal m_rippleRadius = 20;
    bool m_down = false;
    bool m_hover = false;
    bool m_fill = false;
};
