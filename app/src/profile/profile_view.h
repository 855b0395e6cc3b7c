// The signed-in user's own page "Мой профиль": header, statistics and sign-out, kept in step
// with the service and the stored profile.
#pragma once

#include "src/classes/structures.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class KeyValueStore;
class PrimaryButton;
class ProfileInfo;
class ProfileStatsList;
class RefreshController;
class ScaffoldUnifed;

class ProfileView : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileView(QWidget *parent = nullptr);

    const std::optional<Profile> &profile() const { return m_profile; }
    RefreshController *refreshController() const { return m_refreshController; }
    ScaffoldUnifed *page() const { return m_page; }
    // The content column (its margins follow the window's width).
    QWidget *content() const { return m_content; }
    ProfileInfo *info() const { return m_info; }
    ProfileStatsList *statsList() const { return m_stats; }
    PrimaryButton *signOutButton() const { return m_signOut; }

    // Never fails towards the caller: a failure keeps the profile shown.
    void fetch();
    void signOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void updateMargins();

    std::optional<Profile> m_profile;
    RefreshController *m_refreshController;
    KeyValueStore &m_storage;
    ScaffoldUnifed *m_page;
    QWidget *m_content;
    ProfileInfo *m_info = nullptr;
    ProfileStatsList *m_stats = nullptr;
    PrimaryButton *m_signOut = nullptr;
    std::optional<Profile> m_built;
    CoalescedRebuild m_rebuild;
};
