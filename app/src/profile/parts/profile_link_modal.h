// The VK ID and Yandex dialogs of the profile header: link a login through the outside sign-in,
// show the linked one, unlink it.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

// What the two dialogs share; each names its texts, requests and sign-in.
class ProfileLinkModal : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    std::optional<qint64> linkedUserId() const { return m_linkedUserId; }

    // Signs in with the outside service, then links.
    virtual void confirmConnect() = 0;
    // Asks before unlinking.
    void confirmUnconnect();
    void unconnect();

protected:
    struct Texts {
        QString service;       // "VK ID", "Яндекс"
        QString pathPart;      // "vk", "ya"
        QString icon;          // asset name
        QColor color;
        QString connect;       // "Подключить VK ID"
        QString linked;        // "VK ID успешно привязан!"
        QString unlink;        // "Отвязать VK ID"
        QString unlinked;      // "VK ID успешно отвязан!"
    };
    ProfileLinkModal(std::optional<qint64> linkedUserId, std::function<void()> refresh, Texts texts, QWidget *parent);
    ~ProfileLinkModal() override;

    // The linked form's entries above the unlink one.
    virtual QList<QWidget *> linkedEntries() = 0;
    QWidget *serviceIcon() const;
    void setError(const QString &error);
    // Steps from the loading guard on: post the token, then close and refresh on success.
    void attach(const QString &token);
    void build();

    std::optional<qint64> m_linkedUserId;
    std::function<void()> m_refresh;
    bool m_isLoading = false;
    std::optional<QString> m_error;

private:
    void succeed(const QString &text, char32_t icon);

    Texts m_texts;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild;
};

class ProfileVkInfoModal : public ProfileLinkModal
{
    Q_OBJECT
public:
    ProfileVkInfoModal(std::optional<qint64> linkedUserId, std::function<void()> refresh, QWidget *parent = nullptr);
    void confirmConnect() override;

protected:
    QList<QWidget *> linkedEntries() override;
};

class ProfileYaInfoModal : public ProfileLinkModal
{
    Q_OBJECT
public:
    ProfileYaInfoModal(std::optional<qint64> linkedUserId, std::function<void()> refresh, QWidget *parent = nullptr);
    void confirmConnect() override;

protected:
    QList<QWidget *> linkedEntries() override;
};
