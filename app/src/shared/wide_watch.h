// Tells a view when its window's width crosses the 700-pixel line of the wide layout.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class WideWatch : public QObject
{
public:
    // `onChange` runs when the window is wider or narrower than when the view last built.
    WideWatch(QWidget *view, std::function<void()> onChange);
    bool wide() const;
    // The view has built for the current width.
    void built() { m_builtWide = wide(); }
    bool builtWide() const { return m_builtWide; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_view;
    std::function<void()> m_onChange;
    QPointer<QWidget> m_window;
    bool m_builtWide = false;
};
