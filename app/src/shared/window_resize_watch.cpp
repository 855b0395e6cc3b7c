/*
 * Runs the callback when the widget is shown and when the window around it is resized. The window
 * is looked up at each Show, since the widget may have moved.
 */
#include "src/shared/window_resize_watch.h"

#include <QEvent>
#include <QWidget>

WindowResizeWatch::WindowResizeWatch(QWidget *widget, std::function<void()> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange))
{
    widget->installEventFilter(this);
}

bool WindowResizeWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Show) {
        if (m_window != m_widget->window()) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = m_widget->window();
            m_window->installEventFilter(this);
        }
        m_onChange();
    } else if (watched == m_window && watched != m_widget && event->type() == QEvent::Resize) {
        // Resizes of a widget that is its own window are left out.
        m_onChange();
    }
    return QObject::eventFilter(watched, event);
}
