/*
 * Loads one chapter of signs or of markings and turns it into widgets. The kind picks the request
 * path and which of two optional chapters is filled; entries() maps either one to a common entry
 * type, so one card builder serves both. Fetching and showing more change the state and emit a
 * signal, and the owner answers by calling build() again.
 */
#include "src/library/signs/parts/sign_chapter_body.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/library/parts/empty_folder_caption.h"
#include "src/shared/alert_title.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"

namespace {
constexpr int step = 20;
}

SignChapterBody::SignChapterBody(QWidget *view, Kind kind, const QString &key, bool modal)
    : QObject(view), m_view(view), m_kind(kind), m_key(key), m_modal(modal)
{}

QString SignChapterBody::chapterTitle() const
{
    if (m_signChapter)
        return m_signChapter->title;
    if (m_markChapter)
        return m_markChapter->title;
    return {};
}

QList<SignEntry> SignChapterBody::entries() const
{
    // The kind is fixed at construction and fetch() fills only the matching chapter, so the two
    // loops never mix their entries.
    QList<SignEntry> out;
    if (m_signChapter)
        for (const Sign &s : m_signChapter->signs)
            out << SignEntry::of(s);
    if (m_markChapter)
        for (const Mark &m : m_markChapter->marks)
            out << SignEntry::of(m);
    return out;
}

void SignChapterBody::fetch()
{
    m_loading = true;
    // The chapter and the shown count stay as they are, so a reload doesn't fold up rows already
    // opened.
    m_error.reset();
    emit changed();
    const char *base = m_kind == Kind::Signs ? "api/mobile/v2/theory/signs_chapters" : "api/mobile/v2/theory/marks_chapters";
    DioClient::get(m_view)
        ->get(serviceUrl(servicePath({base, m_key})))
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonObject chapter = response.object().value(QStringLiteral("chapter")).toObject();
                if (m_kind == Kind::Signs)
                    m_signChapter = SignChapter::fromJson(chapter);
                else
                    m_markChapter = MarkChapter::fromJson(chapter);
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::Chapter); })
        ->finally(this, [this] {
            m_loading = false;
            emit changed();
        });
}

void SignChapterBody::showMore()
{
    // The count may pass the number of entries, as the card caps it. With 50 entries it goes from
    // 20 to 40 to 60, and the second press shows all 50.
    m_shown += step;
    emit changed();
}

QList<QWidget *> SignChapterBody::build()
{
    QList<QWidget *> out;
    if (!hasChapter() && m_loading)
        out << new LoadingIndicator;
    if (!hasChapter() && !m_loading) {
        if (m_kind == Kind::Signs)
            out << new EmptyFolder(QStringLiteral("Нет содержимого"), QString(), QMargins(0, 40, 0, 20));
        else
            out << new EmptyFolderCaption(QStringLiteral("Нет содержимого"));
    }
    if (m_error)
        out << new ErrorContainer(*m_error);
    const QList<SignEntry> list = entries();
    if (hasChapter() && !list.isEmpty()) {
        if (m_modal)
            out << new AlertTitle(chapterTitle());
        auto heading = m_modal ? std::function<QString(const SignEntry &)>([](const SignEntry &e) { return e.title; })
                               : std::function<QString(const SignEntry &)>(pageHeading);
        // m_shown is passed by value, so a press on the button takes effect through changed() and
        // a rebuild, not in the card already made.
        out << buildSignEntriesCard(list, m_shown, [this] { showMore(); }, heading);
    }
    return out;
}
