/*
 * Puts a message handler in front of the one already installed, stores each message under a mutex
 * and passes it on. The static handler reaches the object through file-level pointers, which hold
 * one capture at a time.
 */
#include "log_capture.h"

namespace {
LogCapture *g_capture = nullptr;
QtMessageHandler g_previous = nullptr;
}

LogCapture::LogCapture()
{
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    g_previous = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_capture) {
        QMutexLocker lock(&g_capture->m_mutex);
        g_capture->m_lines.append(message);
        // QtInfoMsg has the highest number in Qt's enum, above QtFatalMsg, so the two quiet types
        // are named rather than compared by order.
        if (type != QtDebugMsg && type != QtInfoMsg)
            g_capture->m_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

QStringList LogCapture::warnings() const
{
    QMutexLocker lock(&m_mutex);
    return m_warnings;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
    m_warnings.clear();
}
