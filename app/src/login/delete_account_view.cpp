#include "src/login/delete_account_view.h"

DeleteAccountView::DeleteAccountView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Удаление аккаунта"), parent)
{}
