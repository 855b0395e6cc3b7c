/*
 * Lets staff pick an instructor from a list loaded from the server; below level 2 the card just
 * shows the name. fetch() loads m_users, and build() redraws the card from the current state.
 * After construction m_driver changes only through setDriver(), so a report has no effect on the
 * header until the owner answers it with that call.
 */
#include "src/schedule/calendar/event/fields/event_driver_selector.h"

#include "src/schedule/calendar/calendar_month.h"
#include "src/classes/service_path.h"
#include "src/profile/classes/profile_fetch.h"

#include <QLineEdit>

namespace {
constexpr char32_t kAnyone = 0xE7FB; // group
} // namespace

EventDriverSelector::EventDriverSelector(bool showTitle, bool allowAny, const std::optional<ScheduleUser> &driver,
                                         OnChanged onChanged, QWidget *parent)
    : SchoolUserPicker(showTitle ? QStringLiteral("Инструктор вождения") : QString(), std::move(onChanged), parent),
      m_allowAny(allowAny), m_driver(driver)
{
    // Runs here because a virtual call made in the base constructor would not reach this override.
    build();
    if (m_driver)
        fetch();
}

void EventDriverSelector::setDriver(const std::optional<ScheduleUser> &driver)
{
    m_driver = driver;
    build();
}

void EventDriverSelector::fetch()
{
    const QString search = m_card->searchField()->text();
    http::Query query;
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    load(servicePath({"api/mobile/v2/school/drivers"}), query, QStringLiteral("drivers"), [this, search] {
        // Opens for a search, or for a picker without instructor; never closes here.
        if (!search.isEmpty() || !m_driver)
            m_listOpen = true;
        // Reports the chosen instructor again from the loaded data, so the owner gets the current
        // record. If the answer lacks that id, for instance because of a search, nothing is
        // reported and the choice stands.
        if (m_driver) {
            for (const ScheduleUser &d : std::as_const(m_users))
                if (d.id == m_driver->id) {
                    report(d);
                    break;
                }
        }
    });
}

void EventDriverSelector::toggleList()
{
    if (m_isLoading || profile_fetch::storedLevel() < 2)
        return;
    if (!m_listOpen)
        fetch();
    // Opening starts a load and closing does not. build() hides the rows while m_isLoading, so the
    // flag can be set ahead of the data.
    m_listOpen = !m_listOpen;
    build();
}

void EventDriverSelector::build()
{
    const bool staff = profile_fetch::storedLevel() >= 2;
    m_card->setHeader(m_driver ? m_driver->name : QStringLiteral("Инструктор не выбран"));
    m_card->setHeaderEnabled(!m_isLoading && staff, !staff);
    if (m_isLoading)
        m_card->setTrailing(PickerCard::Trailing::Spinner);
    else if (staff)
        m_card->setTrailing(m_listOpen ? PickerCard::Trailing::ArrowUp : PickerCard::Trailing::ArrowDown);
    else
        m_card->setTrailing(PickerCard::Trailing::None);
    showSearchButton(staff);

    const bool shown = m_listOpen && !m_isLoading;
    if (shown) {
        QList<PickerRow> rows;
        const bool searching = !m_card->searchField()->text().isEmpty();
        // Offered only with loaded instructors and an empty search field: with no users the list
        // is just "Не найдено".
        if (!m_users.isEmpty() && !searching && m_allowAny) {
            PickerRow any;
            any.text = QStringLiteral("Любой инструктор");
            any.icon = Icons::rounded(kAnyone);
            any.onTap = [this] {
                reset();
                report(std::nullopt);
            };
            rows << any;
        }
        if (m_users.isEmpty()) {
            PickerRow none;
            none.text = QStringLiteral("Не найдено");
            rows << none;
        }
        for (const ScheduleUser &d : std::as_const(m_users))
            rows << userRow(d);
        m_card->setRows(rows);
    }
    m_card->setListShown(shown);
}
