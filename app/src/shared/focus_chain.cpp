#include "src/shared/focus_chain.h"

#include <QWidget>

namespace {

bool isStopOf(const QWidget *w, const QWidget *scope, const QWidget *control)
{
    return w != control && !control->isAncestorOf(w) && scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus);
}

bool canMove(const QWidget *control, const QWidget *scope)
{
    return control && scope && control->focusPolicy() != Qt::NoFocus && scope->window() == control->window();
}

} // namespace

void placeFirstInTabOrder(QWidget *control, QWidget *scope)
{
    if (!canMove(control, scope))
        return;
    QWidget *window = control->window();
    QWidget *first = nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (isStopOf(w, scope, control)) {
            first = w;
            break;
        }
    }
    if (!first)
        return;
    QWidget *before = first->previousInFocusChain();
    while (before != window && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (before == control)
        return;
    // setTabOrder ignores a first widget without focus: the window itself when the page holds
    // its first stop. Its policy is lent for the move only.
    const Qt::FocusPolicy kept = before->focusPolicy();
    const bool lend = kept == Qt::NoFocus && !before->focusProxy();
    if (lend)
        before->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(before, control);
    if (lend)
        before->setFocusPolicy(kept);
}

void placeAfterInTabOrder(QWidget *control, QWidget *scope)
{
    if (!canMove(control, scope))
        return;
    QWidget *window = control->window();
    QWidget *last = nullptr;
    for (QWidget *w = window->previousInFocusChain(); w && w != window; w = w->previousInFocusChain()) {
        if (isStopOf(w, scope, control)) {
            last = w;
            break;
        }
    }
    if (last)
        QWidget::setTabOrder(last, control);
}
