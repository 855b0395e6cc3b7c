// The panel the learner's calendar shows when the school has switched online booking off.
#pragma once

#include <QWidget>

class CalendarPrivate : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPrivate(QWidget *parent = nullptr);
};
