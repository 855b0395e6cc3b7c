/*
 * Stacks an app bar over a scroll area that takes the remaining height, and swaps the scrolled
 * content whole. Each body goes into a fresh holder that fills the viewport, so a width limit
 * applies to the body alone.
 */
#include "src/shared/scroll_page_frame.h"

#include "src/shared/scaffold_unifed.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

ScrollPageFrame::ScrollPageFrame(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(title, this);
    layout->addWidget(m_appBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);
}

void ScrollPageFrame::setBody(QWidget *body, int maxWidth)
{
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    if (maxWidth > 0) {
        // The body grows to its maximum first; the stretches then centre it.
        body->setMaximumWidth(maxWidth);
        row->addStretch(0);
        row->addWidget(body, 1);
        row->addStretch(0);
    } else {
        row->addWidget(body, 1);
    }
    m_body = body;
    // takeWidget() gives up the old holder without deleting it, so it is deleted here with its
    // body; on the first call it is null.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(holder);
}
