#include "src/testings/testings_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/shared/category_block.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fade_in.h"
#include "src/shared/guest_notify.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/testings/parts/most_failed_modal.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/spinner.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace {

const QString kLock = QStringLiteral("assets/icons/lock-light.svg");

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
    t.isAvailable = json.value(QStringLiteral("is_available")).toBool(false);
    return t;
}

int storedCategoryId(const KeyValueStore &store)
{
    if (!store.contains(QStringLiteral("selected_category")))
        return 0;
    return int(jsonkit::parseInt(jsonkit::valueText(store.read(QStringLiteral("selected_category")))).value_or(0));
}

TestingsIndexView::TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent) : QWidget(parent), m_key(key)
{
    m_key.attach(this);
    m_store = &KeyValueStore::get(QStringLiteral("default"));
    m_refreshController = new RefreshController(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(m_category ? int(m_category->id) : 0); };
    m_scaffold = new ScaffoldUnifed({m_body}, m_refreshController, QStringLiteral("Тесты"), options, this);
    layout->addWidget(m_scaffold);
    build();
    fetch();
}

TestingsIndexView::~TestingsIndexView() { m_key.detach(this); }

void TestingsIndexView::fetch(int categoryId)
{
    ++m_fetchCount;
    if (m_isLoading)
        return;
    if (categoryId == 0)
        categoryId = storedCategoryId(*m_store);
    m_isLoading = true;
    m_errorText.reset();
    if (m_category && m_category->id != categoryId) {
        m_isSwitching = true;
        m_extra.clear();
    }
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/testings/") + urlSegment(categoryId)),
              {{QStringLiteral("platform"), QStringLiteral("windows")}})
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonObject answer = response.object();
                // In this order: a failure keeps what was assigned before it.
                m_category = jsonkit::optRecord<ExamCategory>(answer, QStringLiteral("category"));
                m_themes = jsonkit::optRecord<ExamThemesSummary>(answer, QStringLiteral("themes"));
                m_sets = jsonkit::optRecord<ExamThemesSummary>(answer, QStringLiteral("sets"));
                const QJsonObject totals = jsonkit::requireObject(answer, QStringLiteral("totals"));
                m_toSolve = int(jsonkit::intOr(totals, QStringLiteral("to_solve"), 0));
                m_solved = int(jsonkit::intOr(totals, QStringLiteral("solved"), 0));
                m_solvedPercent = int(jsonkit::intOr(totals, QStringLiteral("solved_percent"), 0));
                QList<ExtraTest> extra;
                if (jsonkit::has(answer, QStringLiteral("extra")))
                    for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("extra")))
                        extra.append(ExtraTest::fromJson(v.toObject()));
                m_extra = extra;
                if (!m_category)
                    throw FormatException(QStringLiteral("category"), QStringLiteral("missing"));
                m_store->write(QStringLiteral("selected_category"), m_category->id);
            },
            [this](const ServiceError &error) {
                const QString text = ::errorText(error, ErrorVariant::Catalogue);
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(this, [this] {
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            m_isSwitching = false;
            rebuild();
        });
}

void TestingsIndexView::addSummaryTiles(const ExamThemesSummary &summary, bool sets, QList<QWidget *> &tiles)
{
    const bool guest = !isLoggedIn();
    if (summary.next) {
        const ExamTheme &next = *summary.next;
        PanelButtonMOptions options;
        options.subtitle = sets ? QStringLiteral("Следующий билет") : QStringLiteral("Следующая тема");
        options.enabled = next.isAvailable;
        if (next.isAvailable) {
            options.progress = double(summary.percent) / 100.0;
            options.route = QStringLiteral("/start/") + urlSegment(next.id);
        } else {
            options.icon = kLock;
            if (guest)
                options.onTap = [self = QPointer<TestingsIndexView>(this)] {
                    if (self)
                        showLoginAlert(self);
                };
        }
        tiles.append(new PanelButtonM(next.title, 1, options, m_body));
    }
    PanelButtonMOptions all;
    all.subtitle = QString::number(summary.total) + (sets ? QStringLiteral(" билетов, ") : QStringLiteral(" тем, "))
        + QString::number(summary.percent) + QStringLiteral("% изучено");
    all.icon = QStringLiteral("assets/icons/folder-light.svg");
    all.route = QStringLiteral("/testings/") + urlSegment(m_category ? m_category->id : 0) + (sets ? QStringLiteral("/sets") : QStringLiteral("/themes"));
    tiles.append(new PanelButtonM(sets ? QStringLiteral("Все билеты") : QStringLiteral("Все темы"), 1, all, m_body));
}

void TestingsIndexView::build()
{
    if (m_spinnerShown != m_isLoading) {
        m_spinnerShown = m_isLoading;
        QList<QWidget *> actions;
        if (m_isLoading) {
            auto *spinner = new Spinner(15, 1.8, [] { return QColor(Qt::white); });
            spinner->setObjectName(QStringLiteral("appBarSpinner"));
            spinner->setFixedSize(15, 15);
            actions.append(spinner);
        }
        m_scaffold->appBar()->setActions(actions);
    }

    // The category block lives across rebuilds so its changes can animate.
    if (m_categoryBlock)
        m_bodyLayout->removeWidget(m_categoryBlock);
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget(); w && w != m_categoryBlock) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    const bool guest = !isLoggedIn();
    QList<QWidget *> blocks;
    if (m_errorText) {
        auto *error = new ErrorContainer(*m_errorText, false, {}, m_body);
        if (!m_errorShown)
            fadeIn(error);
        blocks.append(error);
    }
    if (m_category) {
        const auto pick = [self = QPointer<TestingsIndexView>(this)](int id) {
            if (self)
                self->fetch(id);
        };
        if (!m_categoryBlock)
            m_categoryBlock = new CategoryBlock(*m_category, pick, m_isSwitching, m_solvedPercent, m_toSolve, m_body);
        else
            m_categoryBlock->setValues(*m_category, m_isSwitching, m_solvedPercent, m_toSolve);
        blocks.append(m_categoryBlock);
    } else if (m_categoryBlock) {
        m_categoryBlock->hide();
        m_categoryBlock->deleteLater();
        m_categoryBlock = nullptr;
    }
    if (guest)
        blocks.append(new GuestNotify(QStringLiteral("Здесь представлены официальные билеты ГИБДД в нескольких видах группировки и "
                                                     "режимов решения, а так же тест из ваших закладок и тест по ошибкам."),
                                      {}, m_body));

    if (m_isSwitching) {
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
        if (m_category) {
            tiles.append(gap(30, m_body));
            const QString categoryId = QString::number(m_category->id);
            const auto personal = [&](const QString &title, const QString &subtitle, const QString &icon, std::function<void()> open) {
                PanelButtonMOptions options;
                options.subtitle = subtitle;
                options.icon = guest ? kLock : icon;
                options.enabled = !guest;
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
                tile->setParent(column);
                layout->addWidget(tile);
            }
            if (!m_tilesShown)
                fadeIn(column);
            blocks.append(column);
        }
        m_tilesShown = !tiles.isEmpty();
    }
    if (m_isSwitching)
        m_tilesShown = false;
    m_errorShown = m_errorText.has_value();

    for (int i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            m_bodyLayout->addSpacing(20);
        m_bodyLayout->addWidget(blocks[i]);
        blocks[i]->show();
    }
    m_bodyLayout->addStretch(1);
}
CategoryBlock *TestingsIndexView::categoryBlock() const { return m_categoryBlock.data(); }
