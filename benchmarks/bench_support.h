// What the benchmarks share: the process's resident memory and the moment of a first paint.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <functional>

namespace bench {

inline double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Notes the clock's reading at the first paint of a widget that `matches` accepts; install it
// on the application.
struct PaintWatch : QObject
{
    QElapsedTimer *clock = nullptr;
    qint64 firstPaint = -1;
    std::function<bool(QObject *)> matches;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (firstPaint < 0 && event->type() == QEvent::Paint && clock && clock->isValid() && matches && matches(watched))
            firstPaint = clock->nsecsElapsed();
        return false;
    }
};

} // namespace bench
