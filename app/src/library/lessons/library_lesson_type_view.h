// One lesson type: its header and a tile per lesson, sorted by the lessons' order.
#pragma once

#include "toolkit/coalesced_rebuild.h"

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
    int columns() const { return m_columns; }
    LessonPageFrame *frame() const { return m_frame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct LessonType;
    struct Lesson;

    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_typeId;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    std::unique_ptr<LessonType> m_lessonType;
    std::vector<Lesson> m_lessons;
    QString m_error;
    LessonPageFrame *m_frame = nullptr;
    int m_columns = 0;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
    QWidget *m_watchedWindow = nullptr;
};
