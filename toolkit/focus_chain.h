// The Tab order of widgets built out of order (a title set after its content, a part rebuilt in
// place, markers placed by position): Qt chains a widget where it was created or reparented.
#pragma once

#include <QList>

class QWidget;

namespace focus_chain {

// The widgets of `root`'s subtree (`root` too) that Tab can stop on, in the window's focus
// chain order; hidden ones included (they may show later).
QList<QWidget *> tabStops(QWidget *root);

// Chains `widgets` one after another from the first one's place on; widgets that take no focus
// by Tab are skipped.
void chain(const QList<QWidget *> &widgets);

} // namespace focus_chain
