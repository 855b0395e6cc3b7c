// A launcher backend for tests: records the addresses handed to it instead of opening them.
#pragma once

#include "toolkit/launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class RecordingLauncher : public launcher::Backend
{
public:
    RecordingLauncher() { launcher::setBackend(this); }
    ~RecordingLauncher() override { launcher::setBackend(nullptr); }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return succeed;
    }
    bool openFile(const QString &path) override
    {
        openedFiles.append(path);
        return succeed;
    }
    QList<QUrl> opened;
    QStringList openedFiles;
    bool succeed = true; // false: the system has no handler
};
