// Where a downloaded answer goes: inflated as it streams into a file that appears under its
// name only once complete, so a failed or cancelled download leaves nothing behind.
#pragma once

#include "toolkit/http/service_error.h"
#include "toolkit/http/stream_inflater.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <optional>

namespace http {

// The failure of an answer past its size limit.
ServiceError answerTooLarge();

class FileSink
{
public:
    // `contentEncoding`: the answer's Content-Encoding; `requiredPrefix`: the first bytes the
    // inflated body must have (empty: any); `maxBytes`: the most the file may hold.
    FileSink(const QString &path, const QByteArray &contentEncoding, const QByteArray &requiredPrefix,
             qint64 maxBytes);
    ~FileSink(); // an uncommitted file is discarded

    // False once the download cannot go on; error() says why.
    bool write(const QByteArray &raw);
    // Ends the body and renames the file into place; the error when that fails.
    std::optional<ServiceError> finish();
    const std::optional<ServiceError> &error() const { return m_error; }

private:
    bool put(const char *data, qsizetype size);
    bool fail(const ServiceError &error);

    QSaveFile m_file;
    std::unique_ptr<StreamInflater> m_inflater;
    QByteArray m_requiredPrefix;
    qint64 m_maxBytes;
    qint64 m_written = 0;
    QByteArray m_head; // the first bytes, until the prefix is checked
    bool m_prefixChecked = false;
    bool m_opened = false;
    std::optional<ServiceError> m_error;
};

} // namespace http
