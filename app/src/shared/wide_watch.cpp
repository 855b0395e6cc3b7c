/*
 * Filters the events of the view and its window and runs the callback when wide() differs from the
 * width noted by built(). The callback has to lead to built(), or further resizes run it again
 * while the difference lasts.
 */
#include "src/shared/wide_watch.h"

#include "src/shared/wide_layout.h"

#include <QEvent>

WideWatch::WideWatch(QWidget *view, std::function<void()> onChange) : QObject(view), m_view(view), m_onChange(std::move(onChange))
{
    view->installEventFilter(this);
}

bool WideWatch::wide() const
{
    const QWidget *w = m_view->window();
    return wide_layout::atLeast(w ? w->width() : m_view->width());
}

bool WideWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show) {
        // The view may have moved to another window since it was last shown.
        if (m_view->window() != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = m_view->window();
            // A view that is its own window already has the filter from the constructor.
            if (m_window != m_view)
                m_window->installEventFilter(this);
        }
        if (wide() != m_builtWide)
            m_onChange();
    } else if (watched == m_window && event->type() == QEvent::Resize && wide() != m_builtWide) {
        m_onChange();
    }
    return false;
}
