#include "src/schedule/calendar/event/fields/event_student_selector.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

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
    : QWidget(parent), m_showTitle(showTitle), m_allowAny(allowAny), m_isPrivate(isPrivate), m_student(student),
      m_driver(driver), m_onChanged(std::move(onChanged)), m_onPrivateChanged(std::move(onPrivateChanged)),
      m_timer(TimerSource::singleShot(1000, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new PickerCard(showTitle ? QStringLiteral("Ученик") : QString(), this);
    layout->addWidget(m_card);
    QLineEdit *field = m_card->searchField();
    connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { onSearchChanged(t); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(field, &QLineEdit::selectionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(m_timer, &SourceTimer::timeout, this, [this] {
        if (!m_pendingText.isEmpty())
            fetch();
    });
    connect(m_card, &PickerCard::headerTapped, this, [this] { toggleList(); });
    connect(m_card, &PickerCard::searchTapped, this, [this] { setSearchMode(); });
    build();
}

void EventStudentSelector::update(bool isPrivate, const std::optional<ScheduleUser> &student,
                                  const std::optional<ScheduleUser> &driver)
{
    if (driver != m_driver)
        m_listOpen = false;
    m_isPrivate = isPrivate;
    m_student = student;
    m_driver = driver;
    build();
}

void EventStudentSelector::onSearchChanged(const QString &text)
{
    m_pendingText = text;
    m_timer->start(1000);
}

void EventStudentSelector::fetch()
{
    m_students.clear();
    m_isLoading = true;
    build();
    const int request = ++m_request;
    QString search = m_card->searchField()->text();
    if (search.isNull())
        search = QStringLiteral(""); // "search=" even when empty
    http::Query query{{QStringLiteral("search"), search},
                      // no instructor: the bare key
                      {QStringLiteral("driver_id"), m_driver ? QString::number(m_driver->id) : QString()}};
    if (m_searchAll)
        query.append({QStringLiteral("inactive"), QStringLiteral("true")});
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/school/students")), query)
        ->then(
            this,
            [this, request](const http::Response &response) {
                if (request != m_request)
                    return;
                QList<ScheduleUser> students;
                for (const QJsonValue &v : response.object().value(QStringLiteral("students")).toArray())
                    students.append(ScheduleUser::fromJson(v.toObject()));
                m_students = students;
                m_listOpen = true;
            },
            [](const ServiceError &) {})
        ->finally(this, [this, request] {
            if (request != m_request)
                return;
            m_isLoading = false;
            build();
        });
}

void EventStudentSelector::setSearchMode()
{
    if (m_searchMode)
        m_card->searchField()->clear();
    m_searchMode = !m_searchMode;
    m_listOpen = false;
    m_searchAll = false;
    build();
}

void EventStudentSelector::reset()
{
    m_listOpen = false;
    m_searchMode = false;
    m_card->searchField()->clear();
    build();
}

void EventStudentSelector::toggleList()
{
    if (m_isLoading)
        return;
    if (!m_listOpen)
        fetch();
    m_listOpen = !m_listOpen;
    build();
}

void EventStudentSelector::build()
{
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
    if (m_searchMode && m_isLoading)
        m_card->setSearchButton(PickerCard::SearchButton::Spinner);
    else
        m_card->setSearchButton(m_searchMode ? PickerCard::SearchButton::Close : PickerCard::SearchButton::Search);
    m_card->setSearchMode(m_searchMode, QStringLiteral("Введите ФИО или email"));

    const bool shown = m_listOpen && !m_isLoading;
    if (shown) {
        QList<PickerRow> rows;
        const bool searching = !m_card->searchField()->text().isEmpty();
        if (!searching) {
            if (!m_allowAny) {
                PickerRow close;
                close.text = QStringLiteral("Закрыть запись на занятие");
                close.icon = Icons::rounded(kClosed);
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
                if (m_onChanged)
                    m_onChanged(std::nullopt);
            };
            rows << empty;
        }
        if (m_students.isEmpty()) {
            PickerRow none;
            none.text = m_searchAll ? QStringLiteral("Не найдено") : QStringLiteral("Активных не найдено");
            rows << none;
        }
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
        for (const ScheduleUser &s : std::as_const(m_students)) {
            PickerRow row;
            row.text = getShortName(s.name);
            row.avatar = s.image.isNull() ? QStringLiteral("") : s.image;
            row.badge = QString::number(s.totalTracks.value_or(0)) + QLatin1Char('/') + QString::number(s.maxTracks.value_or(0));
            row.onTap = [this, s] {
                reset();
                if (m_onChanged)
                    m_onChanged(s);
            };
            row.onLongPress = [this, s] { showUserInfo(s, this); };
            rows << row;
        }
        m_card->setRows(rows);
    }
    m_card->setListShown(shown);
}
