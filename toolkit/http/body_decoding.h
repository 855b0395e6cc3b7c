// Inflation of answer bodies sent with a Content-Encoding (gzip, deflate, br).
#pragma once

#include <QByteArray>
#include <optional>

namespace http {

// The most an answer may inflate to: a few bytes can unpack to gigabytes.
inline constexpr qsizetype kMaxInflatedSize = 64 * 1024 * 1024;

// Undoes the encodings of a Content-Encoding header value ("gzip", "br", "gzip, br", …) in
// reverse order. "identity" and an empty value leave the body as it is. nullopt when an
// encoding is unknown, the data is corrupt or it inflates past kMaxInflatedSize.
std::optional<QByteArray> decodeBody(const QByteArray &body, const QByteArray &contentEncoding);

std::optional<QByteArray> inflateGzip(const QByteArray &data);
// zlib-wrapped deflate, or raw deflate as some servers send it.
std::optional<QByteArray> inflateDeflate(const QByteArray &data);
std::optional<QByteArray> inflateBrotli(const QByteArray &data);

// Compressors, for the fake services of the tests.
QByteArray gzipCompress(const QByteArray &data);
QByteArray deflateCompress(const QByteArray &data);

} // namespace http
