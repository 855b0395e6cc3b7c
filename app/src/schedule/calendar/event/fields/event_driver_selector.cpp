#include "src/schedule/calendar/event/fields/event_driver_selector.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr char32_t kAnyone = 0xE7FB; // group
} // namespace

EventDriverSelector::EventDriverSelector(bool showTitle, bool allowAny, const std::optional<ScheduleUser> &driver,
                                         OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_showTitle(showTitle), m_allowAny(allowAny), m_driver(driver), m_onChanged(std::move(onChanged)),
      m_timer(TimerSource::singleShot(1000, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new PickerCard(showTitle ? QStringLiteral("Инструктор вождения") : QString(), this);
    layout->addWidget(m_card);
    QLineEdit *field = m_card->searchField();
    // Every change of the field's value restarts the debounce, its selection included.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { onSearchChanged(t); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(field, &QLineEdit::selectionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(m_timer, &SourceTimer::timeout, this, [this] {
        if (!m_pendingText.isEmpty())
            fetch();
    });
    connect(m_card, &PickerCard::headerTapped, this, [this] { toggleList(); });
    connect(m_card, &PickerCard::searchTapped, this, [this] { toggleSearch(); });
    build();
    if (m_driver)
        fetch();
}

void EventDriverSelector::setDriver(const std::optional<ScheduleUser> &driver)
{
    m_driver = driver;
    build();
}

void EventDriverSelector::onSearchChanged(const QString &text)
{
    m_pendingText = text;
    m_timer->start(1000);
}

void EventDriverSelector::fetch()
{
    m_drivers.clear();
    m_isLoading = true;
    build();
    const int request = ++m_request;
    const QString search = m_card->searchField()->text();
    http::Query query;
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/school/drivers")), query)
        ->then(
            this,
            [this, request, search](const http::Response &response) {
                if (request != m_request)
                    return; // an older search answering late
                QList<ScheduleUser> drivers;
                for (const QJsonValue &v : response.object().value(QStringLiteral("drivers")).toArray())
                    drivers.append(ScheduleUser::fromJson(v.toObject()));
                m_drivers = drivers;
                // Opens for a search, or for a picker without instructor; never closes here.
                if (!search.isEmpty() || !m_driver)
                    m_listOpen = true;
                if (m_driver) {
                    for (const ScheduleUser &d : std::as_const(m_drivers))
                        if (d.id == m_driver->id) {
                            if (m_onChanged)
                                m_onChanged(d);
                            break;
                        }
                }
            },
            [](const ServiceError &) {}) // the picker shows no error
        ->finally(this, [this, request] {
            if (request != m_request)
                return;
            m_isLoading = false;
            build();
        });
}

void EventDriverSelector::reset()
{
    m_listOpen = false;
    m_searchMode = false;
    m_card->searchField()->clear();
    build();
}

void EventDriverSelector::toggleSearch()
{
    if (m_searchMode)
        m_card->searchField()->clear();
    m_searchMode = !m_searchMode;
    m_listOpen = false;
    build();
}

void EventDriverSelector::toggleList()
{
    if (m_isLoading || calendarLevel() < 2)
        return;
    if (!m_listOpen)
        fetch();
    m_listOpen = !m_listOpen;
    build();
}

void EventDriverSelector::build()
{
    const bool staff = calendarLevel() >= 2;
    m_card->setHeader(m_driver ? m_driver->name : QStringLiteral("Инструктор не выбран"));
    m_card->setHeaderEnabled(!m_isLoading && staff, !staff);
    if (m_isLoading)
        m_card->setTrailing(PickerCard::Trailing::Spinner);
    else if (staff)
        m_card->setTrailing(m_listOpen ? PickerCard::Trailing::ArrowUp : PickerCard::Trailing::ArrowDown);
    else
        m_card->setTrailing(PickerCard::Trailing::None);
    if (!staff)
        m_card->setSearchButton(PickerCard::SearchButton::Hidden);
    else if (m_searchMode && m_isLoading)
        m_card->setSearchButton(PickerCard::SearchButton::Spinner);
    else
        m_card->setSearchButton(m_searchMode ? PickerCard::SearchButton::Close : PickerCard::SearchButton::Search);
    m_card->setSearchMode(m_searchMode, QStringLiteral("Введите ФИО или email"));

    const bool shown = m_listOpen && !m_isLoading;
    if (shown) {
        QList<PickerRow> rows;
        const bool searching = !m_card->searchField()->text().isEmpty();
        if (!m_drivers.isEmpty() && !searching && m_allowAny) {
            PickerRow any;
            any.text = QStringLiteral("Любой инструктор");
            any.icon = Icons::rounded(kAnyone);
            any.onTap = [this] {
                reset();
                if (m_onChanged)
                    m_onChanged(std::nullopt);
            };
            rows << any;
        }
        if (m_drivers.isEmpty()) {
            PickerRow none;
            none.text = QStringLiteral("Не найдено");
            rows << none;
        }
        for (const ScheduleUser &d : std::as_const(m_drivers)) {
            PickerRow row;
            row.text = getShortName(d.name);
            row.avatar = d.image.isNull() ? QStringLiteral("") : d.image;
            row.onTap = [this, d] {
                reset();
                if (m_onChanged)
                    m_onChanged(d);
            };
            row.onLongPress = [this, d] { showUserInfo(d, this); };
            rows << row;
        }
        m_card->setRows(rows);
    }
    m_card->setListShown(shown);
}
