// One playable stream of a video and the choice of the quality to play.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct VideoStream
{
    QUrl url;
    int height = 0; // lines; 0 when the source does not say
    QString container;
    QList<QPair<QByteArray, QByteArray>> headers; // to send with every request for the stream
};

// The stream to play: the first height of `priority` that the streams offer, else the highest
// one offered. -1 when `streams` is empty.
int chooseStream(const QList<VideoStream> &streams, const QList<int> &priority);

// The distinct heights offered, highest first.
QList<int> offeredQualities(const QList<VideoStream> &streams);

// The stream of that height (the first listed), -1 when none.
int streamOfHeight(const QList<VideoStream> &streams, int height);

// "1080p", or "Auto" for a stream of unknown height.
QString qualityLabel(int height);
