// The study aids: one tile per lesson type, refreshed by a pull.
#pragma once

#include "toolkit/coalesced_rebuild.h"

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
    int columns() const { return m_columns; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct LessonType;

    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_error;
    bool m_isLoading = false;
    std::vector<LessonType> m_lessonsTypes;
    RefreshController *m_refreshController = nullptr;
    ScaffoldUnifed *m_scaffold = nullptr;
    int m_columns = 0;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
    QWidget *m_watchedWindow = nullptr;
};
