/*
 * Shows the chosen car in a card header and, when expanded, one row per available car. m_cars,
 * m_car and m_expanded hold the state, and build() redraws the card from them after a change. A
 * tap on a row reports the car but leaves m_car alone; the new title appears when the owner passes
 * the car back through update().
 */
#include "src/schedule/calendar/event/fields/event_car_selector.h"

#include "src/schedule/calendar/event/fields/picker_card.h"

#include <QVBoxLayout>

EventCarSelector::EventCarSelector(const std::optional<QList<ScheduleCar>> &cars, const std::optional<ScheduleCar> &car,
                                   std::function<void(const ScheduleCar &)> onChanged, QWidget *parent)
    : QWidget(parent), m_cars(cars), m_car(car), m_onChanged(std::move(onChanged))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new PickerCard(QStringLiteral("Автомобиль"), this);
    m_card->setSearchButton(PickerCard::SearchButton::Hidden);
    layout->addWidget(m_card);
    connect(m_card, &PickerCard::headerTapped, this, [this] { toggle(); });
    build();
}

void EventCarSelector::update(const std::optional<QList<ScheduleCar>> &cars, const std::optional<ScheduleCar> &car)
{
    m_cars = cars;
    m_car = car;
    build();
}

void EventCarSelector::toggle()
{
    m_expanded = !m_expanded;
    build();
}

void EventCarSelector::build()
{
    m_card->setHeader(m_car ? m_car->title : QStringLiteral("Выберите автомобиль"));
    m_card->setTrailing(m_expanded ? PickerCard::Trailing::ArrowUp : PickerCard::Trailing::ArrowDown);
    if (m_expanded) {
        QList<PickerRow> rows;
        // An absent list and an empty one are treated alike: both give the single "Не найдено"
        // row, which is given no tap action.
        const QList<ScheduleCar> cars = m_cars.value_or(QList<ScheduleCar>());
        if (cars.isEmpty()) {
            PickerRow none;
            none.text = QStringLiteral("Не найдено");
            rows << none;
        }
        // No row clears the car: a chosen car can only be replaced.
        for (const ScheduleCar &c : cars) {
            PickerRow row;
            row.text = c.title;
            // c is captured by value since the row outlives this loop. The list closes before the
            // callback runs, so an update() made from it redraws a collapsed card.
            row.onTap = [this, c] {
                m_expanded = false;
                build();
                if (m_onChanged)
                    m_onChanged(c);
            };
            rows << row;
        }
        m_card->setRows(rows);
    }
    m_card->setListShown(m_expanded);
}
