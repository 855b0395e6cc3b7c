#include "src/study/study_block_index_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>

double studyBlockProgress(qint64 solved, qint64 toSolve)
{
    if (solved < 1)
        return 0.0;
    if (toSolve <= 0)
        return 1.0;
    return double(solved) / double(toSolve);
}

StudyBlockIndexView::StudyBlockIndexView(int categoryId, int block, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Блок занятий"), parent), m_categoryId(categoryId), m_block(block)
{
    m_refreshController = new RefreshController(this);
}

void StudyBlockIndexView::rebuild() {}

void StudyBlockIndexView::fetch()
{
    if (m_isLoading)
        return;
    m_errorText.reset();
    m_isLoading = true;
    rebuild();
    const int generation = m_generation;
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/study/") + urlSegment(m_categoryId) + QLatin1Char('/') + urlSegment(m_block)))
        ->then(
            this,
            [this, generation](const http::Response &response) {
                if (generation != m_generation)
                    return;
                const QJsonObject answer = response.object();
                QList<QJsonObject> elements;
                if (jsonkit::has(answer, QStringLiteral("elements")))
                    for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("elements")))
                        elements.append(v.toObject());
                const qint64 solved = jsonkit::intOr(answer, QStringLiteral("solved"), 0);
                const qint64 toSolve = jsonkit::intOr(answer, QStringLiteral("to_solve"), 0);
                const std::optional<qint64> next = jsonkit::optInt(answer, QStringLiteral("has_next"));
                m_elements = elements;
                m_solved = solved;
                m_toSolve = toSolve;
                m_nextBlock = next;
                m_progress = studyBlockProgress(solved, toSolve);
            },
            [this, generation](const ServiceError &error) {
                if (generation != m_generation)
                    return;
                const QString text = ::errorText(error, ErrorVariant::Catalogue);
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(this, [this, generation] {
            if (generation != m_generation)
                return;
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
        });
}

void StudyBlockIndexView::didUpdateWidget(int categoryId, int block)
{
    const int previous = m_block;
    m_categoryId = categoryId;
    m_block = block;
    if (block == previous)
        return;
    m_elements.clear();
    m_nextBlock.reset();
    m_solved.reset();
    m_toSolve.reset();
    m_progress.reset();
    // The running load belongs to the old block: forget it.
    ++m_generation;
    m_isLoading = false;
    fetch();
}
