// Calls back when a widget shows and whenever the window it stands in changes size.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class WindowResizeWatch : public QObject
{
public:
    // Owned by `widget`; follows it into another window when it is moved.
    WindowResizeWatch(QWidget *widget, std::function<void()> onChange);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    std::function<void()> m_onChange;
    QPointer<QWidget> m_window;
};
