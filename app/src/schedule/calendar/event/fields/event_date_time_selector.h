// The lesson form's start and length: the start in steps of 5 (60 on a long press) minutes, the
// length from a short list or fixed by the school, and the end that follows.
#pragma once

#include "src/shared/app_drop_down.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class IconButton;
class TextLabel;

class EventDateTimeSelector : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QDateTime &start, const QDateTime &end)>;

    EventDateTimeSelector(const QDateTime &startTime, const QDateTime &endTime, OnChanged onChanged,
                          std::optional<int> customDuration, QWidget *parent = nullptr);

    void durationChange(int minutes);
    void dateChange(int minutes);

    const QList<int> &durations() const { return m_durations; }
    int duration() const { return m_duration; }
    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    QString startText() const;
    QString endText() const;
    // The drop-down (none with a custom duration) and the fixed number shown instead.
    AppDropDown *durationList() const { return m_list; }
    QString fixedDurationText() const;
    IconButton *leftArrow() const { return m_left; }
    IconButton *rightArrow() const { return m_right; }

private:
    void showValues();

    OnChanged m_onChanged;
    std::optional<int> m_customDuration;
    QList<int> m_durations;
    int m_duration = 60;
    QDateTime m_startDate;
    QDateTime m_endDate;
    TextLabel *m_start;
    TextLabel *m_end;
    AppDropDown *m_list = nullptr;
    TextLabel *m_fixed = nullptr;
    IconButton *m_left;
    IconButton *m_right;
};
