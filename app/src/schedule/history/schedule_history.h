// The lesson history: a month of lessons page by page with their states, narrowed by role.
#pragma once

#include "src/schedule/history/schedule_history_state.h"
#include "toolkit/global_key.h"
#include "toolkit/http/cancel_token.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppSegmentedControl;
class DateChangeControl;
class EventDriverSelector;
class EventStudentSelector;
class PrimaryButton;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;
class ScheduleHistoryDownloadButton;
class TextLabel;

// The public setters are the same ones the page's own controls call, so a selection made from code
// and one made by hand end in the same state.
class ScheduleHistory : public QWidget
{
    Q_OBJECT
public:
    ScheduleHistory(const std::optional<QString> &filter, GlobalKey<ScheduleHistory> &key, QWidget *parent = nullptr);
    ~ScheduleHistory() override;

    std::optional<QString> filter() const { return m_filter; }
    int fetchCount() const { return m_fetchCount; }
    bool isLoading() const { return m_isLoading; }
    const ScheduleHistoryQuery &selection() const { return m_query; }
    const ScheduleHistoryRows &rows() const { return m_rows; }
    int segmentIndex() const { return m_segmentIndex; }
    AppSegmentedControl *segments() const { return m_segments; }
    DateChangeControl *monthControl() const { return m_month; }
    EventDriverSelector *driverSelector() const { return m_driverSelector; }
    EventStudentSelector *studentSelector() const { return m_studentSelector; }
    ScheduleHistoryDownloadButton *downloadButton() const;
    QList<QWidget *> rowWidgets() const { return m_rowWidgets; }

    void fetch(int offset = 0);
    http::Query getQueryParams(int offset) const { return m_query.params(offset); }
    void showOverview();
    // A new month, segment, instructor or learner: the rows go at once and the first page loads.
    void setMonth(const QDateTime &month);
    void setFilter(const QString &filter);
    void setDriver(const std::optional<ScheduleUser> &driver);
    void setStudent(const std::optional<ScheduleUser> &student);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initFilter();
    // Drops the rows without loading new ones; the caller has to follow with a fetch() or with the
    // rows that replace them.
    void clearRows();
    void appendRows(const QList<ScheduleItem> &lessons);
    void updateBody();
    QWidget *rowFor(const ScheduleItem &item);

    // The filter the page was opened with. Segments picked later change only m_query.
    std::optional<QString> m_filter;
    // Used again in the destructor, so the key has to outlive the page.
    GlobalKey<ScheduleHistory> &m_key;
    // Read once at construction; it decides the selectors, the segments and the name shown in a
    // row.
    int m_level;
    bool m_isLoading = false;
    // The token of the latest load; empty between a successful answer and the next fetch().
    std::optional<CancelToken> m_cancelToken = CancelToken();
    ScheduleHistoryRows m_rows;
    ScheduleHistoryQuery m_query;
    // The segment selected at opening, worked out from m_filter and the level.
    int m_segmentIndex = 0;
    int m_fetchCount = 0;

    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    // Null below level 2, as the learner selector is below level 1.
    EventDriverSelector *m_driverSelector = nullptr;
    EventStudentSelector *m_studentSelector = nullptr;
    DateChangeControl *m_month;
    AppSegmentedControl *m_segments;
    QWidget *m_controls;
    QWidget *m_cardBox;
    QWidget *m_stateBox;     // the loading indicator or the empty notice
    QVBoxLayout *m_stateLayout;
    QWidget *m_card;         // the rows
    QVBoxLayout *m_cardLayout;
    // Null while there are no rows; appendRows() takes that as the sign to build a new one.
    QPointer<QWidget> m_header;
    // Belongs to the header and may be used only while m_header is set.
    TextLabel *m_totalLabel = nullptr;
    QWidget *m_footer;       // "Загрузить еще"
    PrimaryButton *m_more;
    // The rows of all loaded pages in order; each one is owned by its block in m_pageBlocks.
    QList<QWidget *> m_rowWidgets;
    QList<QWidget *> m_pageBlocks; // one per loaded page
};
