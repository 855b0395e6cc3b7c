// The study aids: one tile per lesson type, refreshed by a pull.
#pragma once

#include "src/classes/library_records.h"
#include "src/library/lessons/lesson_tiles.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class RefreshController;
class ScaffoldUnifed;

class LibraryLessonsTypesIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit LibraryLessonsTypesIndexView(QWidget *parent = nullptr);
    ~LibraryLessonsTypesIndexView() override;

    void fetch();

    QString error() const { return m_error; }
    bool isLoading() const { return m_isLoading; }
    // Tiles per row of the grid (0 before it shows).
    int columns() const { return m_grid ? m_grid->columns() : 0; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_error;
    bool m_isLoading = false;
    std::vector<LessonTypeTile> m_lessonsTypes;
    RefreshController *m_refreshController = nullptr;
    ScaffoldUnifed *m_scaffold = nullptr;
    QPointer<TileGrid> m_grid;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
