/*
 * Shows an asset at a fixed size worked out from the file's own ratio. A change of theme or names
 * may change the file, so both run applySize() before repainting; a tint needs a repaint alone.
 * The file is read again for each size request and each paint.
 */
#include "src/shared/svg_picture.h"

#include "src/shared/icons.h"
#include "src/shared/theme.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// For an SVG the view box counts before the default size. An unreadable file counts as 1 by 1,
// which gives a square box.
QSizeF naturalSize(const QString &resource)
{
    if (resource.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer r(resource);
        return r.isValid() ? QSizeF(r.viewBoxF().size().isEmpty() ? r.defaultSize() : r.viewBoxF().size()) : QSizeF(1, 1);
    }
    QImageReader reader(resource);
    return reader.size().isValid() ? QSizeF(reader.size()) : QSizeF(1, 1);
}
} // namespace

SvgPicture::SvgPicture(const QString &lightName, const QString &darkName, int width, QWidget *parent)
    : QWidget(parent), m_light(lightName), m_dark(darkName.isEmpty() ? lightName : darkName), m_width(width)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(Theme::instance(), &Theme::changed, this, [this] {
        applySize();
        update();
    });
    applySize();
}

SvgPicture *SvgPicture::withHeight(const QString &lightName, const QString &darkName, int height, QWidget *parent)
{
    // Built with width 0 and sized again once the height is set, because a height above 0 takes
    // precedence in sizeHint().
    auto *picture = new SvgPicture(lightName, darkName, 0, parent);
    picture->m_height = height;
    picture->applySize();
    return picture;
}

void SvgPicture::setTint(std::function<QColor()> tint)
{
    m_tint = std::move(tint);
    update();
}

void SvgPicture::setNames(const QString &lightName, const QString &darkName)
{
    m_light = lightName;
    m_dark = darkName.isEmpty() ? lightName : darkName;
    applySize();
    update();
}

QString SvgPicture::assetName() const { return Theme::instance()->isDark() ? m_dark : m_light; }

QSize SvgPicture::sizeHint() const
{
    const QSizeF n = naturalSize(Icons::asset(assetName()));
    // A 48 by 24 picture with a height of 12 becomes 24 wide; with a width of 24 it becomes 12
    // high.
    if (m_height > 0)
        return QSize(qRound(m_height * n.width() / n.height()), m_height);
    return QSize(m_width, qRound(m_width * n.height() / n.width()));
}

void SvgPicture::applySize()
{
    setFixedSize(sizeHint());
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QString resource = Icons::asset(assetName());
    // The tint is tested before the file type and its function is asked at each paint, so it can
    // follow the theme.
    if (m_tint) {
        Icons::paintTintedSvg(&p, rect(), resource, m_tint());
    } else if (resource.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(resource);
        // Rounding can leave the box slightly off the picture's ratio; the drawing then keeps its
        // ratio instead of stretching.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&p, QRectF(rect()));
    } else {
        p.drawImage(QRectF(rect()), QImage(resource));
    }
}
