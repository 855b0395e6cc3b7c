// Collects the console lines written while it lives (and still prints them).
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    QStringList linesStartingWith(const QString &prefix) const;
    // The lines written at warning level or above (warnings, criticals, fatals).
    QStringList warnings() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QStringList m_warnings;
    mutable QMutex m_mutex;
};
