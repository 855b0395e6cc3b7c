// The paged list of conversations that the chat list and the chat search share.
#pragma once

#include "src/messages/parts/messages_contact_block.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/http/http_client.h"

#include <QObject>
#include <functional>
#include <optional>

class QVBoxLayout;
class RefreshController;

class ContactsList : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString path;                        // "/api/mobile/v2/messaging/contacts"
        std::function<http::Query()> extra;  // added after "offset" and "limit"
        QString emptyTitle;
        QString emptySubtitle;
        bool rowsNeedTotal = false; // the search shows rows only while "total" is above 0
        // The search applies only its newest answer (an older one is for other text); the list
        // applies every answer, so that no page a user asked for is lost.
        bool latestOnly = false;
    };
    ContactsList(QWidget *view, RefreshController *refresh, Options options);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    int total() const { return m_total; }
    const QList<ChatData> &rows() const { return m_rows; }

    void fetch(bool fullRefresh = false, bool keepCurrentCount = false);
    // The body's widgets, in order.
    QList<QWidget *> build();

signals:
    void changed();

private:
    QWidget *m_view;
    RefreshController *m_refresh;
    Options m_options;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    int m_total = 0;
    QList<ChatData> m_rows;
    int m_request = 0;        // the newest load
    int m_latestRefresh = 0;  // the newest full refresh; older ones are superseded by it
    bool m_refreshArrived = true;
    int m_running = 0;
    // Pages appended while a newer full refresh was on its way: added again after its rows.
    QList<QList<ChatData>> m_heldPages;

    bool applies(int request, bool fullRefresh) const;
    void apply(bool fullRefresh, int request, const QList<ChatData> &page);
};
