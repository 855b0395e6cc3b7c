/*
 * Finds the router for a widget by climbing its parents, with one process-wide pointer as the
 * fallback, and turns relative paths into absolute ones.
 */
#include "toolkit/navigation.h"

#include <QRegularExpression>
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

QString Navigation::resolvePath(const QString &base, const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("/");
    if (path.startsWith(QLatin1Char('/')))
        return path;
    // Without "?" or "#" the index is -1 and left() returns the whole base. "/a/b/?x=1" with "c"
    // gives "/a/b/c".
    QString dir = base.left(base.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/') + path;
}
