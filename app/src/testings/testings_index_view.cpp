/*
 * Shows the tests tab and rebuilds its contents from stored data. The constructor gives
 * CategoryCatalogue callbacks that copy an answer into the topic, ticket and extra-test members,
 * and one that requests a rebuild. build() then clears the body and creates the blocks anew, so
 * anything that must outlast a rebuild belongs in a member, not in a widget. Tiles are collected
 * in a list first and placed in one column at the end, which lets them fade in together.
 */
#include "src/testings/testings_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/category_block.h"
#include "src/shared/dialogs.h"
#include "src/shared/fade_in.h"
#include "src/shared/guest_notify.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/testings/parts/most_failed_modal.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace {

const QString kLock = QStringLiteral("assets/icons/lock-light.svg");

// The gap is a widget so that it can stand in the tile list. With the column's spacing of 10 on
// both sides, a gap of 30 separates two tiles by 50 pixels.
QWidget *gap(int height, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

} // namespace

ExtraTest ExtraTest::fromJson(const QJsonObject &json)
{
    ExtraTest t;
    t.id = jsonkit::textOf(json, QStringLiteral("id"));
    t.title = jsonkit::textOf(json, QStringLiteral("title"));
    t.subtitle = jsonkit::textOf(json, QStringLiteral("subtitle"));
    // A missing or non-boolean value counts as unavailable, so the test appears locked.
    t.isAvailable = json.value(QStringLiteral("is_available")).toBool(false);
    return t;
}

TestingsIndexView::TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent)
    : QWidget(parent), m_key(key),
      m_catalogue(this, {QStringLiteral("api/mobile/v2/testings"), ErrorVariant::Catalogue, [this] { m_extra.clear(); },
                         [this](const QJsonObject &answer) {
                             m_themes = jsonkit::optRecord<ExamThemesSummary>(answer, QStringLiteral("themes"));
                             m_sets = jsonkit::optRecord<ExamThemesSummary>(answer, QStringLiteral("sets"));
                         },
                         [this](const QJsonObject &answer, const QJsonObject &) {
                             // When the answer has no "extra" key the list stays empty, and
                             // assigning it drops the tests of an earlier answer.
                             QList<ExtraTest> extra;
                             if (jsonkit::has(answer, QStringLiteral("extra")))
                                 for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("extra")))
                                     extra.append(ExtraTest::fromJson(v.toObject()));
                             m_extra = extra;
                         },
                         [this] { rebuild(); }})
{
    m_key.attach(this);
    // This must come before build(), which needs the scaffold, the body and its layout.
    m_scaffold = m_catalogue.setUpPage(QStringLiteral("Тесты"), m_body, m_bodyLayout);
    // The first build runs directly, before the fetch is started. Later ones go through rebuild(),
    // which merges requests.
    build();
    fetch();
}

// Pairs with attach in the constructor. The key is held by reference, so it must outlive the view.
TestingsIndexView::~TestingsIndexView() { m_key.detach(this); }

void TestingsIndexView::fetch(int categoryId) { m_catalogue.fetch(categoryId); }

// Appends the tile of the next topic or ticket, if there is one, and then the tile that opens the
// full list. `sets` picks the ticket wording and route over the topic ones.
void TestingsIndexView::addSummaryTiles(const ExamThemesSummary &summary, bool sets, QList<QWidget *> &tiles)
{
    const bool guest = !isLoggedIn();
    if (summary.next) {
        const ExamTheme &next = *summary.next;
        PanelButtonMOptions options;
        options.subtitle = sets ? QStringLiteral("Следующий билет") : QStringLiteral("Следующая тема");
        options.enabled = next.isAvailable;
        if (next.isAvailable) {
            // The tile takes a fraction: 35 percent becomes 0.35.
            options.progress = double(summary.percent) / 100.0;
            options.route = QStringLiteral("/start/") + urlSegment(next.id);
        } else {
            options.icon = kLock;
            // A locked tile gets a login alert for a guest and no action for a signed-in user, for
            // whom logging in would change nothing. The QPointer covers a view destroyed before
            // the handler runs.
            if (guest)
                options.onTap = [self = QPointer<TestingsIndexView>(this)] {
                    if (self)
                        showLoginAlert(self);
                };
        }
        tiles.append(new PanelButtonM(next.title, 1, options, m_body));
    }
    PanelButtonMOptions all;
    // A total of 40 and 25 percent read as "40 билетов, 25% изучено" for tickets.
    all.subtitle = QString::number(summary.total) + (sets ? QStringLiteral(" билетов, ") : QStringLiteral(" тем, "))
        + QString::number(summary.percent) + QStringLiteral("% изучено");
    all.icon = QStringLiteral("assets/icons/folder-light.svg");
    all.route = QStringLiteral("/testings/") + urlSegment(m_catalogue.currentId()) + (sets ? QStringLiteral("/sets") : QStringLiteral("/themes"));
    tiles.append(new PanelButtonM(sets ? QStringLiteral("Все билеты") : QStringLiteral("Все темы"), 1, all, m_body));
}

