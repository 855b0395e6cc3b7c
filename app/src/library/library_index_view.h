// The library hub: four tiles leading to videos, study aids, the rules text and the signs.
#pragma once

#include <QWidget>

class RefreshController;
class ScaffoldUnifed;

class LibraryIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit LibraryIndexView(QWidget *parent = nullptr);

    // The tiles' grid, laid out from the window width.
    QWidget *grid() const { return m_grid; }

private:
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    QWidget *m_grid;
};
