// The profile header: picture, name, role and the VK and Yandex badges that open their dialogs
// on the signed-in user's own profile.
#pragma once

#include "src/classes/structures.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ProfileTapRow;
class QHBoxLayout;

class ProfileInfo : public QWidget
{
    Q_OBJECT
public:
    // `refreshProvider` gives the callback a linking dialog runs after a link or unlink.
    using RefreshProvider = std::function<std::function<void()>()>;
    ProfileInfo(const Profile &profile, RefreshProvider refreshProvider, QWidget *parent = nullptr);
    // A provider whose callback runs `fetch` again while `owner` is alive.
    static RefreshProvider refetching(QObject *owner, std::function<void()> fetch);

    // The label of a permission level; empty for a level without one.
    static QString roleLabel(qint64 permissionLevel);
    // Whether the badges react: a stored profile with the shown id.
    bool badgesTappable() const;
    ProfileTapRow *vkBadge() const { return m_vk; }
    ProfileTapRow *yandexBadge() const { return m_ya; }
    QColor vkColor() const;
    QColor yandexColor() const;

private:
    void openVk();
    void openYa();
    void updateMargins();

    Profile m_profile;
    RefreshProvider m_refreshProvider;
    QHBoxLayout *m_row;
    ProfileTapRow *m_vk;
    ProfileTapRow *m_ya;
};
