// The themes or tickets list of one category, sortable, each item starting its test.
#pragma once

#include "src/classes/exam_records.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class ExamsSortControl;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

class ExamsIndexView : public QWidget
{
    Q_OBJECT
public:
    ExamsIndexView(const QString &kind, const QString &pageTitle, int categoryId, GlobalKey<ExamsIndexView> &key, QWidget *parent = nullptr);
    ~ExamsIndexView() override;

    QString kind() const { return m_kind; }
    QString pageTitle() const { return m_pageTitle; }
    int categoryId() const { return m_categoryId; }

    void fetch();
    // What the sort control reports: stores both and loads (after a running load ends).
    void sortChanged(const QString &order, const QString &field);

    // For tests and screenshots.
    int fetchCount() const { return m_fetchCount; }
    bool isLoading() const { return m_isLoading; }
    QString sortOrder() const { return m_sortOrder; }
    QString sortField() const { return m_sortField; }
    const std::optional<QList<ExamTheme>> &list() const { return m_list; }
    QString errorText() const { return m_errorText; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    ExamsSortControl *sortControl() const;

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    QString m_kind;
    QString m_pageTitle;
    int m_categoryId;
    GlobalKey<ExamsIndexView> &m_key;

    bool m_isLoading = false;
    std::optional<QList<ExamTheme>> m_list;
    RefreshController *m_refreshController;
    QString m_sortOrder = QStringLiteral("asc");
    QString m_sortField = QStringLiteral("base");
    QString m_errorText;
    // A sort chosen while a load ran: loaded when it ends.
    bool m_sortPending = false;
    int m_fetchCount = 0;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<ExamsSortControl> m_sortControl;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
