// The rules of one conversation apart from its widgets: which page to ask for, the messages in
// time order grouped by day, the unread ones to mark, and the user's selection.
#pragma once

#include "src/messages/parts/chat_message.h"

#include <QList>
#include <QString>

class ChatThread
{
public:
    struct PageQuery
    {
        int offset = 0;
        int limit = 0;
        bool operator==(const PageQuery &) const = default;
    };
    struct DayGroup
    {
        QString label; // "5 мар. 2024 г." in local time
        QList<ChatMessage> messages;
    };

    // A full refresh asks again for the newest as many as are held (at least 10, so that a first
    // message sent into an empty conversation shows); otherwise the next 10 older ones.
    PageQuery nextQuery(bool fullRefresh) const;
    // A full refresh replaces the messages, another page is added; then all are put in time order.
    void apply(const QList<ChatMessage> &page, bool fullRefresh);
    void clear();

    const QList<ChatMessage> &messages() const { return m_messages; }
    int held() const { return int(m_messages.size()); }
    // Days in time order, each with its messages in time order.
    QList<DayGroup> dayGroups() const;

    // Incoming messages the user has not read yet, in list order.
    QList<qint64> unreadIds() const;
    void markReceived(const QList<qint64> &ids);

    // Only the user's own messages can be selected.
    bool toggleSelected(const ChatMessage &message);
    bool isSelected(qint64 id) const { return m_selection.contains(id); }
    QList<qint64> selectedIds() const { return m_selection; }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    void clearSelection() { m_selection.clear(); }

private:
    QList<ChatMessage> m_messages;
    QList<qint64> m_selection; // in the order of selecting
};
