// One chapter of road markings, as a page and as the study plan's pop-up.
#pragma once

#include "src/library/signs/parts/sign_chapter_page.h"

class PddMarksChapterView : public SignChapterPage
{
    Q_OBJECT
public:
    explicit PddMarksChapterView(const QString &num, QWidget *parent = nullptr)
        : SignChapterPage(SignChapterBody::Kind::Marks, num, parent)
    {
    }
};

class PddMarksChapterModal : public SignChapterPopup
{
    Q_OBJECT
public:
    explicit PddMarksChapterModal(const QString &key, QWidget *parent = nullptr)
        : SignChapterPopup(SignChapterBody::Kind::Marks, key, parent)
    {
    }
};
