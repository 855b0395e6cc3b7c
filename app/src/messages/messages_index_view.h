// The chat list: the user's conversations, ten at a time, and the way to the search.
#pragma once

#include "src/messages/parts/contacts_list.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>

class RefreshController;
class ScaffoldUnifed;

class MessagesIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit MessagesIndexView(QWidget *parent = nullptr);
    ContactsList *list() const { return m_list; }
    void fetch(bool fullRefresh = false, bool keepCurrentCount = false) { m_list->fetch(fullRefresh, keepCurrentCount); }

private:
    void build();

    RefreshController *m_refresh;
    ContactsList *m_list;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
