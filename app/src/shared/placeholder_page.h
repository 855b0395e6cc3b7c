// A page whose screen is not built yet: an app bar with its title (and the back arrow) and a short notice.
#pragma once

#include <QWidget>

class AppBar;

class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
    AppBar *m_bar;
};
