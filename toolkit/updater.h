// Desktop updater: reads the update feed on a schedule and reports what it finds.
#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>

// This build only checks and reports: it never downloads or runs a package.
class DesktopUpdater : public QObject
{
    Q_OBJECT
public:
    static DesktopUpdater &instance();

    void setFeedURL(const QUrl &url);
    QUrl feedURL() const { return m_feed; }
    // One check now; its answer arrives later through checked() / failed().
    void checkForUpdates();
    // Scheduled checks every `seconds` from now on (0 stops them).
    void setScheduledCheckInterval(int seconds);
    int scheduledCheckInterval() const { return m_intervalSeconds; }

    // The newest version the feed lists, or empty when the feed lists none.
    static QString newestVersion(const QByteArray &appcastXml);
    // True when `candidate` is newer than `current` ("1.3.6+1" > "1.3.5+26").
    static bool isNewer(const QString &candidate, const QString &current);

signals:
    void checked(bool updateAvailable, const QString &newestVersion);
    void failed(const QString &reason);

private:
    DesktopUpdater();
    QUrl m_feed;
    QTimer m_timer;
    int m_intervalSeconds = 0;
};
