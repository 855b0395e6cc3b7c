#include "toolkit/updater.h"

#include "toolkit/network_access.h"
#include "toolkit/settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtDebug>

DesktopUpdater &DesktopUpdater::instance()
{
    static DesktopUpdater *updater = new DesktopUpdater();
    return *updater;
}

DesktopUpdater::DesktopUpdater()
{
    connect(&m_timer, &QTimer::timeout, this, &DesktopUpdater::checkForUpdates);
}

void DesktopUpdater::setFeedURL(const QUrl &url) { m_feed = url; }

void DesktopUpdater::setScheduledCheckInterval(int seconds)
{
    m_intervalSeconds = seconds;
    m_timer.stop();
    if (seconds > 0)
        m_timer.start(seconds * 1000);
}

void DesktopUpdater::checkForUpdates()
{
    if (!m_feed.isValid() || m_feed.scheme() != QLatin1String("https")) {
        emit failed(QStringLiteral("no HTTPS feed address"));
        return;
    }
    QNetworkReply *reply = network::manager()->get(QNetworkRequest(m_feed));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qInfo().noquote() << "update check failed:" << reply->errorString();
            emit failed(reply->errorString());
            return;
        }
        const QString newest = newestVersion(reply->readAll());
        const bool available = !newest.isEmpty() && isNewer(newest, settings::appVersion());
        qInfo().noquote() << (available ? QStringLiteral("update available: ") + newest
                                        : QStringLiteral("no update available"));
        emit checked(available, newest);
    });
}

QString DesktopUpdater::newestVersion(const QByteArray &appcastXml)
{
    QXmlStreamReader xml(appcastXml);
    QString newest;
    auto consider = [&](const QString &v) {
        const QString trimmed = v.trimmed();
        if (!trimmed.isEmpty() && (newest.isEmpty() || isNewer(trimmed, newest)))
            newest = trimmed;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("enclosure")) {
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("version") || a.name() == QLatin1String("shortVersionString"))
                    consider(a.value().toString());
        } else if (xml.name() == QLatin1String("version")) {
            consider(xml.readElementText());
        }
    }
    return xml.hasError() ? QString() : newest;
}

bool DesktopUpdater::isNewer(const QString &candidate, const QString &current)
{
    static const QRegularExpression sep(QStringLiteral("[.+\\-]"));
    const QStringList a = candidate.split(sep);
    const QStringList b = current.split(sep);
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i].toInt() : 0;
        const int y = i < b.size() ? b[i].toInt() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}
