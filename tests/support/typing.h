// Typing any text, Cyrillic included, as key events to a widget (QTest's own key clicks take
// Latin letters only).
#pragma once

#include <QString>
#include <QtTest>

namespace typing {

inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace typing
