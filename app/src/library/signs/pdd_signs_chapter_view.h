// One chapter of road signs, as a page and as the study plan's pop-up.
#pragma once

#include "src/library/signs/parts/sign_chapter_page.h"

class PddSignsChapterView : public SignChapterPage
{
    Q_OBJECT
public:
    explicit PddSignsChapterView(const QString &num, QWidget *parent = nullptr)
        : SignChapterPage(SignChapterBody::Kind::Signs, num, parent)
    {
    }
};

class PddSignsChapterModal : public SignChapterPopup
{
    Q_OBJECT
public:
    explicit PddSignsChapterModal(const QString &key, QWidget *parent = nullptr)
        : SignChapterPopup(SignChapterBody::Kind::Signs, key, parent)
    {
    }
};
