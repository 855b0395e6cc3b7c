/*
 * Checks an address or file path before passing it to the current backend. launchUrl() first
 * reduces a mailto address with mailOnly(), then applies isAllowed() to the result, so what is
 * checked is what gets opened. openFile() has its own test, and the *Url() helpers only build
 * addresses without opening them. The backend is looked up per call, so setBackend() takes effect
 * from the next one.
 */
#include "toolkit/launcher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace launcher {

namespace {

class SystemBackend : public Backend
{
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool openFile(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

Backend *g_backend = nullptr;

Backend &backend()
{
    static SystemBackend system;
    return g_backend ? *g_backend : system;
}

// A mail address with only its subject and body: other header fields ("attach", "cc", …) could
// make a mail program send what the user did not write.
QUrl mailOnly(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return url;
    QStringList kept;
    // Splitting the encoded text keeps a "%26" inside a body from acting as a separator. Names are
    // decoded and lowercased before comparing, so "%63c" is seen as "cc", while kept fields stay
    // encoded: "subject=Hi&cc=x&body=Yo" becomes "subject=Hi&body=Yo".
    for (const QString &field : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toUtf8()).toLower();
        if (name == QLatin1String("subject") || name == QLatin1String("body"))
            kept << field;
    }
    QUrl out = url;
    out.setFragment(QString());
    out.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')), QUrl::StrictMode);
    return out;
}

} // namespace

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // Web addresses need a host; mailto and tel addresses have none, so they are judged by scheme
    // alone.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

bool launchUrl(const QUrl &given)
{
    const QUrl url = mailOnly(given);
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!isAllowed(url)) {
        qWarning().noquote() << QStringLiteral("Could not launch ") + address
                                    + QStringLiteral(" (only http, https, mailto and tel addresses are opened)");
        return false;
    }
    if (!backend().open(url)) {
        qWarning().noquote() << QStringLiteral("Could not launch ") + address;
        return false;
    }
    return true;
}

bool openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        qWarning().noquote() << QStringLiteral("Could not open ") + path;
        return false;
    }
    // The default backend turns the path into a file address, which needs an absolute path to be
    // complete.
    if (!backend().openFile(info.absoluteFilePath())) {
        qWarning().noquote() << QStringLiteral("Could not open ") + path;
        return false;
    }
    return true;
}

// A leading "+" stays as it is, the rest is escaped: " +1 (23)#4 " becomes
// "tel:+1%20%2823%29%234", where a bare "#" would have started a fragment.
QUrl telUrl(const QString &phone)
{
    return QUrl(QStringLiteral("tel:") + QString::fromLatin1(QUrl::toPercentEncoding(phone.trimmed(), "+")),
                QUrl::StrictMode);
}

// "?" and "&" are escaped, so the text cannot add header fields; "@" and "+" stay readable.
QUrl mailtoUrl(const QString &address)
{
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@+")),
                QUrl::StrictMode);
}

QUrl mapUrl(double latitude, double longitude)
{
    // Fixed notation avoids exponents, which the default format uses for small values: 0.00001
    // gives "0.000010", not "1e-05". The decimal point does not depend on the locale.
    const QString lat = QString::number(latitude, 'f', 6);
    const QString lon = QString::number(longitude, 'f', 6);
    return QUrl(QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=16/%1/%2").arg(lat, lon));
}

// The backend must outlive its use here, as only the pointer is stored.
void setBackend(Backend *b) { g_backend = b; }

} // namespace launcher
