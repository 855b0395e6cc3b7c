/*
 * Shows a picture cut to a squircle: either the no-photo image or one loaded by a hidden
 * NetworkImage child. setImage() creates or deletes that child, whose loaded signal asks for a
 * repaint. paintEvent() composes the picture in an off-screen layer and cuts the shape out last,
 * so until a network picture is ready the squircle shows as plain colour.
 */
#include "src/shared/avatar.h"

#include "src/classes/picture_address.h"
#include "src/shared/icons.h"
#include "toolkit/network_image.h"
#include "toolkit/squircle.h"

#include <QPainter>

Avatar::Avatar(const QString &image, int size, qreal radius, QWidget *parent)
    : QWidget(parent), m_size(size), m_radius(radius)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setImage(image);
}

void Avatar::setImage(const QString &image)
{
    m_image = image;
    if (showsNoPhoto()) {
        delete m_network;
        // Must be cleared, since the next setImage() tests it to decide whether to create a
        // loader.
        m_network = nullptr;
    } else {
        if (!m_network) {
            // Drawn by us through the squircle, so the widget itself stays hidden.
            m_network = new NetworkImage(this);
            m_network->setFit(NetworkImage::Fit::Cover);
            m_network->resize(m_size, m_size);
            m_network->hide();
            connect(m_network, &NetworkImage::loaded, this, qOverload<>(&QWidget::update));
        }
        m_network->setUrl(picture_address::checked(QUrl(image)));
    }
    update();
}

void Avatar::paintEvent(QPaintEvent *)
{
    const QRectF r(rect());
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(QColor::fromRgba(0xFF0098B8));
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        if (showsNoPhoto()) {
            const QImage photo(Icons::asset(QStringLiteral("nophoto.png")));
            // Scaled to fill, cropping what overflows.
            const QSizeF scaled = QSizeF(photo.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            // A 200 x 100 photo in a 50 x 50 avatar is scaled to 100 x 50 and starts at x = -25,
            // losing 25 px on each side.
            lp.drawImage(QRectF(QPointF((r.width() - scaled.width()) / 2, (r.height() - scaled.height()) / 2), scaled), photo);
        } else if (m_network && m_network->state() == NetworkImage::State::Ready) {
            m_network->render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(devicePixelRatioF());
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.fillPath(squircle::path(r, m_radius), Qt::black);
        }
        // Keeps the layer only where the mask is opaque; the mask's antialiased edge gives a
        // smooth outline.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    QPainter p(this);
    p.drawImage(0, 0, layer);
}
