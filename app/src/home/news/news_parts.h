// Pieces both news screens share: the date text and the card around their rows.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace news_parts {
// "06 марта 2024" in local time; empty without a date.
QString dateText(const std::optional<QDateTime> &createdAt);
// Writes a received "unread" to the store key "news" (the tab frame listens to it).
void storeUnread(const QJsonValue &unread);
} // namespace news_parts

// A card at most 700 wide: rounded with a thin outline on wide windows, square and edge to edge
// on narrow ones.
class NewsCard : public QWidget
{
    Q_OBJECT
public:
    NewsCard(QWidget *parent = nullptr);
    QVBoxLayout *column() const { return m_column; }
    void addDivider();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool wide() const;
    QVBoxLayout *m_column;
};
