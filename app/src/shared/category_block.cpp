/*
 * Shows a scrolling strip of categories above a card for the current one. CategoryBlock holds the
 * values and hands them down in applyValues(): the strip items get their selected and loading
 * flags, the card gets the entry and the numbers to show. A tap on an item only reports its id
 * through onSelected; the selection moves when setValues() is called with the new category. The
 * card turns new values into targets, runs a separate animation for each moving quantity and
 * paints from whatever the numbers are at that moment.
 */
#include "src/shared/category_block.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
const QColor kAccent = QColor::fromRgba(0xFF0098B8);

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}
} // namespace

// Maps 0 to 100 percent onto -1 (left end) to 1 (right end): 50 gives 0.02 * 50 - 1 = 0, the
// middle. A missing percentage counts as 0. The loading value lies below -1, which takes the
// vehicle past the left end of its span.
qreal CategoryBlock::vehicleAlignment(std::optional<int> solvedPercent, bool isLoading)
{
    if (isLoading)
        return -2.1;
    return 0.02 * solvedPercent.value_or(0) - 1;
}

// The labels for the middle and the end of the scale. Integer division rounds the half down: 25
// gives "12" and "25".
QPair<QString, QString> CategoryBlock::scaleLabels(int toSolve)
{
    return {QString::number(toSolve / 2), QString::number(toSolve)};
}

CategoryBlock::CategoryBlock(const ExamCategory &category, std::function<void(int)> onSelected, bool isLoading,
                             std::optional<int> solvedPercent, std::optional<int> toSolve, QWidget *parent)
    : QWidget(parent), m_category(category), m_onSelected(std::move(onSelected)), m_isLoading(isLoading),
      m_solvedPercent(solvedPercent), m_toSolve(toSolve)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setFixedHeight(40);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(false);
    m_strip->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    for (const AppCategory &entry : appCategories()) {
        const int id = int(entry.categoryId);
        auto *item = new CategoryStripItem(entry, [this, id] {
            if (m_onSelected)
                m_onSelected(id);
        }, row);
        rowLayout->addWidget(item);
        m_items.append(item);
    }
    // The scroll area is told not to resize its content, so the row has to take its full width
    // from the items' size hints before it is handed over. setWidget() then owns it.
    row->adjustSize();
    m_strip->setWidget(row);
    column->addWidget(m_strip);

    m_card = new CategoryCard(this);
    column->addWidget(m_card);
    applyValues();
}

void CategoryBlock::setValues(const ExamCategory &category, bool isLoading, std::optional<int> solvedPercent,
                              std::optional<int> toSolve)
{
    m_category = category;
    m_isLoading = isLoading;
    m_solvedPercent = solvedPercent;
    m_toSolve = toSolve;
    applyValues();
}

const AppCategory &CategoryBlock::shownEntry() const { return appCategoryFor(m_category.id); }

// Gives -1 when the category is not in the list. No strip item is then marked as selected, while
// the card still shows whatever appCategoryFor() returns.
int CategoryBlock::selectedIndex() const
{
    const auto &entries = appCategories();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].categoryId == m_category.id)
            return i;
    }
    return -1;
}

void CategoryBlock::applyValues()
{
    const int selected = selectedIndex();
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setState(i == selected, m_isLoading);
    // Always asks for animation; the card ignores that on its first call, so the block opens in
    // its final state instead of sliding into it.
    m_card->setValues(shownEntry(), m_isLoading, m_solvedPercent, m_toSolve, true);
}

void CategoryBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The strip opens scrolled to the shown entry.
    const int index = qMax(0, selectedIndex());
    // Put off to the next turn of the event loop so that the layout can settle first, as scrolling
    // depends on the final geometry. An unknown category scrolls to the first item. The index
    // stays valid because the items are created once, in the constructor, and `this` as context
    // drops the call if the block is gone by then.
    if (index < m_items.size())
        QTimer::singleShot(0, this, [this, index] { m_strip->ensureWidgetVisible(m_items[index], 0, 0); });
}

