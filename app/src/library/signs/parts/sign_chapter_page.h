// A chapter of signs or of markings, as a page and as the study plan's pop-up.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "src/library/signs/parts/sign_chapter_body.h"

#include <QWidget>

class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

class SignChapterPage : public QWidget
{
    Q_OBJECT
public:
    SignChapterPage(SignChapterBody::Kind kind, const QString &num, QWidget *parent);
    QString num() const { return m_num; }
    // Owned by the page as its QObject child, so the pointer must not be used after the page is
    // gone.
    SignChapterBody *body() const { return m_body; }
    void fetch() { m_body->fetch(); }

private:
    void build();

    // Kept for num(); the body holds its own copy as the request key.
    QString m_num;
    SignChapterBody *m_body;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};

// The same body without a title bar or refresh controller; the body itself puts the title above
// the rows.
class SignChapterPopup : public QWidget
{
    Q_OBJECT
public:
    SignChapterPopup(SignChapterBody::Kind kind, const QString &key, QWidget *parent);
    SignChapterBody *body() const { return m_body; }

private:
    void build();

    SignChapterBody *m_body;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild;
};
