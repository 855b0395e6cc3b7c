/*
 * Fills a fixed panel in the constructor: a picture, a heading and one wrapped sentence, stacked
 * in a column. It takes no input and offers no action.
 */
#include "src/schedule/student/calendar_private.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"

#include <QVBoxLayout>

CalendarPrivate::CalendarPrivate(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarPrivate"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 20);
    column->setSpacing(10);
    column->addWidget(new SvgPicture(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark-black.svg"), 320),
                      0, Qt::AlignHCenter);
    // The labels get a function instead of a colour value, so the theme is asked at the time a
    // label calls it.
    auto text = [] { return Theme::instance()->colors().text; };
    auto *title = new TextLabel(QStringLiteral("Календарь отключен"), fonts::text(16, 600), text);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *body = new TextLabel(QStringLiteral("Автошкола не показывает календарь для записи на занятия онлайн"), fonts::text(14), text);
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    column->addWidget(body);
}
