/*
 * Picks a learner, with two special outcomes: no learner, and a lesson closed for sign-up.
 * m_allowAny switches the wording and drops the closing row. The list comes from fetch(), which
 * depends on the search text, the instructor and m_searchAll; build() redraws the card from the
 * current state. A choice is reported outwards, and the header follows when the owner calls
 * update().
 */
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/classes/service_path.h"

#include <QLineEdit>

namespace {
constexpr char32_t kLock = 0xE897;
constexpr char32_t kFlag = 0xE153;
constexpr char32_t kGroup = 0xE7EF;
constexpr char32_t kClosed = 0xE14B; // block
constexpr char32_t kForward = 0xE5E1; // arrow_forward_ios
} // namespace

EventStudentSelector::EventStudentSelector(bool showTitle, bool allowAny, bool isPrivate,
                                           const std::optional<ScheduleUser> &student,
                                           const std::optional<ScheduleUser> &driver, OnChanged onChanged,
                                           std::function<void()> onPrivateChanged, QWidget *parent)
    : SchoolUserPicker(showTitle ? QStringLiteral("Ученик") : QString(), std::move(onChanged), parent), m_allowAny(allowAny),
      m_isPrivate(isPrivate), m_student(student), m_driver(driver), m_onPrivateChanged(std::move(onPrivateChanged))
{
    build();
}

void EventStudentSelector::update(bool isPrivate, const std::optional<ScheduleUser> &student,
                                  const std::optional<ScheduleUser> &driver)
{
    // The loaded learners belong to the former instructor, so the list closes; the next opening
    // fetches anew with the new driver_id.
    if (driver != m_driver)
        m_listOpen = false;
    m_isPrivate = isPrivate;
    m_student = student;
    m_driver = driver;
    build();
}

void EventStudentSelector::fetch()
{
    QString search = m_card->searchField()->text();
    // A null string stands for a key without a value, as driver_id uses below, so a null search is
    // made empty but not null.
    if (search.isNull())
        search = QStringLiteral(""); // "search=" even when empty
    http::Query query{{QStringLiteral("search"), search},
                      // no instructor: the bare key
                      {QStringLiteral("driver_id"), m_driver ? QString::number(m_driver->id) : QString()}};
    if (m_searchAll)
        query.append({QStringLiteral("inactive"), QStringLiteral("true")});
    load(servicePath({"api/mobile/v2/school/students"}), query, QStringLiteral("students"), [this] { m_listOpen = true; });
}

void EventStudentSelector::toggleSearch()
{
    // Narrows the next search to active learners again; set first, so a load started by the base
    // call would already use it.
    m_searchAll = false;
    SchoolUserPicker::toggleSearch();
}

void EventStudentSelector::toggleList()
{
    if (m_isLoading)
        return;
    if (!m_listOpen)
        fetch();
    // The flip counts on the load callback running later: if it ran inside fetch(), it would set
    // m_listOpen to true and this line would close the list.
    m_listOpen = !m_listOpen;
    build();
}

void EventStudentSelector::build()
{
    // Closed wins over a learner: with m_isPrivate set, the header shows the lock even if
    // m_student has a value.
    if (m_isPrivate)
        m_card->setHeader(QStringLiteral("Запись на занятие закрыта"), Icons::rounded(kLock));
    else if (!m_student)
        m_card->setHeader(m_allowAny ? QStringLiteral("Ученик не выбран") : QStringLiteral("Свободно"),
                          m_allowAny ? IconData{} : Icons::outlined(kFlag));
    else
        m_card->setHeader(m_student->name);
    m_card->setHeaderEnabled(!m_isLoading, false);
    if (m_isLoading)
        m_card->setTrailing(PickerCard::Trailing::Spinner);
    else
        m_card->setTrailing(m_listOpen ? PickerCard::Trailing::ArrowUp : PickerCard::Trailing::ArrowDown);
    showSearchButton();

    const bool shown = m_listOpen && !m_isLoading;
    if (shown) {
        QList<PickerRow> rows;
        const bool searching = !m_card->searchField()->text().isEmpty();
        if (!searching) {
            if (!m_allowAny) {
                PickerRow close;
                close.text = QStringLiteral("Закрыть запись на занятие");
                close.icon = Icons::rounded(kClosed);
                // Closing has its own callback, since report(std::nullopt) already means a free
                // place or any learner.
                close.onTap = [this] {
                    reset();
                    if (m_onPrivateChanged)
                        m_onPrivateChanged();
                };
                rows << close;
            }
            PickerRow empty;
            empty.text = m_allowAny ? QStringLiteral("Любой ученик") : QStringLiteral("Свободно");
            empty.icon = m_allowAny ? Icons::rounded(kGroup) : Icons::outlined(kFlag);
            empty.onTap = [this] {
                reset();
                report(std::nullopt);
            };
            rows << empty;
        }
        if (m_users.isEmpty()) {
            PickerRow none;
            none.text = m_searchAll ? QStringLiteral("Не найдено") : QStringLiteral("Активных не найдено");
            rows << none;
        }
        // Offered during a search that is not yet widened: the tap sets m_searchAll, which adds
        // inactive=true to the query and removes this row.
        if (!m_searchAll && searching) {
            PickerRow all;
            all.text = QStringLiteral("Искать всех");
            all.color = QColor::fromRgba(0xFF0098B9);
            all.trailingIcon = Icons::rounded(kForward);
            all.onTap = [this] {
                m_searchAll = true;
                fetch();
            };
            rows << all;
        }
        for (const ScheduleUser &s : std::as_const(m_users)) {
            PickerRow row = userRow(s);
            // Absent counts read as 0: 3 total tracks without a maximum give 3/0.
            row.badge = QString::number(s.totalTracks.value_or(0)) + QLatin1Char('/') + QString::number(s.maxTracks.value_or(0));
            rows << row;
        }
        m_card->setRows(rows);
    }
    m_card->setListShown(shown);
}
