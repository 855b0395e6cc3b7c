// The chat search: conversations whose contact matches the typed name, a second after typing.
#pragma once

#include "src/messages/parts/contacts_list.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>

class QLineEdit;
class RefreshController;
class ScaffoldUnifed;
class SearchDebounce;

class MessagesSearchView : public QWidget
{
    Q_OBJECT
public:
    explicit MessagesSearchView(QWidget *parent = nullptr);
    ContactsList *list() const { return m_list; }
    QLineEdit *field() const { return m_field; }
    // Only hands the text to the debounce; call fetch() to load without that wait.
    void onSearchChanged(const QString &text);
    void fetch(bool fullRefresh = false, bool keepCurrentCount = false) { m_list->fetch(fullRefresh, keepCurrentCount); }

private:
    void build();

    RefreshController *m_refresh;
    // Assigned in the constructor body, when m_field, which its query callback reads, is already
    // set.
    ContactsList *m_list;
    QLineEdit *m_field;
    // Must exist before edits are connected, since onSearchChanged uses it unchecked.
    SearchDebounce *m_debounce;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
