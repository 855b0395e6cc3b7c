// The chapters of road signs and road markings as a grid of tiles, with pull-to-refresh.
#pragma once

#include "src/classes/library_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class RefreshController;
class ScaffoldUnifed;

class PddSignsAndMarksIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit PddSignsAndMarksIndexView(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<SignChapter> &signs() const { return m_signs; }
    const QList<MarkChapter> &marks() const { return m_marks; }
    std::optional<QString> error() const { return m_error; }
    RefreshController *refreshController() const { return m_refreshController; }

    void fetch();

private:
    void build();

    bool m_loading = false;
    QList<SignChapter> m_signs;
    QList<MarkChapter> m_marks;
    RefreshController *m_refreshController;
    // The index keeps the failure of its last fetch so that it can say what went wrong.
    std::optional<QString> m_error;

    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
