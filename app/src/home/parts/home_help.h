// The home page's help dialog "Раздел помощи": logo, version and the entries for the user's role.
#pragma once

#include <QStringList>
#include <QWidget>

class HomeHelpContent : public QWidget
{
    Q_OBJECT
public:
    // `page` is where navigation starts from once the dialog has closed.
    explicit HomeHelpContent(QWidget *page, QWidget *parent = nullptr);
    QStringList entryTitles() const;
    // Runs the entry's tap as a click would.
    void activate(const QString &title);
};

void showHomeHelp(QWidget *page);
