#include "src/messages/messages_chat_view.h"

MessagesChatView::MessagesChatView(const QString &chatId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Чат"), parent), m_chatId(chatId)
{}
