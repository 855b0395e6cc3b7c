// The rows of school users shared by the users list and the users search: a card of rows that
// enter one after another, the empty and loading states and "Загрузить еще".
#pragma once

#include "src/profile/classes/profile.h"
#include "toolkit/http/http_client.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

class LazyColumn;
class PrimaryButton;
class QJsonObject;
class QVBoxLayout;
class RowEntrance;

class SchoolUserRow : public QWidget
{
    Q_OBJECT
public:
    // `enters`: fades and slides in after its place's delay; a row made again in place does not.
    SchoolUserRow(const Profile &profile, int index, std::function<void()> onReturn, bool enters = true,
                  QWidget *parent = nullptr);
    const Profile &profile() const { return m_profile; }
    // ((index mod 10) + 1) × 50 ms.
    static int entranceDelayMs(int index) { return ((index % 10) + 1) * 50; }
    bool entranceStarted() const { return m_started; }
    QString roleLabel() const;
    void tap();
    void longPress();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    Profile m_profile;
    std::function<void()> m_onReturn;
    RowEntrance *m_entrance = nullptr;
    bool m_started = false;
};

class SchoolUsersList : public QWidget
{
    Q_OBJECT
public:
    SchoolUsersList(const QString &emptyTitle, const QString &emptySubtitle, std::function<void()> onLoadMore,
                    std::function<void()> onReturn, QWidget *parent = nullptr);

    // Rows already shown keep their widgets (and do not enter again); changed ones are updated.
    // Rows are built near the view only (all of them up to LazyColumn::kBuildAllUpTo users);
    // those made with their page enter, those made later as the list scrolls do not.
    void setData(const QList<Profile> &users, int total, bool loading);
    // The rows built now, in order.
    QList<SchoolUserRow *> rows() const;
    // The row of user `index`, or nullptr while it is not built.
    SchoolUserRow *rowAt(int index) const;
    PrimaryButton *loadMoreButton() const { return m_more; }
    bool showsEmpty() const;
    bool showsSpinner() const;

private:
    QString m_emptyTitle;
    QString m_emptySubtitle;
    std::function<void()> m_onLoadMore;
    std::function<void()> m_onReturn;
    QVBoxLayout *m_layout;
    QWidget *m_card;
    LazyColumn *m_column;
    QWidget *m_state = nullptr; // spinner or empty picture
    PrimaryButton *m_more = nullptr;
    QList<Profile> m_users;
    std::vector<bool> m_made; // the user's row has been made once
    bool m_entering = false;  // rows made now are of a new page
};

// The paging both pages ask the service by: ten more, or the whole held count again.
namespace school_users {

// "offset" and "limit" for a request: from the start on a full refresh, after the held rows else;
// `keepCurrentCount` reads the held count again.
http::Query pageQuery(int held, bool fullRefresh, bool keepCurrentCount);
// "users" and "total" of an answer into `users` and `total` (replacing what is held when
// `keepCurrentCount`, else appended); a malformed answer throws and changes nothing.
void takePage(const QJsonObject &answer, bool keepCurrentCount, QList<Profile> &users, int &total);
// `w` inset 14 px at the sides and `top` px from above.
QWidget *padded(QWidget *w, int top);

} // namespace school_users
