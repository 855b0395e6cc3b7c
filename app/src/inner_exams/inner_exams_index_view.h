// The school's inner exams and credit tests: current and archive tabs, a tile per exam.
#pragma once

#include "src/classes/exam_records.h"
#include "src/library/lessons/lesson_tiles.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppSegmentedControl;
class OverlayRoute;
class PageCurrentWatch;
class PanelButtonM;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

class InnerExamsIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit InnerExamsIndexView(QWidget *parent = nullptr);
    ~InnerExamsIndexView() override;

    void fetch();
    // 0 "Текущие", 1 "Архив"; chosen during a load, the tab loads when that load ends.
    void tabSelected(int index);
    // The tile's title: the exam's own, else by whether it has themes.
    static QString tileTitle(const InnerExam &exam);
    // "5 мар. 14:30  –  6 мар. 18:00".
    static QString period(const InnerExam &exam);

    // For tests.
    QString error() const { return m_error; }
    bool isLoading() const { return m_isLoading; }
    const QList<InnerExam> &exams() const { return m_exams; }
    bool isPast() const { return m_isPast; }
    QString timezone() const { return m_timezone; }
    // Tiles per row of the grid (0 while no exams show).
    int columns() const { return m_grid ? m_grid->columns() : 0; }
    QList<PanelButtonM *> tiles() const;
    AppSegmentedControl *segments() const;
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    RefreshController *refreshController() const { return m_refreshController; }
    OverlayRoute *openExam(const InnerExam &exam);

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_error;
    bool m_isLoading = false;
    QList<InnerExam> m_exams;
    bool m_isPast = false;
    RefreshController *m_refreshController;
    QString m_timezone;
    // A tab chosen while a load ran: that load's answer is dropped and the tab loads after it.
    bool m_tabPending = false;
    int m_generation = 0;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<AppSegmentedControl> m_segments;
    QList<QPointer<PanelButtonM>> m_tiles;
    PageCurrentWatch *m_focus = nullptr;
    QPointer<TileGrid> m_grid;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
