// A Navigation that records pushes (with the time since it was made) for client tests.
#pragma once

#include "toolkit/navigation.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

class RecordingNavigation : public Navigation
{
public:
    // Installs itself as the global navigation; restores none on destruction.
    explicit RecordingNavigation(const QString &currentPath = QStringLiteral("/home"))
        : m_path(currentPath)
    {
        m_clock.start();
        Navigation::setGlobal(this);
    }
    ~RecordingNavigation() override
    {
        if (Navigation::global() == this)
            Navigation::setGlobal(nullptr);
    }

    QString currentPath() const override { return m_path; }
    void push(const QString &path) override
    {
        m_pushes.append({path, m_clock.elapsed()});
        m_path = path;
    }

    void setCurrentPath(const QString &path) { m_path = path; }
    QStringList pushedPaths() const
    {
        QStringList out;
        for (const auto &p : m_pushes)
            out.append(p.first);
        return out;
    }
    // Milliseconds from creation to each push.
    QList<QPair<QString, qint64>> pushes() const { return m_pushes; }

private:
    QString m_path;
    QElapsedTimer m_clock;
    QList<QPair<QString, qint64>> m_pushes;
};
