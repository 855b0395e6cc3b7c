// One chat message: its record, the image-tag rule, and the bubble that draws it.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ChatBubble;
class NetworkImage;

struct ChatImageTag
{
    QString original; // paths on the service host
    QString preview;
};

struct ChatMessage
{
    qint64 id = 0;
    QString content;
    QDateTime createdAt; // UTC
    bool received = false;
    bool outgoing = false;

    static ChatMessage fromJson(const QJsonObject &json);
    // The image of a content that holds a well-formed tag; none for text.
    static std::optional<ChatImageTag> imageTag(const QString &content);
    static bool isImageCandidate(const QString &content);
    // Whether its bubble shows a picture: a well-formed tag with both paths on the service host.
    bool showsImage() const;
    // `maxWidth` < 0: no limit.
    ChatBubble *getWidget(bool dark, bool outgoing, int maxWidth, bool isSelected = false,
                          std::function<void(const QString &)> onImageTap = {},
                          std::function<void(const ChatMessage &)> onSelected = {}) const;
};

// The bubble draws its text, time and read mark itself: a conversation holds hundreds of them.
class ChatBubble : public QWidget
{
    Q_OBJECT
public:
    ChatBubble(const ChatMessage &message, bool dark, bool outgoing, int maxWidth, bool isSelected,
               std::function<void(const ChatMessage &)> onSelected, QWidget *parent = nullptr);

    const ChatMessage &message() const { return m_message; }
    // The text drawn, or empty when the bubble shows a picture.
    QString text() const { return m_image ? QString() : m_message.content; }
    QString timeText() const { return m_time; }
    bool showsReadMark() const { return m_message.received; }
    QColor readMarkColor() const;
    QColor textColor() const;
    NetworkImage *image() const { return m_image; }
    void setImage(NetworkImage *image);

    // The measures of a bubble for `message` without building it: a long conversation places the
    // rows it has not built yet. `maxWidth` < 0: no limit.
    // `textWidth` is textWidth(message.content), measured once by the caller.
    static int textWidth(const QString &content);
    static int preferredWidth(const ChatMessage &message, bool outgoing, bool image, int maxWidth, int textWidth);
    static int heightFor(const ChatMessage &message, bool outgoing, bool image, int width, int textWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static QMargins padding(bool outgoing);
    static int metaWidth(const QString &time, bool received);
    QMargins padding() const { return padding(m_outgoing); }
    QRect contentRect() const;
    int metaWidth() const { return metaWidth(m_time, m_message.received); }

    ChatMessage m_message;
    bool m_dark;
    bool m_outgoing;
    int m_maxWidth;
    bool m_isSelected;
    std::function<void(const ChatMessage &)> m_onSelected;
    QString m_time;
    NetworkImage *m_image = nullptr;
    mutable int m_natural = -1; // the text's width on one line
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
