// Every answer of the signed-in user to the question of the day, from the stored profile at
// once, then from the service (which also refreshes the stored profile).
#pragma once

#include "src/classes/structures.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class KeyValueStore;
class RefreshController;
class ScaffoldUnifed;

class ProfileQuizList : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQuizList(QWidget *parent = nullptr);

    RefreshController *refreshController() const { return m_refreshController; }
    const std::optional<Profile> &profile() const { return m_profile; }
    ScaffoldUnifed *page() const { return m_page; }
    QWidget *content() const { return m_content; }
    // Never fails towards the caller: a failure keeps the rows shown.
    void fetch();
    // The separators: grey in the light theme, near black in the dark one.
    QColor separatorColor() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void updateMargins();

    RefreshController *m_refreshController;
    KeyValueStore &m_storage;
    std::optional<Profile> m_profile;
    ScaffoldUnifed *m_page;
    QWidget *m_content;
    bool m_shown = false;
    std::optional<Profile> m_built;
    bool m_everBuilt = false;
    CoalescedRebuild m_rebuild;
};
