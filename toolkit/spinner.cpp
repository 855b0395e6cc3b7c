/*
 * Draws a turning arc whose angles come from a clock rather than from stored animation state, so a
 * repaint at any moment shows the right position. The Spinner widget adds a FrameTicker, which
 * asks for repaints while the widget is shown and stops when it is hidden.
 */
#include "toolkit/spinner.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace spinner {

namespace {
qint64 nowMs()
{
    // Started on first use and shared by all callers, so spinners on screen together turn in step.
    // Changes to the system time do not affect it.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

void paint(QPainter *painter, const QRectF &rect, const QColor &color, qreal strokeWidth)
{
    const qreal t = (nowMs() % 1333) / 1333.0;
    const qreal cycle = (nowMs() % 2666) / 2666.0;
    // The arc grows and shrinks while the whole turns.
    const qreal sweep = 60 + 210 * (0.5 - 0.5 * qCos(cycle * 2 * M_PI));
    const qreal start = -t * 360 - cycle * 180;
    // The pen is centred on its line, so without this inset half the stroke would fall outside
    // rect.
    const qreal inset = strokeWidth / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Qt takes sixteenths of a degree and counts counter-clockwise, so the negative angles turn
    // the arc clockwise.
    painter->drawArc(rect.adjusted(inset, inset, -inset, -inset), int(start * 16), int(-sweep * 16));
    painter->restore();
}

} // namespace spinner

FrameTicker::FrameTicker(QWidget *owner) : QObject(owner), m_timer(new QTimer(this))
{
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, owner, qOverload<>(&QWidget::update));
}

void FrameTicker::setRunning(bool running)
{
    // Starting an active QTimer restarts its interval, so repeated calls are kept from putting off
    // the next frame.
    if (running && !m_timer->isActive())
        m_timer->start();
    else if (!running)
        m_timer->stop();
}

bool FrameTicker::isRunning() const { return m_timer->isActive(); }

Spinner::Spinner(int size, qreal strokeWidth, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(strokeWidth), m_color(std::move(color)), m_ticker(new FrameTicker(this))
{
    setFixedSize(size, size);
}

void Spinner::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour is asked for at each paint, so a change in what the function returns shows on the
    // next frame. An empty function falls back to the palette.
    spinner::paint(&p, rect(), m_color ? m_color() : palette().color(QPalette::WindowText), m_stroke);
}

void Spinner::showEvent(QShowEvent *) { m_ticker->setRunning(true); }
void Spinner::hideEvent(QHideEvent *) { m_ticker->setRunning(false); }
