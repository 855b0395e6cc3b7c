/*
 * Loads one category's catalogue from the service, keeps its totals and builds the head of the
 * page that shows them. fetch() changes the state and calls the rebuild hook twice, once before
 * the request and once when it has ended. clearBody(), headBlocks() and addSpaced() turn that
 * state into widgets, in that order. The chooser calls fetch() again with the tapped id, which
 * closes the loop.
 */
#include "src/shared/category_catalogue.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/shared/category_block.h"
#include "src/shared/clear_layout.h"
#include "src/shared/error_container.h"
#include "src/shared/fade_in.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/spinner.h"

#include <QColor>
#include <QVBoxLayout>

int storedCategoryId(const KeyValueStore &store)
{
    if (!store.contains(store_keys::selectedCategory))
        return 0;
    return int(jsonkit::parseInt(jsonkit::valueText(store.read(store_keys::selectedCategory))).value_or(0));
}

CategoryCatalogue::CategoryCatalogue(QWidget *owner, Hooks hooks)
    : m_owner(owner), m_hooks(std::move(hooks)), m_store(&KeyValueStore::get(store_keys::defaultStore)),
      m_refreshController(new RefreshController(owner))
{
}

// Installs a layout on the owner, so the owner must not have one yet and this is to be called
// once. A pull before any category has loaded fetches 0, which means the stored one.
ScaffoldUnifed *CategoryCatalogue::setUpPage(const QString &title, QWidget *&body, QVBoxLayout *&bodyLayout)
{
    auto *layout = new QVBoxLayout(m_owner);
    layout->setContentsMargins(0, 0, 0, 0);
    body = new QWidget;
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(currentId()); };
    auto *scaffold = new ScaffoldUnifed({body}, m_refreshController, title, options, m_owner);
    layout->addWidget(scaffold);
    return scaffold;
}

void CategoryCatalogue::fetch(int categoryId)
{
    // Rises even for a call that is dropped because a load is running.
    ++m_fetchCount;
    if (m_isLoading)
        return;
    // The stored id can be 0 as well, and then 0 goes into the request path.
    if (categoryId == 0)
        categoryId = storedCategoryId(*m_store);
    m_isLoading = true;
    m_errorText.reset();
    // Only a change away from a category already held counts as a switch. With 3 held, fetch(5)
    // switches, while fetch(3) reloads without putting the chooser in its loading state.
    if (m_category && m_category->id != categoryId) {
        m_isSwitching = true;
        if (m_hooks.clearOnSwitch)
            m_hooks.clearOnSwitch();
    }
    // Rebuilt before the request, so the spinner shows and the old error goes at once.
    m_hooks.rebuild();
    QObject *context = m_owner;
    DioClient::get(m_owner)
        ->get(serviceUrl(servicePath({PathPart::fixed(m_hooks.path), categoryId})), {{QStringLiteral("platform"), QStringLiteral("windows")}})
        ->then(
            context,
            [this](const http::Response &response) {
                const QJsonObject answer = response.object();
                m_category = jsonkit::optRecord<ExamCategory>(answer, QStringLiteral("category"));
                if (m_hooks.readBeforeTotals)
                    m_hooks.readBeforeTotals(answer);
                const QJsonObject totals = jsonkit::requireObject(answer, QStringLiteral("totals"));
                m_toSolve = int(jsonkit::intOr(totals, QStringLiteral("to_solve"), 0));
                m_solved = int(jsonkit::intOr(totals, QStringLiteral("solved"), 0));
                m_solvedPercent = int(jsonkit::intOr(totals, QStringLiteral("solved_percent"), 0));
                if (m_hooks.readAfterTotals)
                    m_hooks.readAfterTotals(answer, totals);
                // Checked last, so both hooks and the totals are read even when the category is
                // absent. Throwing before the write keeps the stored id as it was.
                if (!m_category)
                    throw FormatException(QStringLiteral("category"), QStringLiteral("missing"));
                // Stores the id the service answered with, not the requested one, so the next
                // fetch(0) starts from it.
                m_store->write(store_keys::selectedCategory, m_category->id);
            },
            [this](const ServiceError &error) {
                const QString text = ::errorText(error, m_hooks.errorVariant);
                // An empty text leaves m_errorText unset, and no error block appears.
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(context, [this] {
            m_refreshController->refreshCompleted();
            // The flags are reset before the rebuild, which would otherwise keep the spinner and
            // the chooser's loading state.
            m_isLoading = false;
            m_isSwitching = false;
            m_hooks.rebuild();
        });
}

CategoryBlock *CategoryCatalogue::categoryBlock() const { return m_categoryBlock.data(); }

void CategoryCatalogue::clearBody(ScaffoldUnifed *scaffold, QVBoxLayout *body)
{
    // The actions are replaced only when the load state has changed since the last call, so a
    // rebuild during a load keeps the running spinner.
    if (m_spinnerShown != m_isLoading) {
        m_spinnerShown = m_isLoading;
        QList<QWidget *> actions;
        if (m_isLoading) {
            auto *spinner = new Spinner(15, 1.8, [] { return QColor(Qt::white); });
            spinner->setObjectName(QStringLiteral("appBarSpinner"));
            spinner->setFixedSize(15, 15);
            actions.append(spinner);
        }
        scaffold->appBar()->setActions(actions);
    }

    if (m_categoryBlock)
        body->removeWidget(m_categoryBlock);
    clearLayout(body, LayoutRemoval::hideThenDeleteLater, m_categoryBlock);
}

QList<QWidget *> CategoryCatalogue::headBlocks(QWidget *body)
{
    QList<QWidget *> blocks;
    if (m_errorText) {
        auto *error = new ErrorContainer(*m_errorText, false, {}, body);
        // The error widget is new in each rebuild but fades in only if the previous rebuild had
        // none. fetch() clears the text and rebuilds, so an error that returns after a reload
        // fades in again.
        if (!m_errorShown)
            fadeIn(error);
        blocks.append(error);
    }
    m_errorShown = m_errorText.has_value();
    if (m_category) {
        // A tap does nothing once the owner is destroyed. The catalogue itself is held by a bare
        // `this`, so it must live as long as its owner.
        const auto pick = [this, owner = QPointer<QWidget>(m_owner)](int id) {
            if (owner)
                fetch(id);
        };
        if (!m_categoryBlock)
            m_categoryBlock = new CategoryBlock(*m_category, pick, m_isSwitching, m_solvedPercent, m_toSolve, body);
        else
            m_categoryBlock->setValues(*m_category, m_isSwitching, m_solvedPercent, m_toSolve);
        blocks.append(m_categoryBlock);
    } else if (m_categoryBlock) {
        m_categoryBlock->hide();
        m_categoryBlock->deleteLater();
        // The QPointer would clear itself only on the later deletion. Resetting it now makes the
        // next category get a new block instead of the dying one.
        m_categoryBlock = nullptr;
    }
    return blocks;
}

void CategoryCatalogue::addSpaced(QVBoxLayout *body, const QList<QWidget *> &blocks)
{
    // Three blocks get two gaps, none before the first or after the last. A child created under a
    // visible parent starts hidden, hence show().
    for (int i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            body->addSpacing(20);
        body->addWidget(blocks[i]);
        blocks[i]->show();
    }
}
