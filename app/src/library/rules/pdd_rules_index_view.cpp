/*
 * Fetches the list of rule chapters and shows them as pressable rows in one card, each leading to
 * the page of its chapter. The screen depends on three pieces of state: the loading flag, the last
 * error and the chapter list. Both ends of a request ask for a rebuild, and build() then recreates
 * the whole column from that state.
 */
#include "src/library/rules/pdd_rules_index_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/library/parts/chapter_card.h"
#include "src/library/parts/empty_folder_caption.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

PddRulesIndexView::PddRulesIndexView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Полный текст ПДД"), options);
    layout->addWidget(m_page);
    build();
    fetch();
}

void PddRulesIndexView::fetch()
{
    // The list isn't cleared here, so the spinner shows only when there is nothing older to
    // display.
    m_loading = true;
    m_error.reset();
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::pddChapters})))
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonValue list = response.object().value(QStringLiteral("pdd"));
                // toArray() turns a value of another type into an empty array, which would pass
                // for an empty list, so the type is checked first and a wrong one is thrown as an
                // error.
                if (!list.isArray())
                    throw ServiceError::other(QStringLiteral("\"pdd\" is not a list"));
                // Parsed into a local list first, so an exception halfway leaves m_chapters as it
                // was.
                QList<PddChapter> chapters;
                for (const QJsonValue &item : list.toArray())
                    chapters.append(PddChapter::fromJson(item.toObject()));
                m_chapters = chapters;
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::RuleChapterList); })
        ->finally(this, [this] {
            m_loading = false;
            m_rebuild.request();
        });
}

void PddRulesIndexView::build()
{
    QList<QWidget *> children;
    auto *column = new ChapterColumn;
    children << column;
    QVBoxLayout *col = column->column();
    // With no chapters, the loading flag picks either the spinner or the empty picture. The error
    // is separate: it can stand below the empty picture or above an older list.
    if (m_chapters.isEmpty() && m_loading)
        col->addWidget(new LoadingIndicator);
    if (m_chapters.isEmpty() && !m_loading)
        col->addWidget(new EmptyFolderCaption(QStringLiteral("Нет содержимого")));
    if (m_error)
        col->addWidget(new ErrorContainer(*m_error));
    if (!m_chapters.isEmpty()) {
        auto *card = new ChapterCard;
        for (const PddChapter &chapter : std::as_const(m_chapters)) {
            auto *row = new ChapterRow;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(15, 14, 10, 14);
            line->setSpacing(12);
            auto *num = new TextLabel(QString::number(chapter.num), fonts::text(14, 600),
                                      [row] { return Theme::of(row)->colors().textMuted; });
            // A minimum, not a fixed width: titles line up after short numbers, and longer numbers
            // can still grow.
            num->setMinimumWidth(22);
            line->addWidget(num, 0, Qt::AlignVCenter);
            auto *title = new TextLabel(chapter.title, fonts::text(14),
                                        [row] { return Theme::of(row)->colors().text; });
            title->setWordWrap(true);
            // The stretch factor gives the title the width left over, in which it wraps.
            line->addWidget(title, 1);
            line->addWidget(new IconView(Icons::rounded(Icons::chevronRight), 24,
                                         [row] { return Theme::of(row)->colors().textMuted; }),
                            0, Qt::AlignVCenter);
            // Copied by value for the click handler, since a later fetch may replace the list that
            // `chapter` refers to.
            const qint64 num_ = chapter.num;
            connect(row, &ChapterRow::clicked, this, [this, num_] {
                // The router is looked up at the click, and without one the click does nothing.
                // Chapter 7 pushes "/library/rules/7".
                if (Router *router = Router::of(this))
                    router->push(QStringLiteral("/library/rules/") + QString::number(num_));
            });
            card->addRow(row);
        }
        col->addWidget(card);
    }
    col->addStretch();
    m_page->setChildren(children);
}
