/*
 * Turns typing and taps on a PickerCard into loads and state changes, which the subclass draws in
 * its build(). Edits go through the debounce to the subclass's fetch(), and load() makes the
 * request, building once as loading starts and again as it ends. m_request numbers the loads, so
 * that only the newest may fill m_users or end the loading state.
 */
#include "src/schedule/calendar/event/fields/school_user_picker.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/search_debounce.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

SchoolUserPicker::SchoolUserPicker(const QString &caption, OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_debounce(new SearchDebounce(this, [this] { fetch(); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new PickerCard(caption, this);
    layout->addWidget(m_card);
    QLineEdit *field = m_card->searchField();
    // Every change of the field's value restarts the pause, its selection included.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { onSearchChanged(t); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(field, &QLineEdit::selectionChanged, this, [this, field] { onSearchChanged(field->text()); });
    connect(m_card, &PickerCard::headerTapped, this, [this] { toggleList(); });
    connect(m_card, &PickerCard::searchTapped, this, [this] { toggleSearch(); });
}

void SchoolUserPicker::onSearchChanged(const QString &text)
{
    m_debounce->edited(text);
}

void SchoolUserPicker::load(const QString &path, const http::Query &query, const QString &key, std::function<void()> onLoaded)
{
    m_users.clear();
    m_isLoading = true;
    build();
    // If load 1 answers after load 2 has begun, it compares 1 with 2 and is dropped here and in
    // finally, so the loading state lasts until load 2 ends.
    const int request = ++m_request;
    DioClient::get(this)
        ->get(serviceUrl(path), query)
        ->then(
            this,
            [this, request, key, onLoaded](const http::Response &response) {
                if (request != m_request)
                    return; // an older search answering late
                QList<ScheduleUser> users;
                for (const QJsonValue &v : response.object().value(key).toArray())
                    users.append(ScheduleUser::fromJson(v.toObject()));
                m_users = users;
                // m_users is already filled here but m_isLoading is still true; finally clears it
                // and builds.
                onLoaded();
            },
            [](const ServiceError &) {}) // the picker shows no error
        ->finally(this, [this, request] {
            if (request != m_request)
                return;
            m_isLoading = false;
            build();
        });
}

void SchoolUserPicker::toggleSearch()
{
    // Clearing a non-empty field emits textChanged, so closing the search also reaches the
    // debounce as an edit.
    if (m_searchMode)
        m_card->searchField()->clear();
    m_searchMode = !m_searchMode;
    m_listOpen = false;
    build();
}

void SchoolUserPicker::reset()
{
    m_listOpen = false;
    m_searchMode = false;
    m_card->searchField()->clear();
    build();
}

void SchoolUserPicker::showSearchButton(bool staff)
{
    // The spinner appears only in search mode; a load outside it keeps the search icon.
    if (!staff)
        m_card->setSearchButton(PickerCard::SearchButton::Hidden);
    else if (m_searchMode && m_isLoading)
        m_card->setSearchButton(PickerCard::SearchButton::Spinner);
    else
        m_card->setSearchButton(m_searchMode ? PickerCard::SearchButton::Close : PickerCard::SearchButton::Search);
    m_card->setSearchMode(m_searchMode, QStringLiteral("Введите ФИО или email"));
}

PickerRow SchoolUserPicker::userRow(const ScheduleUser &user)
{
    PickerRow row;
    row.text = getShortName(user.name);
    // A null avatar would mean no avatar at all, so a missing picture becomes an empty string and
    // the row keeps its place for one.
    row.avatar = user.image.isNull() ? QStringLiteral("") : user.image;
    row.onTap = [this, user] {
        // Closed first, so the parent hears the choice with the list and search already shut.
        // `user` is a copy, as the next load clears m_users.
        reset();
        report(user);
    };
    row.onLongPress = [this, user] { showUserInfo(user, this); };
    return row;
}

void SchoolUserPicker::report(const std::optional<ScheduleUser> &user)
{
    // An empty optional is passed on as well: it reports that nobody is chosen.
    if (m_onChanged)
        m_onChanged(user);
}
