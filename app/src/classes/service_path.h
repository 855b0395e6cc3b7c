// Service request paths built from segments, and the endpoints that several screens use.
#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>

// One piece of a service path. A char literal is a fixed part written as it goes on the wire
// ("api/mobile/v2/theory/pdd_chapters", slashes allowed); a text or a number is a value from a
// route or from service text and becomes one percent-encoded segment ("/", "?", "#" and "%"
// included), so that it cannot change the path. A value "." or ".." is kept as it is: the
// client refuses such a path before sending.
class PathPart
{
public:
    PathPart(const char *fixed) : m_text(QString::fromLatin1(fixed)), m_fixed(true) {}
    PathPart(const QString &value) : m_text(value) {}
    PathPart(int value) : m_text(QString::number(value)) {}
    PathPart(qint64 value) : m_text(QString::number(value)) {}
    // A fixed part held in a variable (a screen's own path given by its caller).
    static PathPart fixed(const QString &text);

    QString encoded() const;

private:
    PathPart(const QString &text, bool fixed) : m_text(text), m_fixed(fixed) {}

    QString m_text;
    bool m_fixed = false;
};

// "/" followed by the parts joined with "/": servicePath({endpoint::pddChapters, key}).
QString servicePath(std::initializer_list<PathPart> parts);

namespace endpoint {
inline constexpr char profile[] = "api/mobile/v2/profile";
inline constexpr char bookmarkToggle[] = "api/mobile/v2/profile/bookmarks/do";
inline constexpr char schoolOptions[] = "api/mobile/school/options";
inline constexpr char schoolUsers[] = "api/mobile/v2/school/users";
inline constexpr char schedule[] = "api/mobile/v2/schedule";
inline constexpr char lessonTypes[] = "api/mobile/v2/theory/lessons_types";
inline constexpr char videos[] = "api/mobile/v2/videos";
inline constexpr char issues[] = "api/mobile/v2/issues";
inline constexpr char authEmail[] = "api/mobile/v2/auth/email";
inline constexpr char pddChapters[] = "api/mobile/v2/theory/pdd_chapters";
inline constexpr char news[] = "api/mobile/v2/news";
inline constexpr char personalDataPage[] = "api/mobile/v2/pages/person";
inline constexpr char privacyPage[] = "api/mobile/v2/pages/politic";
} // namespace endpoint
