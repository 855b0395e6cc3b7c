/*
 * Tests timers whose clock can be moved by hand. Each test starts on the manual clock, where time
 * passes only through advance(), so exact milliseconds can be checked without waiting. The last
 * test switches to real timers and needs the event loop.
 */
#include "support/test_main.h"

#include "toolkit/timer_source.h"

#include <QSignalSpy>

class TimerSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TimerSource::useManual(); }
    // This runs after a failed test too, so the manual clock does not outlast the test that used
    // it.
    void cleanup() { TimerSource::useReal(); }

    void aCountDownIsDrivenTickByTick()
    {
        QObject owner;
        int left = 3;
        auto *tick = TimerSource::periodic(1000, &owner);
        QObject::connect(tick, &SourceTimer::timeout, &owner, [&] {
            if (--left == 0)
                tick->stop();
        });
        tick->start();
        TimerSource::advance(999);
        QCOMPARE(left, 3);
        TimerSource::advance(1);
        QCOMPARE(left, 2);
        // The remaining ticks come at 2000 and 3000 ms. The stop inside the handler must hold for
        // the rest of this same step, or the count would fall below zero.
        TimerSource::advance(5000); // stops itself at zero
        QCOMPARE(left, 0);
        QVERIFY(!tick->isActive());
        QCOMPARE(TimerSource::activeCount(), 0);
    }

    void singleShotsFireOnceInDueOrder()
    {
        QObject owner;
        QStringList order;
        // The later timer is made and started first, so only the due time can put "early" in
        // front.
        auto *late = TimerSource::singleShot(1500, &owner);
        auto *early = TimerSource::singleShot(500, &owner);
        QObject::connect(late, &SourceTimer::timeout, &owner, [&] { order << "late"; });
        QObject::connect(early, &SourceTimer::timeout, &owner, [&] { order << "early"; });
        late->start();
        early->start();
        QCOMPARE(early->remaining(), 500);
        TimerSource::advance(10000);
        QCOMPARE(order, QStringList({"early", "late"}));
        QVERIFY(!late->isActive());
    }

    void aRestartedTimerCountsFromTheRestart()
    {
        QObject owner;
        int fired = 0;
        auto *debounce = TimerSource::singleShot(1000, &owner);
        QObject::connect(debounce, &SourceTimer::timeout, &owner, [&] { ++fired; });
        debounce->start();
        TimerSource::advance(800);
        // The restart at 800 ms moves the due time from 1000 to 1800, so nothing fires at 1600.
        debounce->start();
        TimerSource::advance(800);
        QCOMPARE(fired, 0);
        TimerSource::advance(200);
        QCOMPARE(fired, 1);
    }

    void aTimerOfADestroyedOwnerNeverFires()
    {
        int fired = 0;
        {
            QObject owner;
            TimerSource::callLater(500, &owner, [&] { ++fired; });
        }
        TimerSource::advance(1000);
        QCOMPARE(fired, 0);
        // The same call with a living owner does fire, which shows that the silence above came
        // from the owner's end.
        QObject owner;
        TimerSource::callLater(500, &owner, [&] { ++fired; });
        TimerSource::advance(1000);
        QCOMPARE(fired, 1);
    }

    void realTimersRunOnTheEventLoop()
    {
        TimerSource::useReal();
        QObject owner;
        auto *t = TimerSource::singleShot(0, &owner);
        // The spy is connected before the start so that it cannot miss the signal.
        QSignalSpy spy(t, &SourceTimer::timeout);
        t->start();
        QVERIFY(spy.wait(5000));
        QVERIFY(!t->isActive());
    }
};

VELORA_TEST_MAIN(TimerSourceTest)
#include "tst_timer_source.moc"
