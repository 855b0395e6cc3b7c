#include "src/library/rules/pdd_rules_chapter_view.h"

PddRulesChapterView::PddRulesChapterView(const QString &num, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Глава ПДД"), parent), m_num(num)
{}
