/*
 * Picks a stream by height and lists the heights on offer, from lists that may be unsorted and
 * repeat a height.
 */
#include "toolkit/video/video_stream.h"

#include <algorithm>

int streamOfHeight(const QList<VideoStream> &streams, int height)
{
    for (int i = 0; i < streams.size(); ++i)
        if (streams[i].height == height)
            return i;
    return -1;
}

int chooseStream(const QList<VideoStream> &streams, const QList<int> &priority)
{
    // Order in the list decides, not height: priority {720, 1080} takes 720 even when 1080 is
    // offered.
    for (int height : priority) {
        const int index = streamOfHeight(streams, height);
        if (index >= 0)
            return index;
    }
    int best = -1;
    // The strict comparison keeps the first of several equally high streams.
    for (int i = 0; i < streams.size(); ++i)
        if (best < 0 || streams[i].height > streams[best].height)
            best = i;
    return best;
}

QList<int> offeredQualities(const QList<VideoStream> &streams)
{
    QList<int> heights;
    for (const VideoStream &s : streams)
        if (!heights.contains(s.height))
            heights.append(s.height);
    std::sort(heights.begin(), heights.end(), std::greater<int>());
    return heights;
}

QString qualityLabel(int height)
{
    return height > 0 ? QString::number(height) + QLatin1Char('p') : QStringLiteral("Auto");
}
