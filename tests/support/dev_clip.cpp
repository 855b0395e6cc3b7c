/*
 * Makes the clip by running a GStreamer pipeline in a child process and hands out its path or its
 * content. The file is made once per program run and reused from then on.
 */
#include "support/dev_clip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtDebug>

namespace dev_clip {

QString path()
{
    // Lives until the program ends and then removes the clip with the directory.
    static QTemporaryDir dir;
    // Set only after success, so a failed attempt is repeated at the next call.
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString file = dir.filePath(QStringLiteral("clip.webm"));
    // 4 s of test picture and a quiet tone.
    const QStringList args = {
        QStringLiteral("-q"), QStringLiteral("webmmux"), QStringLiteral("name=mux"), QStringLiteral("!"),
        QStringLiteral("filesink"), QStringLiteral("location=") + file,
        QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=120"), QStringLiteral("!"),
        QStringLiteral("video/x-raw,width=320,height=180,framerate=30/1"), QStringLiteral("!"),
        QStringLiteral("vp8enc"), QStringLiteral("deadline=1"), QStringLiteral("!"), QStringLiteral("mux."),
        QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=172"), QStringLiteral("volume=0.1"),
        QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("vorbisenc"),
        QStringLiteral("!"), QStringLiteral("mux.")};
    // Both sources stop after a set number of buffers (120 frames at 30 per second are 4 s), so
    // the pipeline ends by itself.
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"), args);
    if (!gst.waitForFinished(30000) || gst.exitCode() != 0 || !QFile::exists(file)) {
        qWarning().noquote() << "cannot make the dev clip:" << gst.readAllStandardError();
        return QString();
    }
    made = file;
    return made;
}

QByteArray bytes()
{
    // When the clip could not be made the path is empty, opening fails and the result is empty.
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace dev_clip
