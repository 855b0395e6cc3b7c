// The school administrator's list of users "Список пользователей": learners (active or
// inactive) or staff, page by page, with pull-to-refresh.
#pragma once

#include "src/profile/classes/profile.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/http/cancel_token.h"

#include <QList>
#include <QWidget>
#include <optional>

class AppSegmentedControl;
class RefreshController;
class ScaffoldUnifed;
class SchoolUsersList;

// The filters, the held users and the loading state live here; the child widgets are given copies
// or report back through callbacks.
class SchoolAdminUsersList : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolAdminUsersList(QWidget *parent = nullptr);

    // With no flags it asks for more users after those held. fullRefresh alone clears the list
    // first; with keepCurrentCount the old users stay until the answer comes.
    void fetch(bool fullRefresh = false, bool keepCurrentCount = false);
    // Also resets the subfilter: "active" for "students", empty for any other filter.
    void filterChanged(const QString &filter);
    void subfilterChanged(const QString &subfilter);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    const QList<Profile> &users() const { return m_users; }
    int total() const { return m_total; }
    QString filter() const { return m_filter; }
    QString subfilter() const { return m_subfilter; }
    SchoolUsersList *list() const { return m_list; }
    RefreshController *refreshController() const { return m_refresh; }
    ScaffoldUnifed *page() const { return m_page; }

signals:
    // Emitted when a request ends, in success or failure, but not for a cancelled one.
    void fetched();

private:
    void build();
    AppSegmentedControl *makeSubfilterControl();

    bool m_loading = false;
    std::optional<QString> m_errorText;
    // Set just while a request runs.
    std::optional<CancelToken> m_cancelToken;
    QList<Profile> m_users;
    int m_total = 0;
    // These starting values must match the first segments of the two controls, which open at index
    // 0.
    QString m_filter = QStringLiteral("students");
    QString m_subfilter = QStringLiteral("active");
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    QWidget *m_error = nullptr;
    AppSegmentedControl *m_filterControl;
    AppSegmentedControl *m_subfilterControl;
    QWidget *m_subfilterBox;
    SchoolUsersList *m_list;
    CoalescedRebuild m_rebuild;
};
