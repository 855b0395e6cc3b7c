// One chapter of road signs, as a page and as the study plan's pop-up.
#pragma once

#include "src/library/parts/rebuild.h"
#include "src/library/signs/parts/sign_chapter_body.h"

#include <QWidget>

class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

class PddSignsChapterView : public QWidget
{
    Q_OBJECT
public:
    explicit PddSignsChapterView(const QString &num, QWidget *parent = nullptr);
    QString num() const { return m_num; }
    SignChapterBody *body() const { return m_body; }
    void fetch() { m_body->fetch(); }

private:
    void build();

    QString m_num;
    SignChapterBody *m_body;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    LibraryRebuild m_rebuild;
};

class PddSignsChapterModal : public QWidget
{
    Q_OBJECT
public:
    explicit PddSignsChapterModal(const QString &key, QWidget *parent = nullptr);
    SignChapterBody *body() const { return m_body; }

private:
    void build();

    SignChapterBody *m_body;
    QVBoxLayout *m_layout;
    LibraryRebuild m_rebuild;
};
