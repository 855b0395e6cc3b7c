/*
 * Checks small layout and timing helpers: emptying a layout, the 700-pixel width line, the pause
 * before a search, and the watches on a window's width. Time is manual for the whole class, so a
 * search pause ends only when a test advances the clock and no test waits for it. Counters raised
 * in callbacks show how often a helper reported.
 */
#include "support/test_main.h"
#include "src/shared/clear_layout.h"
#include "src/shared/search_debounce.h"
#include "src/shared/wide_layout.h"
#include "src/shared/wide_watch.h"
#include "src/shared/window_resize_watch.h"
#include "toolkit/timer_source.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

class LayoutHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before the first timer a test starts; the setting then holds for all tests here.
    void initTestCase() { TimerSource::useManual(); }

    void clearingRemovesEveryWidgetAsAsked_data()
    {
        QTest::addColumn<int>("removal");
        QTest::addColumn<bool>("goneAtOnce");
        QTest::addColumn<bool>("hiddenAtOnce");
        QTest::newRow("at once") << int(LayoutRemoval::deleteNow) << true << true;
        QTest::newRow("later") << int(LayoutRemoval::deleteLater) << false << false;
        QTest::newRow("hidden, later") << int(LayoutRemoval::hideThenDeleteLater) << false << true;
    }
    // Looks at the widgets twice: straight after the call, where the three ways of removal differ,
    // and after deferred deletion, where they must agree.
    void clearingRemovesEveryWidgetAsAsked()
    {
        QFETCH(int, removal);
        QFETCH(bool, goneAtOnce);
        QFETCH(bool, hiddenAtOnce);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        // A QPointer turns null when its widget is deleted, so the checks below can ask about a
        // widget that is gone.
        QPointer<QWidget> top = new QWidget;
        column->addWidget(top);
        column->addSpacing(10);
        // A widget in a nested row goes with the rest, not left behind on the host.
        auto *row = new QHBoxLayout;
        QPointer<QWidget> nested = new QWidget;
        row->addWidget(nested);
        column->addLayout(row);
        QPointer<QWidget> kept = new QWidget;
        column->addWidget(kept);
        host.show();

        // The last argument is spared: it leaves the layout with the rest but stays a visible
        // child of the host.
        clearLayout(column, LayoutRemoval(removal), kept);

        QCOMPARE(column->count(), 0);
        for (const QPointer<QWidget> &w : {top, nested}) {
            QCOMPARE(w.isNull(), goneAtOnce);
            if (w)
                QCOMPARE(w->isHidden(), hiddenAtOnce);
        }
        // Delivers the pending deferred deletions at once, without going back to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(top.isNull());
        QVERIFY(nested.isNull());
        QVERIFY(kept);
        QVERIFY(kept->isVisible());
        QCOMPARE(kept->parentWidget(), &host);
    }

    // The two tests differ only at exactly 700, which atLeast() takes in and widerThan() does not.
    // The half-pixel rows show that widths are not rounded: 699.5 stays narrow and 700.5 is wide.
    void breakpointTests_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("atLeast");
        QTest::addColumn<bool>("widerThan");
        QTest::newRow("narrow") << 699.0 << false << false;
        QTest::newRow("just under") << 699.5 << false << false;
        QTest::newRow("at the line") << 700.0 << true << false;
        QTest::newRow("just over") << 700.5 << true << true;
        QTest::newRow("wide") << 1200.0 << true << true;
    }
    void breakpointTests()
    {
        QFETCH(double, width);
        QFETCH(bool, atLeast);
        QFETCH(bool, widerThan);
        QCOMPARE(wide_layout::atLeast(width), atLeast);
        QCOMPARE(wide_layout::widerThan(width), widerThan);
    }

    void searchRunsAfterThePauseSinceTheLastEdit_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("searches");
        QTest::newRow("one text") << QStringList{QStringLiteral("Ив")} << 1;
        QTest::newRow("typing on") << QStringList{QStringLiteral("И"), QStringLiteral("Ив"), QStringLiteral("Ива")} << 1;
        // Emptying the field drops the search that was waiting.
        QTest::newRow("emptied at the end") << QStringList{QStringLiteral("Ив"), QString()} << 0;
    }
    void searchRunsAfterThePauseSinceTheLastEdit()
    {
        QFETCH(QStringList, edits);
        QFETCH(int, searches);
        QObject owner;
        int ran = 0;
        auto *debounce = new SearchDebounce(&owner, [&] { ++ran; });
        for (const QString &text : edits) {
            debounce->edited(text);
            // Each edit comes before the pause of the one before it is over.
            TimerSource::advance(SearchDebounce::kPauseMs - 1);
        }
        QCOMPARE(ran, 0);
        // Were the pause 300 ms, edits at 0, 299 and 598 would reach 897 with nothing run; this
        // last millisecond makes it 898, a full pause after the third edit.
        TimerSource::advance(1);
        QCOMPARE(ran, searches);
        QVERIFY(!debounce->waiting());
        // Ten more pauses show that the timer does not repeat.
        TimerSource::advance(10 * SearchDebounce::kPauseMs);
        QCOMPARE(ran, searches);
    }

    void searchNeverRunsAfterItsOwnerHasGone()
    {
        // Declared outside the block, so a late call would still have a live counter to raise.
        int ran = 0;
        {
            QObject owner;
            (new SearchDebounce(&owner, [&] { ++ran; }))->edited(QStringLiteral("Ив"));
        }
        TimerSource::advance(SearchDebounce::kPauseMs);
        QCOMPARE(ran, 0);
    }

    // A view inside a window hears of the window's width, not its own.
    void watchesFollowTheWindowWidth()
    {
        QWidget window;
        window.resize(600, 400);
        auto *view = new QWidget(&window);
        view->setGeometry(0, 0, 300, 300);
        int resized = 0;
        int crossed = 0;
        new WindowResizeWatch(view, [&] { ++resized; });
        auto *wide = new WideWatch(view, [&] { ++crossed; });
        wide->built();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window may itself send resize events, so counting starts afresh here.
        resized = 0;
        crossed = 0;

        window.resize(650, 400);
        QCOMPARE(resized, 1);
        QCOMPARE(crossed, 0);
        window.resize(700, 400);
        QCOMPARE(resized, 2);
        QCOMPARE(crossed, 1);
        QVERIFY(wide->wide());
        // Called again after the crossing, as after a rebuild; going from 700 to 900 stays on the
        // wide side and must not be reported.
        wide->built();
        window.resize(900, 400);
        QCOMPARE(crossed, 1);
        QCOMPARE(view->width(), 300);
    }
};

VELORA_TEST_MAIN(LayoutHelpersTest)
#include "tst_layout_helpers.moc"
