// One chat message: its record, the image-tag rule, and the bubble that draws it.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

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
    // `maxWidth` < 0: no limit.
    QWidget *getWidget(bool dark, bool outgoing, int maxWidth, bool isSelected = false,
                       std::function<void(const QString &)> onImageTap = {},
                       std::function<void(const ChatMessage &)> onSelected = {}) const;
};
