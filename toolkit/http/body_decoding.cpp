/*
 * Turns encoded bodies back into plain bytes in memory, and packs bytes as gzip or zlib.
 * decodeBody() peels the listed encodings off one by one, each result feeding the next decoder;
 * gzip and deflate share one zlib loop told apart by its window bits, while Brotli has its own.
 * Both loops inflate through a fixed buffer and check the total after each piece, so the output
 * passes the limit by at most one buffer before it is refused. No state outlives a call.
 */
#include "toolkit/http/body_decoding.h"

#include <QList>
#include <brotli/decode.h>
#include <zlib.h>

namespace http {

namespace {

// windowBits: 16 + MAX_WBITS gzip, MAX_WBITS zlib, -MAX_WBITS raw deflate. Several gzip
// members one after another are one body (RFC 1952).
std::optional<QByteArray> zlibInflate(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[64 * 1024];
    // gzip passes 31 here, against 15 for zlib and -15 for raw deflate.
    const bool gzip = windowBits > MAX_WBITS;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR ends here too: with no input left and nothing to put out, as for an empty
        // body, inflate() makes no progress.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (out.size() > kMaxInflatedSize) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        if (rc == Z_STREAM_END) {
            // Bytes after the stream's end count as another member only when they start with
            // gzip's magic; other trailing bytes are ignored.
            const bool nextMember = gzip && stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
            if (!nextMember)
                break;
            // The reset keeps next_in and avail_in, so decoding goes on at the next member, and
            // out keeps growing under the same limit.
            inflateReset(&stream);
            continue;
        }
        // A full buffer may mean that zlib still holds output, so that case goes round again.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            // Input ended before the stream did: truncated.
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return out;
}

QByteArray zlibDeflate(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; without the cut its uninitialized tail would be
    // returned as data.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

std::optional<QByteArray> inflateGzip(const QByteArray &data) { return zlibInflate(data, 16 + MAX_WBITS); }

std::optional<QByteArray> inflateDeflate(const QByteArray &data)
{
    // Any failure, the size limit included, leads to a second try that reads the same input from
    // its start as raw deflate.
    if (auto out = zlibInflate(data, MAX_WBITS))
        return out;
    return zlibInflate(data, -MAX_WBITS);
}

std::optional<QByteArray> inflateBrotli(const QByteArray &data)
{
    BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return std::nullopt;
    QByteArray out;
    size_t availableIn = size_t(data.size());
    const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(data.constData());
    uint8_t buffer[64 * 1024];
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        size_t availableOut = sizeof buffer;
        uint8_t *nextOut = buffer;
        result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        out.append(reinterpret_cast<const char *>(buffer), qsizetype(sizeof buffer - availableOut));
        if (out.size() > kMaxInflatedSize) {
            BrotliDecoderDestroyInstance(state);
            return std::nullopt;
        }
    }
    BrotliDecoderDestroyInstance(state);
    // NEEDS_MORE_INPUT also ends the loop. The whole body was given at once, so it means a
    // truncated stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> decodeBody(const QByteArray &body, const QByteArray &contentEncoding)
{
    QList<QByteArray> encodings = contentEncoding.split(',');
    QByteArray data = body;
    // Encodings are listed in the order they were applied: for "gzip, br", Brotli comes off first
    // and then gzip.
    for (auto it = encodings.crbegin(); it != encodings.crend(); ++it) {
        const QByteArray encoding = it->trimmed().toLower();
        std::optional<QByteArray> decoded;
        if (encoding.isEmpty() || encoding == "identity")
            continue;
        if (encoding == "gzip" || encoding == "x-gzip")
            decoded = inflateGzip(data);
        else if (encoding == "deflate")
            decoded = inflateDeflate(data);
        else if (encoding == "br")
            decoded = inflateBrotli(data);
        // An unknown encoding name leaves this empty and fails like corrupt data.
        if (!decoded)
            return std::nullopt;
        data = *decoded;
    }
    return data;
}

QByteArray gzipCompress(const QByteArray &data) { return zlibDeflate(data, 16 + MAX_WBITS); }
QByteArray deflateCompress(const QByteArray &data) { return zlibDeflate(data, MAX_WBITS); }

} // namespace http
