/*
 * Checks when deferred work runs: afterFirstFrame() waits for a window to be exposed,
 * afterFirstPaint() for a page or something inside it to be painted. Both are expected to run the
 * work once, from the event loop and not inside the call, and to drop it if the widget is
 * destroyed first. The tests count runs and turn the loop by hand to tell these moments apart. A
 * separate table checks that engines::resolve() gives either a function or an error text.
 */
#include "support/test_main.h"

#include "toolkit/engines/engine_api.h"
#include "toolkit/first_frame.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

class FirstFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void runsOnceAfterTheWindowIsExposed()
    {
        QWidget window;
        int runs = 0;
        bool exposedWhenRun = false;
        afterFirstFrame(&window, [&] {
            ++runs;
            // A widget has no windowHandle() until its native window is created, so the pointer is
            // tested first.
            exposedWhenRun = window.windowHandle() && window.windowHandle()->isExposed();
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // never shown: nothing runs
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(exposedWhenRun);
        // A second exposure of the same window must not run the work again.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void aWindowShownAlreadyRunsOnTheNextTurn()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int runs = 0;
        afterFirstFrame(&window, [&] { ++runs; });
        // No event has been processed since the call, so a run at this point would mean that the
        // work was called directly.
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
    }

    void nothingRunsWhenTheWindowGoesFirst()
    {
        auto *window = new QWidget;
        int runs = 0;
        afterFirstFrame(window, [&] { ++runs; });
        window->show();
        delete window; // before the loop turns
        // Gives a call that was already queued time to arrive; runs is still alive to record it.
        QTest::qWait(20);
        QCOMPARE(runs, 0);
    }

    // A page that its opaque children cover whole is never painted itself: what is inside it
    // counts. The work runs after the paint, once, and not for another window's paints.
    void runsOnceAfterThePageIsFirstPainted()
    {
        // A second visible window whose repaints must not be taken for the page's first paint.
        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        QWidget window;
        window.resize(200, 120);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        auto *cover = new QWidget(page);
        cover->setGeometry(page->rect());
        // The filled background makes the cover opaque, so Qt can skip painting the page beneath
        // it.
        cover->setAutoFillBackground(true);
        int runs = 0;
        afterFirstPaint(page, [&] { ++runs; });
        other.update();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // not shown yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        // Another paint inside the page, after the work has run, must leave the count at 1.
        cover->update();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void nothingRunsWhenThePageGoesBeforeItsPaint()
    {
        auto *page = new QWidget;
        int runs = 0;
        afterFirstPaint(page, [&] { ++runs; });
        page->show();
        // Deleted with its first paint still pending, so the waiting work has to go with it.
        delete page;
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
    }

    void enginesResolveFromTheProgramsDataFolderOnly_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("found");
        QTest::newRow("web engine") << engines::kWebModule << engines::kWebCreate << true;
        QTest::newRow("media engine") << engines::kMediaModule << engines::kMediaCreate << true;
        // The last two rows are each wrong in one part: a real module with an unknown symbol, then
        // an unknown module with a real symbol name.
        QTest::newRow("no such function") << engines::kMediaModule << "velora_nothing" << false;
        QTest::newRow("no such module") << "missing_engine.so" << engines::kWebCreate << false;
    }
    void enginesResolveFromTheProgramsDataFolderOnly()
    {
        QFETCH(QString, module);
        QFETCH(QString, symbol);
        QFETCH(bool, found);
        QString error;
        // The toUtf8() temporaries live until the end of this statement, so the pointers are valid
        // just for the call. The function found is not called.
        void *function = engines::resolve(module.toUtf8().constData(), symbol.toUtf8().constData(), &error);
        QCOMPARE(function != nullptr, found);
        // The error text has to be empty exactly when a function was found.
        QCOMPARE(error.isEmpty(), found);
    }
};

VELORA_TEST_MAIN(FirstFrameTest)
#include "tst_first_frame.moc"
