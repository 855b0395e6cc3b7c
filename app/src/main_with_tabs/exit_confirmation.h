// The question asked before the back key leaves a running exam or test.
#pragma once

#include <functional>

class Router;

// Shows the dialog on the root navigator; `onClosed` runs however it closes.
void showExitConfirmation(Router *router, std::function<void()> onClosed);
