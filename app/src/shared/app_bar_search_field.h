// The search field that stands in an app bar's title, and the action beside it: a spinner while
// the search runs, else a cross that closes the page.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace app_bar_search {

// White text on the bar, no frame.
QLineEdit *field(const QString &objectName, const QString &placeholder);
// Calls `changed` once per change of the field's value: its text, cursor or selection.
void onEdits(QLineEdit *field, QObject *receiver, const std::function<void()> &changed);
// The spinner named `busyName` while `busy`, else the cross named `closeName` that pops `page`'s route.
QWidget *action(QWidget *page, bool busy, const QString &busyName, const QString &closeName);

} // namespace app_bar_search
