#include "src/login/blocked_view.h"

BlockedView::BlockedView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Аккаунт заблокирован"), parent)
{}
