// The driving-lesson tab of a visitor: what the section is for and the way to sign in.
#pragma once

#include <QWidget>

class CalendarGuestIndex : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarGuestIndex(QWidget *parent = nullptr);
};
