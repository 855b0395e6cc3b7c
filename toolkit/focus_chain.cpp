/*
 * Lists a subtree's Tab stops by walking the window's circular focus chain, and links a given list
 * of widgets pair by pair.
 */
#include "toolkit/focus_chain.h"

#include <QWidget>

namespace focus_chain {

QList<QWidget *> tabStops(QWidget *root)
{
    QList<QWidget *> stops;
    if (!root)
        return stops;
    QWidget *start = root->window();
    QWidget *w = start;
    do {
        // A widget with a focus proxy hands its focus on, so it is no stop of its own.
        if ((w == root || root->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.append(w);
        w = w->nextInFocusChain();
    } while (w && w != start);
    return stops;
}

void chain(const QList<QWidget *> &widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        // Skipped widgets leave this alone: A, null, B links A to B.
        previous = w;
    }
}

} // namespace focus_chain
