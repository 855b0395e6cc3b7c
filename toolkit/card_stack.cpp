/*
 * Shows a top card over a smaller one and lets the top card be dragged or sent off sideways. While
 * a card moves, its widget is hidden and a picture of it is painted on a layer above, shifted by
 * m_offset and tilted to match. Mouse events caught for the whole application become dragStart(),
 * dragBy() and dragEnd(), while swipe() starts the same fly-out from code. Each movement ends
 * either in finishSwipe(), which asks onSwipe and reorders the cards, or back at the centre; both
 * drop the picture and show the real widget again.
 */
#include "toolkit/card_stack.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

namespace {
// A move must exceed this many pixels to become a drag: 8 still counts as a click, 9 does not.
constexpr int kDragSlop = 8;

// Paints the moving top card above the card beneath.
class SnapshotLayer : public QWidget
{
public:
    SnapshotLayer(std::function<void(QPainter &)> paint, QWidget *parent) : QWidget(parent), m_paint(std::move(paint))
    {
        // The layer lies above the cards, so without this it would take the clicks meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p);
    }

private:
    std::function<void(QPainter &)> m_paint;
};
} // namespace

CardStack::CardStack(Options options, QWidget *parent)
    : QWidget(parent), m_options(options), m_animation(new QVariantAnimation(this))
{
    // Animation steps take the same path as drag steps, so the layer is repainted for both.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOffset(v.toDouble()); });
    m_layer = new SnapshotLayer([this](QPainter &p) { paintSnapshot(p); }, this);
    // Presses land on widgets deep inside a card, which may accept them before they reach this
    // one. Filtering at the application sees them first; isInTopCard() then picks out those that
    // matter.
    qApp->installEventFilter(this);
}

CardStack::~CardStack() { qApp->removeEventFilter(this); }

// Takes the first distinct, non-null cards up to the display limit and makes them children. The
// limit is tested after a card is added, so one card is kept even if the limit is 0. Old cards
// missing from the new list are hidden, not deleted.
void CardStack::setCards(const QList<QWidget *> &cards)
{
    for (QWidget *old : std::as_const(m_cards))
        if (!cards.contains(old))
            old->hide();
    m_cards.clear();
    for (QWidget *card : cards) {
        if (!card || m_cards.contains(card))
            continue; // a one-card list shows that card once
        if (card->parentWidget() != this)
            card->setParent(this);
        m_cards.append(card);
        if (m_cards.size() >= m_options.numberOfCardsDisplayed)
            break;
    }
    // The top card is raised over the one beneath.
    for (int i = int(m_cards.size()) - 1; i >= 0; --i)
        m_cards.at(i)->raise();
    // Raised after the cards, so the moving picture stays on top of them.
    m_layer->raise();
    layoutCards();
    for (QWidget *card : std::as_const(m_cards))
        card->show();
    // During a drag or animation the picture stands in for the first card, so its widget stays
    // hidden until the movement ends.
    if (m_dragging || isAnimating())
        m_cards.value(0)->hide();
}

// Stops new drags only: a drag under way goes on, and swipe() works regardless.
void CardStack::setSwipingEnabled(bool enabled) { m_options.swipingEnabled = enabled; }

// Position 0 is the front card; all others share the back place. With an area of 300 x 400, an
// offset of 20 and a scale of 0.9, the front is 300 x 380 at the top, and the back is 270 x 380,
// moved 15 right and 20 down, so its lowest 20 pixels show below the front.
QRect CardStack::cardRect(int position) const
{
    const QRect area = rect().marginsRemoved(m_options.padding);
    if (position == 0)
        return QRect(area.left(), area.top(), area.width(), area.height() - m_options.backCardOffset);
    const int w = int(area.width() * m_options.backCardScale);
    return QRect(area.left() + (area.width() - w) / 2, area.top() + m_options.backCardOffset, w,
                 area.height() - m_options.backCardOffset);
}

