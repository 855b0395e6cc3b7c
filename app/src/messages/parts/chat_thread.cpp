/*
 * Keeps one conversation's messages sorted by creation time and derives from them the next
 * request, the day groups and the unread ids. The fullRefresh flag given to nextQuery() has to go
 * to apply() along with the page it brought, since it decides between replacing and appending. The
 * selection holds ids apart from the messages, so a refresh leaves it as it was, while clear()
 * drops both.
 */
#include "src/messages/parts/chat_thread.h"

#include "src/classes/date_format.h"

#include <algorithm>

namespace {
constexpr int kPage = 10;
}

ChatThread::PageQuery ChatThread::nextQuery(bool fullRefresh) const
{
    // With 25 messages held a refresh asks for 25 from offset 0; with 3 held it asks for 10.
    if (fullRefresh)
        return {0, qMax(held(), kPage)};
    return {held(), kPage};
}

void ChatThread::apply(const QList<ChatMessage> &page, bool fullRefresh)
{
    if (fullRefresh)
        m_messages = page;
    else
        m_messages.append(page);
    // Stable: messages of the same second keep the service's order.
    std::stable_sort(m_messages.begin(), m_messages.end(),
                     [](const ChatMessage &a, const ChatMessage &b) { return a.createdAt < b.createdAt; });
}

void ChatThread::clear()
{
    m_messages.clear();
    m_selection.clear();
}

QList<ChatThread::DayGroup> ChatThread::dayGroups() const
{
    QList<DayGroup> groups;
    for (const ChatMessage &m : m_messages) {
        const QString label = ru_date::yMMMd(m.createdAt.toLocalTime().date());
        // In time order a day's messages follow one another.
        if (groups.isEmpty() || groups.last().label != label)
            groups.append(DayGroup{label, {m}});
        else
            groups.last().messages.append(m);
    }
    return groups;
}

QList<qint64> ChatThread::unreadIds() const
{
    QList<qint64> ids;
    for (const ChatMessage &m : m_messages) {
        if (!m.outgoing && !m.received)
            ids.append(m.id);
    }
    return ids;
}

void ChatThread::markReceived(const QList<qint64> &ids)
{
    for (ChatMessage &m : m_messages) {
        if (ids.contains(m.id))
            m.received = true;
    }
}

bool ChatThread::toggleSelected(const ChatMessage &message)
{
    // Removal comes first: an id already selected leaves whatever the message passed in says.
    if (m_selection.removeOne(message.id))
        return true;
    if (!message.outgoing)
        return false;
    m_selection.append(message.id);
    return true;
}
