#include "src/login/login_view.h"

LoginView::LoginView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Вход"), parent)
{}
