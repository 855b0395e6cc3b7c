// One program per store folder: a lock file in the folder and a local socket through which a
// second start asks the running program to bring its window forward.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the folder; the lock of a program that no longer runs is
    // taken over. While held, raiseRequested() reports each later start on the same folder.
    bool claim();
    // A later start: asks the holder to come forward; false when nobody answered in time.
    bool askHolderToRaise(int timeoutMs = 2000) const;
    QString folder() const { return m_folder; }
    // The local socket's name for a folder (the same for every spelling of its path).
    static QString serverName(const QString &folder);

signals:
    void raiseRequested();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
