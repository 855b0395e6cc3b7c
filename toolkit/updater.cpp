/*
 * Checks an update feed, downloads a newer package to the temp directory and verifies its
 * signature, reporting the outcome through signals. The timer or a caller starts
 * checkForUpdates(), which picks the newest entry, compares it with the running version and passes
 * it to download(); the finished file goes through verifyFile() and is then deleted. Names of
 * files being written are kept in one shared set, which tells the cleanup what to leave alone.
 * Nothing is installed.
 */
#include "toolkit/updater.h"

#include "toolkit/http/http_client.h"
#include "toolkit/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtDebug>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <memory>

namespace {

// Both the download names and the cleanup patterns are built from this; files written under
// another prefix would not be found again.
const QString kPartPrefix = QStringLiteral("velora-update-");

// The service client's limits serve the feed and the packages too: the inactivity timeout,
// the deadline and the size limits.
http::Client &client()
{
    static std::shared_ptr<http::Client> shared = http::Client::create();
    return *shared;
}

// The partial packages this process is writing now, by file name.
QSet<QString> &running()
{
    static QSet<QString> names;
    return names;
}

// A live download writes at least once per inactivity timeout; a file left alone for longer
// than this belongs to none.
constexpr qint64 kStaleAfterMs = 2 * 60 * 1000;

} // namespace

DesktopUpdater &DesktopUpdater::instance()
{
    // Never deleted, so no destructor runs at exit and the cleanup hangs on aboutToQuit instead.
    // The application object has to exist before the first call for that connection to be made.
    static DesktopUpdater *updater = new DesktopUpdater();
    return *updater;
}

DesktopUpdater::DesktopUpdater()
{
    connect(&m_timer, &QTimer::timeout, this, &DesktopUpdater::checkForUpdates);
    removeLeftovers();
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DesktopUpdater::quit);
}

