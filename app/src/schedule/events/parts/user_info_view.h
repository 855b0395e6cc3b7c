// The card of one person of the school: photo, name, role, and links to profile, phone and chat.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>

struct UserInfoOptions {
    QWidget *child = nullptr; // placed under the name (the chat list passes a message preview)
    bool disableMessageButton = false;
    std::function<void()> onTaped; // called when the message row is used
};

// Opens the card in a dialog over `context`'s window and returns at once; an outside tap closes it.
void showUserInfo(const ScheduleUser &user, QWidget *context, UserInfoOptions options = {});

class UserInfoView : public QWidget
{
    Q_OBJECT
public:
    UserInfoView(const ScheduleUser &user, UserInfoOptions options, QWidget *parent = nullptr);

    static QString roleText(std::optional<qint64> permissionLevel);
    const ScheduleUser &user() const { return m_user; }

signals:
    void closeRequested();
    // The dialog is to close, then `path` to open.
    void navigate(const QString &path);

private:
    ScheduleUser m_user;
    UserInfoOptions m_options;
};