CategoryStripItem::CategoryStripItem(const AppCategory &entry, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_entry(entry), m_onTap(std::move(onTap))
{
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    Theme::watch(this);
    // Runs the same action as a mouse release and also supplies the hover state read in
    // paintEvent().
    m_keys = new KeyboardTap(this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void CategoryStripItem::setState(bool selected, bool loading)
{
    m_selected = selected;
    m_loading = loading;
    update();
}

QSize CategoryStripItem::sizeHint() const
{
    const QFontMetrics fm(fonts::text(14, 700));
    // Margin 10, icon 20, gap 5, text, margin 10, measured in upper case because that is how the
    // title is painted. paintEvent() relies on the same sums: text 80 px wide gives a width of
    // 125, and 125 - 45 leaves exactly 80 for it, starting at x = 35.
    return QSize(10 + 20 + 5 + fm.horizontalAdvance(m_entry.title.toUpper()) + 10, 40);
}

void CategoryStripItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = isHighlighted() ? kAccent : Theme::instance()->colors().disabled;
    Icons::paint(&p, QRectF(10, 5, 20, 20), Icons::rounded(m_entry.icon), 20, color, 600, m_selected);
    p.setFont(fonts::text(14, 700));
    p.setPen(color);
    p.drawText(QRectF(35, 5, width() - 45, 20), Qt::AlignLeft | Qt::AlignVCenter, m_entry.title.toUpper());
    if (isHighlighted())
        Icons::paint(&p, QRectF((width() - 22) / 2.0, 22, 22, 22), Icons::rounded(Icons::arrowDropDown), 22, kAccent);
    // Painted last, so the tint and the ring lie over the icon and the title.
    if (m_keys->hovered() || hasFocus()) {
        QPainterPath chip;
        chip.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        if (m_keys->hovered())
            p.fillPath(chip, KeyboardTap::hoverTint(this));
        if (hasFocus())
            KeyboardTap::paintFocusRing(p, this, chip);
    }
}

void CategoryStripItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the item counts, so dragging off it before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

CategoryCard::CategoryCard(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    const QEasingCurve quint(QEasingCurve::InOutQuint);
    // Each animation drives one member that paintEvent() reads. Their lengths differ, so parts
    // started together by setValues() finish at different times: the busy indicator after 250 ms,
    // the background after 600.
    m_backgroundAnim = animation(600, quint, &m_background);
    m_scaleAnim = animation(300, quint, &m_scale);
    m_vehicleFadeAnim = animation(300, quint, &m_vehicleFade);
    m_headingAnim = animation(600, quint, &m_heading);
    m_indicatorAnim = animation(250, QEasingCurve::OutCubic, &m_indicator);
    m_vehicleAnim = animation(500, quint, &m_vehicleX);
    m_ticker = new FrameTicker(this); // the busy indicator turns while loading
    Theme::watch(this);
}

// Makes an animation, owned by the card, that copies each new value to *target and asks for a
// repaint. The pointer is kept for as long as the animation lives, so it must point to a member of
// this card.
QVariantAnimation *CategoryCard::animation(int durationMs, QEasingCurve curve, qreal *target)
{
    auto *a = new QVariantAnimation(this);
    a->setDuration(durationMs);
    a->setEasingCurve(curve);
    connect(a, &QVariantAnimation::valueChanged, this, [this, target](const QVariant &v) {
        *target = v.toReal();
        update();
    });
    return a;
}

void CategoryCard::animateTo(QVariantAnimation *a, qreal *value, qreal to, bool animate)
{
    // Stopped first, or a run still under way would overwrite a value set directly below.
    a->stop();
    if (!animate || *value == to) {
        *value = to;
        return;
    }
    // Starts from the value now on screen, so a change in mid-run does not jump: if loading ends
    // with m_background at 0.4, the new run goes from 0.4 to 0.
    a->setStartValue(*value);
    a->setEndValue(to);
    a->start();
}

void CategoryCard::setValues(const AppCategory &entry, bool isLoading, std::optional<int> solvedPercent,
                             std::optional<int> toSolve, bool animate)
{
    // The first call sets the values outright, whatever the caller asked for, since there is no
    // earlier state to move from.
    animate = animate && !m_first;
    m_first = false;
    m_entry = entry;
    m_loading = isLoading;
    m_solvedPercent = solvedPercent;
    m_toSolve = toSolve;
    m_ticker->setRunning(isLoading);
    // The shared target of the loading effects, 0 at rest and 1 while loading. Only the vehicle's
    // position has a target of its own, as it also depends on the percentage.
    const qreal t = isLoading ? 1 : 0;
    animateTo(m_backgroundAnim, &m_background, t, animate);
    animateTo(m_scaleAnim, &m_scale, t, animate);
    animateTo(m_vehicleFadeAnim, &m_vehicleFade, t, animate);
    animateTo(m_headingAnim, &m_heading, t, animate);
    animateTo(m_indicatorAnim, &m_indicator, t, animate);
    animateTo(m_vehicleAnim, &m_vehicleX, CategoryBlock::vehicleAlignment(solvedPercent, isLoading), animate);
    update();
}

// Looks at the animations alone. The ticker is left out, so a loading card can count as settled
// while its indicator is still turning.
bool CategoryCard::isSettled() const
{
    for (auto *a : {m_backgroundAnim, m_scaleAnim, m_vehicleFadeAnim, m_headingAnim, m_indicatorAnim, m_vehicleAnim}) {
        if (a->state() == QAbstractAnimation::Running)
            return false;
    }
    return true;
}

void CategoryCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = Theme::instance()->isDark();
    // The inset leaves room for the outline and, at the bottom, one more pixel for the shadow,
    // which is the same shape moved down by 1.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    const QPainterPath path = squircle::path(card, 20);
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, dark ? 90 : 30)); // raised by 1
    p.fillPath(path, Theme::instance()->colors().surface);

    p.save();
    // While loading, the strip, scale, vehicle and heading slide towards or past the edges; the
    // clip keeps them inside the rounded shape.
    p.setClipPath(path);
    const qreal W = card.width(), H = card.height(), L = card.left(), T = card.top();

    // Background strip, repeated sideways along the bottom.
    {
        const QString asset = Icons::asset(m_entry.background + (dark ? QStringLiteral("-dark.svg") : QStringLiteral("-light.svg")));
        QSvgRenderer svg(asset);
        if (svg.isValid()) {
            const QSizeF n = svg.viewBoxF().size();
            // Tiles are 60 px high and keep the picture's proportions: a 240 x 120 view box gives
            // a width of 120. The last tile may run past the right edge, where the clip cuts it.
            const qreal tileW = 60 * n.width() / n.height();
            p.setOpacity(1 - 0.9 * m_background);
            // At full loading the strip lies 60 px lower, its whole height, and so just below the
            // card.
            const qreal y = T + H - 60 + 60 * m_background;
            for (qreal x = L; x < L + W; x += tileW)
                svg.render(&p, QRectF(x, y, tileW, 60));
            p.setOpacity(1);
        }
    }

    const qreal spanLeft = L + 20, span = W - 40;
    // Gives the left edge of a child inside the span, which is 20 px in from each side: -1 is
    // flush left, 1 flush right. With a span of 260 and a child 60 wide, 0 gives 0.5 * 200 = 100
    // px from the span's left edge. Values below -1 go past that edge.
    const auto alignedLeft = [&](qreal alignment, qreal childWidth) { return spanLeft + (alignment + 1) / 2 * (span - childWidth); };

    // Scale.
    if (m_toSolve) {
        // The ticks are at most 10 px high, so a drop of 30 takes them fully below the card.
        const qreal drop = 30 * m_scale;
        const QColor tick = dark ? QColor(255, 255, 255, 61) : withAlpha(kAccent, 128 / 255.0);
        for (int i = 1; i <= 40; ++i) {
            const qreal h = CategoryBlock::isTallTick(i) ? 10 : 3;
            p.fillRect(QRectF(alignedLeft(CategoryBlock::tickAlignment(i), 1), T + H - h + drop, 1, h), tick);
        }
        const auto labels = CategoryBlock::scaleLabels(*m_toSolve);
        QFont font = fonts::text(11);
        p.setFont(font);
        p.setPen(dark ? QColor(255, 255, 255, 138) : kAccent);
        const QFontMetrics fm(font);
        // The labels stand above the tallest ticks, which take the lowest 10 px, and drop together
        // with them.
        const qreal baseY = T + H - 10 - fm.height() + drop;
        // The first label is centred on tick 20; the added 0.5 is half the tick's width. The
        // second is right-aligned at the end of the span.
        const qreal mid = alignedLeft(CategoryBlock::tickAlignment(20), 1) + 0.5;
        const qreal w20 = fm.horizontalAdvance(labels.first);
        p.drawText(QRectF(mid - w20 / 2, baseY, w20 + 1, fm.height()), Qt::AlignCenter, labels.first);
        const qreal right = alignedLeft(1, 1) + 1;
        const qreal w40 = fm.horizontalAdvance(labels.second);
        p.drawText(QRectF(right - w40, baseY, w40 + 1, fm.height()), Qt::AlignRight | Qt::AlignVCenter, labels.second);
    }

    // Vehicle.
    {
        const QString asset = Icons::asset(m_entry.vehicle + QStringLiteral("-right") + (dark ? QStringLiteral("-dark") : QString())
                                           + QStringLiteral(".svg"));
        QSvgRenderer svg(asset);
        if (svg.isValid()) {
            const QSizeF n = svg.viewBoxF().size();
            const qreal vw = 54 * n.width() / n.height();
            p.setOpacity(1 - 0.9 * m_vehicleFade);
            // With a span of 300 and a vehicle 100 wide, 75 percent gives an alignment of 0.5 and
            // a left edge 0.75 * 200 = 150 px into the span.
            svg.render(&p, QRectF(alignedLeft(m_vehicleX, vw), T + H - 54, vw, 54));
            p.setOpacity(1);
        }
    }

    // Heading.
    if (m_heading < 1) {
        p.save();
        p.setOpacity(1 - m_heading);
        // The heading leaves to the left as it fades, moving 220 px in all. At 1 it would be fully
        // transparent, so the whole block is skipped.
        p.translate(-(200 + 20) * m_heading, 0);
        const QColor main = dark ? QColor(Qt::white) : kAccent;
        const QFont titleFont = fonts::text(30, 600);
        const QFontMetrics tm(titleFont);
        const QString title = m_entry.title.toUpper();
        p.setFont(titleFont);
        p.setPen(main);
        const qreal top = T + 15;
        p.drawText(QRectF(L + 20, top, tm.horizontalAdvance(title) + 2, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        const qreal labelsLeft = L + 20 + tm.horizontalAdvance(title) + 8;
        const qreal shrink = 1 - m_heading;
        QFont labelFont = fonts::text(12, 700);
        const QFontMetrics lm(labelFont);
        p.save();
        // The two label rows are 13.2 px apart and count as 26.4 px high, centred on the title: a
        // title 40 px high puts them 6.8 px below its top. Moving the origin here makes them
        // shrink towards their own top left corner.
        p.translate(labelsLeft, top + (tm.height() - 2.2 * 12) / 2);
        p.scale(shrink, shrink);
        p.setFont(labelFont);
        p.setPen(dark ? QColor(255, 255, 255, 179) : kAccent);
        for (int i = 0; i < m_entry.labels.size() && i < 2; ++i)
            p.drawText(QPointF(0, lm.ascent() + i * 13.2), m_entry.labels[i].toUpper());
        p.restore();
        if (m_solvedPercent) {
            const QFont percentFont = fonts::text(28, 600);
            p.setFont(percentFont);
            p.setPen(main);
            p.drawText(QRectF(L + 20, top, W - 40, tm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(*m_solvedPercent) + QLatin1Char('%'));
        }
        p.restore();
    }
    p.restore();

    // Outline.
    p.setPen(QPen(dark ? QColor::fromRgba(0xFF616161) : kAccent, 1.2));
    // Drawn after the clip is lifted, as the clip would cut off the outer half of the line.
    p.drawPath(path);

    // Busy indicator.
    if (m_indicator > 0) {
        p.setOpacity(m_indicator);
        const QColor c = dark ? QColor(255, 255, 255, 97) : kAccent;
        const QFont font = fonts::text(14);
        const QFontMetrics fm(font);
        const QString caption = QStringLiteral("Загрузка");
        // Indicator 15, gap 10 and caption are centred as one group: a caption 75 px wide gives
        // 100 in all, so the group starts 50 px left of the centre and the text 25 px after that.
        const qreal total = 15 + 10 + fm.horizontalAdvance(caption);
        const qreal x = card.center().x() - total / 2, y = card.center().y();
        spinner::paint(&p, QRectF(x, y - 7.5, 15, 15), c, 1.5);
        p.setFont(font);
        p.setPen(c);
        p.drawText(QRectF(x + 25, y - fm.height() / 2.0, total, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.setOpacity(1);
    }
}
