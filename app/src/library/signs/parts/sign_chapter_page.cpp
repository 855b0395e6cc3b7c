/*
 * Hosts a chapter body in two frames: a page with a title bar, and a plain stacked pop-up. Both
 * connect to the body's signal, build once and then start the fetch. Each later signal asks for a
 * rebuild that makes the content anew from the body's state.
 */
#include "src/library/signs/parts/sign_chapter_page.h"

#include "src/library/parts/chapter_card.h"
#include "src/shared/clear_layout.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/refresh_scroll_area.h"

#include <QVBoxLayout>

SignChapterPage::SignChapterPage(SignChapterBody::Kind kind, const QString &num, QWidget *parent)
    : QWidget(parent), m_num(num), m_body(new SignChapterBody(this, kind, num, false)),
      m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    m_page = new ScaffoldUnifed({}, m_refresh, QString(), options);
    layout->addWidget(m_page);
    connect(m_body, &SignChapterBody::changed, this, [this] { m_rebuild.request(); });
    build();
    // Comes last because fetch() emits changed() before returning, and by then the connection and
    // m_page must exist.
    m_body->fetch();
}

void SignChapterPage::build()
{
    // The title arrives with the chapter, so it is set on each rebuild and stays empty until then.
    m_page->appBar()->setTitle(m_body->chapterTitle());
    auto *column = new ChapterColumn;
    for (QWidget *w : m_body->build())
        column->column()->addWidget(w);
    column->column()->addStretch();
    m_page->setChildren({column});
}

SignChapterPopup::SignChapterPopup(SignChapterBody::Kind kind, const QString &key, QWidget *parent)
    : QWidget(parent), m_body(new SignChapterBody(this, kind, key, true)),
      m_layout(new QVBoxLayout(this)), m_rebuild(this, [this] { build(); })
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_body, &SignChapterBody::changed, this, [this] { m_rebuild.request(); });
    build();
    m_body->fetch();
}

void SignChapterPopup::build()
{
    // The layout is kept between rebuilds, so the old rows and stretch must go before new ones are
    // added.
    clearLayout(m_layout);
    for (QWidget *w : m_body->build())
        m_layout->addWidget(w);
    m_layout->addStretch();
}
