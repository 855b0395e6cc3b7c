// What the back action does: keeps battles and exams running, closes modals, sends tab roots home.
#pragma once

class MyBackButtonDispatcher
{
public:
    // True when the back action was handled here, else what the router's own pop answered.
    bool didPopRoute();
};
