// The school administrator's search "Поиск пользователей": users whose name holds the typed
// text, a second after typing stops or at once on Enter.
#pragma once

#include "src/profile/classes/profile.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLineEdit;
class RefreshController;
class ScaffoldUnifed;
class SchoolUsersList;
class SearchDebounce;

class SchoolAdminUsersSearch : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolAdminUsersSearch(QWidget *parent = nullptr);

    // Every change of the field's value, moves of the cursor included, restarts the wait.
    void onSearchChanged(const QString &text);
    void fetch(bool fullRefresh = false, bool keepCurrentCount = false);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    const QList<Profile> &users() const { return m_users; }
    int total() const { return m_total; }
    QLineEdit *field() const { return m_field; }
    SchoolUsersList *list() const { return m_list; }
    RefreshController *refreshController() const { return m_refresh; }
    ScaffoldUnifed *page() const { return m_page; }

signals:
    void fetched();

private:
    void build();

    bool m_loading = false;
    std::optional<QString> m_errorText;
    QList<Profile> m_users;
    int m_total = 0;
    QString m_running;      // the text of the search on its way
    bool m_rerun = false;   // a search for another text came while it ran
    RefreshController *m_refresh;
    QLineEdit *m_field;
    SearchDebounce *m_debounce;
    ScaffoldUnifed *m_page;
    QWidget *m_error;
    SchoolUsersList *m_list;
    std::optional<bool> m_busyShown; // which action the bar shows
    CoalescedRebuild m_rebuild;
};
