/*
 * Shows a widget over a dark page with a close button. The view embeds the widget in a graphics
 * scene through a proxy and zooms by transforming the whole scene. It keeps Ctrl+wheel for itself
 * and passes a plain wheel on to the scene, where the network image scales its own drawing; the
 * two factors are independent and multiply on screen. The image loads asynchronously and paints
 * its error text, empty while loading, until it has a pixmap.
 */
#include "src/shared/full_screen_page.h"

#include "src/classes/picture_address.h"
#include "src/shared/tap_area.h"
#include "toolkit/network_access.h"
#include "toolkit/router/router.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The pixmap has twice the logical size, which keeps the cross sharp on high-density screens,
// while painting uses logical units: at size 25 the margin is 7 and the arms run from 7 to 18.
QIcon closeIcon(int size, const QColor &colour)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    const qreal m = size * 0.28;
    p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
    p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    return QIcon(pixmap);
}


} // namespace

ZoomPanView::ZoomPanView(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    setDragMode(QGraphicsView::ScrollHandDrag);
    // Hidden scroll bars still hold the scroll position, and dragging pans by moving them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // While the pointer is over the view, zooming keeps the scene point under it in place as far
    // as the scene rectangle leaves room to scroll.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::SmoothPixmapTransform);
    grabGesture(Qt::PinchGesture);
}

void ZoomPanView::setChild(QWidget *child)
{
    // removeItem hands the proxy back to the caller, hence the delete. The proxy takes its
    // embedded widget with it, so pointers to the former child are invalid from here on.
    if (m_proxy) {
        scene()->removeItem(m_proxy);
        delete m_proxy;
        m_proxy = nullptr;
    }
    if (!child)
        return;
    child->setAttribute(Qt::WA_TranslucentBackground);
    // A proxy embeds only a widget without a parent; the scene's proxy owns it from here.
    child->setParent(nullptr);
    m_proxy = scene()->addWidget(child);
    fit();
}

QWidget *ZoomPanView::child() const { return m_proxy ? m_proxy->widget() : nullptr; }

void ZoomPanView::setZoom(qreal zoom)
{
    // The clamped value is what is stored, so later factors start from the scale on screen: 1.8
    // times 1.3 gives 2.34 and is kept as 2.0. The transform is replaced, not multiplied, so the
    // two cannot drift apart.
    m_zoom = qBound(kMinScale, zoom, kMaxScale);
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

// Sizes the child to the viewport and centres it. The zoom stays as it is, but a panned position
// is lost, also on each resize.
void ZoomPanView::fit()
{
    if (!m_proxy)
        return;
    m_proxy->resize(viewport()->size());
    // Room to pan a zoomed child to each of its edges.
    const QSizeF s = viewport()->size();
    // The scene is three viewports wide and high with the child in the middle: for 800 by 600 it
    // spans -800 to 1600 and -600 to 1200.
    scene()->setSceneRect(QRectF(-s.width(), -s.height(), s.width() * 3, s.height() * 3));
    centerOn(m_proxy);
}

void ZoomPanView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

void ZoomPanView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The exponent makes equal turns equal factors: a usual notch of 120 multiplies by about
        // 1.2, and the opposite notch divides by the same amount unless a limit was hit.
        setZoom(m_zoom * std::pow(1.0015, event->angleDelta().y()));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

bool ZoomPanView::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // The scene would keep Tab among its items; the picture has no controls, so Tab leaves
        // the view as it leaves any control.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab with Ctrl, Alt or Meta is left to the normal handling. Shift+Tab may arrive as
        // Key_Backtab or as Key_Tab with Shift, and both go backwards.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change relative to the previous event: 0.05 at zoom 1.2 gives
            // 1.26.
            setZoom(m_zoom * (1.0 + gesture->value()));
            return true;
        }
    }
    return QGraphicsView::event(event);
}

FullScreenPage::FullScreenPage(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fullScreenPage"));
    m_viewer = new ZoomPanView(this);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedSize(44, 44);
    m_close->setIcon(closeIcon(25, QColor(255, 255, 255, 180)));
    m_close->setIconSize(QSize(25, 25));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(255,255,255,30); border: none; border-radius: 22px; }"
        "QToolButton:hover { background: rgba(255,255,255,50); }"));
    // The router is looked up at the click, not at construction, when the page may not be in its
    // final place yet; without a router the click does nothing.
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (Router *router = Router::of(this))
            router->pop();
    });
    new FocusRing(m_viewer, 0);
    new FocusRing(m_close, 22);
    setChild(child);
}

void FullScreenPage::setChild(QWidget *child) { m_viewer->setChild(child); }

void FullScreenPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 222)); // 87 %
}

void FullScreenPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_viewer->setGeometry(rect());
    // The button lies over the viewer, 10 from the top and right edges, and has to be above it to
    // be seen and clicked.
    m_close->move(width() - 10 - m_close->width(), 10);
    m_close->raise();
}

ZoomableNetworkImage::ZoomableNetworkImage(const QUrl &url, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomableNetworkImage"));
    // A refused address starts no request, so m_reply stays null and loaded() is never emitted.
    if (picture_address::checked(url).isEmpty()) { // pictures come only from our own hosts
        m_error = QStringLiteral("Не удалось загрузить изображение");
        return;
    }
    m_reply = network::manager()->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] {
        // Deletion waits for the event loop, so the reply can still be read below; m_reply, a
        // QPointer, turns null when it happens.
        reply->deleteLater();
        QPixmap pixmap;
        // Data that arrives but cannot be decoded counts as a failure too, and m_pixmap stays null
        // so that the error text is painted.
        if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll())) {
            m_error = QStringLiteral("Не удалось загрузить изображение");
        } else {
            m_pixmap = pixmap;
            emit loaded();
        }
        update();
    });
}

ZoomableNetworkImage::~ZoomableNetworkImage()
{
    // abort() emits finished, and the connection still exists in the destructor's body, so the
    // handler runs while the members are alive and schedules the reply's deletion.
    if (m_reply)
        m_reply->abort();
}

void ZoomableNetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_pixmap.isNull()) {
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(rect(), Qt::AlignCenter, m_error);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = m_pixmap.deviceIndependentSize();
    // The picture is first fitted whole, then zoomed about the centre: 1000 by 500 in a widget of
    // 800 by 600 becomes 800 by 400, and at zoom 1.5 it is 1200 by 600, drawn from x = -200, y =
    // 0.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    size *= m_zoom;
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawPixmap(target, m_pixmap, m_pixmap.rect());
}

void ZoomableNetworkImage::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return event->ignore(); // the page's viewer zooms then
    // The limits are wider than the view's because this factor scales the drawing only, not the
    // widget. Accepting the event keeps the view from scrolling as well.
    m_zoom = qBound(0.2, m_zoom * std::pow(1.0015, event->angleDelta().y()), 8.0);
    update();
    event->accept();
}
