/*
 * Lays pages side by side in one strip and shows the part that the scroll offset selects, one
 * widget width per page. Mouse input comes either directly or through an event filter on the pages
 * and their children, and both routes feed press, move and release. A finished drag, a sideways
 * wheel step or a programmatic move ends in settle, which fixes the current page first and then
 * brings the offset to it. The row of marks is a separate widget that holds only a count, an index
 * and a colour, with no link to the carousel.
 */
#include "carousel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
// Started on first use and shared by all carousels, so only the difference between two readings
// means anything.
QElapsedTimer &moveClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}
// A release faster than this (pixels per millisecond) turns the page even after a short drag.
constexpr double flickVelocity = 0.5;
// Share of the page width a slow drag must cover to turn the page.
constexpr double turnShare = 0.2;
} // namespace

Carousel::Carousel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // Layouts ask for heightForWidth only when the policy carries this flag, and the two-argument
    // setSizePolicy above does not set it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOffset(v.toDouble()); });
}

Carousel::~Carousel() = default;

void Carousel::addPage(QWidget *page)
{
    page->setParent(this);
    m_pages.append(page);
    // Covers the children the page has now; those added later are caught by ChildAdded in
    // eventFilter.
    watch(page);
    layoutPages();
}

void Carousel::clear()
{
    // A slide left running would go on moving the offset and scroll pages added after the clear.
    m_animation->stop();
    qDeleteAll(m_pages);
    m_pages.clear();
    m_current = 0;
    m_offset = 0;
}

void Carousel::watch(QWidget *widget)
{
    // Presses on a page's children still reach the carousel, so a drag can start anywhere.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void Carousel::setAspectRatio(double widthOverHeight)
{
    m_aspect = widthOverHeight;
    QSizePolicy policy = sizePolicy();
    // The flag follows the ratio: with 0 the layout must stop asking for a height that depends on
    // the width.
    policy.setHeightForWidth(m_aspect > 0);
    setSizePolicy(policy);
    updateGeometry();
}

bool Carousel::hasHeightForWidth() const { return m_aspect > 0; }

int Carousel::heightForWidth(int width) const
{
    return m_aspect > 0 ? int(std::lround(width / m_aspect)) : -1;
}

QSize Carousel::sizeHint() const
{
    const int w = 320;
    return QSize(w, m_aspect > 0 ? heightForWidth(w) : 180);
}

QSize Carousel::minimumSizeHint() const { return QSize(0, 0); }

// The offset at which the last page fills the view: three pages of 400 pixels give 800. With no
// page or one it is 0, which keeps the clamp in setOffset valid.
double Carousel::maxOffset() const { return std::max(0, count() - 1) * double(width()); }

void Carousel::jumpToPage(int index)
{
    m_animation->stop();
    settle(index, 0);
}

void Carousel::animateToPage(int index, int ms)
{
    settle(index, ms);
}

void Carousel::setEasingCurve(const QEasingCurve &curve) { m_animation->setEasingCurve(curve); }

QEasingCurve Carousel::easingCurve() const { return m_animation->easingCurve(); }

// The current page changes before the strip moves, so currentIndex() and a resize during the slide
// already refer to the target. Snapping back to the same page after a short drag emits nothing.
void Carousel::settle(int index, int ms)
{
    // Without pages the upper bound of the clamp below would be -1, under its lower bound.
    if (m_pages.isEmpty())
        return;
    index = std::clamp(index, 0, count() - 1);
    const bool changed = index != m_current;
    m_current = index;
    const double target = index * double(width());
    m_animation->stop();
    if (ms <= 0 || !isVisible()) {
        setOffset(target);
    } else {
        // Starts from where the strip stands now, perhaps in the middle of a drag or an
        // interrupted slide, so nothing jumps.
        m_animation->setStartValue(m_offset);
        m_animation->setEndValue(target);
        m_animation->setDuration(ms);
        m_animation->start();
    }
    if (changed)
        emit pageChanged(index);
}

void Carousel::setOffset(double offset)
{
    m_offset = std::clamp(offset, 0.0, maxOffset());
    layoutPages();
}

void Carousel::layoutPages()
{
    const int w = width(), h = height();
    for (int i = 0; i < count(); ++i) {
        QWidget *page = m_pages.at(i);
        // With a width of 400 and an offset of 100, page 0 sits at -100 and page 1 at 300, both in
        // view, while page 2 at 700 is hidden.
        page->setGeometry(int(std::lround(i * double(w) - m_offset)), 0, w, h);
        // Pages out of sight are hidden, so they hold no decoded pictures and get no events.
        page->setVisible(page->geometry().intersects(rect()));
    }
}

void Carousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The slide's end value was computed from the old width, so the strip goes straight to the
    // current page at the new one.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->stop();
    m_offset = m_current * double(width());
    layoutPages();
}

// Notes both the pointer and the strip offset, from which move derives each later offset.
// Positions are global because the events come from different widgets, and those widgets move with
// the strip. A press that a child ignores may pass through here again on its way up, which merely
// sets the same start anew.
bool Carousel::press(const QPointF &globalPos)
{
    m_animation->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = globalPos;
    m_pressOffset = m_offset;
    m_lastMoveMs = moveClock().elapsed();
    m_lastMoveX = globalPos.x();
    m_velocity = 0;
    return false;
}

