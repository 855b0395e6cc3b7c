#include "src/messages/messages_index_view.h"

MessagesIndexView::MessagesIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Сообщения"), parent)
{}
