// What the instructor and learner pickers share: the card, the search field that loads after a
// second's pause, and one list of the school's users, where an older search never overwrites a
// newer one.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "toolkit/http/http_client.h"

#include <QWidget>
#include <functional>
#include <optional>

class SearchDebounce;

class SchoolUserPicker : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<ScheduleUser> &)>;

    virtual void fetch() = 0;
    void onSearchChanged(const QString &text);

    bool searchMode() const { return m_searchMode; }
    bool listOpen() const { return m_listOpen; }
    bool isLoading() const { return m_isLoading; }
    PickerCard *card() const { return m_card; }

protected:
    SchoolUserPicker(const QString &caption, OnChanged onChanged, QWidget *parent);

    // Clears the list and loads `key` of `path`; `onLoaded` sees the newest request's answer only.
    void load(const QString &path, const http::Query &query, const QString &key, std::function<void()> onLoaded);
    virtual void build() = 0;
    virtual void toggleList() = 0;
    virtual void toggleSearch();
    // Closes the list and the search.
    void reset();
    // The search button for the state; `staff` false hides it.
    void showSearchButton(bool staff = true);
    // A row of `user` that picks it (closing the list) and shows who it is on a long press.
    PickerRow userRow(const ScheduleUser &user);
    void report(const std::optional<ScheduleUser> &user);

    OnChanged m_onChanged;
    bool m_searchMode = false;
    bool m_listOpen = false;
    bool m_isLoading = false;
    QList<ScheduleUser> m_users;
    PickerCard *m_card;

private:
    SearchDebounce *m_debounce;
    int m_request = 0;
};
