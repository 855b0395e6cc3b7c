/*
 * Creates the shared network manager on first use, after any extra CA has gone into the default
 * TLS configuration, and queues request starts while the program holds them. The flag g_held
 * decides whether a start runs at once or waits in the list that releaseRequests() empties.
 */
#include "toolkit/network_access.h"

#include "toolkit/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtDebug>
#include <vector>

namespace network {

void ensureTlsTrust()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so an empty path or a file without certificates is not tried again on
    // later calls.
    done = true;
    const QString caFile = settings::extraCaFile();
    if (caFile.isEmpty())
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (extra.isEmpty()) {
        qWarning().noquote() << "extra CA file has no certificate:" << caFile;
        return;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(extra);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(config);
}

QNetworkAccessManager *manager()
{
    static QNetworkAccessManager *nam = nullptr;
    if (!nam) {
        ensureTlsTrust();
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        // Credentials never leave the origin they were meant for: a redirect to another
        // scheme, host or port is not followed.
        nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return nam;
}

namespace {
struct Held {
    QPointer<QObject> context;
    std::function<void()> start;
};
bool g_held = false;
std::vector<Held> &held()
{
    static std::vector<Held> list;
    return list;
}
} // namespace

void holdRequests() { g_held = true; }

void releaseRequests()
{
    // Cleared first, so a request asked for from inside a running start goes out at once. The list
    // is moved out before the loop, as such a start may hold again and add to it.
    g_held = false;
    const std::vector<Held> waiting = std::move(held());
    held().clear();
    for (const Held &h : waiting)
        if (h.context)
            h.start();
}

void whenRequestsGo(QObject *context, std::function<void()> start)
{
    if (g_held)
        held().push_back({context, std::move(start)});
    else
        start();
}

} // namespace network
