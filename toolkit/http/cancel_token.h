// A per-request cancel handle: cancelling ends the request as "cancelled" for its caller.
#pragma once

#include <functional>
#include <memory>

// Copies share one state, so a screen keeps a token, hands copies to its requests and
// cancels them all at once. A default-constructed token is live (not cancelled).
class CancelToken
{
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;

    // Called once when the token is cancelled (at once when it already is). Returns an id
    // for removeListener.
    int onCancel(std::function<void()> listener) const;
    void removeListener(int id) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
