/*
 * Keeps the cancelled flag and the listeners in one state shared by all copies of a token, so
 * cancelling through one copy reaches listeners added through another.
 */
#include "toolkit/http/cancel_token.h"

#include <map>

struct CancelToken::State {
    bool cancelled = false;
    int nextId = 1;
    std::map<int, std::function<void()>> listeners;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel()
{
    if (m_state->cancelled)
        return;
    // Set before the listeners run: a nested cancel() returns at once, and a listener added
    // meanwhile is called directly.
    m_state->cancelled = true;
    // A listener may remove others (a request ending): work on a copy.
    auto listeners = std::move(m_state->listeners);
    m_state->listeners.clear();
    for (auto &[id, listener] : listeners)
        listener();
}

bool CancelToken::isCancelled() const { return m_state->cancelled; }

int CancelToken::onCancel(std::function<void()> listener) const
{
    if (m_state->cancelled) {
        listener();
        // Ids start at 1, so removing 0 does nothing.
        return 0;
    }
    const int id = m_state->nextId++;
    m_state->listeners.emplace(id, std::move(listener));
    return id;
}

void CancelToken::removeListener(int id) const { m_state->listeners.erase(id); }
