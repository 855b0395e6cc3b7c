/*
 * Paints a lesson's score as a row of stars, and builds the text label for a lesson that still has
 * no score.
 */
#include "src/schedule/history/parts/star_widget.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/readable_text.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr char32_t kStar = 0xE838;
}

// A score outside 0 to 5 is brought to the nearer end: 7 fills all five stars and -2 fills none.
// score() returns the limited value.
StarWidget::StarWidget(int score, QWidget *parent) : QWidget(parent), m_score(qBound(0, score, 5))
{
    setFixedSize(sizeHint());
    setObjectName(QStringLiteral("historyStars"));
    Theme::watch(this);
}

void StarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor hollow = Theme::of(this)->colors().disabled;
    for (int i = 0; i < 5; ++i) {
        // Cell i starts at 16 * i, so a score of 3 fills the cells at 0, 16 and 32 and leaves
        // those at 48 and 64 hollow.
        const QRectF cell(i * 16, 0, 16, 16);
        if (i < m_score)
            Icons::paint(&p, cell, Icons::rounded(kStar), 16, QColor::fromRgba(0xFFFFA726), Icons::Options{400, true});
        else
            Icons::paint(&p, cell, Icons::outlined(kStar), 16, hollow);
    }
}

NoScoreWidget::NoScoreWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new TextLabel(QStringLiteral("Ожидает оценки!"), fonts::text(14), [] { return readableText(QColor::fromRgba(0xFFFF5252)); });
    text->setObjectName(QStringLiteral("historyNoScore"));
    text->setElide(true);
    layout->addWidget(text);
}
