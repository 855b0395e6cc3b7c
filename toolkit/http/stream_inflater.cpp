/*
 * Undoes a body's encodings through a chain of stages, fed chunk by chunk. create() builds the
 * chain, feed() pushes a chunk into its first stage, and feedFrom() makes each stage's sink the
 * entry of the next, so output reaches the caller's sink before feed() returns. Stages keep
 * decoder state between calls, and an error or a refusing sink marks them failed for good. Call
 * finish() after the last chunk, as it alone tells a complete body from one that stops midway.
 */
#include "toolkit/http/stream_inflater.h"

#include <QList>
#include <brotli/decode.h>
#include <zlib.h>

namespace http {

namespace {

// Each stage's feed() holds a stack buffer of this size while the later stages run inside it, so a
// chain of two takes 128 KiB of stack.
constexpr int kBufferSize = 64 * 1024;

// gzip (several members in a row are one body), zlib-wrapped deflate, or raw deflate.
class ZlibStage : public StreamInflater::Stage
{
public:
    enum class Kind { Gzip, Deflate };
    // MAX_WBITS is 15: 31 accepts only a gzip wrapper, 15 only a zlib one, and the -15 used for
    // the restart expects no wrapper.
    explicit ZlibStage(Kind kind) : m_kind(kind) { init(kind == Kind::Gzip ? 16 + MAX_WBITS : MAX_WBITS); }
    ~ZlibStage() override { inflateEnd(&m_stream); }

    bool feed(const char *data, qsizetype size, const StreamInflater::Sink &sink) override
    {
        if (m_failed)
            return false;
        // True until a call has brought bytes; an empty call does not count. Only then is `data`
        // all the input so far, which the raw restart below must feed again.
        const bool first = !m_fedBefore;
        m_fedBefore = m_fedBefore || size > 0;
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        char buffer[kBufferSize];
        do {
            if (m_ended) {
                // A stream whose output ends exactly at the buffer's end comes back here with no
                // input left. Leaving before inflateReset() keeps m_ended true; otherwise finish()
                // would report a whole body as cut short.
                if (m_stream.avail_in == 0)
                    break;
                // Bytes after a finished stream: another gzip member; anything else is corrupt.
                if (m_kind != Kind::Gzip || inflateReset(&m_stream) != Z_OK)
                    return fail();
                m_ended = false;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
            m_stream.avail_out = sizeof buffer;
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            // With total_out at 0 the sink has seen nothing, so a restart cannot send bytes twice.
            // m_raw is set before the recursive call, which limits this to one restart.
            if (rc == Z_DATA_ERROR && m_kind == Kind::Deflate && first && !m_raw && m_stream.total_out == 0) {
                // Some servers send raw deflate under "deflate": start again without the wrapper.
                inflateEnd(&m_stream);
                init(-MAX_WBITS);
                m_raw = true;
                m_fedBefore = false;
                return feed(data, size, sink);
            }
            // Z_BUF_ERROR only means no progress was possible, as when the last round filled the
            // buffer exactly and nothing was pending; a later feed() can go on.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return fail();
            const qsizetype produced = qsizetype(sizeof buffer - m_stream.avail_out);
            if (produced > 0 && !sink(buffer, produced))
                return fail();
            if (rc == Z_STREAM_END)
                m_ended = true;
            else if (rc == Z_BUF_ERROR)
                break; // nothing more can be done with what has arrived
        } while (m_stream.avail_in > 0 || m_stream.avail_out == 0);
        return true;
    }

    bool finish() override { return !m_failed && m_ended; }

private:
    void init(int windowBits)
    {
        m_stream = z_stream{};
        m_failed = inflateInit2(&m_stream, windowBits) != Z_OK;
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }

    Kind m_kind;
    z_stream m_stream{};
    bool m_fedBefore = false;
    bool m_raw = false;
    bool m_ended = false;
    bool m_failed = false;
};

class BrotliStage : public StreamInflater::Stage
{
public:
    BrotliStage() : m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
    ~BrotliStage() override
    {
        if (m_state)
            BrotliDecoderDestroyInstance(m_state);
    }

    bool feed(const char *data, qsizetype size, const StreamInflater::Sink &sink) override
    {
        if (!m_state || m_failed)
            return false;
        size_t availableIn = size_t(size);
        const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(data);
        uint8_t buffer[kBufferSize];
        for (;;) {
            size_t availableOut = sizeof buffer;
            uint8_t *nextOut = buffer;
            m_result = BrotliDecoderDecompressStream(m_state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            // Output is handed on before the result is judged, so bytes decoded ahead of an error
            // still reach the sink.
            const qsizetype produced = qsizetype(sizeof buffer - availableOut);
            if (produced > 0 && !sink(reinterpret_cast<const char *>(buffer), produced)) {
                m_failed = true;
                return false;
            }
            if (m_result == BROTLI_DECODER_RESULT_ERROR) {
                m_failed = true;
                return false;
            }
            if (m_result == BROTLI_DECODER_RESULT_SUCCESS && availableIn > 0) {
                m_failed = true; // bytes after the end of the stream
                return false;
            }
            if (m_result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT)
                return true;
        }
    }

    bool finish() override { return !m_failed && m_result == BROTLI_DECODER_RESULT_SUCCESS; }

private:
    BrotliDecoderState *m_state;
    BrotliDecoderResult m_result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<StreamInflater> StreamInflater::create(const QByteArray &contentEncoding)
{
    auto inflater = std::make_unique<StreamInflater>();
    const QList<QByteArray> encodings = contentEncoding.split(',');
    // The value lists encodings in the order they were applied, so the last is undone first:
    // "deflate, gzip" gives a gzip stage, then a deflate stage.
    for (auto it = encodings.crbegin(); it != encodings.crend(); ++it) {
        const QByteArray encoding = it->trimmed().toLower();
        if (encoding.isEmpty() || encoding == "identity")
            continue;
        if (encoding == "gzip" || encoding == "x-gzip")
            inflater->m_stages.push_back(std::make_unique<ZlibStage>(ZlibStage::Kind::Gzip));
        else if (encoding == "deflate")
            inflater->m_stages.push_back(std::make_unique<ZlibStage>(ZlibStage::Kind::Deflate));
        else if (encoding == "br")
            inflater->m_stages.push_back(std::make_unique<BrotliStage>());
        else
            return nullptr;
    }
    return inflater;
}

bool StreamInflater::feed(const QByteArray &in, const Sink &sink)
{
    return feedFrom(0, in.constData(), in.size(), sink);
}

// Each piece a stage makes goes on through the later stages before the stage makes the next.
bool StreamInflater::feedFrom(std::size_t stage, const char *data, qsizetype size, const Sink &sink)
{
    // Past the last stage bytes go to the caller's sink, empty pieces skipped. With no stages the
    // input arrives there whole, in one call. A false from the sink travels back through the
    // stages, each marking itself failed.
    if (stage == m_stages.size())
        return size == 0 || sink(data, size);
    return m_stages[stage]->feed(data, size, [&](const char *piece, qsizetype pieceSize) {
        return feedFrom(stage + 1, piece, pieceSize, sink);
    });
}

bool StreamInflater::finish()
{
    for (const auto &stage : m_stages)
        if (!stage->finish())
            return false;
    return true;
}

} // namespace http
