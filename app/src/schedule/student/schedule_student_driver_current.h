// The current instructor above the learner's day list: caption, the "Другие" link and his card.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>

// One instructor's picture, name and rating.
class ScheduleStudentDriverView : public QWidget
{
    Q_OBJECT
public:
    ScheduleStudentDriverView(const ScheduleUser &driver, const DriverRatingData &rating, QWidget *parent = nullptr);
};

// The rating row: star, median, and the count (`showCount`).
QWidget *driverRatingRow(const DriverRatingData &rating, bool showCount);
// "5.0", "4.5", "0.0": the shortest form with at least one decimal.
QString driverMedianText(double median);

class ScheduleStudentDriverCurrent : public QWidget
{
    Q_OBJECT
public:
    ScheduleStudentDriverCurrent(const ScheduleUser &driver, const DriverRatingData &rating,
                                 std::function<void(const ScheduleUser &)> onChanged, QWidget *parent = nullptr);
    // Opens the chooser sheet.
    void openMenu();

private:
    ScheduleUser m_driver;
    std::function<void(const ScheduleUser &)> m_onChanged;
};
