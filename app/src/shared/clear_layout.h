// Empties a layout before a view builds it again.
#pragma once

class QLayout;
class QWidget;

enum class LayoutRemoval {
    // The widgets go at once: for callers that look for the new children straight after.
    deleteNow,
    // The widgets go on the next event-loop turn, so one that is handling an event (a tap on
    // itself, say) outlives the rebuild it started.
    deleteLater,
    // As deleteLater, and hidden first, so the old widgets are not painted beside the new ones
    // until they are deleted.
    hideThenDeleteLater,
};

// Takes every item out of `layout`, nested layouts and their widgets included, and removes the
// widgets as `removal` says. `keep` is taken out of the layout but neither hidden nor deleted.
void clearLayout(QLayout *layout, LayoutRemoval removal = LayoutRemoval::deleteLater, const QWidget *keep = nullptr);
