// Incremental inflation of an answer body as it arrives (gzip, deflate, br), for downloads
// that must never hold the whole body in memory.
#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace http {

class StreamInflater
{
public:
    // One stage per encoding of a Content-Encoding value, undone in reverse order. nullptr when
    // an encoding is unknown. "identity" or an empty value passes bytes through.
    static std::unique_ptr<StreamInflater> create(const QByteArray &contentEncoding);

    // Appends the inflated bytes of `in` to `out`; false once the data is corrupt.
    bool feed(const QByteArray &in, QByteArray *out);
    // The end of the body: false when a stream was cut short.
    bool finish(QByteArray *out);

    class Stage
    {
    public:
        virtual ~Stage() = default;
        virtual bool feed(const QByteArray &in, QByteArray *out) = 0;
        virtual bool finish(QByteArray *out) = 0;
    };

private:
    std::vector<std::unique_ptr<Stage>> m_stages; // in the order the bytes pass
};

} // namespace http