void CardStack::layoutCards()
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setGeometry(cardRect(i));
}

void CardStack::resizeEvent(QResizeEvent *)
{
    // The layer covers the whole stack, not just the card, so the picture can slide and tilt
    // without being cut off at the card's edge.
    m_layer->setGeometry(rect());
    layoutCards();
}

// Grows with the offset up to half the width: at width 400, an offset of 100 gives half of
// maxAngle, and 200 or more gives all of it. The lower bound of 1 avoids dividing by zero before
// the widget has a size.
double CardStack::angle() const
{
    const double half = std::max(1.0, width() / 2.0);
    return std::clamp(m_offset / half, -1.0, 1.0) * m_options.maxAngle;
}

bool CardStack::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

void CardStack::setOffset(double offset)
{
    m_offset = offset;
    // Only the learner's drag reports its direction; fly-outs and returns do not.
    if (m_dragging)
        reportDirection();
    m_layer->update();
}

// Calls back only when the sign of the offset changes: -5 reports left, -9 then reports nothing,
// +3 reports right. The second argument is always "none".
void CardStack::reportDirection()
{
    const Direction d = m_offset < 0 ? Direction::Left : m_offset > 0 ? Direction::Right : Direction::None;
    if (d == m_direction)
        return;
    m_direction = d;
    if (onDirectionChange)
        onDirectionChange(d == Direction::Left ? QStringLiteral("left") : d == Direction::Right ? QStringLiteral("right")
                                                                                              : QStringLiteral("none"),
                          QStringLiteral("none"));
}

void CardStack::dragStart()
{
    if (!m_options.swipingEnabled || m_cards.isEmpty() || isAnimating())
        return;
    m_dragging = true;
    // The picture is taken before the widget is hidden; the layer then shows it in the same place,
    // so the card is never seen twice.
    m_snapshot = m_cards.first()->grab();
    m_cards.first()->hide();
    m_layer->update();
}

void CardStack::dragBy(double dx)
{
    if (!m_dragging)
        return;
    setOffset(m_offset + dx);
}

void CardStack::dragEnd()
{
    if (!m_dragging)
        return;
    // Cleared before the animation starts, so that setOffset() does not report the fly-out or the
    // return as a drag direction.
    m_dragging = false;
    // Strictly greater: with a threshold of 50, letting go at 50 sends the card back and 51 sends
    // it off. At width 400 the target is 600 to either side, past the edge of the stack.
    if (std::abs(m_offset) > m_options.threshold) {
        const Direction d = m_offset < 0 ? Direction::Left : Direction::Right;
        animateTo(d == Direction::Left ? -width() * 1.5 : width() * 1.5, [this, d] { finishSwipe(d); });
    } else {
        moveToFirst();
    }
}

// Ignored while an animation runs. If a drag is under way it takes over, keeping the picture
// already made and flying on from the current offset.
void CardStack::swipe(Direction direction)
{
    if (m_cards.isEmpty() || direction == Direction::None || isAnimating())
        return;
    if (!m_dragging) {
        m_snapshot = m_cards.first()->grab();
        m_cards.first()->hide();
    }
    m_dragging = false;
    animateTo(direction == Direction::Left ? -width() * 1.5 : width() * 1.5, [this, direction] { finishSwipe(direction); });
}

void CardStack::moveToFirst()
{
    m_dragging = false;
    // Already centred, so there is no distance to animate and the widget is restored at once.
    // Stopping the animation early does not emit finished, so a swipe that has not yet moved is
    // dropped without reaching finishSwipe().
    if (m_offset == 0) {
        m_animation->stop();
        m_snapshot = QPixmap();
        if (QWidget *top = m_cards.value(0))
            top->show();
        m_layer->update();
        return;
    }
    animateTo(0, [this] {
        m_snapshot = QPixmap();
        if (QWidget *top = m_cards.value(0))
            top->show();
        m_layer->update();
    });
}

