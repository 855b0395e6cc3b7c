/*
 * Creates a service client for each screen operation and handles the answers that concern the
 * whole session. DioClient::get reads the token from the default store and attaches a
 * CustomInterceptor, which stamps requests with the application version and turns 401 and 403
 * answers into navigation. A 401 outside the sign-in page erases that same store, so clients made
 * later carry no token. Each path through onError passes exactly one result to next, in the
 * blocked case after a delay.
 */
#include "src/classes/dio_client.h"

#include "src/classes/app_settings.h"
#include "src/classes/error_text.h"
#include "src/classes/picture_address.h"
#include "src/classes/store_keys.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation.h"
#include "toolkit/timer_source.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

const QString &apiUrl()
{
    static const QString url = settings::serviceBase() + QStringLiteral("/api/");
    return url;
}

QString serviceUrl(const QString &path) { return settings::serviceBase() + path; }

QString servicePathUrl(const QString &path)
{
    // The base ends with the host and has no slash, so a path without a leading "/" would lengthen
    // the host or port text. A second slash or a backslash can be read as the start of another
    // host.
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) || path.contains(QLatin1Char('\\')))
        return {};
    const QUrl url = picture_address::onHostOf(QUrl(settings::serviceBase() + path), QUrl(settings::serviceBase()));
    return url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
}

QString urlSegment(const QString &value) { return http::encodeComponent(value); }

QString urlSegment(qint64 value) { return QString::number(value); }

CustomInterceptor::CustomInterceptor(QObject *context) : m_context(context) {}

Navigation *CustomInterceptor::navigation() const
{
    // Starts at the calling screen and climbs its parents to the nearest widget, whose router is
    // used. m_context becomes null once the screen is destroyed, so a late answer falls through to
    // the global router.
    for (QObject *object = m_context; object; object = object->parent()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return Navigation::of(widget);
    }
    return Navigation::global();
}

void CustomInterceptor::onRequest(http::RequestOptions &options)
{
    qInfo().noquote() << QStringLiteral("onRequest ") + QString::fromLatin1(options.method) + QStringLiteral(": ")
                             + options.fullUrl();
    options.setQueryItem(QStringLiteral("v"), settings::appVersion());
}

void CustomInterceptor::onResponse(http::Response &response) { Q_UNUSED(response); }

void CustomInterceptor::onError(const ServiceError &error, Next next)
{
    // A load its screen called off (a newer one replaces it, the page closed) is no failure.
    if (error.is(ServiceError::Kind::Cancelled)) {
        next(error);
        return;
    }
    qInfo().noquote() << QStringLiteral("onError: ")
                             + (error.hasResponse() ? QString::number(error.status()) : QStringLiteral("null"));

    // On "/login" a 401 answers the sign-in attempt itself, so the store stays and the error goes
    // on to the page. Elsewhere, or with no router to ask, the session is dropped.
    if (error.status() == 401) {
        Navigation *nav = navigation();
        const QString path = nav ? nav->currentPath() : QString();
        if (path != QLatin1String("/login")) {
            // Erased before the push, so the sign-in page does not open on top of the old session.
            KeyValueStore::get(store_keys::defaultStore).erase();
            if (nav)
                nav->push(QStringLiteral("/login"));
            // The sign-in page covers the screen; its request ends silently so nothing waits.
            next(ServiceError::cancelled());
            return;
        }
    } else if (error.status() == 403) {
        const QJsonValue body = error.bodyJson();
        // A body that is no object, or whose "error" is not a string, counts as an ordinary 403.
        const bool blocked = body.isObject()
                             && body.toObject().value(QLatin1String("error")).toString() == QLatin1String("user_blocked");
        // Both kinds of 403 go to "/"; a blocked user is sent on to "/blocked" from there.
        if (Navigation *nav = navigation())
            nav->push(QStringLiteral("/"));
        if (blocked) {
            TimerSource::callLater(500, QCoreApplication::instance(), [this, error, next] {
                if (Navigation *nav = navigation())
                    nav->push(QStringLiteral("/blocked"));
                next(error);
            });
            // The timer now owes the call to next; falling through would report the error twice.
            return;
        }
    }
    next(error);
}

std::shared_ptr<http::Client> DioClient::get(QObject *context)
{
    http::setFailureTexts(&serviceFailureText);
    // A missing token reads as an empty string, and a guest's client then gets no Authorization
    // header at all.
    const QString token = KeyValueStore::get(store_keys::defaultStore).read(store_keys::token).toString();
    http::Client::Options options;
    options.baseUrl = apiUrl();
    options.headers = {
        {"Accept-Encoding", "gzip, deflate, br"},
        {"Apikey", settings::serviceKey().toUtf8()},
    };
    if (!token.isEmpty())
        options.headers.append({"Authorization", "Bearer " + token.toUtf8()});
    auto client = http::Client::create(options);
    client->addInterceptor(std::make_unique<CustomInterceptor>(context));
    return client;
}
