/*
 * Stacks a picture and, where given, a title and a subtitle in one column; the notice widget is a
 * picture alone with fixed margins. The labels get their colour as a function, so they can ask for
 * the current theme's colour instead of keeping the one from construction.
 */
#include "src/shared/empty_folder.h"

#include "src/shared/alert_title.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"

#include <QVBoxLayout>

EmptyFolder::EmptyFolder(const QString &title, const QString &subtitle, QMargins padding, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The padding surrounds the picture alone, so the texts stay free of its side margins and
    // begin right under its bottom one, 20 by default.
    auto *pictureBox = new QWidget(this);
    auto *pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->setContentsMargins(padding);
    m_picture = new SvgPicture(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark-black.svg"), 320, pictureBox);
    pictureLayout->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addWidget(pictureBox, 0, Qt::AlignHCenter);
    const auto textColor = [] { return Theme::instance()->colors().text; };
    // An empty title adds neither its label nor the gap of 10 below it.
    if (!title.isEmpty()) {
        auto *label = new TextLabel(title, AlertTitle::titleFont(), textColor, this);
        label->setObjectName(QStringLiteral("emptyTitle"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        column->addSpacing(10);
    }
    if (!subtitle.isEmpty()) {
        auto *label = new TextLabel(subtitle, fonts::text(14), textColor, this);
        label->setObjectName(QStringLiteral("emptySubtitle"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
}

NotifyImage::NotifyImage(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 20);
    m_picture = new SvgPicture(QStringLiteral("notify.svg"), QStringLiteral("notify-dark.svg"), 320, this);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
}
