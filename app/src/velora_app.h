// The root view: the route table and the tab frame live under it.
#pragma once

#include <QWidget>

class VeloraApp : public QWidget
{
    Q_OBJECT
public:
    explicit VeloraApp(QWidget *parent = nullptr);
};
