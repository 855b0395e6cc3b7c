// The few-second VP8/Vorbis WebM clip the tests and the dev service play, made on demand.
#pragma once

#include <QByteArray>
#include <QString>

namespace dev_clip {

// Path of the clip, generated with gst-launch-1.0 on first use (empty when that fails).
QString path();
QByteArray bytes();

} // namespace dev_clip
