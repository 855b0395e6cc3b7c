// The themes or tickets list of one category (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

class ExamsIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    ExamsIndexView(const QString &kind, const QString &pageTitle, int categoryId, GlobalKey<ExamsIndexView> &key, QWidget *parent = nullptr);
    ~ExamsIndexView() override;
    QString kind() const { return m_kind; }
    QString pageTitle() const { return m_pageTitle; }
    int categoryId() const { return m_categoryId; }
    void fetch();
    int fetchCount() const { return m_fetchCount; }

private:
    QString m_kind;
    QString m_pageTitle;
    int m_categoryId;
    int m_fetchCount = 0;
    GlobalKey<ExamsIndexView> &m_key;
};
