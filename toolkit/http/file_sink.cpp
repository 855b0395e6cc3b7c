/*
 * Streams an answer through the inflater into a QSaveFile, checking it on the way. write() feeds
 * raw bytes in, the inflater hands pieces to put(), and put() counts them, holds back the first
 * until the required prefix is confirmed, then writes. The first error is kept and stops all later
 * writing. The file is opened once there are checked bytes, or in finish() for an empty body, and
 * takes its name only when finish() commits it.
 */
#include "toolkit/http/file_sink.h"

namespace http {

ServiceError answerTooLarge() { return ServiceError::format(QStringLiteral("Ответ сервера слишком велик")); }

FileSink::FileSink(const QString &path, const QByteArray &contentEncoding, const QByteArray &requiredPrefix,
                   qint64 maxBytes)
    : m_file(path), m_inflater(StreamInflater::create(contentEncoding)), m_requiredPrefix(requiredPrefix),
      m_maxBytes(maxBytes)
{
    m_prefixChecked = requiredPrefix.isEmpty();
    if (!m_inflater)
        fail(ServiceError::format(QStringLiteral("Не удалось распаковать ответ сервера")));
}

FileSink::~FileSink()
{
    if (m_opened)
        m_file.cancelWriting();
}

bool FileSink::fail(const ServiceError &error)
{
    if (!m_error)
        m_error = error;
    if (m_opened)
        m_file.cancelWriting();
    return false;
}

bool FileSink::write(const QByteArray &raw)
{
    if (m_error)
        return false;
    // When put() has failed inside feed(), fail() keeps that earlier, more exact error and drops
    // this one.
    if (!m_inflater->feed(raw, [this](const char *data, qsizetype size) { return put(data, size); }))
        return fail(ServiceError::format(QStringLiteral("Не удалось распаковать ответ сервера")));
    return true;
}

bool FileSink::put(const char *piece, qsizetype size)
{
    if (m_error)
        return false;
    // Counts inflated bytes, held-back ones included, so a small body that unpacks to a huge one
    // still meets the limit.
    m_written += size;
    if (m_written > m_maxBytes)
        return fail(answerTooLarge());
    QByteArray data = QByteArray::fromRawData(piece, size);
    if (!m_prefixChecked) {
        m_head += data;
        // The prefix may come split: for "%PDF", a piece "%P" waits here, then "DF-1" completes it
        // and all six bytes are written together.
        if (m_head.size() < m_requiredPrefix.size())
            return true;
        if (!m_head.startsWith(m_requiredPrefix))
            return fail(ServiceError::format(QStringLiteral("Ответ сервера не является ожидаемым файлом")));
        m_prefixChecked = true;
        // The head already contains this piece, so it replaces the piece rather than being written
        // before it.
        data = std::exchange(m_head, {});
    }
    if (data.isEmpty())
        return true;
    if (!m_opened) {
        if (!m_file.open(QIODevice::WriteOnly))
            return fail(ServiceError::other(QStringLiteral("Не удалось создать файл: ") + m_file.errorString()));
        m_opened = true;
    }
    if (m_file.write(data) != data.size())
        return fail(ServiceError::other(QStringLiteral("Не удалось записать файл: ") + m_file.errorString()));
    return true;
}

std::optional<ServiceError> FileSink::finish()
{
    if (m_error)
        return m_error;
    if (!m_inflater->finish()) {
        fail(ServiceError::format(QStringLiteral("Ответ сервера оборван")));
        return m_error;
    }
    if (!m_prefixChecked) { // shorter than the prefix
        fail(ServiceError::format(QStringLiteral("Ответ сервера не является ожидаемым файлом")));
        return m_error;
    }
    if (!m_opened) { // an empty body still makes its file
        if (!m_file.open(QIODevice::WriteOnly)) {
            fail(ServiceError::other(QStringLiteral("Не удалось создать файл: ") + m_file.errorString()));
            return m_error;
        }
        m_opened = true;
    }
    // Cleared first, so that the destructor does not cancel a file already handed to commit().
    m_opened = false;
    if (!m_file.commit()) {
        m_error = ServiceError::other(QStringLiteral("Не удалось сохранить файл: ") + m_file.errorString());
        return m_error;
    }
    return std::nullopt;
}

} // namespace http