bool Carousel::move(const QPointF &globalPos)
{
    if (!m_pressed)
        return false;
    const double dx = globalPos.x() - m_pressPos.x();
    if (!m_dragging) {
        // The drag must be long enough and at least as wide as it is high: 10 across and 12 down
        // stays undecided, 14 across and 12 down starts it. Once started, vertical movement no
        // longer matters.
        if (std::abs(dx) < dragThreshold || std::abs(dx) < std::abs(globalPos.y() - m_pressPos.y()))
            return false;
        m_dragging = true;
        // The press no longer belongs to a button inside the page.
        if (auto *button = qobject_cast<QAbstractButton *>(m_pressedChild.data()))
            button->setDown(false);
    }
    const qint64 now = moveClock().elapsed();
    const qint64 dt = now - m_lastMoveMs;
    // Two moves within the same millisecond keep the earlier speed instead of dividing by zero.
    // Six pixels to the left in 10 ms give 0.6, enough for a flick.
    if (dt > 0)
        m_velocity = (m_lastMoveX - globalPos.x()) / double(dt);
    m_lastMoveMs = now;
    m_lastMoveX = globalPos.x();
    setOffset(m_pressOffset - dx);
    return true;
}

bool Carousel::release(const QPointF &globalPos)
{
    // One release can pass through several watched widgets; only the first finds the press still
    // open, so a tap is reported once.
    if (!m_pressed)
        return false;
    m_pressed = false;
    if (!m_dragging) {
        emit pageTapped(m_current);
        return false;
    }
    m_dragging = false;
    // A pause before letting go is no flick.
    if (moveClock().elapsed() - m_lastMoveMs > 100)
        m_velocity = 0;
    const double w = std::max(1, width());
    const double moved = (m_pressPos.x() - globalPos.x()) / w; // in pages, positive towards later pages
    int target = m_current;
    // A drag of a whole page or more goes to the page nearest the offset. A shorter one moves by
    // one page at most: at a width of 400, 100 pixels to the left are 0.25 and turn the page, 40
    // pixels are 0.1 and need a flick. Steps past either end are clamped by settle.
    if (std::abs(moved) >= 1.0)
        target = int(std::lround(m_offset / w));
    else if (moved > turnShare || m_velocity > flickVelocity)
        target = m_current + 1;
    else if (moved < -turnShare || m_velocity < -flickVelocity)
        target = m_current - 1;
    settle(target, snapMs);
    return true;
}

void Carousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedChild = nullptr;
        press(event->globalPosition());
    }
    event->accept();
}

void Carousel::mouseMoveEvent(QMouseEvent *event)
{
    move(event->globalPosition());
    event->accept();
}

void Carousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release(event->globalPosition());
    event->accept();
}

bool Carousel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressedChild = qobject_cast<QWidget *>(watched);
            press(e->globalPosition());
        }
        break; // the child still gets its press
    }
    case QEvent::MouseMove:
        // Moves are withheld from the child only once the drag has begun.
        if (move(static_cast<QMouseEvent *>(event)->globalPosition()))
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !m_pressed)
            break;
        // Read before release(), which clears the flag. The release of a drag is kept from the
        // child, that of a tap reaches it.
        const bool wasDrag = m_dragging;
        release(e->globalPosition());
        if (wasDrag)
            return true;
        break;
    }
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent *>(event));
        return event->isAccepted();
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Carousel::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // Only sideways scrolling turns pages; vertical wheels scroll whatever holds the carousel.
    if (angle.x() == 0 || std::abs(angle.x()) < std::abs(angle.y())) {
        event->ignore();
        return;
    }
    // Small deltas add up to a full notch of 120: -50, -50 and -30 make -130 and turn one page
    // forward. The rest is then dropped, and one large delta also turns a single page.
    m_wheelAccumulator += angle.x();
    int step = 0;
    if (m_wheelAccumulator <= -120)
        step = 1;
    else if (m_wheelAccumulator >= 120)
        step = -1;
    if (step != 0) {
        m_wheelAccumulator = 0;
        settle(m_current + step, snapMs);
    }
    event->accept();
}

CarouselDots::CarouselDots(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CarouselDots::setCount(int count)
{
    m_count = std::max(0, count);
    // The inner max keeps the range valid for an empty row, where the index becomes 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    updateGeometry();
    update();
}

void CarouselDots::setCurrent(int index)
{
    m_current = index;
    update();
}

void CarouselDots::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize CarouselDots::sizeHint() const
{
    return QSize(m_count * (markWidth + 2 * markMargin), markHeight + 2 * markMargin);
}

QRect CarouselDots::markRect(int index) const
{
    const int step = markWidth + 2 * markMargin;
    // Three marks take 126 pixels, so in a width of 200 the row starts at 37 and mark 1 at 37 + 42
    // + 4 = 83.
    const int left = (width() - m_count * step) / 2;
    return QRect(left + index * step + markMargin, (height() - markHeight) / 2, markWidth, markHeight);
}

void CarouselDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        QColor c = m_color;
        c.setAlphaF(m_color.alphaF() * (i == m_current ? 0.9 : 0.4));
        painter.setBrush(c);
        painter.drawRoundedRect(markRect(i), markHeight / 2.0, markHeight / 2.0);
    }
}

void CarouselDots::mouseReleaseEvent(QMouseEvent *event)
{
    // Each slot is as wide as the step between marks, so neighbouring slots touch without a gap.
    for (int i = 0; i < m_count; ++i) {
        // The whole slot of a mark answers, not only its thin bar.
        if (markRect(i).adjusted(-markMargin, -markMargin * 2, markMargin, markMargin * 2).contains(event->position().toPoint())) {
            emit dotTapped(i);
            return;
        }
    }
}
