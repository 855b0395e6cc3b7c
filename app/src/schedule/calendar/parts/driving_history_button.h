// The app-bar button to the lesson history, with the badge of lessons waiting for a score.
#pragma once

#include <QWidget>

class CalendarBarButton;

class DrivingHistoryButton : public QWidget
{
    Q_OBJECT
public:
    explicit DrivingHistoryButton(QWidget *parent = nullptr);
    ~DrivingHistoryButton() override;

    int count() const { return m_count; }
    CalendarBarButton *button() const { return m_button; }
    void press();
    // Follows the session and the window width (the caption shows above 700).
    void build();

private:

    int m_count = 0;
    int m_listener = 0;
    CalendarBarButton *m_button;
};
