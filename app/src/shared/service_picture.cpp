/*
 * Loads a picture from the service and sizes its own box to suit. sizeHint() passes the picture's
 * size and the window's size through boundedSize(); a finished load and a window resize both make
 * the layout ask for it again.
 */
#include "src/shared/service_picture.h"

#include "src/classes/dio_client.h"
#include "src/classes/picture_address.h"
#include "src/shared/theme.h"
#include "src/shared/window_resize_watch.h"
#include "toolkit/network_image.h"
#include "toolkit/spinner.h"

#include <QLabel>

namespace {
constexpr int minSide = 100;
constexpr int windowAllowance = 200;
} // namespace

ServicePicture::ServicePicture(const QString &path, int spinnerMargin, QWidget *parent)
    : QWidget(parent), m_url(picture_address::onService(path)), m_image(new NetworkImage(this))
{
    m_image->setFit(NetworkImage::Fit::Contain);
    auto *spinner = new Spinner(24, 1.5, [this] { return Theme::of(this)->colors().disabled; });
    m_image->setPlaceholder(spinner, spinnerMargin);
    m_image->setErrorWidget(new QWidget);
    // Connected before setUrl(), so that a load finishing at once is noticed too.
    connect(m_image, &NetworkImage::loaded, this, [this] { updateGeometry(); });
    m_image->setUrl(m_url);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The box is bounded by the window's size.
    new WindowResizeWatch(this, [this] { updateGeometry(); });
}

bool ServicePicture::isLoaded() const
{
    return m_image->state() == NetworkImage::State::Ready;
}

QSize ServicePicture::boundedSize(QSize natural, QSize window)
{
    // Below a 300-pixel window the upper bound would fall under the lower one: the lower wins.
    const int maxW = std::max(minSide, window.width() - windowAllowance);
    const int maxH = std::max(minSide, window.height() - windowAllowance);
    if (!natural.isValid() || natural.isEmpty())
        natural = QSize(minSide, minSide);
    // Each side is clamped on its own, so the box may lose the picture's ratio: 1000 by 50 in a
    // 900 by 600 window gives 700 by 100, and the Contain fit keeps the picture itself
    // undistorted.
    return {std::clamp(natural.width(), minSide, maxW), std::clamp(natural.height(), minSide, maxH)};
}

QSize ServicePicture::sizeHint() const
{
    const QSize natural = isLoaded() ? m_image->sourceSize() : QSize(minSide, minSide);
    return boundedSize(natural, window() ? window()->size() : QSize(1280, 720));
}

void ServicePicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_image->setGeometry(rect());
}