void CardStack::animateTo(double target, std::function<void()> done)
{
    m_animation->stop();
    // An animation stopped early never used up its single-shot connection. Left in place, its old
    // done would run together with the new one when this animation ends.
    disconnect(m_animation, &QVariantAnimation::finished, nullptr, nullptr);
    // Starts from where the card is now, so a drag passes into the animation without a jump.
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(target);
    m_animation->setDuration(std::max(1, m_options.durationMs));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::finished, this, [done] { done(); }, Qt::SingleShotConnection);
    m_animation->start();
}

void CardStack::finishSwipe(Direction direction)
{
    // Runs before the list changes, so the swiped card is still first during the call. Returning
    // false keeps that card on top, and with no handler set the swipe counts as accepted.
    const bool taken = onSwipe ? onSwipe(direction) : true;
    // A single card is never removed. Of cards A and B, swiping A leaves only B without looping,
    // with A hidden but still alive; with looping the order becomes B, A.
    if (taken && m_cards.size() > 1 && !m_options.isLoop) {
        m_cards.takeFirst()->hide();
    } else if (taken && m_cards.size() > 1) {
        m_cards.append(m_cards.takeFirst());
        for (int i = int(m_cards.size()) - 1; i >= 0; --i)
            m_cards.at(i)->raise();
        m_layer->raise();
    }
    m_snapshot = QPixmap();
    // Set directly and not through setOffset(), as the next card simply starts at the centre and
    // no direction is to be reported.
    m_offset = 0;
    m_direction = Direction::None;
    layoutCards();
    if (QWidget *top = m_cards.value(0))
        top->show();
    m_layer->update();
}

void CardStack::paintEvent(QPaintEvent *) {}

void CardStack::paintSnapshot(QPainter &p)
{
    if (m_snapshot.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = cardRect(0);
    // Moves the origin to the middle of the card's bottom edge, so the card tilts about that point
    // like a hand-held card. Only half of angle() is used: a maxAngle of 30 tilts it by at most 15
    // degrees.
    p.translate(r.center().x() + m_offset, r.bottom());
    p.rotate(angle() * 0.5);
    p.drawPixmap(QPointF(-r.width() / 2.0, -r.height()), m_snapshot);
}

// Climbs from the object to its parents until it meets the top card. The filter also sees objects
// that are not widgets; the cast makes those null and the answer false.
bool CardStack::isInTopCard(QObject *object) const
{
    QWidget *top = m_cards.value(0);
    auto *w = qobject_cast<QWidget *>(object);
    while (w && top) {
        if (w == top)
            return true;
        // Nested pagers keep their own horizontal drags.
        if (w->inherits("Carousel"))
            return false;
        w = w->parentWidget();
    }
    return false;
}

bool CardStack::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // The press is only noted and still passed on, so buttons inside the card keep working
        // until the movement turns into a drag.
        if (e->button() == Qt::LeftButton && isInTopCard(watched) && m_options.swipingEnabled && !isAnimating()) {
            m_pressed = true;
            // Global coordinates, because later moves may arrive through other widgets with their
            // own local origins.
            m_pressPos = e->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPointF d = e->globalPosition() - m_pressPos;
        // The movement must also be more sideways than up or down: (10, 4) starts a drag, (10, 12)
        // is left to the card's content.
        if (!m_dragging && std::abs(d.x()) > kDragSlop && std::abs(d.x()) > std::abs(d.y())) {
            dragStart();
            // Measuring restarts here, so the distance used to recognise the drag is not applied
            // and the card does not jump.
            m_pressPos = e->globalPosition();
            return true;
        }
        if (m_dragging) {
            // Each move adds only the distance since the last one, which is why m_pressPos is
            // moved along afterwards.
            dragBy(e->globalPosition().x() - m_pressPos.x());
            m_pressPos = e->globalPosition();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            break;
        m_pressed = false;
        if (m_dragging) {
            dragEnd();
            return true; // a drag is no tap
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
