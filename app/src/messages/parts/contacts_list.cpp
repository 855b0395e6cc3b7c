/*
 * Loads conversations page by page, keeps the rows, total and error of the loads, and turns them
 * into widgets on demand. fetch() numbers each request and emits changed() when it starts and when
 * loading ends; build() then reads the current state and returns a new set of widgets. Requests
 * may overlap and finish in another order than they were sent, so applies() drops superseded
 * answers and apply() merges the rest. The rows and the button that build() makes call fetch()
 * again.
 */
#include "src/messages/parts/contacts_list.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>
#include <algorithm>
#include <QVBoxLayout>

ContactsList::ContactsList(QWidget *view, RefreshController *refresh, Options options)
    : QObject(view), m_view(view), m_refresh(refresh), m_options(std::move(options))
{}

void ContactsList::fetch(bool fullRefresh, bool keepCurrentCount)
{
    const int request = ++m_request;
    if (fullRefresh) {
        // From here until this refresh is applied, pages sent earlier count as appended to rows
        // about to be replaced; apply() uses both fields to tell.
        m_latestRefresh = request;
        m_refreshArrived = false;
    }
    ++m_running;
    m_error.reset();
    m_isLoading = true;
    emit changed();
    const int shown = int(m_rows.size());
    // The offset is the number of rows held now: with 20 rows the next page starts at 20.
    // Returning from a conversation with 20 rows asks for 0 to 20, so the list does not shrink to
    // its first 10.
    http::Query query{{QStringLiteral("offset"), QString::number(fullRefresh ? 0 : shown)},
                      {QStringLiteral("limit"), QString::number(keepCurrentCount ? shown : 10)}};
    if (m_options.extra)
        query.append(m_options.extra());
    DioClient::get(m_view)
        ->get(serviceUrl(m_options.path), query)
        ->then(
            this,
            [this, request, fullRefresh](const http::Response &response) {
                if (!applies(request, fullRefresh))
                    return;
                const QJsonObject answer = response.object();
                // The page is parsed in full before apply() runs, so one malformed contact leaves
                // the rows and the total untouched.
                QList<ChatData> page;
                try {
                    for (const QJsonValue &v : answer.value(QStringLiteral("contacts")).toArray())
                        page.append(ChatData::fromJson(v.toObject()));
                } catch (const FormatException &e) {
                    throw ServiceError::format(QString::fromUtf8(e.what()));
                }
                apply(fullRefresh, request, page);
                m_total = answer.value(QStringLiteral("total")).toInt();
            },
            [this, request, fullRefresh](const ServiceError &error) {
                if (!applies(request, fullRefresh))
                    return;
                // Every failure ends the loading with a text: the answer's "error", else the unknown one.
                m_error = error.bodyError().isEmpty() ? error_texts::unknown : error.bodyError();
            })
        ->finally(this, [this, request] {
            --m_running;
            // With latestOnly just the newest request may end the loading; otherwise the last one
            // still running does. Two overlapping loads in the list count 2, 1, 0, and the
            // indicator stays until 0.
            if (m_options.latestOnly ? request != m_request : m_running > 0)
                return;
            m_isLoading = false;
            m_refresh->refreshCompleted();
            emit changed();
        });
}

bool ContactsList::applies(int request, bool fullRefresh) const
{
    if (m_options.latestOnly)
        return request == m_request;
    // An older full refresh would put back rows a newer one has replaced.
    return !fullRefresh || request == m_latestRefresh;
}

void ContactsList::apply(bool fullRefresh, int request, const QList<ChatData> &page)
{
    if (!fullRefresh) {
        // Say page 4 is under way when refresh 5 starts. If 4 answers first, its rows show at once
        // but would vanish when 5 replaces the list, so a copy is held and added again. If 5
        // answers first, m_refreshArrived is true and a plain append is enough.
        if (!m_options.latestOnly && request < m_latestRefresh && !m_refreshArrived)
            m_heldPages.append(page);
        m_rows.append(page);
        return;
    }
    m_rows = page;
    m_refreshArrived = true;
    // The pages loaded meanwhile lie beyond the refreshed first rows; a chat already among
    // those is not shown twice.
    for (const QList<ChatData> &held : std::as_const(m_heldPages))
        for (const ChatData &row : held) {
            const bool shown = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                           [&row](const ChatData &kept) { return kept.chatId == row.chatId; });
            if (!shown)
                m_rows.append(row);
        }
    m_heldPages.clear();
}

QList<QWidget *> ContactsList::build()
{
    QList<QWidget *> out;
    if (m_rows.isEmpty() && m_isLoading)
        out << new LoadingIndicator;
    else if (m_rows.isEmpty())
        out << new EmptyFolder(m_options.emptyTitle, m_options.emptySubtitle);
    // The error goes above the rows and does not replace them: a failed load keeps what was
    // already shown.
    if (m_error)
        out << new ErrorContainer(*m_error);
    if (!m_rows.isEmpty() && (m_total > 0 || !m_options.rowsNeedTotal)) {
        auto *rows = new QWidget;
        rows->setObjectName(QStringLiteral("chatRows"));
        auto *layout = new QVBoxLayout(rows);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Back from a conversation: the same number of rows, refreshed.
        addContactRows(layout, m_rows, [this] { fetch(true, true); });
        out << rows;
        if (m_rows.size() < m_total) {
            PrimaryButtonOptions options;
            options.title = QStringLiteral("Загрузить еще");
            options.height = 48;
            options.isLoading = m_isLoading;
            auto *more = new PrimaryButton([this] { fetch(); }, options);
            more->setObjectName(QStringLiteral("chatMore"));
            out << more;
        }
    }
    return out;
}
