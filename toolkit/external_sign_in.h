// Signing in with VK ID and Yandex: an authorization-code flow in the system browser with a
// loopback redirect, behind one interface so screens and tests never see the providers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// What the VK login gives back.
struct VkLoginResult
{
    enum class Kind {
        Error,       // `errorDescription` says why
        Cancelled,   // the user refused
        Token,       // `accessToken` holds the token
        NoToken,     // the provider answered without a token
        Unavailable, // no provider configured on this build: the caller shows nothing
    };
    Kind kind = Kind::Unavailable;
    QString errorDescription;
    QString accessToken;
};

// What the Yandex sign-in gives back: a map with "token" when signed in, a map without it when
// the provider failed, nothing when there is no outcome at all (refused, or no provider).
using YandexSignInResult = std::optional<QVariantMap>;

class ExternalSignIn
{
public:
    using VkDone = std::function<void(const VkLoginResult &)>;
    using YandexDone = std::function<void(const YandexSignInResult &)>;

    virtual ~ExternalSignIn() = default;

    // The VK component's set-up; its outcome is not examined.
    virtual void vkInit() = 0;
    // One attempt at a time: a new one (of either provider) ends the running one silently.
    // `done` runs at most once, never after `context` is gone.
    virtual void vkLogIn(const QStringList &scopes, QObject *context, VkDone done) = 0;
    virtual void yandexSignIn(QObject *context, YandexDone done) = 0;
    // Ends the running attempt without an outcome (its listener closes).
    virtual void cancel() = 0;

    // The process-wide sign-in: the OAuth one unless a test set another (not owned).
    static ExternalSignIn &current();
    static void setCurrent(ExternalSignIn *signIn);
};

// The real flow: Qt's authorization-code flow on network::manager(), PKCE (S256) instead of a
// client secret, the redirect caught on 127.0.0.1 at a free port, the browser through the
// launcher. Addresses and client ids come from the provider sources.
class OAuthSignIn : public QObject, public ExternalSignIn
{
    Q_OBJECT
public:
    struct Provider {
        QString authorizeUrl;
        QString tokenUrl;
        QString clientId;
        bool isAvailable() const { return !authorizeUrl.isEmpty() && !tokenUrl.isEmpty() && !clientId.isEmpty(); }
    };
    using ProviderSource = std::function<Provider()>;
    // Where the real flow reads each provider, at each attempt; without a source that provider
    // is unavailable. The application sets them from its settings at start.
    static void setProviders(ProviderSource vk, ProviderSource yandex);
    static Provider vkProvider();
    static Provider yandexProvider();

    explicit OAuthSignIn(QObject *parent = nullptr);
    ~OAuthSignIn() override;

    void vkInit() override {}
    void vkLogIn(const QStringList &scopes, QObject *context, VkDone done) override;
    void yandexSignIn(QObject *context, YandexDone done) override;
    void cancel() override;

    // The loopback port of the running attempt, 0 when none listens.
    quint16 listeningPort() const;

private:
    struct Attempt;
    // Outcome of one attempt in neutral terms; the provider's wrapper turns it into its result.
    struct Outcome {
        enum class Kind { Token, Refused, Error, NoToken } kind = Kind::Error;
        QString token;
        QString error;
        QString description;
    };
    void start(const Provider &provider, const QStringList &scopes, QObject *context,
               std::function<void(const Outcome &)> finish);
    void end(const Outcome *outcome);

    std::unique_ptr<Attempt> m_attempt;
};
