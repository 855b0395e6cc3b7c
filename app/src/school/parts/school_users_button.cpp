#include "src/school/parts/school_users_button.h"

QWidget *schoolUsersButton(long long) { return nullptr; }
