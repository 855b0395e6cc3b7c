// "Обзор по месяцам": how many lessons each month of a year holds in the history's selection.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/http/cancel_token.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class DateChangeControl;
class QVBoxLayout;

// "ЯНВ", "МАЙ": the first three letters of the stand-alone month name in capitals.
QString historyMonthLabel(int month);

class ScheduleHistoryOverview : public QWidget
{
    Q_OBJECT
public:
    ScheduleHistoryOverview(int year, const std::optional<ScheduleUser> &driver, const std::optional<ScheduleUser> &student,
                            std::function<void(const QDateTime &)> onSelect, QWidget *parent = nullptr);
    ~ScheduleHistoryOverview() override;

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    const QList<int> &counts() const { return m_counts; }
    QDateTime year() const { return m_year; }
    DateChangeControl *stepper() const { return m_stepper; }

    void fetch();
    void select(int monthIndex);

private:
    void build();

    std::optional<ScheduleUser> m_driver;
    std::optional<ScheduleUser> m_student;
    std::function<void(const QDateTime &)> m_onSelect;
    bool m_isLoading = false;
    std::optional<CancelToken> m_cancelToken = CancelToken();
    std::optional<QString> m_error;
    QList<int> m_counts;
    QDateTime m_year;
    DateChangeControl *m_stepper;
    QVBoxLayout *m_body;
    CoalescedRebuild m_rebuild;
};

// Opens the overview in its dialog (top centre, radius 20) over `context`.
void showHistoryOverview(QWidget *context, int year, const std::optional<ScheduleUser> &driver,
                         const std::optional<ScheduleUser> &student, std::function<void(const QDateTime &)> onSelect);
