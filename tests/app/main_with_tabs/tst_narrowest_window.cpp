#include "support/test_main.h"

#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/startup.h"
#include "support/dev_service_process.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "toolkit/network_access.h"
#include "toolkit/spinner.h"

#include <QNetworkReply>

#include <QAbstractScrollArea>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

// The window the program makes never gets smaller than its narrowest layout, and at that size
// every tab of every role shows its first page whole, against the dev service's content.
class TestNarrowestWindow : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;

    // Where a shown widget pokes out of its parent; content inside a scroll area scrolls instead.
    static QStringList cuts(QWidget *root)
    {
        QStringList out;
        const auto widgets = root->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            QWidget *parent = w->parentWidget();
            if (!parent || w->isWindow() || !w->isVisibleTo(root))
                continue;
            if (parent->width() == 0 || parent->height() == 0)
                continue; // folded away (an animated collapse), not cut

            auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
            if (area && area->viewport() == parent)
                continue;
            // A one-line text wider than its label is cut off at the label's edge.
            if (auto *label = qobject_cast<TextLabel *>(w); label && !label->wordWrap() && !label->fullText().isEmpty()
                                                          && label->minimumSizeHint().width() > label->width())
                out << QStringLiteral("%1: the text \"%2\" needs %3 of %4 px")
                           .arg(w->objectName(), label->fullText())
                           .arg(label->minimumSizeHint().width())
                           .arg(label->width());
            if (!parent->rect().contains(w->geometry()))
                out << QStringLiteral("%1 (%2) %3,%4 %5x%6 in %7 (%8) %9x%10")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(QString::fromLatin1(parent->metaObject()->className()), parent->objectName())
                           .arg(parent->width())
                           .arg(parent->height());
        }
        return out;
    }
    // A page still loading: a request on its way, or a spinner or placeholder on screen.
    static bool loading(QWidget *root)
    {
        const auto replies = network::manager()->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies)
            if (reply->isRunning())
                return true;
        const auto widgets = root->findChildren<QWidget *>();
        for (QWidget *w : widgets)
            if ((qobject_cast<Spinner *>(w) || qobject_cast<TextShimmerPlaceholder *>(w) || qobject_cast<LoadingIndicator *>(w))
                && w->isVisibleTo(root))
                return true;
        return false;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void everyTabFitsTheSmallestWindow_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("tabs");
        QTest::newRow("guest") << 0 << 0 << 4;
        QTest::newRow("learner") << 102 << 0 << 5;
        QTest::newRow("instructor") << 103 << 1 << 5;
        QTest::newRow("administrator") << 105 << 3 << 5;
    }
    void everyTabFitsTheSmallestWindow()
    {
        QFETCH(int, id);
        QFETCH(int, level);
        QFETCH(int, tabs);
        store_fixture::reset();
        KeyValueStore::closeAll(); // the start opens the stores itself
        QWidget host;
        QString error;
        QVERIFY2(startup::run(&host, &error), qPrintable(error));
        if (id) {
            KeyValueStore &store = KeyValueStore::get("default");
            store.write("token", QStringLiteral("dev-token-%1").arg(id));
            const QJsonObject profile{{"id", id}, {"name", "Пользователь"}, {"image", ""}, {"email", "user@velora.local"}, {"permission_level", level}};
            store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
        }
        host.resize(1280, 720);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(host.findChild<VeloraApp *>());
        auto *app = host.findChild<VeloraApp *>();

        // The minimum holds against a smaller size asked of the widget, and the platform's window
        // carries it for the window manager (which enforces it on a user's drag).
        QCOMPARE(host.minimumSize(), startup::kMinimumWindowSize);
        QCOMPARE(host.windowHandle()->minimumSize(), startup::kMinimumWindowSize);
        host.resize(200, 150);
        QCOMPARE(host.size(), startup::kMinimumWindowSize);
        QCOMPARE(app->size(), startup::kMinimumWindowSize);

        // The bar follows the narrower window on its next layout, which under load may still be queued.
        QTRY_VERIFY(app->findChild<HomePageTabs *>() && app->findChild<HomePageTabs *>()->items().size() == tabs);
        auto *bar = app->findChild<HomePageTabs *>();
        for (int i = 0; i < tabs; ++i) {
            app->router()->tabState()->setIndex(i);
            // Twice: an answer may lead to the next request.
            for (int round = 0; round < 2; ++round) {
                QTRY_VERIFY_WITH_TIMEOUT(!loading(app), 10000);
                settle();
            }
            const QStringList found = cuts(&host);
            for (const QString &c : found)
                qWarning().noquote() << bar->items().at(i).path << c;
            QVERIFY2(found.isEmpty(), qPrintable(bar->items().at(i).path + QStringLiteral(": cut")));
            // The tab bar lies whole inside the window, and no item's label runs into its neighbours.
            QWidget *tabBar = app->findChild<QWidget *>("tabBar");
            QVERIFY(QRect(QPoint(0, 0), host.size()).contains(QRect(tabBar->mapTo(&host, QPoint(0, 0)), tabBar->size())));
            const QImage shot = tabBar->grab().toImage();
            const QRgb surface = shot.pixel(shot.width() / 2, shot.height() - 2);
            for (QWidget *item : tabBar->findChildren<QWidget *>("tabItem")) {
                for (int x : {item->geometry().left(), item->geometry().right()})
                    for (int y = item->geometry().center().y(); y < item->geometry().bottom() - 4; ++y)
                        QVERIFY2(qAbs(qGray(shot.pixel(x, y)) - qGray(surface)) < 40,
                                 qPrintable(bar->items().at(i).path + QStringLiteral(": a tab's label touches its edge: ")
                                            + item->accessibleName()));
            }
        }
    }
};

VELORA_TEST_MAIN(TestNarrowestWindow)
#include "tst_narrowest_window.moc"
