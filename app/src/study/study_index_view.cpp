#include "src/study/study_index_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/testings/testings_index_view.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>

StudyIndexView::StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Занятия"), parent), m_key(key)
{
    m_key.attach(this);
    m_store = &KeyValueStore::get(QStringLiteral("default"));
    m_refreshController = new RefreshController(this);
    fetch();
}

StudyIndexView::~StudyIndexView() { m_key.detach(this); }

void StudyIndexView::rebuild() {}

void StudyIndexView::fetch(int categoryId)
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
        m_blocks.clear();
    }
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/study/") + urlSegment(categoryId)),
              {{QStringLiteral("platform"), QStringLiteral("windows")}})
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonObject answer = response.object();
                // In this order: a failure keeps what was assigned before it.
                m_category = jsonkit::optRecord<ExamCategory>(answer, QStringLiteral("category"));
                m_skipable = jsonkit::boolOr(answer, QStringLiteral("skipable"), true);
                const QJsonObject totals = jsonkit::requireObject(answer, QStringLiteral("totals"));
                m_lastSolvedBlock = int(jsonkit::intOr(totals, QStringLiteral("last_solved_block"), 0));
                m_toSolve = int(jsonkit::intOr(totals, QStringLiteral("to_solve"), 0));
                m_solved = int(jsonkit::intOr(totals, QStringLiteral("solved"), 0));
                m_solvedPercent = int(jsonkit::intOr(totals, QStringLiteral("solved_percent"), 0));
                QList<QJsonObject> blocks;
                if (jsonkit::has(answer, QStringLiteral("blocks")))
                    for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("blocks")))
                        blocks.append(v.toObject());
                m_blocks = blocks;
                if (!m_category)
                    throw FormatException(QStringLiteral("category"), QStringLiteral("missing"));
                m_store->write(QStringLiteral("selected_category"), m_category->id);
            },
            [this](const ServiceError &error) {
                const QString text = ::errorText(error, ErrorVariant::StudyPlan);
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
