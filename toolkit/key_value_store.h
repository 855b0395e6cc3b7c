// Named persistent key-value stores: one JSON object per store file, listeners per key.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <map>

class KeyValueStore : public QObject
{
    Q_OBJECT
public:
    using Listener = std::function<void(const QJsonValue &)>;

    // Opens the named store once per process (later calls return the same store). The file is
    // settings::storeDir()/<fileName>. A missing file gives an empty store; an unreadable or
    // corrupt one is moved aside and gives an empty store. Returns nullptr, with `error` set,
    // only when the store's folder cannot be created.
    static KeyValueStore *open(const QString &name, QString *error = nullptr);
    // The open store of that name, opening it on first use.
    static KeyValueStore &get(const QString &name);
    // Forgets every open store (tests: the next open reads the files again).
    static void closeAll();

    static QString fileNameFor(const QString &name);

    QString name() const { return m_name; }
    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    // Undefined when the key is absent.
    QJsonValue read(const QString &key) const;
    QStringList keys() const;
    QJsonObject toObject() const;

    // Updates memory at once, calls the key's listeners, then saves.
    void write(const QString &key, const QJsonValue &value);
    // Calls the key's listeners with Undefined, then saves.
    void remove(const QString &key);
    // Empties the store and saves; calls no key listener but emits erased().
    void erase();

    // Keys whose values are kept in secure storage instead of the store file.
    void setSecureKeys(const QSet<QString> &keys);

    // Listener for one key; removed by unlisten or when `owner` is destroyed.
    int listen(const QString &key, Listener listener, QObject *owner = nullptr);
    void unlisten(int id);

    bool lastSaveFailed() const { return m_lastSaveFailed; }

signals:
    void changed(const QString &key, const QJsonValue &value);
    void erased();
    // A save failed after the last one had succeeded (once per run of failures, not per write).
    void saveFailed(const QString &path);

private:
    KeyValueStore(const QString &name, const QString &path);
    void load();
    void save();
    void notify(const QString &key, const QJsonValue &value);
    QString secureAccount(const QString &key) const;

    struct Entry {
        QString key;
        Listener listener;
        QPointer<QObject> owner;
        bool hasOwner = false;
    };

    QString m_name;
    QString m_path;
    QJsonObject m_values;
    QSet<QString> m_secureKeys;
    std::map<int, Entry> m_listeners;
    int m_nextId = 1;
    bool m_lastSaveFailed = false;
};
