// White body-size text on the app bar: the light theme's bar is too pale behind it, so such text
// sits on a band of the deep accent; the dark bar is dark enough and shows no band.
#pragma once

#include <QWidget>

class QPainter;

namespace app_bar_band {
// Fills `rect` with the band's colour of this moment (nothing in the dark theme).
void paint(QPainter &painter, const QRectF &rect, qreal radius);
// The hover tint over the band: darker on the band, lighter on the dark bar, so the text keeps its contrast.
QColor hoverTint();
} // namespace app_bar_band

// Holds one child on the band, with room around it; the room stays in both themes so a change of
// theme moves nothing.
class AppBarBand : public QWidget
{
public:
    explicit AppBarBand(QWidget *child, qreal radius = 8, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_radius;
};
