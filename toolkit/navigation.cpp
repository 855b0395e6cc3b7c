#include "toolkit/navigation.h"

#include <QWidget>

namespace {
Navigation *g_navigation = nullptr;
}

Navigation *Navigation::of(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (auto *navigation = dynamic_cast<Navigation *>(const_cast<QWidget *>(w)))
            return navigation;
    return g_navigation;
}

void Navigation::setGlobal(Navigation *navigation) { g_navigation = navigation; }
Navigation *Navigation::global() { return g_navigation; }
