/*
 * Runs one OAuth sign-in at a time through the browser and reports it in the terms of the provider
 * asked for. vkLogIn() and yandexSignIn() check their provider and hand start() a wrapper that
 * translates the neutral Outcome. start() builds the flow and its loopback handler, stores them in
 * m_attempt and calls grant(); the redirect then brings a code, which the flow trades for a token.
 * Success, refusal, failure, cancelling and the loss of the context all finish in end(), which
 * empties m_attempt first, so an attempt reports at most once.
 */
#include "toolkit/external_sign_in.h"

#include "toolkit/launcher.h"
#include "toolkit/network_access.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Null means the real sign-in; a set object must outlive its use here, as nothing in this code
// deletes it.
ExternalSignIn *g_current = nullptr;

// The URL-safe alphabet without "=" padding, the form PKCE asks for: 32 bytes become 43
// characters.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray makeVerifier()
{
    QByteArray random(32, Qt::Uninitialized);
    // Fills the 32 bytes as 8 words from the system's generator; encoded they give 43 characters,
    // the shortest verifier PKCE allows.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    return base64Url(random);
}

// Catches the token answer before Qt reads it: Qt 6.4 only logs a failed token request, so a
// refusal would otherwise leave the attempt hanging.
class TokenWatchingHandler : public QOAuthHttpServerReplyHandler
{
public:
    using Failure = std::function<void(bool noToken, const QString &description)>;

    TokenWatchingHandler(Failure onFailure, QObject *parent)
        : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, parent), m_onFailure(std::move(onFailure))
    {}

    void networkReplyFinished(QNetworkReply *reply) override
    {
        // Peeked, not read: the base class still has to parse the same body when the answer is
        // good. A body that is not a JSON object leaves `json` empty.
        const QByteArray body = reply->peek(reply->bytesAvailable());
        const QJsonObject json = QJsonDocument::fromJson(body).object();
        // Picks the most telling text: error_description, then the error code, then the fallback.
        const auto described = [&json](const QString &fallback) {
            const QString description = json.value(QLatin1String("error_description")).toString();
            if (!description.isEmpty())
                return description;
            const QString error = json.value(QLatin1String("error")).toString();
            return error.isEmpty() ? fallback : error;
        };
        if (reply->error() != QNetworkReply::NoError) {
            m_onFailure(false, described(reply->errorString()));
            return;
        }
        // A refusal can also arrive with a successful HTTP status, so the body is checked as well.
        if (json.contains(QLatin1String("error"))) {
            m_onFailure(false, described(QString()));
            return;
        }
        if (json.value(QLatin1String("access_token")).toString().isEmpty()) {
            m_onFailure(true, QString());
            return;
        }
        QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
    }

private:
    Failure m_onFailure;
};

} // namespace

ExternalSignIn &ExternalSignIn::current()
{
    if (g_current)
        return *g_current;
    // Made on the first call that finds no override and never deleted, so its destructor does not
    // run at process exit.
    static OAuthSignIn *real = new OAuthSignIn;
    return *real;
}

void ExternalSignIn::setCurrent(ExternalSignIn *signIn)
{
    g_current = signIn;
}

// What end() has to take apart. The handler is a child of the flow and goes with it; `context`
// turns null by itself when its object dies.
struct OAuthSignIn::Attempt
{
    QOAuth2AuthorizationCodeFlow *flow = nullptr;
    QOAuthHttpServerReplyHandler *handler = nullptr;
    QPointer<QObject> context;
    QMetaObject::Connection contextGone;
    std::function<void(const Outcome &)> finish;
};

namespace {
// A function-local static exists from its first use, whatever the order of static initialisation.
// Until setProviders() fills it the source is empty, and the provider then counts as unavailable.
OAuthSignIn::ProviderSource &vkSource()
{
    static OAuthSignIn::ProviderSource source;
    return source;
}

OAuthSignIn::ProviderSource &yandexSource()
{
    static OAuthSignIn::ProviderSource source;
    return source;
}
} // namespace

