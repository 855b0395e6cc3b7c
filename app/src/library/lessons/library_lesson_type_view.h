// One lesson type: its header and a tile per lesson, sorted by the lessons' order.
#pragma once

#include "src/classes/library_records.h"
#include "src/library/lessons/lesson_tiles.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class LessonPageFrame;

class LibraryLessonTypeView : public QWidget
{
    Q_OBJECT
public:
    explicit LibraryLessonTypeView(const QString &typeId, QWidget *parent = nullptr);
    ~LibraryLessonTypeView() override;

    QString typeId() const { return m_typeId; }
    void fetch();

    bool isLoading() const { return m_isLoading; }
    bool isLoaded() const { return m_isLoaded; }
    QString error() const { return m_error; }
    // Tiles per row of the grid (0 before it shows).
    int columns() const { return m_grid ? m_grid->columns() : 0; }
    LessonPageFrame *frame() const { return m_frame; }

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_typeId;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    std::optional<LessonTypeAnswer> m_lessonType; // its lessons moved to m_lessons
    std::vector<LessonSummary> m_lessons;
    QString m_error;
    LessonPageFrame *m_frame = nullptr;
    QPointer<TileGrid> m_grid;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
