/*
 * Exercises the named key-value stores on real files: what is saved, where the token goes, who is
 * told about changes, and what happens when files are damaged or cannot be written. Most tests
 * write through store(), call store_fixture::restart() and read again, so the value has to come
 * from disk and not from memory. The default store and GuestStorage are used side by side to show
 * that erasing one leaves the other alone. The tests share the folders named by the environment,
 * so a test that changes those variables or blocks the folder puts it back.
 */
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>

class KeyValueStoreTest : public QObject
{
    Q_OBJECT
    KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }
    // Looked up by name at each use, as in store(), so no reference is held across a restart.
    KeyValueStore &guest() { return KeyValueStore::get(QStringLiteral("GuestStorage")); }

private slots:
    void init() { store_fixture::reset(); }

    void valuesSurviveARestart()
    {
        // JSON text stored as a string has to come back as that string, not as a parsed object.
        store().write("profile", QStringLiteral("{\"id\":1}"));
        store().write("notify_news", 3);
        store().write("quiz12", QJsonArray{1, 2});
        guest().write("osv_videos_watched", QStringLiteral("3,10"));
        store_fixture::restart();
        QCOMPARE(store().read("profile").toString(), QStringLiteral("{\"id\":1}"));
        QCOMPARE(store().read("notify_news").toInt(), 3);
        QCOMPARE(store().read("quiz12").toArray(), (QJsonArray{1, 2}));
        QCOMPARE(guest().read("osv_videos_watched").toString(), QStringLiteral("3,10"));
    }

    void tokenIsKeptOutOfTheStoreFileAndComesBack()
    {
        store().write("token", QStringLiteral("secret-token"));
        // The store file is read directly, because reading through the store would give the token
        // whichever file it came from.
        QFile file(store().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret-token"));
        const QString secureFile = settings::secureDir() + "/default_token.secret";
        QVERIFY(QFile::exists(secureFile));
        // The mask keeps just the group and other bits, so an owner-only file gives zero, while
        // one readable by its group would leave ReadGroup set.
        QCOMPARE(QFile::permissions(secureFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        store_fixture::restart();
        QCOMPARE(store().read("token").toString(), QStringLiteral("secret-token"));
        store().remove("token");
        // After the restart a token still lying in the secure folder would come back, so this
        // checks that remove() reached the disk.
        store_fixture::restart();
        QVERIFY(!store().contains("token"));
    }

    // Without a secure folder of its own, a store folder keeps its own tokens: a fresh one opens
    // signed out, and the first one still holds its user.
    void eachStoreFolderKeepsItsOwnTokenWithoutASecureFolder()
    {
        const QByteArray secureDir = qgetenv("VELORA_SECURE_DIR");
        const QByteArray storeDir = qgetenv("VELORA_STORE_DIR");
        QTemporaryDir folders;
        // Runs on a failed check as well, since QVERIFY returns early. Being declared after
        // folders, it is destroyed first, so the store is back on its usual folder before the
        // temporary one is deleted.
        const auto restore = qScopeGuard([&] {
            qputenv("VELORA_SECURE_DIR", secureDir);
            qputenv("VELORA_STORE_DIR", storeDir);
            store_fixture::restart();
        });
        const auto openStoreFolder = [&](const QString &name) {
            qputenv("VELORA_STORE_DIR", (folders.path() + "/" + name).toUtf8());
            store_fixture::restart();
        };
        // Unset rather than set to empty: the store then has to choose the secure folder itself,
        // which the last check expects at first/secure.
        qunsetenv("VELORA_SECURE_DIR");
        openStoreFolder("first");
        store().write("token", QStringLiteral("first-token"));
        openStoreFolder("second");
        QVERIFY(!store().contains("token"));
        // Going back to the first folder shows that opening the second one did not remove or
        // overwrite its token.
        openStoreFolder("first");
        QCOMPARE(store().read("token").toString(), QStringLiteral("first-token"));
        QVERIFY(QFile::exists(folders.path() + "/first/secure/default_token.secret"));
    }

    void listenersHearWritesAndRemovesAtOnce()
    {
        QList<QJsonValue> heard;
        store().listen("notify_messages", [&](const QJsonValue &v) { heard << v; });
        store().write("notify_messages", 3);
        // The event loop has not turned since write(), so the listener must have been called
        // inside it.
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.last().toInt(), 3);
        QCOMPARE(store().read("notify_messages").toInt(), 3);
        store().remove("notify_messages");
        QCOMPARE(heard.size(), 2);
        // A removal is heard as Undefined, which a listener can tell apart from a stored null.
        QVERIFY(heard.last().isUndefined());
        store().write("other", 1);
        QCOMPARE(heard.size(), 2);
    }

    void listenerGoesAwayWithItsOwner()
    {
        int calls = 0;
        auto *owner = new QObject;
        // The third argument ties the listener to owner; deleting owner ends the listening without
        // a separate call.
        store().listen("news", [&](const QJsonValue &) { ++calls; }, owner);
        store().write("news", 1);
        delete owner;
        store().write("news", 2);
        QCOMPARE(calls, 1);
    }

    void eraseEmptiesTheDefaultStoreSilentlyButKeepsGuestStorage()
    {
        store().write("token", QStringLiteral("t"));
        store().write("profile", QStringLiteral("{}"));
        guest().write("osv_videos_watched", QStringLiteral("1"));
        int calls = 0;
        store().listen("profile", [&](const QJsonValue &) { ++calls; });
        QSignalSpy erased(&store(), &KeyValueStore::erased);
        store().erase();
        // Listeners on single keys are not told about an erase. Code that has to react to it uses
        // the erased signal, which comes once for the whole store.
        QCOMPARE(calls, 0);
        QCOMPARE(erased.count(), 1);
        QVERIFY(store().keys().isEmpty());
        // Checks the disk as well: neither the values nor the token may come back.
        store_fixture::restart();
        QVERIFY(store().keys().isEmpty());
        QCOMPARE(guest().read("osv_videos_watched").toString(), QStringLiteral("1"));
    }

    void leftoversOfKilledSavesAreRemovedAtStartAndSignOut_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("at start") << true;
        QTest::newRow("at sign-out") << false;
    }
    void leftoversOfKilledSavesAreRemovedAtStartAndSignOut()
    {
        QFETCH(bool, atStart);
        // Writing a token first makes sure that the secure folder exists and that there is a live
        // secret which the cleanup must spare.
        store().write("token", QStringLiteral("new-token"));
        const QString storeDir = store_fixture::storeFolder();
        const QString secureDir = settings::secureDir();
        // QVERIFY inside the lambda returns from the lambda alone, so the test itself goes on
        // after a failed plant.
        auto plant = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old-token");
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        };
        // A leftover is named like the real file, followed by a dot and six letters or digits.
        const QStringList leftovers{storeDir + "/velora_store.json.aB3xY9", storeDir + "/GuestStorage.json.Q1w2E3",
                                    secureDir + "/default_token.secret.Zz09aQ"};
        // Near misses that must survive: a copy set aside as corrupt, a three-letter suffix, and
        // files that belong to no save.
        const QStringList others{storeDir + "/velora_store.json.corrupt-20260101120000", storeDir + "/notes.txt",
                                 storeDir + "/velora_store.json.bak", secureDir + "/other.secret"};
        for (const QString &path : leftovers + others)
            plant(path);
        if (atStart)
            store_fixture::restart();
        else
            store().erase();
        // Erasing the default store has to clear its own leftover and that of its token. The
        // GuestStorage one is not checked in that case, as it belongs to the other store.
        const QStringList expectedGone = atStart ? leftovers : QStringList{leftovers[0], leftovers[2]};
        for (const QString &path : expectedGone)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString &path : others)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        if (atStart)
            QCOMPARE(store().read("token").toString(), QStringLiteral("new-token"));
    }

    void corruptFileStartsEmptyAndIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"profile\": ");
        // Valid JSON, but not an object, so it cannot hold keys and counts as corrupt too.
        QTest::newRow("array") << QByteArray("[1,2]");
        // The length is given because the first byte is zero; without it the array would be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }
    void corruptFileStartsEmptyAndIsKeptAside()
    {
        QFETCH(QByteArray, content);
        // The path is taken before closeAll(), because calling store() afterwards would open the
        // store again.
        const QString path = store().filePath();
        KeyValueStore::closeAll();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        store_fixture::restart();
        QVERIFY(store().keys().isEmpty());
        const QStringList aside = QDir(store_fixture::storeFolder()).entryList({"velora_store.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile::remove(store_fixture::storeFolder() + "/" + aside.first());
        // After a corrupt start the store has to save normally again, not just read as empty.
        store().write("news", 1);
        store_fixture::restart();
        QCOMPARE(store().read("news").toInt(), 1);
    }

    void anUnwritableFolderIsReportedOncePerRunOfFailures()
    {
        store().write("news", 1);
        // The folder turns into a file: saves fail even for root, who ignores permissions.
        const QString folder = store_fixture::storeFolder();
        // A plain file in place of the folder makes creating anything beneath it impossible.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy failed(&store(), &KeyValueStore::saveFailed);
        LogCapture log;
        for (int i = 0; i < 5; ++i)
            store().write("news", i);
        QVERIFY(store().lastSaveFailed());
        // Five failed writes in a row give one signal and one log line; the value is still kept in
        // memory, so the last one, 4, reads back.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(log.lines().filter("could not be saved").size(), 1);
        // The value still reads back in this run.
        QCOMPARE(store().read("news").toInt(), 4);

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        // One successful save ends the run of failures, so the next failure has to be reported
        // anew and brings the count to 2.
        store().write("news", 7);
        QVERIFY(!store().lastSaveFailed());
        // rmdir() succeeds on an empty folder alone; with the saved file in it, the recursive
        // removal does the work.
        QVERIFY(QDir().rmdir(folder) || QDir(folder).removeRecursively());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        store().write("news", 8);
        QCOMPARE(failed.size(), 2);
        // Turns the path back into a folder for the tests that follow.
        QFile::remove(folder);
        QDir().mkpath(folder);
    }
};

VELORA_TEST_MAIN(KeyValueStoreTest)
#include "tst_key_value_store.moc"
