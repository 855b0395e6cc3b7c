// One lesson: its cards one under another, and a demo notice for guests.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include "src/classes/library_records.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class LessonPageFrame;
class Spinner;
class TextLabel;

class LibraryLessonView : public QWidget
{
    Q_OBJECT
public:
    LibraryLessonView(const QString &typeId, const QString &lessonId, QWidget *parent = nullptr);
    ~LibraryLessonView() override;

    QString typeId() const { return m_typeId; }
    QString lessonId() const { return m_lessonId; }
    void fetch();

    bool isLoading() const { return m_isLoading; }
    bool hasLesson() const { return bool(m_lesson); }
    LessonPageFrame *frame() const { return m_frame; }
    // What the title bar shows: the lesson's title, empty while loading or without a lesson.
    QString shownTitle() const;
    bool titleSpinnerVisible() const;

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_typeId;
    QString m_lessonId;
    bool m_isLoading = false;
    std::optional<LessonSummary> m_lesson;
    std::optional<QList<LessonCard>> m_cards;
    LessonPageFrame *m_frame = nullptr;
    Spinner *m_titleSpinner = nullptr;
    TextLabel *m_titleText = nullptr;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
