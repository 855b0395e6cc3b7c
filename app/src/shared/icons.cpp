/*
 * Draws icons either as font glyphs or as tinted SVGs. paint() tries the SVG set when a filled
 * icon is wanted and falls back to the font if no drawing exists; pixmap() and IconView both go
 * through it.
 */
#include "src/shared/icons.h"

#include "src/shared/fonts.h"
#include "src/shared/theme.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace Icons {

namespace {

// Builds the path from style, weight and lower-case hex code point: rounded 0xE5CD at 400 gives
// ":/icons-filled/rounded-400/e5cd.svg".
QString filledResource(IconData icon, int weight)
{
    const char *style = icon.style == IconData::Style::Rounded ? "rounded" : "outlined";
    return QStringLiteral(":/icons-filled/%1-%2/%3.svg")
        .arg(QLatin1String(style))
        .arg(weight)
        .arg(uint(icon.codePoint), 0, 16);
}

// Tries the wanted weight, then 400. An empty result tells paint() to use the font glyph.
QString existingFilled(IconData icon, int weight)
{
    fonts::ensureLoaded();
    QString path = filledResource(icon, weight);
    if (QFile::exists(path))
        return path;
    path = filledResource(icon, 400);
    return QFile::exists(path) ? path : QString();
}

} // namespace

QString asset(const QString &name)
{
    fonts::ensureLoaded();
    return QStringLiteral(":/assets/icons/") + name;
}


// Renders to an offscreen image first, because the tint must replace the drawing's colours without
// touching what is already on the painter.
void paintTintedSvg(QPainter *painter, const QRectF &rect, const QString &resource, const QColor &color)
{
    QSvgRenderer renderer(resource);
    if (!renderer.isValid() || rect.isEmpty())
        return;
    QSizeF size = renderer.defaultSize();
    // A 24x12 drawing in a 48x48 rect becomes 48x24, centred with 12 free above and below.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels to stay sharp: 48x24 at ratio 2 makes 96x48. The 1x1 minimum avoids a
    // null image, which can't be painted on.
    QImage image((target.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is changed and drawn below.
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), image.size()));
        // SourceIn keeps the alpha already drawn and takes the colour from the fill, so edges stay
        // smooth.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(dpr);
    painter->drawImage(target, image);
}

void paint(QPainter *painter, const QRectF &rect, IconData icon, qreal size, const QColor &color, Options options)
{
    if (icon.isNull())
        return;
    const QRectF box(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    if (options.fill) {
        const QString svg = existingFilled(icon, options.weight);
        if (!svg.isEmpty()) {
            paintTintedSvg(painter, box, svg, color);
            return;
        }
    }
    fonts::ensureLoaded();
    QFont font(icon.style == IconData::Style::Rounded ? fonts::kSymbolsRounded : fonts::kSymbolsOutlined);
    // Qt rejects a pixel size of 0, which rounding a tiny size could give.
    font.setPixelSize(qMax(1, qRound(size)));
    // Only two weights are asked for: 500 becomes 400 and 700 becomes 600.
    font.setWeight(QFont::Weight(options.weight >= 600 ? 600 : 400));
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(font);
    painter->setPen(color);
    const char32_t cp = icon.codePoint;
    painter->drawText(box, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
    painter->restore();
}

void paint(QPainter *painter, const QRectF &rect, IconData icon, qreal size, const QColor &color, int weight, bool fill)
{
    paint(painter, rect, icon, size, color, Options{weight, fill});
}

QPixmap pixmap(IconData icon, int size, const QColor &color, Options options, qreal devicePixelRatio)
{
    // Allocated in device pixels but painted in logical ones: size 24 at ratio 2 holds 48x48
    // pixels.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRectF(0, 0, size, size), icon, size, color, options);
    return pm;
}

} // namespace Icons

IconView::IconView(IconData icon, int size, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    Theme::watch(this);
}

void IconView::setIcon(IconData icon)
{
    m_icon = icon;
    update();
}

void IconView::setFill(bool fill)
{
    m_options.fill = fill;
    update();
}

void IconView::setWeight(int weight)
{
    m_options.weight = weight;
    update();
}

void IconView::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour function runs on each paint; without one, the palette's text colour is used.
    Icons::paint(&p, rect(), m_icon, m_size, m_color ? m_color() : palette().color(QPalette::WindowText), m_options);
}
