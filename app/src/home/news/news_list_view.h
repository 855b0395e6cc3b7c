// The school's news "Новости": a paged list of articles with their dates and unread marks.
#pragma once

#include "src/classes/school_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QWidget>

class KeyValueStore;
class PrimaryButton;
class RefreshController;
class ScaffoldUnifed;

class NewsListView : public QWidget
{
    Q_OBJECT
public:
    explicit NewsListView(QWidget *parent = nullptr);

    // refreshOnly: ask for as many as are held ("limit") and replace them; else the next page.
    void fetch(bool refreshOnly = false);
    void loadMore();
    void openArticle(qint64 id);

    bool isLoading() const { return m_loading; }
    int offset() const { return m_offset; }
    int total() const { return m_total; }
    const QList<NewsElement> &articles() const { return m_articles; }
    bool showsLoadMore() const { return m_articles.size() < m_total; }
    PrimaryButton *loadMoreButton() const { return m_more; }

signals:
    void fetched();

private:
    void build();

    bool m_loading = false;
    int m_offset = 0;
    int m_total = 0;
    QList<NewsElement> m_articles;
    KeyValueStore *m_store;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    PrimaryButton *m_more = nullptr;
    CoalescedRebuild m_rebuild;
};
