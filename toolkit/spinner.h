// The indeterminate circular progress mark, as a painter function and as a widget.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;
class QTimer;

namespace spinner {
// Draws the spinner in `rect` at the current time (it turns once every 1.3 s).
void paint(QPainter *painter, const QRectF &rect, const QColor &color, qreal strokeWidth);
}

// Repaints its owner at the frame rate while it runs.
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    explicit FrameTicker(QWidget *owner);
    void setRunning(bool running);
    bool isRunning() const;

private:
    QTimer *m_timer;
};

class Spinner : public QWidget
{
    Q_OBJECT
public:
    Spinner(int size, qreal strokeWidth, std::function<QColor()> color, QWidget *parent = nullptr);
    void setColor(std::function<QColor()> color);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_size;
    qreal m_stroke;
    std::function<QColor()> m_color;
    FrameTicker *m_ticker;
};
