// The school screen's app-bar button to the school's users (its own issue builds it; until then
// the place stays empty).
#pragma once

class QWidget;

QWidget *schoolUsersButton(long long usersCount);
