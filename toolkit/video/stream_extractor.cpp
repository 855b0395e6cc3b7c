/*
 * Turns a video id into a list of playable streams by running the yt-dlp program and reading the
 * JSON it prints. extract() checks the id and the address built from it, starts one QProcess per
 * call and hands the outcome to `done`, while parseReport() cuts the report down to one stream per
 * height. The timer and the CA bundle are children of the process, so deleting the process frees
 * them too. Calls share the installed extractor pointer, which current() prefers over the built-in
 * one.
 */
#include "toolkit/video/stream_extractor.h"

#include "toolkit/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>
#include <QtDebug>

namespace {

StreamExtractor *g_current = nullptr;

// yt-dlp reads its trust from SSL_CERT_FILE only with certifi off; give it the system CAs plus
// the extra CA so that a local service is verified like any other host. The bundle lives in
// the temporary folder and goes with `owner` (the extraction's process).
QString caBundleWithExtra(QObject *owner)
{
    const QString extra = settings::extraCaFile();
    // Both empty returns make extract() start the program with the environment it inherits.
    if (extra.isEmpty())
        return QString();
    // QTemporaryFile deletes its file when destroyed, so as a child of the process the bundle
    // stays on disk while the program may still read it.
    auto *bundle = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/velora-ca-XXXXXX.pem"), owner);
    if (!bundle->open())
        return QString();
    for (const QSslCertificate &c : QSslConfiguration::systemCaCertificates())
        bundle->write(c.toPem());
    for (const QSslCertificate &c : QSslCertificate::fromPath(extra, QSsl::Pem))
        bundle->write(c.toPem());
    // Another process opens the file by name, so buffered bytes have to be in it before the name
    // is handed out.
    bundle->flush();
    return bundle->fileName();
}

bool isHttpUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
}

} // namespace

bool StreamExtractor::isValidVideoId(const QString &videoId)
{
    // \A and \z tie the match to the whole string: with `$` the id "abc\n" would pass. The `+`
    // refuses an empty id.
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    return allowed.match(videoId).hasMatch();
}

StreamExtractor *StreamExtractor::current()
{
    static YtDlpExtractor ytDlp;
    return g_current ? g_current : &ytDlp;
}

void StreamExtractor::setCurrent(StreamExtractor *extractor) { g_current = extractor; }

QStringList YtDlpExtractor::arguments(const QString &address)
{
    // parseReport() needs the single JSON document that the first option prints. "--" ends the
    // options, so what follows is read as an address even if it starts with a dash.
    return {QStringLiteral("--dump-single-json"), QStringLiteral("--no-playlist"),
            QStringLiteral("--no-warnings"), QStringLiteral("--compat-options"),
            QStringLiteral("no-certifi"), QStringLiteral("--"), address};
}

