#include "toolkit/navigation.h"

namespace {
Navigation *g_navigation = nullptr;
}

Navigation *Navigation::of(const QWidget *context)
{
    Q_UNUSED(context);
    return g_navigation;
}

void Navigation::setGlobal(Navigation *navigation) { g_navigation = navigation; }
Navigation *Navigation::global() { return g_navigation; }
