/*
 * Keeps each store's values in memory and rewrites its whole JSON file on each change. open()
 * loads a store once and holds it in a registry; reads are then answered from memory, while
 * write() and remove() change memory, notify listeners and save. Secret values sit in memory
 * beside the others, but save() leaves them out of the file and they go to secure storage. Call
 * setSecureKeys() after opening and before reading or writing such keys, since the store does not
 * remember which keys are secret.
 */
#include "toolkit/key_value_store.h"

#include "toolkit/secure_storage.h"
#include "toolkit/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtDebug>
#include <memory>
#include <vector>

namespace {
std::map<QString, std::unique_ptr<KeyValueStore>> &registry()
{
    static std::map<QString, std::unique_ptr<KeyValueStore>> stores;
    return stores;
}

// A save killed midway leaves QSaveFile's "<file>.XXXXXX" beside the file, holding older values.
void removeSaveLeftovers(const QString &path)
{
    const QFileInfo info(path);
    // The wildcard below takes six characters of any kind; this narrows them to letters and
    // digits. "velora_store.json.k3Qz9T" is removed, while a ".corrupt-" copy has a longer ending
    // and stays.
    static const QRegularExpression suffix(QStringLiteral("\\A\\.[A-Za-z0-9]{6}\\z"));
    const QStringList names = info.dir().entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (suffix.match(name.mid(info.fileName().size())).hasMatch())
            QFile::remove(info.dir().filePath(name));
}
} // namespace

QString KeyValueStore::fileNameFor(const QString &name)
{
    if (name == QLatin1String("default"))
        return QStringLiteral("velora_store.json");
    return name + QStringLiteral(".json");
}

KeyValueStore *KeyValueStore::open(const QString &name, QString *error)
{
    auto &stores = registry();
    auto it = stores.find(name);
    if (it != stores.end())
        return it->second.get();
    const QString dir = settings::storeDir();
    // A failure is not recorded in the registry, so a later open() tries the folder again.
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create the store folder \"%1\"").arg(dir);
        return nullptr;
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(name, dir + QLatin1Char('/') + fileNameFor(name)));
    store->load();
    KeyValueStore *raw = store.get();
    stores.emplace(name, std::move(store));
    return raw;
}

KeyValueStore &KeyValueStore::get(const QString &name)
{
    KeyValueStore *store = open(name);
    if (!store)
        qFatal("store \"%s\" cannot be opened", qPrintable(name));
    return *store;
}

// Destroys the stores, so pointers and references from open() and get() must not be used
// afterwards.
void KeyValueStore::closeAll()
{
    registry().clear();
}

KeyValueStore::KeyValueStore(const QString &name, const QString &path) : m_name(name), m_path(path) {}

void KeyValueStore::load()
{
    removeSaveLeftovers(m_path);
    QFile file(m_path);
    if (!file.exists())
        return;
    bool ok = file.open(QIODevice::ReadOnly);
    QJsonDocument doc;
    if (ok) {
        QJsonParseError err{};
        doc = QJsonDocument::fromJson(file.readAll(), &err);
        // Valid JSON whose top level is not an object, such as an array, counts as unreadable too.
        ok = err.error == QJsonParseError::NoError && doc.isObject();
        file.close();
    }
    if (!ok) {
        // Keep the bad file for inspection; start empty.
        const QString aside = m_path + QStringLiteral(".corrupt-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        // The name is exact only to the second, and QFile::rename() does not overwrite, so an
        // earlier copy from the same second has to go first.
        QFile::remove(aside);
        QFile::rename(m_path, aside);
        qWarning().noquote() << "store" << m_name << "was unreadable; kept aside as" << aside;
        return;
    }
    m_values = doc.object();
}

void KeyValueStore::setSecureKeys(const QSet<QString> &keys)
{
    // Must be set before the save() below, which uses it to strip the secrets from the file.
    m_secureKeys = keys;
    secure_storage::removeLeftovers();
    bool migrated = false;
    for (const QString &key : keys) {
        // A value already in memory wins over the one in secure storage. It is written there
        // before save() drops it from the file, so a stop between the two steps leaves the secret
        // in both places, not in neither.
        if (m_values.contains(key)) {
            // An older file held the secret in clear: move it to secure storage.
            if (m_values.value(key).isString())
                secure_storage::write(secureAccount(key), m_values.value(key).toString());
            migrated = true;
            continue;
        }
        if (auto secret = secure_storage::read(secureAccount(key)))
            m_values.insert(key, *secret);
    }
    if (migrated)
        save();
}

QString KeyValueStore::secureAccount(const QString &key) const
{
    return m_name + QLatin1Char('.') + key;
}

bool KeyValueStore::contains(const QString &key) const { return m_values.contains(key); }

QJsonValue KeyValueStore::read(const QString &key) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return QJsonValue(QJsonValue::Undefined);
    return it.value();
}

