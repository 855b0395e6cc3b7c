// One build per event-loop turn for views that change several members at once.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

// request() queues `build` once; further requests before it runs add nothing. Nothing runs
// after `owner` is destroyed.
class CoalescedRebuild
{
public:
    CoalescedRebuild(QObject *owner, std::function<void()> build) : m_owner(owner), m_build(std::move(build)) {}

    void request()
    {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                m_queued = false;
                m_build();
            },
            Qt::QueuedConnection);
    }
    bool isQueued() const { return m_queued; }

private:
    QObject *m_owner;
    std::function<void()> m_build;
    bool m_queued = false;
};
