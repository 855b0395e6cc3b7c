// The staff calendar's app-bar buttons: copy a day or week, and the school's schedule settings.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class CalendarBarButton;

class CalendarNavbarButtons : public QWidget
{
    Q_OBJECT
public:
    CalendarNavbarButtons(const QDateTime &selectedDate, std::function<void(int)> onEventsCopied,
                          QWidget *parent = nullptr);

    void setSelectedDate(const QDateTime &date) { m_selectedDate = date; }
    // Captions above 700, the settings button from level 3.
    void build();

    CalendarBarButton *copyButton() const { return m_copy; }
    CalendarBarButton *settingsButton() const { return m_settings; }
    void openCopyDialog();

private:
    QDateTime m_selectedDate;
    std::function<void(int)> m_onEventsCopied;
    CalendarBarButton *m_copy;
    CalendarBarButton *m_settings;
};
