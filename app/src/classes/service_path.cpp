/*
 * Turns path parts into a request path: servicePath walks the list in order, and a part either
 * drops its outer slashes or percent-encodes itself.
 */
#include "src/classes/service_path.h"

#include "toolkit/http/http_client.h"

PathPart PathPart::fixed(const QString &text) { return PathPart(text, true); }

QString PathPart::encoded() const
{
    if (!m_fixed)
        return http::encodeComponent(m_text);
    qsizetype from = 0;
    qsizetype to = m_text.size();
    while (from < to && m_text.at(from) == QLatin1Char('/'))
        ++from;
    while (to > from && m_text.at(to - 1) == QLatin1Char('/'))
        --to;
    return m_text.mid(from, to - from);
}

QString servicePath(std::initializer_list<PathPart> parts)
{
    QString path;
    // A fixed part that trims to nothing still adds its slash.
    for (const PathPart &part : parts)
        path += QLatin1Char('/') + part.encoded();
    return path;
}
