/*
 * Shows the stored answers at once, then replaces them with the service's. A refresh puts the new
 * profile into m_profile and asks m_rebuild for a rebuild; build() then compares it with m_built
 * and recreates the rows only if they differ. The first showing starts that refresh, and pulling
 * the page down runs the same fetch().
 */
#include "src/profile/profile_quiz_list.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/store_keys.h"
#include "src/profile/classes/profile_fetch.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/parts/profile_rows.h"
#include "src/shared/clear_layout.h"
#include "src/shared/empty_folder.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/lazy_column.h"
#include "toolkit/refresh_scroll_area.h"

#include <QVBoxLayout>

ProfileQuizList::ProfileQuizList(QWidget *parent)
    : QWidget(parent), m_refreshController(new RefreshController(this)),
      m_storage(KeyValueStore::get(store_keys::defaultStore)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.onRefresh = [this] { fetch(); };
    m_page = new ScaffoldUnifed({m_content}, m_refreshController, QStringLiteral("Ответы на вопросы дня"), options);
    layout->addWidget(m_page);

    m_profile = profile_fetch::storedOrNone(); // an unreadable copy counts as none until the service answers
    build();
}

QColor ProfileQuizList::separatorColor() const
{
    return QColor::fromRgba(Theme::of(this)->isDark() ? 0xFF212121 : 0xFFBDBDBD);
}

void ProfileQuizList::fetch()
{
    // With m_profile unchanged this request ends at the comparison in build(), so the rows stay in
    // place while the answer is on its way.
    m_rebuild.request();
    profile_fetch::refresh(
        this, m_storage, {}, [this](const Profile &profile) { m_profile = profile; },
        [this] {
            m_refreshController->refreshCompleted();
            m_rebuild.request();
        });
}

void ProfileQuizList::build()
{
    // Before the first build both optionals can be empty and so compare equal; without m_everBuilt
    // the "Пусто" notice would then never appear.
    if (m_everBuilt && m_built == m_profile)
        return;
    m_everBuilt = true;
    m_built = m_profile;
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    clearLayout(column);
    if (!m_profile || !m_profile->quizStats) {
        column->addWidget(new EmptyFolder(QStringLiteral("Пусто"), QString(), QMargins(0, 40, 0, 20)), 0,
                          Qt::AlignHCenter);
    } else {
        // Passed as a function, not as a colour, so the theme is read when a row asks.
        const auto separator = [this] { return separatorColor(); };
        // A history of years is built only near the view.
        const QList<QuizAnswer> answers = m_profile->quizStats->answers;
        // Both lambdas hold their own copy of the list, so replacing m_profile later can't pull it
        // from under them. The height and the row must get the same i > 0, which is false just for
        // the first row.
        column->addWidget(new LazyColumn(
            int(answers.size()), [answers](int i, int) { return QuizAnswerRow::heightFor(answers.at(i), i > 0); },
            [answers, separator](int i) -> QWidget * { return new QuizAnswerRow(answers.at(i), separator, i > 0); }));
    }
    column->addStretch();
    updateMargins();
}

void ProfileQuizList::updateMargins()
{
    const bool wide = wide_layout::atLeast(window()->width());
    m_content->layout()->setContentsMargins(wide ? 10 : 0, wide ? 30 : 0, wide ? 10 : 0, wide ? 30 : 0);
}

void ProfileQuizList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateMargins();
    // m_shown limits this to the first showing; later ones only set the margins again.
    // beginRefresh() goes first because the end of fetch() calls refreshCompleted().
    if (!m_shown) {
        // The first showing refreshes as a pull would.
        m_shown = true;
        m_refreshController->beginRefresh();
        fetch();
    }
}

void ProfileQuizList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}
