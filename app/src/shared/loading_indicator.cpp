/*
 * Centres a spinner and a caption in a row, both taking their colour from color() through
 * callbacks.
 */
#include "src/shared/loading_indicator.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>

LoadingIndicator::LoadingIndicator(std::optional<QColor> color, const QString &caption, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(10);
    row->addStretch(1);
    // The constructor's `color` parameter hides the method of the same name, hence the explicit
    // this->.
    row->addWidget(new Spinner(15, 1.5, [this] { return this->color(); }, this), 0, Qt::AlignVCenter);
    m_caption = new TextLabel(caption, fonts::text(14), [this] { return this->color(); }, this);
    m_caption->setWordWrap(false);
    row->addWidget(m_caption, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

QString LoadingIndicator::caption() const { return m_caption->fullText(); }

QColor LoadingIndicator::color() const
{
    // A colour given at construction wins over the theme; otherwise the theme is read on each
    // call, so the fallback follows a switch between dark and light.
    if (m_color)
        return *m_color;
    return Theme::instance()->isDark() ? QColor(255, 255, 255, 77) : QColor(0, 0, 0, 138);
}
