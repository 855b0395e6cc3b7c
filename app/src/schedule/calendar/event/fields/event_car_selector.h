// The lesson form's car: the chosen car's title and an inline list of the instructor's cars.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class PickerCard;

class EventCarSelector : public QWidget
{
    Q_OBJECT
public:
    EventCarSelector(const std::optional<QList<ScheduleCar>> &cars, const std::optional<ScheduleCar> &car,
                     std::function<void(const ScheduleCar &)> onChanged, QWidget *parent = nullptr);

    // Replaces both values and redraws; whether the list is expanded stays as it was.
    void update(const std::optional<QList<ScheduleCar>> &cars, const std::optional<ScheduleCar> &car);
    bool expanded() const { return m_expanded; }
    void toggle();
    PickerCard *card() const { return m_card; }

private:
    void build();

    // nullopt shows the same empty-list row as a list without cars.
    std::optional<QList<ScheduleCar>> m_cars;
    // Set from outside, through the constructor or update(); a tap does not write it.
    std::optional<ScheduleCar> m_car;
    std::function<void(const ScheduleCar &)> m_onChanged;
    bool m_expanded = false;
    PickerCard *m_card;
};
