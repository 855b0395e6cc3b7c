// Tab pressed on a window, as a person goes through its controls, and reading order to check
// the visits against.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tab_walk {

// The widget with the focus now and those Tab gives it to after it, once round (or `limit`
// presses).
inline QList<QWidget *> round(QWidget *window, int limit = 40)
{
    QList<QWidget *> visited;
    if (QWidget *start = QApplication::focusWidget())
        visited << start;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || visited.contains(now))
            break;
        visited << now;
    }
    return visited;
}

// The first step of `order` that goes back up, or left within a row (widgets overlapping in
// height), as "A → B"; empty when the visits read as a page does.
inline QString againstReadingOrder(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget *w = order.at(i - 1)->window();
        const QRect a(order.at(i - 1)->mapTo(w, QPoint()), order.at(i - 1)->size());
        const QRect b(order.at(i)->mapTo(w, QPoint()), order.at(i)->size());
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        if (b.bottom() <= a.top() || (sameRow && b.right() <= a.left()))
            return QStringLiteral("%1#%2 → %3#%4")
                .arg(QString::fromLatin1(order.at(i - 1)->metaObject()->className()), order.at(i - 1)->objectName(),
                     QString::fromLatin1(order.at(i)->metaObject()->className()), order.at(i)->objectName());
    }
    return {};
}

} // namespace tab_walk
