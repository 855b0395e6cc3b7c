#include "src/profile/profile_view.h"

ProfileView::ProfileView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Профиль"), parent)
{}
