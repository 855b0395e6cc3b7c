/*
 * Gives the scroll area its content's own height as preferred height, so a surrounding layout can
 * make room for all of it. The height is worked out anew on each query, and a layout request seen
 * on the content makes the parent layout ask again.
 */
#include "toolkit/fitting_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

FittingScrollArea::FittingScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FittingScrollArea::heightForWidth(int width) const
{
    QWidget *content = widget();
    if (!content)
        return 0;
    const int h = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return h + 2 * frameWidth();
}

QSize FittingScrollArea::sizeHint() const
{
    // The hint follows the current width, as wrapping content changes height with it.
    const int w = width() > 0 ? width() : QScrollArea::sizeHint().width();
    return {w, heightForWidth(w)};
}

bool FittingScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content grew or shrank: the sheet around us takes the new height.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The base class watches its content through this same filter, so the event must be passed on.
    return QScrollArea::eventFilter(watched, event);
}
