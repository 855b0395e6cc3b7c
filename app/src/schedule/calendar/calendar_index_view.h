// The staff lesson calendar: the month grid beside (or above) the selected day.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/shared/icons.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"
#include "toolkit/http/cancel_token.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class AppBar;
class CalendarCells;
class CalendarNavbarButtons;
class CalendarTitle;
class DrivingHistoryButton;
class FlowLayout;
class QVBoxLayout;
class RefreshController;
class RefreshScrollArea;
class Spinner;

// Owns the state of the page and the widgets that show it. The widgets are made once, except for
// the day view, which build() may replace, so a pointer from dayView() should not be kept. Setters
// store first and request a rebuild after, so the widgets can lag behind the getters.
class CalendarIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarIndexView(GlobalKey<CalendarIndexView> &key, QWidget *parent = nullptr);
    ~CalendarIndexView() override;

    void fetch(bool clearFetched = false);
    void onDateSelected(const QDateTime &date);
    void onEventCreated();
    void onEventUpdated();
    void onEventDeleted();
    void onEventCanceled();
    void onSignupApproved();
    void onEventsCopied(int count);
    void setViewMode(int mode);
    void setZoomIndex(int index);
    void showSnackbar(const QColor &colour, const QString &text, IconData icon = {});

    bool isLoading() const { return m_isLoading; }
    QDateTime selectedDate() const { return m_selectedDate; }
    std::optional<int> customDuration() const { return m_customDuration; }
    const QList<ScheduleItem> &events() const { return m_events; }
    QString customDayStart() const { return m_customDayStart; }
    QString customDayEnd() const { return m_customDayEnd; }
    int viewMode() const { return m_viewMode; }
    int zoomIndex() const { return m_zoomIndex; }
    // Filtered from events() on each call, so it follows the selected day at once.
    QList<ScheduleItem> dayEvents() const;

    AppBar *appBar() const { return m_appBar; }
    bool showsSpinner() const;
    CalendarCells *cells() const { return m_cells; }
    CalendarTitle *title() const { return m_title; }
    CalendarNavbarButtons *navbarButtons() const { return m_navbar; }
    DrivingHistoryButton *historyButton() const { return m_history; }
    QWidget *monthBlock() const { return m_monthBlock; }
    QWidget *dayBlock() const { return m_dayBlock; }
    // The time line, the list or the "Нет доступа" text under the day title.
    QWidget *dayView() const { return m_dayView; }
    RefreshController *refreshController() const { return m_refreshController; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    // Gives back m_dayView itself when nothing it shows has changed.
    QWidget *buildDayView(int width);
    void changed(const QString &notice);

    // A reference: the key must outlive the page, whose destructor detaches from it.
    GlobalKey<CalendarIndexView> &m_key;
    bool m_isLoading = false;
    // Belongs to the newest load; replaced on each load that fetch() starts.
    CancelToken m_cancelToken;
    // While true, fetch() without clearFetched skips a repeated request for m_firstMonth.
    bool m_firstLoadRunning = false;
    QDate m_firstMonth;
    QDateTime m_selectedDate;
    // None when the last answer gave no lesson length.
    std::optional<int> m_customDuration;
    QList<ScheduleItem> m_events;
    // Holds until an answer brings another value; an answer without one leaves it alone.
    QString m_customDayStart = QStringLiteral("8:00");
    QString m_customDayEnd = QStringLiteral("20:00");
    // 0 is the time line, other values the list.
    int m_viewMode = 0;
    int m_zoomIndex = 0;
    RefreshController *m_refreshController;

    AppBar *m_appBar;
    QWidget *m_titleWidget;
    Spinner *m_spinner;
    CalendarNavbarButtons *m_navbar;
    DrivingHistoryButton *m_history;
    RefreshScrollArea *m_scroll;
    QWidget *m_content;
    FlowLayout *m_flow;
    QWidget *m_monthBlock;
    CalendarCells *m_cells;
    QWidget *m_dayBlock;
    QVBoxLayout *m_dayLayout;
    CalendarTitle *m_title;
    // Null until the first build(), which the constructor runs.
    QWidget *m_dayView = nullptr;
    // What the day view was made from; compared as a whole to decide whether a new one is needed.
    struct DayViewInputs
    {
        int viewMode;
        int zoomIndex;
        int width;
        int windowHeight;
        QDate day;
        QList<ScheduleItem> events;
        std::optional<int> customDuration;
        QString dayStart;
        QString dayEnd;
        // True in list mode alone, so loading does not remake the time line.
        bool listLoading;
        int level;
        bool operator==(const DayViewInputs &) const = default;
    };
    std::optional<DayViewInputs> m_dayInputs;
    int m_builtWidth = -1;
    // Declared last, so it is destroyed before the members its callback reads.
    CoalescedRebuild m_rebuild;
};
