/*
 * Builds the road markings chapter page for one chapter number.
 */
#include "src/library/signs/pdd_marks_chapter_view.h"

PddMarksChapterView::PddMarksChapterView(const QString &num, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Дорожная разметка"), parent), m_num(num)
{}
