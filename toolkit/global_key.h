// A process-wide handle to one mounted view; empty while that view is not mounted.
#pragma once

#include <QPointer>

template <typename T>
class GlobalKey
{
public:
    explicit GlobalKey(const char *label) : m_label(label) {}
    const char *label() const { return m_label; }
    // The mounted view, or nullptr: callers skip their action then.
    T *currentState() const { return m_view.data(); }
    void attach(T *view) { m_view = view; }
    void detach(T *view)
    {
        if (m_view == view)
            m_view = nullptr;
    }

private:
    const char *m_label;
    QPointer<T> m_view;
};
