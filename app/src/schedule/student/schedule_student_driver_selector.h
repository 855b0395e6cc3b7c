// The list of the school's instructors with free lessons, in the chooser sheet.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QDateTime>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

struct DriverSelectorData
{
    ScheduleUser driver;
    std::optional<QDateTime> nextTrackStartsAt; // UTC
    DriverRatingData rating;
    qint64 totalOpened = 0;

    static DriverSelectorData fromJson(const QJsonObject &json);
    // "Свободно 3 занятия с 31 мая"
    QString freeText() const;
};

class QVBoxLayout;

class ScheduleStudentDriverSelector : public QWidget
{
    Q_OBJECT
public:
    // A chosen row closes the sheet holding the list, then reports the instructor.
    explicit ScheduleStudentDriverSelector(std::function<void(const ScheduleUser &)> onChanged, QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    const QList<DriverSelectorData> &drivers() const { return m_drivers; }
    void fetch();
    void choose(int index);

private:
    void build();

    std::function<void(const ScheduleUser &)> m_onChanged;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QList<DriverSelectorData> m_drivers;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild;
};
