#include "src/classes/picture_address.h"

#include "src/classes/app_settings.h"

namespace picture_address {

namespace {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

int portOf(const QUrl &url) { return url.port(url.scheme().toLower() == QLatin1String("http") ? 80 : 443); }

// An absolute value names its own address; anything else hangs off `base` as written, and only
// the check afterwards tells whether the join stayed on the base's host ("@evil.example/…").
QUrl joined(const QString &base, const QString &value)
{
    if (value.isEmpty())
        return {};
    const QUrl own(value);
    if (!own.isRelative())
        return checked(own);
    return checked(QUrl(base + value));
}

} // namespace

QUrl onHostOf(const QUrl &url, const QUrl &base)
{
    if (!url.isValid() || !isWeb(url) || !url.userInfo().isEmpty() || url.host().isEmpty())
        return {};
    if (url.scheme().toLower() != base.scheme().toLower() || url.host().toLower() != base.host().toLower()
        || portOf(url) != portOf(base))
        return {};
    return url;
}

QUrl checked(const QUrl &url)
{
    const QUrl service(settings::serviceBase());
    if (!onHostOf(url, service).isEmpty())
        return url;
    return onHostOf(url, QUrl(settings::contentBase()));
}

QUrl onService(const QString &value) { return joined(settings::serviceBase(), value); }

QUrl onContent(const QString &value) { return joined(settings::contentBase(), value); }

} // namespace picture_address
