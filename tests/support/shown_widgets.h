// What a screen shows, for tests that look at it through its widgets.
#pragma once

#include "src/shared/surface.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace shown_widgets {

// Every text a widget shows, in order.
inline QStringList texts(const QWidget *widget)
{
    QStringList out;
    for (const TextLabel *label : widget->findChildren<TextLabel *>())
        out << label->fullText();
    return out;
}

// The `T`s under `root` that show with it, leaving out those on their way out.
template <typename T>
QList<T *> shown(const QWidget *root)
{
    QList<T *> out;
    for (T *w : root->findChildren<T *>())
        if (w->isVisibleTo(root) && !w->property("deleting").toBool())
            out << w;
    return out;
}

} // namespace shown_widgets
