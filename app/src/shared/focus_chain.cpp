/*
 * Moves controls within the window's Tab order by walking Qt's focus chain, a ring through the
 * window's widgets, to the first or last stop of a scope and relinking the control beside it. When
 * canMove refuses or the scope has no other stop, a single control stays where it is.
 */
#include "src/shared/focus_chain.h"

#include "toolkit/focus_chain.h"

#include <QWidget>

namespace {

// The control and its descendants are left out, since a control already inside the scope would
// otherwise be placed relative to itself.
bool isStopOf(const QWidget *w, const QWidget *scope, const QWidget *control)
{
    return w != control && !control->isAncestorOf(w) && scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus);
}

bool canMove(const QWidget *control, const QWidget *scope)
{
    return control && scope && control->focusPolicy() != Qt::NoFocus && scope->window() == control->window();
}

// The first (or last) stop of `scope` other than `control` in the window's Tab order.
QWidget *endStopOf(QWidget *scope, const QWidget *control, bool first)
{
    QWidget *window = scope->window();
    // The ring has no end of its own: coming back to the window means that each widget was seen
    // once.
    for (QWidget *w = first ? window->nextInFocusChain() : window->previousInFocusChain(); w && w != window;
         w = first ? w->nextInFocusChain() : w->previousInFocusChain())
        if (isStopOf(w, scope, control))
            return w;
    return nullptr;
}

} // namespace

void placeFirstInTabOrder(QWidget *control, QWidget *scope)
{
    if (!canMove(control, scope))
        return;
    QWidget *window = control->window();
    QWidget *first = endStopOf(scope, control, true);
    if (!first)
        return;
    QWidget *before = first->previousInFocusChain();
    // For the chain window, label, A the search passes the label and ends at the window, so the
    // control is linked right after the window and still comes before A.
    while (before != window && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (before == control)
        return;
    // setTabOrder ignores a first widget without focus: the window itself when the page holds
    // its first stop. Its policy is lent for the move only.
    const Qt::FocusPolicy kept = before->focusPolicy();
    // setFocusPolicy also sets the policy of a focus proxy, so lending to a widget that has one
    // would change the proxy too.
    const bool lend = kept == Qt::NoFocus && !before->focusProxy();
    if (lend)
        before->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(before, control);
    if (lend)
        before->setFocusPolicy(kept);
}

QList<QWidget *> tabStopsIn(QWidget *scope) { return focus_chain::tabStops(scope); }

void placeFirstInTabOrder(const QList<QWidget *> &stops, QWidget *scope)
{
    if (stops.isEmpty())
        return;
    placeFirstInTabOrder(stops.first(), scope);
    // Each stop is linked behind the one before it: A, B, C gives A the first place, then B after
    // A and C after B.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void placeAfterInTabOrder(QWidget *control, QWidget *scope)
{
    if (!canMove(control, scope))
        return;
    if (QWidget *last = endStopOf(scope, control, false))
        QWidget::setTabOrder(last, control);
}
