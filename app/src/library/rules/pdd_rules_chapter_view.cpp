/*
 * Loads one chapter of rules and shows it as a page or as pop-up content. Both widgets own a body
 * object that sends the request, keeps the result and builds fresh widgets from it; they differ in
 * the frame around it and in the modal flag. Each change signal from the body asks for a rebuild,
 * which puts a new set of widgets in place of the previous one. The constructors connect to that
 * signal before they start the fetch, so the loading state reaches the screen too.
 */
#include "src/library/rules/pdd_rules_chapter_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/library/parts/chapter_card.h"
#include "src/shared/alert_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"

#include <QVBoxLayout>

namespace {

QWidget *ruleRow(const PddRule &rule, bool padded)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    // Side padding is for rows inside the framed card; in the pop-up the text starts at the card's
    // own edge.
    layout->setContentsMargins(padded ? 15 : 0, 12, padded ? 15 : 0, 12);
    layout->setSpacing(6);
    auto *heading = new TextLabel(QStringLiteral("№") + rule.title, fonts::text(14, 600),
                                  [row] { return Theme::of(row)->colors().text; });
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(new HtmlContent(rule.description));
    return row;
}

} // namespace

PddRulesChapterBody::PddRulesChapterBody(QWidget *view, const QString &key, bool modal)
    : QObject(view), m_view(view), m_key(key), m_modal(modal)
{}

void PddRulesChapterBody::fetch()
{
    // The flag and the error are updated before the signal, so a rebuild sees the new state. The
    // chapter is left alone, so a repeated fetch keeps the old rules in view and shows no spinner.
    m_loading = true;
    m_error.reset();
    emit changed();
    DioClient::get(m_view)
        ->get(serviceUrl(servicePath({endpoint::pddChapters, m_key})))
        ->then(
            this,
            [this](const http::Response &response) {
                // A missing "chapter", or one that isn't an object, becomes an empty object here,
                // and fromJson() decides what that yields.
                m_chapter = RuleChapter::fromJson(response.object().value(QStringLiteral("chapter")).toObject());
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::Chapter); })
        ->finally(this, [this] {
            m_loading = false;
            emit changed();
        });
}

QList<QWidget *> PddRulesChapterBody::build()
{
    // The states can overlap: after a failed first load the empty-folder view and the error both
    // appear, while a failed reload puts the error above the rules still held.
    QList<QWidget *> out;
    if (!m_chapter && m_loading)
        out << new LoadingIndicator;
    if (!m_chapter && !m_loading)
        out << new EmptyFolder(QStringLiteral("Нет содержимого"), QString(), QMargins(0, 40, 0, 20));
    if (m_error)
        out << new ErrorContainer(*m_error);
    if (m_chapter && !m_chapter->rules.isEmpty()) {
        if (m_modal) {
            out << new AlertTitle(m_chapter->title);
            auto *rows = new ChapterCard(false);
            // as_const keeps the range loop from detaching the shared list.
            for (const PddRule &rule : std::as_const(m_chapter->rules))
                rows->addRow(ruleRow(rule, false));
            out << rows;
        } else {
            auto *card = new ChapterCard;
            auto *heading = new QWidget;
            auto *headingLayout = new QVBoxLayout(heading);
            headingLayout->setContentsMargins(15, 14, 15, 14);
            auto *title = new TextLabel(m_chapter->title, fonts::text(16, 700),
                                        [heading] { return Theme::of(heading)->colors().text; });
            title->setWordWrap(true);
            headingLayout->addWidget(title);
            // The title is the card's first row, so a divider separates it from the first rule.
            card->addRow(heading);
            for (const PddRule &rule : std::as_const(m_chapter->rules))
                card->addRow(ruleRow(rule, true));
            out << card;
        }
    }
    return out;
}

PddRulesChapterView::PddRulesChapterView(const QString &num, QWidget *parent)
    : QWidget(parent), m_num(num), m_body(new PddRulesChapterBody(this, num, false)),
      m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    // Page padding would keep a narrow card from reaching the window's edges.
    options.disablePadding = true;
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Просмотр раздела"), options);
    layout->addWidget(m_page);
    connect(m_body, &PddRulesChapterBody::changed, this, [this] { m_rebuild.request(); });
    build();
    m_body->fetch();
}

void PddRulesChapterView::build()
{
    auto *column = new ChapterColumn;
    for (QWidget *w : m_body->build())
        column->column()->addWidget(w);
    // The stretch takes the spare height, so the content stays at the top.
    column->column()->addStretch();
    m_page->setChildren({column});
}

PddRulesChapterModal::PddRulesChapterModal(const QString &key, QWidget *parent)
    : QWidget(parent), m_body(new PddRulesChapterBody(this, key, true)), m_layout(new QVBoxLayout(this)),
      m_rebuild(this, [this] { build(); })
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_body, &PddRulesChapterBody::changed, this, [this] { m_rebuild.request(); });
    build();
    m_body->fetch();
}

void PddRulesChapterModal::build()
{
    // Without this, each rebuild would add another copy of the content below the last.
    clearLayout(m_layout);
    for (QWidget *w : m_body->build())
        m_layout->addWidget(w);
    m_layout->addStretch();
}
