#include "src/library/rules/pdd_rules_index_view.h"

PddRulesIndexView::PddRulesIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Текст ПДД"), parent)
{}
