// Shimmering placeholder blocks and chat bubbles shown while content loads.
#pragma once

#include <QWidget>

class FrameTicker;

namespace shimmer_colors {
QColor base(bool dark);
QColor highlight(bool dark);
}

class TextShimmerPlaceholder : public QWidget
{
    Q_OBJECT
public:
    // A width of 0 or less fills the row.
    TextShimmerPlaceholder(bool dark, int height, int width, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    bool m_dark;
    FrameTicker *m_ticker;
};

class MessageShimmerPlaceholder : public QWidget
{
    Q_OBJECT
public:
    MessageShimmerPlaceholder(bool dark, int width, int height = 40, bool outgoing = false, QWidget *parent = nullptr);
    // Where the bubble stands in the row.
    QRect bubbleRect() const;
    bool outgoing() const { return m_outgoing; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    bool m_dark;
    int m_width;
    int m_height;
    bool m_outgoing;
    FrameTicker *m_ticker;
};
