// A text page the service keeps (agreement, policy, rules), loaded and shown as rich text.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

class PageContent : public QWidget
{
    Q_OBJECT
public:
    // `url`: the page's full address (service base + "/api/mobile/v2/pages/…").
    explicit PageContent(const QString &url, QWidget *parent = nullptr);

    void fetch();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    QString content() const { return m_content; }
    // The page's text in its answer; throws FormatException without a text "content".
    static QString contentOf(const QJsonObject &answer);

signals:
    void built();

private:
    void rebuild();
    void build();

    QString m_url;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    QString m_content;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
