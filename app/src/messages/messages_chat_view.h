// One conversation (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class MessagesChatView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit MessagesChatView(const QString &chatId, QWidget *parent = nullptr);
    QString chatId() const { return m_chatId; }

private:
    QString m_chatId;
};
