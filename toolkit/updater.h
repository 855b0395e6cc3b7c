// Desktop updater: reads the update feed on a schedule; a newer package is downloaded once per
// version and verified against the update key the program carries before anything uses it.
#pragma once

#include "toolkit/http/cancel_token.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <optional>

// This build never installs or runs a package: a verified one is reported, then deleted.
class DesktopUpdater : public QObject
{
    Q_OBJECT
public:
    static DesktopUpdater &instance();

    void setFeedURL(const QUrl &url);
    QUrl feedURL() const { return m_feed; }
    // One check now; its answer arrives later through checked() / failed(), and for a newer
    // package through verified() / refused().
    void checkForUpdates();
    // Scheduled checks every `seconds` from now on (0 stops them).
    void setScheduledCheckInterval(int seconds);
    int scheduledCheckInterval() const { return m_intervalSeconds; }

    // The public half of the update key (PEM): by default ":/DSAPEM/DSAPUB", which the program
    // carries in its resources; empty means none, and every package is refused.
    void setPublicKeyPem(const QByteArray &pem) { m_keyOverride = pem; }
    void useCarriedKey() { m_keyOverride.reset(); }
    QByteArray publicKeyPem() const;

    struct Item {
        QString version;
        QUrl url;
        QByteArray signature; // DER, decoded from the enclosure's "dsaSignature"
        bool signatureValid = false; // present and base64
        qint64 length = 0; // the enclosure's "length" in bytes; 0 when it gives none
    };
    // The item of the newest version the feed lists.
    static std::optional<Item> newestItem(const QByteArray &appcastXml);
    static QString newestVersion(const QByteArray &appcastXml);
    // True when `candidate` is newer than `current` ("1.3.6+1" > "1.3.5+26").
    static bool isNewer(const QString &candidate, const QString &current);
    // A DSA (or other) signature over the file's SHA-256 digest, checked against the PEM key.
    static bool verifyFile(const QString &path, const QByteArray &derSignature, const QByteArray &publicKeyPem,
                           QString *error);
    // Removes the partial packages ("velora-update-*.part") in the temporary folder that no
    // running download writes: those of this process that are not running any more, and any
    // other not written to for longer than a download may stall. Runs at start and at quit.
    static void removeLeftovers();

    // The most a feed may bring; a package may bring its declared length, at most kMaxPackageSize.
    static constexpr qint64 kMaxFeedSize = 1024 * 1024;
    static constexpr qint64 kMaxPackageSize = 1024LL * 1024 * 1024;

signals:
    void checked(bool updateAvailable, const QString &newestVersion);
    void failed(const QString &reason);
    // The package of `version` verified; its file is deleted right after.
    void verified(const QString &version, const QString &file);
    // The package was refused; `file` (when one was downloaded) is gone already.
    void refused(const QString &version, const QString &reason, const QString &file);

private:
    DesktopUpdater();
    void download(const Item &item);
    void refuse(const QString &version, const QString &reason, const QString &file);
    void quit();

    QUrl m_feed;
    QTimer m_timer;
    int m_intervalSeconds = 0;
    std::optional<QByteArray> m_keyOverride;
    QSet<QString> m_fetched; // versions downloaded already
    CancelToken m_downloads;  // cancelled at quit
};
