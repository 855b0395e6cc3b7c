/*
 * Shows a pile of card widgets and lets the top one be pulled or sent off sideways. Mouse events
 * on the top card come in through the event filter and become dragBy and release; arrow keys go to
 * swipe. Both end in animateTo, whose motion the timer handler steps through setOffset. While
 * m_leaving is set the card is on its way out and drags and swipes are ignored; the handler then
 * advances m_top and emits swiped, and ended after the last card.
 */
#include "src/quiz_battle/parts/battle_card_stack.h"

#include "toolkit/timer_source.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

BattleCardStack::BattleCardStack(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("battleCardStack"));
    m_motion = TimerSource::periodic(16, this);
    connect(m_motion, &SourceTimer::timeout, this, [this] {
        // Time is counted in ticks of 16, not read from a clock: 12 ticks make 192, so the 13th
        // ends a 200 ms motion.
        m_elapsed += 16;
        const qreal t = std::min<qreal>(1.0, qreal(m_elapsed) / kSwipeMs);
        setOffset(m_from + (m_to - m_from) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
        if (t < 1.0)
            return;
        m_motion->stop();
        if (!m_leaving)
            return;
        m_leaving = false;
        // Both values are taken before m_top moves on, as the signal reports the card that has
        // just left.
        const int index = m_top;
        const bool left = m_to < 0;
        // Hiding a focused widget makes Qt pass the focus on, so the stack takes it first and then
        // gives it to the widget of the same name in the next card. Keyboard users thus stay on
        // the same control.
        QWidget *focus = QApplication::focusWidget();
        const bool hadFocus = focus && m_cards.at(index)->isAncestorOf(focus);
        const QString focusName = hadFocus ? focus->objectName() : QString();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason); // not to whatever follows the hidden card
        m_cards.at(index)->hide();
        ++m_top;
        m_offset = 0;
        place();
        if (hadFocus && !isEmpty()) {
            if (auto *next = m_cards.at(m_top)->findChild<QWidget *>(focusName))
                next->setFocus(Qt::OtherFocusReason);
        }
        // A slot of swiped may delete the stack, so the guard is checked before members are
        // touched again.
        QPointer<BattleCardStack> self(this);
        emit swiped(index, left);
        if (self && isEmpty())
            emit ended();
    });
}

void BattleCardStack::setCards(const QList<QWidget *> &cards)
{
    // The old cards are deleted first, so the new list must not contain one of them.
    qDeleteAll(m_cards);
    m_cards = cards;
    m_top = 0;
    m_offset = 0;
    for (QWidget *card : m_cards) {
        card->setParent(this);
        card->installEventFilter(this);
    }
    place();
}

// The bottom 40 px are left for the card behind. In a 400 × 640 stack the top card is 400 × 600
// and the one behind 360 × 540, its centre 40 lower, so it ends near 610 and shows about 10 px.
QRect BattleCardStack::cardRect() const { return rect().adjusted(0, 0, 0, -40); }

void BattleCardStack::place()
{
    const QRect top = cardRect();
    for (int i = 0; i < m_cards.size(); ++i) {
        QWidget *card = m_cards.at(i);
        if (i == m_top) {
            card->setGeometry(top.translated(qRound(m_offset), 0));
            card->show();
            card->raise();
        } else if (i == m_top + 1) {
            const QSize size(qRound(top.width() * 0.9), qRound(top.height() * 0.9));
            QRect behind(QPoint(0, 0), size);
            behind.moveCenter(top.center() + QPoint(0, 40));
            card->setGeometry(behind);
            card->show();
            card->lower();
        } else {
            card->hide();
        }
    }
}

void BattleCardStack::resizeEvent(QResizeEvent *) { place(); }

void BattleCardStack::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is let through because macOS sets it for arrow keys.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && !event->isAutoRepeat() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        if (!isEmpty() && !m_motion->isActive())
            swipe(event->key() == Qt::Key_Left);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BattleCardStack::setOffset(qreal dx)
{
    m_offset = dx;
    if (QWidget *card = m_cards.value(m_top))
        card->move(cardRect().topLeft() + QPoint(qRound(dx), 0));
    const int direction = dx < 0 ? -1 : dx > 0 ? 1 : 0;
    // The signal goes out on a change of sign, not on each move. A leaving card stays silent,
    // since animateTo has already reported 0.
    if (direction != m_direction && !m_leaving) {
        m_direction = direction;
        emit dragDirectionChanged(direction);
    }
}

void BattleCardStack::dragBy(qreal dx)
{
    if (isEmpty() || m_leaving)
        return;
    // Stops a return in progress, so a card can be caught halfway.
    m_motion->stop();
    setOffset(dx);
}

void BattleCardStack::release()
{
    if (isEmpty() || m_leaving)
        return;
    // A pull of exactly 50 still returns. The target of 1.5 widths puts the card wholly outside
    // the stack.
    if (std::abs(m_offset) > kThreshold)
        animateTo(m_offset < 0 ? -width() * 1.5 : width() * 1.5, true);
    else
        animateTo(0, false);
}

void BattleCardStack::swipe(bool toTheLeft)
{
    if (isEmpty() || m_leaving)
        return;
    animateTo(toTheLeft ? -width() * 1.5 : width() * 1.5, true);
}

void BattleCardStack::animateTo(qreal target, bool leaves)
{
    if (leaves && m_direction != 0) {
        m_direction = 0;
        emit dragDirectionChanged(0);
    }
    m_leaving = leaves;
    m_from = m_offset;
    m_to = target;
    m_elapsed = 0;
    m_motion->start();
}

bool BattleCardStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_cards.value(m_top))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pressed = e->button() == Qt::LeftButton;
        // Storing the press less the offset keeps a caught card from jumping: pressed at 300 with
        // offset 20 gives 280, and a move to 310 then gives a drag of 30.
        m_pressX = e->globalPosition().x() - m_offset;
        return m_pressed;
    }
    case QEvent::MouseMove:
        if (m_pressed)
            dragBy(static_cast<QMouseEvent *>(event)->globalPosition().x() - m_pressX);
        return m_pressed;
    case QEvent::MouseButtonRelease:
        if (!m_pressed)
            return false;
        m_pressed = false;
        release();
        return true;
    default:
        return false;
    }
}