void OAuthSignIn::setProviders(ProviderSource vk, ProviderSource yandex)
{
    vkSource() = std::move(vk);
    yandexSource() = std::move(yandex);
}

OAuthSignIn::Provider OAuthSignIn::vkProvider() { return vkSource() ? vkSource()() : Provider{}; }

OAuthSignIn::Provider OAuthSignIn::yandexProvider() { return yandexSource() ? yandexSource()() : Provider{}; }

OAuthSignIn::OAuthSignIn(QObject *parent) : QObject(parent) {}

OAuthSignIn::~OAuthSignIn()
{
    end(nullptr);
}

quint16 OAuthSignIn::listeningPort() const
{
    return m_attempt && m_attempt->handler && m_attempt->handler->isListening() ? m_attempt->handler->port() : 0;
}

void OAuthSignIn::vkLogIn(const QStringList &scopes, QObject *context, VkDone done)
{
    const Provider provider = vkProvider();
    // Even an unavailable provider ends the running attempt. The answer waits for the event loop,
    // so `done` does not run inside this call, and the default result already means Unavailable.
    if (!provider.isAvailable()) {
        cancel();
        QTimer::singleShot(0, context, [done] { done(VkLoginResult{}); });
        return;
    }
    start(provider, scopes, context, [done](const Outcome &outcome) {
        VkLoginResult result;
        switch (outcome.kind) {
        case Outcome::Kind::Token:
            result.kind = VkLoginResult::Kind::Token;
            result.accessToken = outcome.token;
            break;
        case Outcome::Kind::Refused:
            result.kind = VkLoginResult::Kind::Cancelled;
            break;
        case Outcome::Kind::NoToken:
            result.kind = VkLoginResult::Kind::NoToken;
            break;
        case Outcome::Kind::Error:
            result.kind = VkLoginResult::Kind::Error;
            result.errorDescription = outcome.description;
            break;
        }
        done(result);
    });
}

void OAuthSignIn::yandexSignIn(QObject *context, YandexDone done)
{
    const Provider provider = yandexProvider();
    // Nothing configured looks the same to the caller as a refusal: both give nullopt.
    if (!provider.isAvailable()) {
        cancel();
        QTimer::singleShot(0, context, [done] { done(std::nullopt); });
        return;
    }
    start(provider, {}, context, [done](const Outcome &outcome) {
        switch (outcome.kind) {
        case Outcome::Kind::Token:
            done(QVariantMap{{QStringLiteral("token"), outcome.token}});
            break;
        case Outcome::Kind::Refused: // the user said no: nothing to report
            done(std::nullopt);
            break;
        case Outcome::Kind::NoToken:
            // An empty map, with neither "token" nor "error", tells this case from a refusal and
            // from a described failure.
            done(QVariantMap{});
            break;
        case Outcome::Kind::Error:
            done(QVariantMap{{QStringLiteral("error"), outcome.error},
                             {QStringLiteral("error_description"), outcome.description}});
            break;
        }
    });
}

void OAuthSignIn::cancel()
{
    end(nullptr);
}

