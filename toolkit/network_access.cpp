#include "toolkit/network_access.h"

#include "toolkit/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtDebug>

namespace network {

void ensureTlsTrust()
{
    static bool done = false;
    if (done)
        return;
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

} // namespace network
