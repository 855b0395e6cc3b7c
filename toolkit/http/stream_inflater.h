// Incremental inflation of an answer body as it arrives (gzip, deflate, br), for downloads
// that must never hold the whole body in memory.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

namespace http {

class StreamInflater
{
public:
    // Takes each inflated piece (at most 64 KiB); returning false stops the inflation there.
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    // One stage per encoding of a Content-Encoding value, undone in reverse order. nullptr when
    // an encoding is unknown. "identity" or an empty value passes bytes through.
    static std::unique_ptr<StreamInflater> create(const QByteArray &contentEncoding);

    // Hands the inflated bytes of `in` to `sink` piece by piece, so that a small input that
    // unpacks to gigabytes is never held at once; false once the data is corrupt or the sink
    // stopped.
    bool feed(const QByteArray &in, const Sink &sink);
    // The end of the body: false when a stream was cut short.
    bool finish();

    class Stage
    {
    public:
        virtual ~Stage() = default;
        virtual bool feed(const char *data, qsizetype size, const Sink &sink) = 0;
        virtual bool finish() = 0;
    };

private:
    bool feedFrom(std::size_t stage, const char *data, qsizetype size, const Sink &sink);

    std::vector<std::unique_ptr<Stage>> m_stages; // in the order the bytes pass
};

} // namespace http
