// A widget whose children all fill it: the area of one page stack.
#pragma once

#include <QWidget>

class StackArea : public QWidget
{
    Q_OBJECT
public:
    explicit StackArea(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
};
