// The home page's app-bar buttons: news, inner exams and messages with their badges, and the profile.
#pragma once

#include "src/shared/icons.h"

#include <QWidget>

class IconButton;
class QLabel;

// An icon button with a red count badge 5 from its top and right; nothing without a session.
class BadgeButton : public QWidget
{
    Q_OBJECT
public:
    BadgeButton(IconData icon, const QString &route, int count, bool showsBadge, QWidget *parent = nullptr);

    // The badge's text, empty when no badge is shown.
    QString badgeText() const;
    QLabel *badge() const { return m_badge; }
    IconButton *button() const { return m_button; }
    QString route() const { return m_route; }
    void tap();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QString m_route;
    IconButton *m_button = nullptr;
    QLabel *m_badge = nullptr;
};

class NewsButton : public BadgeButton
{
    Q_OBJECT
public:
    explicit NewsButton(int count, QWidget *parent = nullptr);
};

class TrialsButton : public BadgeButton
{
    Q_OBJECT
public:
    explicit TrialsButton(int count, QWidget *parent = nullptr);
};

class MessagesButton : public BadgeButton
{
    Q_OBJECT
public:
    explicit MessagesButton(int count, QWidget *parent = nullptr);
};

class ProfileButton : public BadgeButton
{
    Q_OBJECT
public:
    explicit ProfileButton(int count = 0, QWidget *parent = nullptr);
};
