/*
 * Stacks an app bar and a centred, wrapping notice in a column without margins.
 */
#include "src/shared/placeholder_page.h"

#include "src/shared/fonts.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("placeholderPage"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(title, this);
    layout->addWidget(m_bar);
    // The colour is a function that reads the current theme when called, not a value fixed here.
    auto *notice = new TextLabel(QStringLiteral("Этот раздел появится в следующей версии приложения."),
                                 fonts::text(16), [] { return Theme::instance()->colors().textMuted; }, this);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setContentsMargins(20, 40, 20, 20);
    layout->addWidget(notice);
    // Takes the spare height, which keeps the notice directly under the bar.
    layout->addStretch();
}
