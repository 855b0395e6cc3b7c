/*
 * Keeps one secret per account in the system keychain, or in a file per account where no keychain
 * answers. read(), write() and remove() first ask keychainUsable(), which probes once and keeps
 * the outcome in g_backend for the rest of the process. Keychain jobs are asynchronous, so
 * runJob() waits for them in a nested event loop. The two backends aren't searched in turn: a
 * failed keychain call doesn't fall back to the file.
 */
#include "toolkit/secure_storage.h"

#include "toolkit/settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <qt6keychain/keychain.h>

namespace secure_storage {

namespace {

const QString kService = QStringLiteral("Velora");

enum class Backend { Unknown, Keychain, File };
Backend g_backend = Backend::Unknown;

Backend backend()
{
    // Checked on every call, ahead of the probe's stored result.
    if (settings::forceFileSecureStorage())
        return Backend::File;
    return g_backend;
}

QString filePath(const QString &account)
{
    QString safe = account;
    // Keeps separators and dots out of the file name: "user@host" becomes "user_host.secret".
    for (QChar &c : safe)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return settings::secureDir() + QLatin1Char('/') + safe + QStringLiteral(".secret");
}

std::optional<QString> fileRead(const QString &account)
{
    QFile f(filePath(account));
    // A missing and an unreadable file both give nullopt; an empty file gives an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

bool fileWrite(const QString &account, const QString &secret)
{
    QDir().mkpath(settings::secureDir());
    QFile::setPermissions(settings::secureDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves the previous secret intact. commit() also reports earlier write errors.
    QSaveFile f(filePath(account));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the secret's bytes are written, not after.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(secret.toUtf8());
    if (!f.commit())
        return false;
    // A false from here comes after the new secret has already replaced the old one.
    return QFile::setPermissions(filePath(account), QFile::ReadOwner | QFile::WriteOwner);
}

// Runs one keychain job to its end. Returns false where no credential store serves.
template <typename Job, typename Setup>
bool runJob(Job &job, Setup setup, QKeychain::Error *errorOut = nullptr)
{
    // The caller owns the job on its stack and reads its result after it finishes, so the job must
    // not delete itself.
    job.setAutoDelete(false);
    setup(job);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Timers and other events still run during the wait; user input is held back until the loop
    // ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (errorOut)
        *errorOut = job.error();
    return job.error() == QKeychain::NoError;
}

bool keychainUsable()
{
    if (backend() == Backend::File)
        return false;
    if (g_backend == Backend::Keychain)
        return true;
    // Probe once: a read of a missing entry fails with EntryNotFound when a store runs.
    QKeychain::ReadPasswordJob job(kService);
    QKeychain::Error err = QKeychain::NoError;
    runJob(job, [](QKeychain::ReadPasswordJob &j) { j.setKey(QStringLiteral("probe")); }, &err);
    // Any other error selects files until the process ends.
    g_backend = (err == QKeychain::NoError || err == QKeychain::EntryNotFound) ? Backend::Keychain : Backend::File;
    return g_backend == Backend::Keychain;
}

} // namespace

std::optional<QString> read(const QString &account)
{
    if (keychainUsable()) {
        QKeychain::ReadPasswordJob job(kService);
        if (runJob(job, [&](QKeychain::ReadPasswordJob &j) { j.setKey(account); }))
            return job.textData();
        return std::nullopt;
    }
    return fileRead(account);
}

bool write(const QString &account, const QString &secret)
{
    if (keychainUsable()) {
        QKeychain::WritePasswordJob job(kService);
        return runJob(job, [&](QKeychain::WritePasswordJob &j) {
            j.setKey(account);
            j.setTextData(secret);
        });
    }
    return fileWrite(account, secret);
}

void remove(const QString &account)
{
    if (keychainUsable()) {
        QKeychain::DeletePasswordJob job(kService);
        runJob(job, [&](QKeychain::DeletePasswordJob &j) { j.setKey(account); });
        return;
    }
    QFile::remove(filePath(account));
}

void removeLeftovers()
{
    const QDir dir(settings::secureDir());
    if (!dir.exists())
        return;
    static const QRegularExpression leftover(QStringLiteral("\\A.+\\.secret\\.[A-Za-z0-9]{6}\\z"));
    // The glob's "?" takes any character, so the expression narrows the match: "a.secret.aB3xY9"
    // is deleted, "a.secret.tar-gz" stays.
    const QStringList names = dir.entryList({QStringLiteral("*.secret.??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (leftover.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

} // namespace secure_storage
