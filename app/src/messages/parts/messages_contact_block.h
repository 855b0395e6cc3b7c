// One conversation of the chat list and the search: its record and its row.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>

struct ChatData
{
    QDateTime lastDate; // UTC
    QString lastMessage;
    bool lastOutgoing = false;
    qint64 lastId = 0;
    QString chatName = QStringLiteral("Нет имени");
    qint64 chatId = 0;
    int permissionLevel = 0;
    QString chatImage;
    int unreadCount = 0;

    static ChatData fromJson(const QJsonObject &json);
    // The second line: the text, or "Изображение" for a picture.
    QString preview() const;
};

class MessagesContactBlock : public QWidget
{
    Q_OBJECT
public:
    // `onReturn` runs when the conversation opened from this row closes again.
    MessagesContactBlock(const ChatData &chatData, std::function<void()> onReturn, QWidget *parent = nullptr);
    const ChatData &chatData() const { return m_chatData; }
    void open();
    void showCard();

private:
    ChatData m_chatData;
    std::function<void()> m_onReturn;
};

// The rows of a list of conversations, with their dividers and one after the last.
void addContactRows(class QVBoxLayout *layout, const QList<ChatData> &rows, std::function<void()> onReturn);
