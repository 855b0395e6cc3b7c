// The monthly summary of lessons per instructor, stepped by month.
#pragma once

#include "src/schedule/report/parts/driver_report_data_widget.h"
#include "toolkit/coalesced_rebuild.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class DateChangeControl;
class RefreshController;
class ScaffoldUnifed;

// The getters tell where a fetch stands: loading, failed with an error, or finished with a report.
class CalendarReportView : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarReportView(QWidget *parent = nullptr);

    QDateTime date() const { return m_date; }
    const QList<DriverReportData> &report() const { return m_report; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }

    void fetch();
    void onDateChanged(const QDateTime &date);
    DateChangeControl *stepper() const { return m_stepper; }
    QList<DriverReportDataWidget *> cards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    QDateTime m_date;
    // Also empty while loading and after a failure: isLoading() and error() tell these from a
    // month without lessons.
    QList<DriverReportData> m_report;
    bool m_isLoading = false;
    std::optional<QString> m_error;

    int m_generation = 0; // only the latest fetch's answer is applied
    // Passed to the cards as their `rounded`; resizeEvent() keeps it in step with the width.
    bool m_wide = false;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    DateChangeControl *m_stepper;
    // Declared last and so destroyed first, before the fields that build() reads.
    CoalescedRebuild m_rebuild;
};