void OAuthSignIn::start(const Provider &provider, const QStringList &scopes, QObject *context,
                        std::function<void(const Outcome &)> finish)
{
    // The old attempt goes first, so its listener is closed before a new one opens.
    end(nullptr);
    auto attempt = std::make_unique<Attempt>();
    attempt->context = context;
    attempt->finish = std::move(finish);

    auto *flow = new QOAuth2AuthorizationCodeFlow(network::manager());
    attempt->flow = flow;
    flow->setAuthorizationUrl(QUrl(provider.authorizeUrl));
    flow->setAccessTokenUrl(QUrl(provider.tokenUrl));
    flow->setClientIdentifier(provider.clientId);
    if (!scopes.isEmpty())
        flow->setScope(scopes.join(QLatin1Char(' ')));

    // The loopback listener binds to 127.0.0.1 only: Qt's default listens on every interface.
    auto *handler = new TokenWatchingHandler(
        [this](bool noToken, const QString &description) {
            Outcome outcome;
            outcome.kind = noToken ? Outcome::Kind::NoToken : Outcome::Kind::Error;
            outcome.description = description;
            end(&outcome);
        },
        flow);
    attempt->handler = handler;
    handler->setCallbackText(QStringLiteral("Вход выполнен, вернитесь в приложение Велора."));
    flow->setReplyHandler(handler);

    // No client secret ships with the program: the code is bound to this attempt by PKCE.
    const QByteArray verifier = makeVerifier();
    // The hash is taken over the encoded verifier text, not the raw random bytes, because that
    // text is what the token request sends.
    const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
    // The browser address carries only the challenge; the verifier follows with the token request.
    // Both are captured by value, as the lambda runs after start() has returned.
    flow->setModifyParametersFunction([verifier, challenge](QAbstractOAuth::Stage stage,
                                                           QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
        }
    });

    connect(flow, &QAbstractOAuth::authorizeWithBrowser, this, [](const QUrl &url) { launcher::launchUrl(url); });
    connect(flow, &QAbstractOAuth::granted, this, [this, flow] {
        Outcome outcome;
        outcome.kind = Outcome::Kind::Token;
        outcome.token = flow->token();
        end(&outcome);
    });
    // "access_denied" becomes Refused, which VK callers see as Cancelled and Yandex callers as
    // nullopt; other codes stay errors, with the code standing in for a missing description.
    connect(flow, &QAbstractOAuth2::error, this,
            [this](const QString &error, const QString &description, const QUrl &) {
                Outcome outcome;
                outcome.kind = error == QLatin1String("access_denied") ? Outcome::Kind::Refused : Outcome::Kind::Error;
                outcome.error = error;
                outcome.description = description.isEmpty() ? error : description;
                end(&outcome);
            });
    // A redirect Qt drops without a signal (no code, a foreign state) ends the attempt too.
    connect(handler, &QAbstractOAuthReplyHandler::callbackReceived, this, [this, flow](const QVariantMap &data) {
        // The flow's own error signal reports these, with the code and description the provider
        // sent.
        if (data.contains(QStringLiteral("error")))
            return;
        // Decoded before comparing, since the value may come back percent-encoded while
        // flow->state() is plain.
        const QString state = QUrl::fromPercentEncoding(data.value(QStringLiteral("state")).toByteArray());
        if (data.value(QStringLiteral("code")).toString().isEmpty() || state != flow->state()) {
            Outcome outcome;
            outcome.kind = Outcome::Kind::Error;
            outcome.description = QStringLiteral("invalid_request");
            end(&outcome);
        }
    });

    // The connection is kept so that end() can cut it; otherwise the death of an earlier caller's
    // context would end a later attempt.
    if (context)
        attempt->contextGone = connect(context, &QObject::destroyed, this, [this] { end(nullptr); });
    // Stored before the listener check and grant(), because end() does nothing while m_attempt is
    // empty and an early outcome would be lost.
    m_attempt = std::move(attempt);

    // Without a listener the redirect has nowhere to land, so the browser is not opened. This
    // outcome reaches `finish` before start() returns.
    if (!handler->isListening()) {
        Outcome outcome;
        outcome.kind = Outcome::Kind::Error;
        outcome.description = QStringLiteral("loopback listener unavailable");
        end(&outcome);
        return;
    }
    flow->grant();
}

void OAuthSignIn::end(const Outcome *outcome)
{
    if (!m_attempt)
        return;
    // Taken out before anything else: a nested end() finds nothing to do, and `finish` may start a
    // new attempt at once.
    std::unique_ptr<Attempt> attempt = std::move(m_attempt);
    QObject::disconnect(attempt->contextGone);
    if (attempt->handler) {
        // Cuts the redirect check connected in start(), then closes the listener, which frees the
        // port.
        attempt->handler->disconnect(this);
        attempt->handler->close();
    }
    if (attempt->flow) {
        attempt->flow->disconnect(this);
        // Later: this may run inside one of the flow's own signals.
        attempt->flow->deleteLater();
    }
    // A null outcome ends the attempt silently. The context is tested last, so a caller already
    // destroyed, or a null context, gets no call.
    if (outcome && attempt->finish && attempt->context)
        attempt->finish(*outcome);
}