void TestingsIndexView::build()
{
    m_catalogue.clearBody(m_scaffold, m_bodyLayout);
    const bool guest = !isLoggedIn();
    QList<QWidget *> blocks = m_catalogue.headBlocks(m_body);
    if (guest)
        blocks.append(new GuestNotify(QStringLiteral("Здесь представлены официальные билеты ГИБДД в нескольких видах группировки и "
                                                     "режимов решения, а так же тест из ваших закладок и тест по ошибкам."),
                                      {}, m_body));

    // While the category switches, four placeholders stand in for the tiles, so the old category's
    // tests cannot be opened under the new heading.
    if (m_catalogue.isSwitching()) {
        auto *shimmers = new QWidget(m_body);
        shimmers->setObjectName(QStringLiteral("switchShimmers"));
        auto *column = new QVBoxLayout(shimmers);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        for (int i = 0; i < 4; ++i)
            column->addWidget(new TextShimmerPlaceholder(Theme::instance()->isDark(), 76, 0, shimmers));
        blocks.append(shimmers);
    } else {
        QList<QWidget *> tiles;
        if (m_themes)
            addSummaryTiles(*m_themes, false, tiles);
        if (m_sets)
            addSummaryTiles(*m_sets, true, tiles);
        if (!m_extra.isEmpty()) {
            tiles.append(gap(30, m_body));
            for (const ExtraTest &test : m_extra) {
                PanelButtonMOptions options;
                options.subtitle = test.subtitle;
                options.enabled = test.isAvailable;
                options.icon = test.isAvailable ? QStringLiteral("assets/icons/graduation-cap-light.svg") : kLock;
                if (test.isAvailable)
                    options.route = QStringLiteral("/start/") + urlSegment(test.id);
                else if (guest)
                    options.onTap = [self = QPointer<TestingsIndexView>(this)] {
                        if (self)
                            showLoginAlert(self);
                    };
                tiles.append(new PanelButtonM(test.title, 1, options, m_body));
            }
        }
        // The errors test needs a category id, and without a category both personal tiles are left
        // out.
        if (const auto &category = m_catalogue.category()) {
            tiles.append(gap(30, m_body));
            const QString categoryId = QString::number(category->id);
            // This helper captures by reference because it is called only within build(). The tap
            // handler inside it outlives build(), so it holds copies.
            const auto personal = [&](const QString &title, const QString &subtitle, const QString &icon, std::function<void()> open) {
                PanelButtonMOptions options;
                options.subtitle = subtitle;
                options.icon = guest ? kLock : icon;
                options.enabled = !guest;
                // `guest` is the login state at build time, so a login changes the tile only after
                // a rebuild. `open` uses the raw view pointer, which is why `self` is checked
                // first.
                options.onTap = [self = QPointer<TestingsIndexView>(this), open, guest] {
                    if (!self)
                        return;
                    if (guest)
                        showLoginAlert(self);
                    else
                        open();
                };
                tiles.append(new PanelButtonM(title, 1, options, m_body));
            };
            personal(QStringLiteral("Мои ошибки"), QStringLiteral("Самые частые ошибки"), QStringLiteral("assets/icons/bug-light.svg"),
                     [this, categoryId] { MostFailedModal::show(this, categoryId); });
            personal(QStringLiteral("Тест из закладок"), QStringLiteral("Избранные вопросы из профиля"),
                     QStringLiteral("assets/icons/book-bookmark-light.svg"), [this] { BookmarksExamModal::show(this); });
        }
        if (!tiles.isEmpty()) {
            auto *column = new QWidget(m_body);
            column->setObjectName(QStringLiteral("catalogueTiles"));
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            for (QWidget *tile : tiles) {
                // The tiles were created under the body and move into the column, which fades in
                // and is cleared as one block.
                tile->setParent(column);
                layout->addWidget(tile);
            }
            // Only tiles that follow a build without any fade in. A plain rebuild would otherwise
            // make the page flicker.
            if (!m_tilesShown)
                fadeIn(column);
            blocks.append(column);
        }
        m_tilesShown = !tiles.isEmpty();
    }
    // Clearing the flag during a switch makes the new category's tiles fade in: shown, then
    // placeholders, then a fresh fade.
    if (m_catalogue.isSwitching())
        m_tilesShown = false;
    CategoryCatalogue::addSpaced(m_bodyLayout, blocks);
    // The stretch takes the spare height and keeps the blocks at the top.
    m_bodyLayout->addStretch(1);
}
CategoryBlock *TestingsIndexView::categoryBlock() const { return m_catalogue.categoryBlock(); }
