// The one-pixel line between rows and blocks, in the theme's divider colour.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class Divider : public QWidget
{
    Q_OBJECT
public:
    // In `color` when given, else in the theme's divider colour; repainted when the theme changes.
    explicit Divider(std::function<QColor()> color = {}, QWidget *parent = nullptr);
    explicit Divider(QWidget *parent) : Divider({}, parent) {}
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::function<QColor()> m_color;
};
