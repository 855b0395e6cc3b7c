// One news article "Просмотр новости": date, title and its rich text.
#pragma once

#include "src/classes/school_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class KeyValueStore;
class RefreshController;
class ScaffoldUnifed;

class NewsArticleView : public QWidget
{
    Q_OBJECT
public:
    explicit NewsArticleView(int articleId, QWidget *parent = nullptr);
    int articleId() const { return m_articleId; }

    void fetch();
    // True from the start of fetch() until the request has ended, with or without success.
    bool isLoading() const { return m_loading; }
    const std::optional<NewsElement> &article() const { return m_article; }

signals:
    // Sent after each load has ended, even if no article could be read.
    void fetched();

private:
    void build();

    int m_articleId;
    bool m_loading = false;
    // Empty until the first article has been read; a failed reload keeps the previous one.
    std::optional<NewsElement> m_article;
    KeyValueStore *m_store;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
