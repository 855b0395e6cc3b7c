/*
 * Fits child widgets to the whole area on a resize and once a child is polished; child windows
 * keep their own geometry.
 */
#include "toolkit/router/stack_area.h"

#include <QChildEvent>

void StackArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            w->setGeometry(rect());
}

void StackArea::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // At ChildAdded the child may still be under construction, so the cast waits for
    // ChildPolished.
    if (event->type() == QEvent::ChildPolished)
        if (auto *w = qobject_cast<QWidget *>(event->child()); w && !w->isWindow())
            w->setGeometry(rect());
}