void DesktopUpdater::quit()
{
    m_downloads.cancel();
    // Downloads started after this take a fresh token instead of the cancelled one.
    m_downloads = CancelToken();
    // The cancelled downloads end in a later turn that may never come: their files go now.
    const QDir temp = QDir::temp();
    for (const QString &name : std::as_const(running())) {
        // Also matches names with a further suffix, as removeLeftovers() does.
        const QStringList parts = temp.entryList({name, name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        for (const QString &part : parts)
            QFile::remove(temp.filePath(part));
    }
    running().clear();
    removeLeftovers();
}

void DesktopUpdater::removeLeftovers()
{
    const QDir temp = QDir::temp();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfoList parts = temp.entryInfoList({kPartPrefix + QStringLiteral("*.part"), kPartPrefix + QStringLiteral("*.part.*")},
                                                   QDir::Files | QDir::Hidden);
    for (const QFileInfo &part : parts) {
        // Cutting after the second part maps a file with a further suffix back to its download:
        // "velora-update-ab.part.x" gives "velora-update-ab.part", the form kept in running().
        const QString name = part.fileName().section(QLatin1Char('.'), 0, 1); // "velora-update-<id>.part"
        if (running().contains(name))
            continue;
        // The set knows this process alone, so age is what spares a download of another running
        // instance. A modification time in the future gives a negative age, and the file stays.
        if (part.lastModified().toUTC().msecsTo(now) > kStaleAfterMs)
            QFile::remove(part.filePath());
    }
}

void DesktopUpdater::setFeedURL(const QUrl &url) { m_feed = url; }

// Zero or less turns scheduled checks off. The first scheduled check comes after a full interval,
// not at once.
void DesktopUpdater::setScheduledCheckInterval(int seconds)
{
    m_intervalSeconds = seconds;
    m_timer.stop();
    if (seconds > 0)
        m_timer.start(seconds * 1000);
}

// An override wins even when it is empty. Without one, a resource that does not open gives an
// empty key, which download() turns into a refusal.
QByteArray DesktopUpdater::publicKeyPem() const
{
    if (m_keyOverride)
        return *m_keyOverride;
    // Qt's resource table is one per process: this is what the runner carries.
    QFile carried(QStringLiteral(":/DSAPEM/DSAPUB"));
    return carried.open(QIODevice::ReadOnly) ? carried.readAll() : QByteArray();
}

void DesktopUpdater::checkForUpdates()
{
    if (!m_feed.isValid() || m_feed.scheme() != QLatin1String("https")) {
        emit failed(QStringLiteral("no HTTPS feed address"));
        return;
    }
    http::RequestOptions options;
    options.url = m_feed.toString(QUrl::FullyEncoded);
    options.responseType = http::ResponseType::Bytes;
    options.maxBytes = kMaxFeedSize;
    client().send(options)->then(
        this,
        [this](const http::Response &response) {
            // A feed that does not parse gives no item and is reported like one without updates:
            // checked(false) with an empty version.
            const std::optional<Item> item = newestItem(response.body);
            const bool available = item && isNewer(item->version, settings::appVersion());
            qInfo().noquote() << (available ? QStringLiteral("update available: ") + item->version
                                            : QStringLiteral("no update available"));
            // Emitted before download(), which can refuse at once, so receivers hear of the
            // version before its refusal. The version is passed on even when it is not newer.
            emit checked(available, item ? item->version : QString());
            if (available)
                download(*item);
        },
        [this](const ServiceError &error) {
            qInfo().noquote() << "update check failed:" << error.description();
            emit failed(error.description());
        });
}

// The file is removed before the signal, so the path in refused() names something already gone. An
// empty path means nothing was downloaded.
void DesktopUpdater::refuse(const QString &version, const QString &reason, const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
    qWarning().noquote() << QStringLiteral("update package %1 refused: %2").arg(version, reason);
    emit refused(version, reason, file);
}

void DesktopUpdater::download(const Item &item)
{
    if (m_fetched.contains(item.version))
        return; // once per version
    if (item.url.scheme() != QLatin1String("https") || item.url.host().isEmpty()) {
        m_fetched.insert(item.version);
        refuse(item.version, QStringLiteral("the package is not at an HTTPS address"), QString());
        return;
    }
    // Marked before the transfer starts, so a second check during the download does not start
    // another. A failed download also stays marked and is not tried again by this object.
    m_fetched.insert(item.version);
    const QString name = kPartPrefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    const QString path = QDir::temp().filePath(name);
    http::RequestOptions options;
    options.url = item.url.toString(QUrl::FullyEncoded);
    options.responseType = http::ResponseType::File;
    options.saveTo = path;
    // A length stated in the feed can lower the limit but not raise it; 0 means none was stated
    // and the general limit applies.
    options.maxBytes = item.length > 0 ? qMin(item.length, kMaxPackageSize) : kMaxPackageSize;
    options.cancelToken = m_downloads;
    // Listed before the request starts, so a cleanup never meets an unlisted file of this process.
    // The finally() step takes the name out after success and failure alike.
    running().insert(name);
    client().send(options)->then(
        this,
        [this, item, path](const http::Response &) {
            // Nothing reads the file before this check.
            const QByteArray key = publicKeyPem();
            QString error;
            // The first missing piece decides the message, and verifyFile() runs just when both a
            // key and a decoded signature exist. Its return value is not needed, because its
            // failures all fill `error`.
            if (key.trimmed().isEmpty())
                error = QStringLiteral("the program carries no update key");
            else if (!item.signatureValid)
                error = QStringLiteral("the package is not signed");
            else
                verifyFile(path, item.signature, key, &error);
            if (!error.isEmpty()) {
                refuse(item.version, error, path);
                return;
            }
            qInfo().noquote() << QStringLiteral("update package %1 verified (this build installs nothing)").arg(item.version);
            // The file is deleted right after this signal, so a receiver has to finish with it
            // inside a direct connection.
            emit verified(item.version, path);
            QFile::remove(path);
        },
        [this, item, path](const ServiceError &error) {
            // A cancelled download is not reported as refused; quit() removes its files.
            if (!error.is(ServiceError::Kind::Cancelled))
                refuse(item.version, QStringLiteral("the download failed: ") + error.description(), path);
        })
        ->finally(this, [name] { running().remove(name); });
}

// Returns true just when the whole file matches the signature. `derSignature` holds the raw bytes,
// already decoded from base64; `error` may be null.
bool DesktopUpdater::verifyFile(const QString &path, const QByteArray &derSignature, const QByteArray &publicKeyPem,
                                QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The BIO reads the key's bytes in place, so `publicKeyPem` must outlive it. The smart
    // pointers free the OpenSSL objects on the early returns too.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key)
        return fail(QStringLiteral("the update key does not load"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the package cannot be read"));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // These calls return 1 for success and may return 0 or a negative value for failure, so they
    // are compared with 1; a plain truth test would take a negative error for success.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return fail(QStringLiteral("the update key cannot verify"));
    // Reading in pieces of 1 MiB keeps memory use flat whatever the package size. The buffer needs
    // no initial content, as just the first `n` bytes are hashed.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A read error must be told apart from the end of the file, or a partly read package would
        // go on to the final check.
        if (n < 0)
            return fail(QStringLiteral("the package cannot be read"));
        if (n == 0)
            break;
        if (EVP_DigestVerifyUpdate(ctx.get(), chunk.constData(), size_t(n)) != 1)
            return fail(QStringLiteral("the package cannot be verified"));
    }
    if (EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(derSignature.constData()),
                              size_t(derSignature.size()))
        != 1)
        return fail(QStringLiteral("the signature does not match"));
    return true;
}

// Reads the feed in one pass and keeps the best entry so far. An enclosure outside an <item>
// counts as an entry of its own.
std::optional<DesktopUpdater::Item> DesktopUpdater::newestItem(const QByteArray &appcastXml)
{
    QXmlStreamReader xml(appcastXml);
    std::optional<Item> newest;
    std::optional<Item> current; // the <item> being read
    // Entries without a version are dropped. An equal version does not replace the one held, so
    // the first in the feed wins.
    auto consider = [&](Item item) {
        item.version = item.version.trimmed();
        if (!item.version.isEmpty() && (!newest || isNewer(item.version, newest->version)))
            newest = item;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("item") && current) {
            consider(*current);
            current.reset();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("item")) {
            current = Item{};
        } else if (xml.name() == QLatin1String("enclosure")) {
            const QXmlStreamAttributes a = xml.attributes();
            Item item = current.value_or(Item{});
            const QString version = a.hasAttribute(QStringLiteral("version"))
                                        ? a.value(QStringLiteral("version")).toString()
                                        : a.value(QStringLiteral("shortVersionString")).toString();
            // A version on the enclosure overrides one from a <version> element, and that element
            // fills in just an empty version, so the result is the same in either order.
            if (!version.isEmpty())
                item.version = version;
            item.url = QUrl(a.value(QStringLiteral("url")).toString());
            const QByteArray encoded = a.value(QStringLiteral("dsaSignature")).toLatin1().trimmed();
            // Decoding stops at the first bad character instead of skipping it. A malformed
            // signature is thus treated as missing, and download() refuses the package as
            // unsigned.
            const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            item.signatureValid = !encoded.isEmpty() && decoded && !decoded.decoded.isEmpty();
            item.signature = item.signatureValid ? decoded.decoded : QByteArray();
            // A missing, unreadable or negative length becomes 0, which download() takes as not
            // stated.
            item.length = qMax<qint64>(0, a.value(QStringLiteral("length")).toLongLong());
            if (current)
                current = item;
            else
                consider(item);
        } else if (xml.name() == QLatin1String("version") && current) {
            const QString text = xml.readElementText();
            if (current->version.isEmpty())
                current->version = text;
        }
    }
    // One XML error discards the entries already read as well, so a feed cut off midway offers no
    // update.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}

QString DesktopUpdater::newestVersion(const QByteArray &appcastXml)
{
    const std::optional<Item> item = newestItem(appcastXml);
    return item ? item->version : QString();
}

// Compares part by part as numbers, not as text: "1.10.0" is newer than "1.9.3" because 10 > 9.
// Missing parts and parts that are not numbers count as 0, so "1.2" and "1.2.0" are equal and
// neither is newer.
bool DesktopUpdater::isNewer(const QString &candidate, const QString &current)
{
    static const QRegularExpression sep(QStringLiteral("[.+\\-]"));
    const QStringList a = candidate.split(sep);
    const QStringList b = current.split(sep);
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i].toInt() : 0;
        const int y = i < b.size() ? b[i].toInt() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}
