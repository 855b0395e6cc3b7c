#include "src/profile/profile_edit.h"

ProfileEdit::ProfileEdit(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Редактирование профиля"), parent)
{}
