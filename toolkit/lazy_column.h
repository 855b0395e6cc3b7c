// A column of rows laid out by hand that builds only the rows near the view.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

// Every row's height follows from its index and the width, so the column knows its whole height
// at once; only the rows within a view's height of the view (the enclosing scroll area's
// viewport, else the window) are built, the others as they come near it, and rows two views
// away are let go. A column of up to `buildAllUpTo` rows builds them all at once: a short list
// is cheaper built whole. Top and bottom contents margins are kept above and below the rows.
class LazyColumn : public QWidget
{
public:
    using Height = std::function<int(int index, int width)>;
    using Make = std::function<QWidget *(int index)>;
    static constexpr int kBuildAllUpTo = 120;

    LazyColumn(int count, Height height, Make make, int buildAllUpTo = kBuildAllUpTo, QWidget *parent = nullptr);

    int count() const { return m_count; }
    // Grows or shrinks the column to `count` rows: built rows below it stay, those beyond go.
    void setCount(int count);
    // Lets the row at `index` go, to be made again (at once when it is near the view).
    void remake(int index);
    // The row built for `index`, or nullptr while it is not.
    QWidget *rowAt(int index) const { return m_built.value(index); }
    // The width asked for in sizeHint() (0 by default).
    void setPreferredWidth(int width) { m_preferredWidth = width; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isWhole() const { return m_count <= m_buildAllUpTo; }
    void layOut(int width) const;
    QWidget *built(int index);
    void watchView();
    void range(int top, int bottom, int *from, int *to) const;
    void place();

    int m_count;
    Height m_height;
    Make m_make;
    int m_buildAllUpTo;
    int m_preferredWidth = 0;
    QMap<int, QWidget *> m_built;
    QPointer<QWidget> m_view;
    mutable QList<int> m_tops; // each row's top, and the bottom of the last
    mutable int m_laidWidth = -1;
};
