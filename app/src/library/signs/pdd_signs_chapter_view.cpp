/*
 * Builds the road signs chapter page for one chapter number.
 */
#include "src/library/signs/pdd_signs_chapter_view.h"

PddSignsChapterView::PddSignsChapterView(const QString &num, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Дорожные знаки"), parent), m_num(num)
{}