QStringList KeyValueStore::keys() const { return m_values.keys(); }
QJsonObject KeyValueStore::toObject() const { return m_values; }

void KeyValueStore::write(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    m_values.insert(key, value);
    if (m_secureKeys.contains(key))
        secure_storage::write(secureAccount(key), value.isString() ? value.toString()
                                                                   : QString::fromUtf8(QJsonDocument(QJsonObject{{key, value}}).toJson()));
    // Listeners run before the save and already find the new value through read(). If one writes
    // in turn, its nested save finishes first, and the save here then stores m_values as it stands
    // by that time.
    notify(key, value);
    save();
}

void KeyValueStore::remove(const QString &key)
{
    m_values.remove(key);
    if (m_secureKeys.contains(key))
        secure_storage::remove(secureAccount(key));
    notify(key, QJsonValue(QJsonValue::Undefined));
    save();
}

void KeyValueStore::erase()
{
    m_values = QJsonObject();
    for (const QString &key : std::as_const(m_secureKeys))
        secure_storage::remove(secureAccount(key));
    // m_secureKeys itself is kept, so secrets written after an erase still stay out of the file.
    save();
    // Signed out: no older copy of the values or the secrets may stay behind.
    removeSaveLeftovers(m_path);
    secure_storage::removeLeftovers();
    emit erased();
}

int KeyValueStore::listen(const QString &key, Listener listener, QObject *owner)
{
    const int id = m_nextId++;
    // A null QPointer could mean a listener without an owner or one whose owner is gone; the last
    // field tells them apart. Ids rise from 1, so the map's order is the order of registration.
    m_listeners.emplace(id, Entry{key, std::move(listener), owner, owner != nullptr});
    return id;
}

void KeyValueStore::unlisten(int id) { m_listeners.erase(id); }

void KeyValueStore::notify(const QString &key, const QJsonValue &value)
{
    // Copy first: a listener may add or remove listeners.
    std::vector<int> ids;
    // This pass also drops entries of destroyed owners, whatever their key. The second pass looks
    // each id up again, so a listener removed by an earlier one is skipped, and one added
    // meanwhile waits for the next change.
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        if (it->second.hasOwner && !it->second.owner) {
            it = m_listeners.erase(it);
            continue;
        }
        if (it->second.key == key)
            ids.push_back(it->first);
        ++it;
    }
    for (int id : ids) {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end() || (it->second.hasOwner && !it->second.owner))
            continue;
        // Called through a copy, because a listener that unlistens itself would otherwise destroy
        // the function while it runs.
        Listener fn = it->second.listener;
        fn(value);
    }
    emit changed(key, value);
}

void KeyValueStore::save()
{
    QJsonObject onDisk = m_values;
    for (const QString &key : std::as_const(m_secureKeys))
        onDisk.remove(key);
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed save
    // leaves the previous file intact. A failed write() also makes commit() return false, so its
    // result needs no check of its own.
    QSaveFile file(m_path);
    // Read before the flag is overwritten, to report only a change from success to failure: fail,
    // fail, success, fail warns on the first and the fourth.
    const bool failedBefore = m_lastSaveFailed;
    m_lastSaveFailed = !file.open(QIODevice::WriteOnly);
    if (!m_lastSaveFailed) {
        file.write(QJsonDocument(onDisk).toJson(QJsonDocument::Compact));
        m_lastSaveFailed = !file.commit();
    }
    // Every write saves: an unwritable folder would otherwise say the same thing per write.
    if (m_lastSaveFailed && !failedBefore) {
        qWarning().noquote() << "store" << m_name << "could not be saved to" << m_path;
        emit saveFailed(m_path);
    }
}
