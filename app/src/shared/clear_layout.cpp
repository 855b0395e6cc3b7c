/*
 * Takes the items out of a layout one by one, going down into nested layouts first.
 */
#include "src/shared/clear_layout.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout, LayoutRemoval removal, const QWidget *keep)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *nested = item->layout())
            clearLayout(nested, removal, keep);
        if (QWidget *w = item->widget(); w && w != keep) {
            switch (removal) {
            case LayoutRemoval::deleteNow:
                delete w;
                break;
            case LayoutRemoval::hideThenDeleteLater:
                w->hide();
                w->deleteLater();
                break;
            case LayoutRemoval::deleteLater:
                w->deleteLater();
                break;
            }
        }
        // takeAt() hands over ownership, so the item is freed here even when its widget is kept.
        // For a nested layout the item is the layout itself, already emptied above.
        delete item;
    }
}