ExtractionResult YtDlpExtractor::parseReport(const QByteArray &json)
{
    ExtractionResult result;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        result.error = QStringLiteral("extractor report is not JSON: ") + parseError.errorString();
        return result;
    }
    const QJsonObject root = doc.object();
    QJsonArray formats = root.value(QStringLiteral("formats")).toArray();
    // A report with no format list describes its one stream at the top level, so the root itself
    // is examined as a format.
    if (formats.isEmpty() && root.contains(QStringLiteral("url")))
        formats.append(root);

    for (const QJsonValue &v : formats) {
        const QJsonObject f = v.toObject();
        const QUrl url(f.value(QStringLiteral("url")).toString());
        // A format that names no protocol is judged by its URL alone. Segmented ones such as
        // "m3u8_native" are dropped although their URL is http(s).
        const QString protocol = f.value(QStringLiteral("protocol")).toString(QStringLiteral("https"));
        if (!isHttpUrl(url) || (protocol != QLatin1String("https") && protocol != QLatin1String("http")))
            continue;
        // Streams without sound or without picture would need a second player in step.
        if (f.value(QStringLiteral("vcodec")).toString() == QLatin1String("none")
            || f.value(QStringLiteral("acodec")).toString() == QLatin1String("none"))
            continue;
        if (f.value(QStringLiteral("has_drm")).toBool())
            continue;
        VideoStream stream;
        stream.url = url;
        // Formats without a height all count as height 0, so only the last of them is kept.
        stream.height = f.value(QStringLiteral("height")).toInt(0);
        stream.container = f.value(QStringLiteral("ext")).toString();
        const QJsonObject headers = f.value(QStringLiteral("http_headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            stream.headers.append({it.key().toUtf8(), it.value().toString().toUtf8()});
        // The report lists formats from worst to best: a later one of the same height wins.
        const int same = streamOfHeight(result.streams, stream.height);
        // Replaced in place: heights 360, 720, 720 give two streams, with the second 720 in the
        // slot of the first.
        if (same >= 0)
            result.streams[same] = stream;
        else
            result.streams.append(stream);
    }
    // A result marked ok therefore holds at least one stream.
    if (result.streams.isEmpty()) {
        result.error = QStringLiteral("extractor report has no playable stream");
        return result;
    }
    result.ok = true;
    return result;
}

void YtDlpExtractor::extract(const QString &videoId, QObject *context, Done done)
{
    // Early failures wait for the event loop, so the caller is not called back inside its own
    // extract() call. With `context` as receiver, the timer's call is dropped if the context goes
    // first.
    auto fail = [context, done](const QString &error) {
        QTimer::singleShot(0, context, [done, error] {
            qWarning().noquote() << "video extraction failed:" << error;
            done(ExtractionResult{false, error, {}});
        });
    };
    if (!isValidVideoId(videoId)) {
        fail(QStringLiteral("video id is not valid"));
        return;
    }
    // The first half comes from the settings, so a valid id alone does not make a usable address.
    const QString address = settings::videoShortLink() + videoId;
    if (!isHttpUrl(QUrl(address))) {
        fail(QStringLiteral("video short-link address is not an http(s) address"));
        return;
    }

    auto *process = new QProcess(context);
    // A page closed mid-way: the process ends with it and reports nothing. Ended here, before
    // the page's children go, QProcess has no running program to warn about.
    QObject::connect(context, &QObject::destroyed, process, [process] {
        // Disconnected before the kill, since finished() would otherwise call `done` for a context
        // that is being destroyed.
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    });
    process->setProgram(settings::ytDlpPath());
    process->setArguments(arguments(address));
    // A prompt from the program meets end of file instead of waiting for input until the timeout.
    process->setStandardInputFile(QProcess::nullDevice());
    const QString bundle = caBundleWithExtra(process);
    if (!bundle.isEmpty()) {
        // setProcessEnvironment() replaces the whole environment, so the system's variables are
        // copied first and one is added.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SSL_CERT_FILE"), bundle);
        process->setProcessEnvironment(env);
    }
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    // The kill ends in finished() with a crash status, so a timeout is reported along the same
    // path as other failures.
    QObject::connect(timer, &QTimer::timeout, process, [process] { process->kill(); });

    // Runs inside one of the process's own signals, hence deleteLater(). `done` comes last, so
    // nothing here touches the process after the caller's code has run.
    auto finish = [process, done](const ExtractionResult &r) {
        if (!r.ok)
            qWarning().noquote() << "video extraction failed:" << r.error;
        process->deleteLater();
        done(r);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return; // a crash or a kill also ends in finished()
        finish(ExtractionResult{false, QStringLiteral("cannot start ") + process->program() + QStringLiteral(": ")
                                    + process->errorString(), {}});
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish, timer](int code, QProcess::ExitStatus status) {
        // A single-shot timer is inactive once it has fired, so inactive here means the time limit
        // killed the program. This must be read before stop(), which makes the timer inactive in
        // every case.
        const bool timedOut = !timer->isActive();
        timer->stop();
        if (status != QProcess::NormalExit || code != 0) {
            const QByteArray err = process->readAllStandardError().trimmed().right(500);
            finish(ExtractionResult{false, timedOut ? QStringLiteral("extractor timed out")
                                                    : QStringLiteral("extractor failed: ") + QString::fromUtf8(err), {}});
            return;
        }
        finish(parseReport(process->readAllStandardOutput()));
    });
    // The limit of 60000 ms covers launching the program as well as its run.
    timer->start(timeoutMs);
    process->start();
}
