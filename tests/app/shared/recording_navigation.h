// A Navigation that records what was pushed, for tests of controls that navigate.
#pragma once

#include "toolkit/navigation.h"

#include <QStringList>

class RecordingNavigation : public Navigation
{
public:
    RecordingNavigation() { setGlobal(this); }
    ~RecordingNavigation() override
    {
        if (global() == this)
            setGlobal(nullptr);
    }
    QString currentPath() const override { return pushed.isEmpty() ? QStringLiteral("/home") : pushed.last(); }
    void push(const QString &path) override { pushed.append(path); }

    QStringList pushed;
};
