// A horizontal pager of whole pages in a fixed proportion, dragged and snapped page by page.
#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class Carousel : public QWidget
{
    Q_OBJECT
public:
    explicit Carousel(QWidget *parent = nullptr);
    ~Carousel() override;

    // The carousel takes ownership of its pages.
    void addPage(QWidget *page);
    void clear();
    int count() const { return int(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.value(index); }

    // Width over height of every page (16.0 / 9 by default); 0 lets the layout choose the height.
    void setAspectRatio(double widthOverHeight);
    double aspectRatio() const { return m_aspect; }

    int currentIndex() const { return m_current; }
    // Shows the page at once (the start page, before or after showing).
    void jumpToPage(int index);
    // Slides to the page; ms 0 jumps. Out-of-range indexes are clamped (no wrap-around).
    void animateToPage(int index, int ms);
    // The curve of every slide, snaps after a drag included (OutCubic by default).
    void setEasingCurve(const QEasingCurve &curve);
    QEasingCurve easingCurve() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Pixels a press must travel before it becomes a drag instead of a tap.
    static constexpr int dragThreshold = 8;
    // Duration of the snap after a drag or a wheel step.
    static constexpr int snapMs = 250;

signals:
    // The page now shown changed (at the start of the slide towards it).
    void pageChanged(int index);
    // A press and release on a page without a drag.
    void pageTapped(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watch(QWidget *widget);
    bool press(const QPointF &globalPos);
    bool move(const QPointF &globalPos);
    bool release(const QPointF &globalPos);
    void setOffset(double offset);
    void layoutPages();
    void settle(int index, int ms);
    double maxOffset() const;

    QList<QWidget *> m_pages;
    double m_aspect = 16.0 / 9.0;
    int m_current = 0;
    double m_offset = 0; // pixels scrolled from the first page
    QVariantAnimation *m_animation = nullptr;

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pressOffset = 0;
    qint64 m_lastMoveMs = 0;
    double m_lastMoveX = 0;
    double m_velocity = 0; // pixels per ms, positive towards later pages
    QPointer<QWidget> m_pressedChild;
    int m_wheelAccumulator = 0;
};

// A centred row of page marks for a carousel: the shown page's mark strong, the others faint.
class CarouselDots : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselDots(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    void setCurrent(int index);
    int current() const { return m_current; }
    // Mark colour; the shown mark is drawn at 90 % of it, the others at 40 %.
    void setColor(const QColor &color);

    static constexpr int markWidth = 34;
    static constexpr int markHeight = 6;
    static constexpr int markMargin = 4; // at either side of each mark

    // The mark's rectangle, for taps and tests.
    QRect markRect(int index) const;
    QSize sizeHint() const override;

signals:
    void dotTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_count = 0;
    int m_current = 0;
    QColor m_color = Qt::black;
};
