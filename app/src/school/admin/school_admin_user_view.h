// One user of the school as its administration sees it, "Профиль пользователя": the profile
// header and the statistics tiles, and the way to the editor while the service allows it.
#pragma once

#include "src/profile/classes/profile.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class CalendarBarButton;
class ErrorContainer;
class ProfileInfo;
class ProfileStatsList;
class RefreshController;
class ScaffoldUnifed;

class SchoolAdminUserView : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolAdminUserView(const QString &userId, QWidget *parent = nullptr);

    QString userId() const { return m_userId; }
    void fetch();
    // Opens the editor below this page's path and reloads when it closes.
    void openEditor();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    const std::optional<Profile> &profile() const { return m_profile; }
    bool editable() const { return m_editable; }
    RefreshController *refreshController() const { return m_refresh; }
    ScaffoldUnifed *page() const { return m_page; }
    // The bar's edit button; nullptr while the user may not be edited.
    CalendarBarButton *editButton() const { return m_edit; }
    ProfileInfo *info() const { return m_info; }
    ProfileStatsList *statsList() const { return m_stats; }
    bool showsSpinner() const { return m_spinner != nullptr; }

signals:
    void fetched();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void updateBar();
    void windowResized();

    QString m_userId;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    std::optional<Profile> m_profile;
    bool m_editable = false;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    QWidget *m_content;
    QWidget *m_errorBox;
    ErrorContainer *m_error;
    QWidget *m_spinner = nullptr;
    ProfileInfo *m_info = nullptr;
    ProfileStatsList *m_stats = nullptr;
    std::optional<Profile> m_built;
    CalendarBarButton *m_edit = nullptr;
    CoalescedRebuild m_rebuild;
};
