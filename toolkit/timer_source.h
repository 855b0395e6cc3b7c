// Timers that screens create through one factory, so tests can drive every tick by hand.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// One timer, periodic or single-shot. In manual mode it never fires by itself: the test calls
// TimerSource::advance().
class SourceTimer : public QObject
{
    Q_OBJECT
public:
    ~SourceTimer() override;

    void start();          // with the current interval; a running timer restarts
    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }
    bool isSingleShot() const { return m_singleShot; }
    int interval() const { return m_interval; }
    void setInterval(int ms);
    // Milliseconds until the next timeout, -1 when stopped.
    int remaining() const;

signals:
    void timeout();

private:
    friend class TimerSource;
    SourceTimer(int ms, bool singleShot, bool manual, QObject *parent);
    void fire();

    QTimer *m_real = nullptr;
    int m_interval;
    bool m_singleShot;
    bool m_active = false;
    qint64 m_due = 0; // manual mode: the manual time of the next timeout
};

class TimerSource
{
public:
    // A periodic timer (not started) owned by `parent`.
    static SourceTimer *periodic(int ms, QObject *parent);
    // A single-shot timer (not started) owned by `parent`.
    static SourceTimer *singleShot(int ms, QObject *parent);
    // Runs `fn` once after `ms`, unless `owner` is destroyed first.
    static void callLater(int ms, QObject *owner, std::function<void()> fn);

    // Tests: timers created from now on are manual until useReal(); the manual time starts at 0.
    static void useManual();
    static void useReal();
    static bool isManual();
    // Manual mode: moves the manual time forward by `ms`, firing every due timeout in order
    // (a periodic timer fires once per whole interval passed).
    static void advance(int ms);
    // Manual mode: the number of running manual timers.
    static int activeCount();
};
