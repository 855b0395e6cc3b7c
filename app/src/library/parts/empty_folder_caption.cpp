/*
 * Stacks a centred picture over a wrapping-free text label and gives the label a callback that
 * reads this widget's theme, so the text colour isn't fixed at construction.
 */
#include "src/library/parts/empty_folder_caption.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"

#include <QVBoxLayout>

EmptyFolderCaption::EmptyFolderCaption(const QString &caption, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SvgPicture(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"), 320),
                      0, Qt::AlignHCenter);
    auto *text = new TextLabel(caption, fonts::text(14), [this] { return Theme::of(this)->colors().text; });
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
}
