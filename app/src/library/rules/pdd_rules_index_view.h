// The list of traffic-rule chapters.
#pragma once

#include "src/classes/library_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class ScaffoldUnifed;
class RefreshController;

class PddRulesIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit PddRulesIndexView(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // Refers to the live member, so the next successful fetch changes what the caller sees.
    const QList<PddChapter> &chapters() const { return m_chapters; }

    void fetch();

private:
    void build();

    // True from the start of fetch() until its request ends, even when an older list is on screen.
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<PddChapter> m_chapters;

    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
