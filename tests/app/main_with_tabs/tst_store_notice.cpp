/*
 * Breaks the stores' folder under a running app and checks that the user gets a single notice
 * naming the folder, however many saves fail.
 */
#include "support/app_window.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "toolkit/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QLabel>

class StoreNoticeTest : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void init() { store_fixture::reset(); }

    void anUnwritableStoreFolderIsToldOnceInTheWindow()
    {
        AppWindow app;
        app.open(QStringLiteral("/"), {1000, 700}, AppWindow::Settle::exposed);
        const QString folder = store_fixture::storeFolder();
        // The folder is removed after the app has opened, so the start itself is not disturbed.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder); // a file where the folder was: saves fail even for root
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Eight failing writes over two stores: neither a repeat nor the second store may add a
        // notice.
        for (int i = 0; i < 4; ++i) {
            KeyValueStore::get(QStringLiteral("default")).write(QStringLiteral("notify_news"), i);
            KeyValueStore::get(QStringLiteral("GuestStorage")).write(QStringLiteral("osv_videos_watched"), QString::number(i));
        }
        QTRY_COMPARE(app->findChildren<QLabel *>(QStringLiteral("snackText")).size(), 1);
        const QString text = app->findChild<QLabel *>(QStringLiteral("snackText"))->text();
        QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(folder + "/x").absolutePath())), qPrintable(text));
        QVERIFY(text.startsWith(QStringLiteral("Данные не сохраняются")));

        // The blocking file has to go before the folder can be made again for whatever uses the
        // stores next.
        QFile::remove(folder);
        QDir().mkpath(folder);
    }
};

VELORA_TEST_MAIN(StoreNoticeTest)
#include "tst_store_notice.moc"
