// One instructor's card of the monthly summary: lessons and cancellations, rows on demand.
#pragma once

#include "src/classes/schedule_records.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

// One element of the summary's "drivers".
struct DriverReportData
{
    ScheduleUser driver;
    QList<ScheduleItem> schedule;

    static DriverReportData fromJson(const QJsonObject &json);
};

class QVBoxLayout;

class DriverReportDataWidget : public QWidget
{
    Q_OBJECT
public:
    // `rounded`: corners of 10 on wide windows, square on narrow ones.
    DriverReportDataWidget(const DriverReportData &data, bool rounded, QWidget *parent = nullptr);

    const ScheduleUser &driver() const { return m_driver; }
    int totalEvents() const { return m_totalEvents; }
    int canceledEvents() const { return m_canceledEvents; }
    bool isExpanded() const { return m_isExpanded; }
    // The rows shown: the header and, while expanded, one per lesson.
    int rowCount() const;
    QString summaryText() const; // "5 занятий, 2 отмены"
    void toggle();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void build();

    DriverReportData m_data;
    ScheduleUser m_driver;
    int m_totalEvents = 0;
    int m_canceledEvents = 0;
    bool m_isExpanded = false;
    bool m_rounded;
    QVBoxLayout *m_rows;
};
