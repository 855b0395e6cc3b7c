#include "network_image.h"

#include "network_access.h"
#include "squircle.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>

namespace network_images {

QNetworkDiskCache *diskCache()
{
    // Our own cache, filled by hand: the service sends pictures without caching headers, and a
    // path's picture never changes.
    static QPointer<QNetworkDiskCache> cache;
    if (!cache) {
        cache = new QNetworkDiskCache(QCoreApplication::instance());
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures"));
        cache->setMaximumCacheSize(200 * 1024 * 1024);
    }
    return cache;
}

namespace {
QByteArray cached(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return {};
    std::unique_ptr<QIODevice> device(diskCache()->data(url));
    return device ? device->readAll() : QByteArray();
}

void store(const QUrl &url, const QByteArray &bytes, const QByteArray &contentType)
{
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setRawHeaders({{"Content-Type", contentType}});
    if (QIODevice *device = diskCache()->prepare(meta)) {
        device->write(bytes);
        diskCache()->insert(device);
    }
}
} // namespace

} // namespace network_images

namespace {

// A photo's decoding takes longer than a frame: it is done aside.
constexpr qint64 kDecodeAsideFrom = 512 * 512;
// Decoded pictures past this many bytes are let go, least recently painted first; a picture
// scrolled out of view is decoded again from its kept file bytes when it comes back.
constexpr qint64 kDecodedBudget = 4 * 1024 * 1024;

qint64 bytesOf(const QPixmap &pixmap) { return qint64(pixmap.width()) * pixmap.height() * 4; }

// Two threads decode: enough to keep up with scrolling, and each thread's allocator keeps its
// own free memory.
QThreadPool &decoders()
{
    static QThreadPool *pool = [] {
#ifdef __GLIBC__
        // A photo's pixels and the decoder's full-size buffer are megabytes freed in bursts; with
        // its threshold fixed, glibc maps them and gives them back on free instead of raising the
        // threshold at the first free and keeping the later ones in the heap. Smaller blocks (a
        // frame's effect pictures) stay in the heap.
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// Decodes started and not yet applied; when the last of a burst is in, the heaps' free memory
// is given back (on a decoding thread: it takes a few milliseconds).
int &decodesInFlight()
{
    static int count = 0;
    return count;
}

void decodeDone()
{
    if (--decodesInFlight() > 0)
        return;
#ifdef __GLIBC__
    decoders().start([] { malloc_trim(0); });
#endif
}

// The pictures holding decoded pixels, least recently painted first.
QList<NetworkImage *> &decodedImages()
{
    static QList<NetworkImage *> images;
    return images;
}

} // namespace

NetworkImage::NetworkImage(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

NetworkImage::~NetworkImage()
{
    decodedImages().removeOne(this);
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void NetworkImage::setUrl(const QUrl &url)
{
    if (url == m_url && m_state != State::Failed)
        return;
    m_url = url;
    m_started = false;
    if (m_lazy && !isVisible()) {
        setState(State::Loading);
        update();
        return;
    }
    start();
}

void NetworkImage::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void NetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    dropDecoded();
    update();
}

void NetworkImage::setPlaceholder(QWidget *placeholder, int margin)
{
    delete m_placeholder;
    m_placeholder = placeholder;
    m_placeholderMargin = margin;
    if (m_placeholder) {
        m_placeholder->setParent(this);
        m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setState(m_state);
}

void NetworkImage::setErrorWidget(QWidget *widget)
{
    delete m_error;
    m_error = widget;
    if (m_error) {
        m_error->setParent(this);
        m_error->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setState(m_state);
}

void NetworkImage::start()
{
    m_started = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_bytes.clear();
    dropDecoded();
    delete m_svg;
    m_svg = nullptr;
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        setState(State::Failed); // a picture never comes from a local file or the address itself
        return;
    }
    const QByteArray fromCache = network_images::cached(m_url);
    if (!fromCache.isEmpty()) {
        setState(State::Loading);
        // Still asynchronous, like a network answer, so callers connect before it ends.
        QMetaObject::invokeMethod(this, [this, fromCache, url = m_url] {
            if (url == m_url)
                decode(fromCache, QByteArray());
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    QNetworkReply *reply = network::manager()->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    setState(State::Loading);
}

void NetworkImage::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        setState(State::Failed);
        emit failed();
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (decode(bytes, contentType))
        network_images::store(m_url, bytes, contentType);
}

bool NetworkImage::decode(const QByteArray &bytes, const QByteArray &contentType)
{
    m_bytes = bytes;
    const bool svg = m_url.path().toLower().endsWith(QLatin1String(".svg")) || contentType.contains("svg")
        || bytes.left(256).contains("<svg");
    if (svg) {
        m_svg = new QSvgRenderer(m_bytes, this);
        if (!m_svg->isValid()) {
            setState(State::Failed);
            emit failed();
            return false;
        }
        m_sourceSize = m_svg->defaultSize();
    } else {
        QBuffer buffer(&m_bytes);
        QImageReader reader(&buffer);
        m_sourceSize = reader.size();
        if (!m_sourceSize.isValid()) {
            setState(State::Failed);
            emit failed();
            return false;
        }
    }
    setState(State::Ready);
    update();
    emit loaded();
    return true;
}

void NetworkImage::setState(State state)
{
    m_state = state;
    if (m_placeholder)
        m_placeholder->setVisible(state == State::Loading);
    if (m_error)
        m_error->setVisible(state == State::Failed);
    layoutOverlays();
}

void NetworkImage::layoutOverlays()
{
    const QRect inner = rect().adjusted(m_placeholderMargin, m_placeholderMargin, -m_placeholderMargin, -m_placeholderMargin);
    if (m_placeholder)
        m_placeholder->setGeometry(inner);
    if (m_error)
        m_error->setGeometry(rect());
}

void NetworkImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
    // The picture is decoded again at the new size when next painted.
}

void NetworkImage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Decoded again from the kept file bytes when shown.
    dropDecoded();
}

QSize NetworkImage::targetSize() const
{
    if (!m_sourceSize.isValid() || width() <= 0 || height() <= 0)
        return QSize();
    const Qt::AspectRatioMode mode = m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    return m_sourceSize.scaled(size(), mode);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    if (!m_started && !m_url.isEmpty()) {
        start();
        return;
    }
    if (m_state != State::Ready)
        return;
    const QSize shown = targetSize();
    if (shown.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(shown) * dpr).toSize();
    if (m_scaled.size() != pixels) {
        // Decode straight to the shown size so a large photo never sits in memory whole.
        if (!m_svg && qint64(m_sourceSize.width()) * m_sourceSize.height() >= kDecodeAsideFrom) {
            decodeAside(pixels, dpr);
            if (m_scaled.isNull())
                return; // painted when it is ready
        } else {
            QImage image;
            if (m_svg) {
                image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter p(&image);
                m_svg->render(&p);
            } else {
                QBuffer buffer(&m_bytes);
                QImageReader reader(&buffer);
                reader.setScaledSize(pixels);
                image = reader.read();
            }
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(dpr);
            setDecoded(pixmap);
        }
    } else {
        // Painted now: the last to be let go.
        decodedImages().removeOne(this);
        decodedImages().append(this);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int x = m_alignment & Qt::AlignLeft ? 0 : m_alignment & Qt::AlignRight ? width() - shown.width() : (width() - shown.width()) / 2;
    const int y = m_alignment & Qt::AlignTop ? 0 : m_alignment & Qt::AlignBottom ? height() - shown.height() : (height() - shown.height()) / 2;
    const QRect target(QPoint(x, y), shown);
    painter.setClipRect(rect());
    // Until a new size's decode arrives, the last one is drawn stretched to it.
    if (m_cornerRadius <= 0) {
        painter.drawPixmap(target, m_scaled);
        return;
    }
    // A textured fill keeps the rounded edge antialiased, which a clip path would not.
    painter.setRenderHint(QPainter::Antialiasing);
    QBrush brush(m_scaled);
    QTransform place = QTransform::fromTranslate(target.x(), target.y());
    const QSizeF held = QSizeF(m_scaled.size()) / m_scaled.devicePixelRatio();
    place.scale(shown.width() / held.width(), shown.height() / held.height());
    brush.setTransform(place);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(squircle::path(QRectF(target).intersected(QRectF(rect())), m_cornerRadius));
}

void NetworkImage::decodeAside(const QSize &pixels, qreal dpr)
{
    if (m_decoding == pixels)
        return;
    m_decoding = pixels;
    const int generation = ++m_generation;
    QPointer<NetworkImage> self(this);
    const QByteArray bytes = m_bytes;
    ++decodesInFlight();
    decoders().start([self, generation, bytes, pixels, dpr] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setScaledSize(pixels);
        const QImage image = reader.read();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, image, dpr] {
            decodeDone();
            if (!self || generation != self->m_generation)
                return;
            self->m_decoding = QSize();
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(dpr);
            self->setDecoded(pixmap);
            self->update();
        }, Qt::QueuedConnection);
    });
}

void NetworkImage::setDecoded(const QPixmap &pixmap)
{
    m_scaled = pixmap;
    QList<NetworkImage *> &images = decodedImages();
    images.removeOne(this);
    images.append(this);
    qint64 total = 0;
    for (NetworkImage *image : std::as_const(images))
        total += bytesOf(image->m_scaled);
    // Only pictures out of sight are let go: one in view would be decoded again at once.
    for (qsizetype i = 0; i < images.size() && total > kDecodedBudget;) {
        NetworkImage *oldest = images[i];
        if (oldest == this || !oldest->visibleRegion().isEmpty()) {
            ++i;
            continue;
        }
        total -= bytesOf(oldest->m_scaled);
        oldest->m_scaled = QPixmap();
        images.removeAt(i);
    }
}

void NetworkImage::dropDecoded()
{
    m_scaled = QPixmap();
    m_decoding = QSize();
    ++m_generation;
    decodedImages().removeOne(this);
}
