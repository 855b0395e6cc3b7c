// A scripted outside sign-in for tests: each attempt answers with the outcome set beforehand.
#pragma once

#include "toolkit/external_sign_in.h"

#include <QTimer>

class FakeExternalSignIn : public ExternalSignIn
{
public:
    enum class Outcome { Error, Cancelled, Token, None, Unavailable };

    FakeExternalSignIn() { ExternalSignIn::setCurrent(this); }
    ~FakeExternalSignIn() override { ExternalSignIn::setCurrent(nullptr); }

    // What the next attempts give: VK as its result kinds, Yandex as a map with "token" (Token),
    // a map without it (Error, None) or no outcome (Cancelled, Unavailable).
    Outcome outcome = Outcome::Token;
    QString token = QStringLiteral("outside-token");
    QString errorDescription = QStringLiteral("сеть недоступна");
    // true: the answer waits for release() instead of coming in the next event-loop turn.
    bool hold = false;

    int vkInits = 0;
    int vkAttempts = 0;
    int yandexAttempts = 0;
    int cancels = 0;
    QStringList lastScopes;

    void vkInit() override { ++vkInits; }
    void vkLogIn(const QStringList &scopes, QObject *context, VkDone done) override
    {
        ++vkAttempts;
        lastScopes = scopes;
        VkLoginResult result;
        switch (outcome) {
        case Outcome::Error:
            result.kind = VkLoginResult::Kind::Error;
            result.errorDescription = errorDescription;
            break;
        case Outcome::Cancelled: result.kind = VkLoginResult::Kind::Cancelled; break;
        case Outcome::Token:
            result.kind = VkLoginResult::Kind::Token;
            result.accessToken = token;
            break;
        case Outcome::None: result.kind = VkLoginResult::Kind::NoToken; break;
        case Outcome::Unavailable: result.kind = VkLoginResult::Kind::Unavailable; break;
        }
        answer(context, [done, result] { done(result); });
    }
    void yandexSignIn(QObject *context, YandexDone done) override
    {
        ++yandexAttempts;
        YandexSignInResult result;
        switch (outcome) {
        case Outcome::Token: result = QVariantMap{{QStringLiteral("token"), token}}; break;
        case Outcome::Error: result = QVariantMap{{QStringLiteral("error"), errorDescription}}; break;
        case Outcome::None: result = QVariantMap{}; break;
        case Outcome::Cancelled:
        case Outcome::Unavailable: result = std::nullopt; break;
        }
        answer(context, [done, result] { done(result); });
    }
    void cancel() override
    {
        ++cancels;
        m_pending = {};
    }
    void release()
    {
        auto pending = std::move(m_pending);
        m_pending = {};
        if (pending)
            pending();
    }

private:
    void answer(QObject *context, std::function<void()> fn)
    {
        QPointer<QObject> guard(context);
        auto guarded = [guard, fn] {
            if (guard)
                fn();
        };
        if (hold)
            m_pending = guarded;
        else
            QTimer::singleShot(0, context, guarded);
    }
    std::function<void()> m_pending;
};
