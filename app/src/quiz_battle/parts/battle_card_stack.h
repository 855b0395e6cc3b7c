// The swipeable stack of statement cards of a battle. A stand-in, local to the battle, for the
// shared card stack that has not landed yet: two cards shown (the one behind at 0.9, 40 lower),
// left and right only, a 50 px threshold, 200 ms swipes, no looping; the motion is stepped through
// the timer source so tests drive it.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class SourceTimer;

class BattleCardStack : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThreshold = 50;
    static constexpr int kSwipeMs = 200;

    explicit BattleCardStack(QWidget *parent = nullptr);

    // The cards, first on top; the stack owns them.
    void setCards(const QList<QWidget *> &cards);
    int count() const { return int(m_cards.size()); }
    int topIndex() const { return m_top; }
    QWidget *card(int index) const { return m_cards.value(index); }
    bool isEmpty() const { return m_top >= m_cards.size(); }
    // Swipes the top card away: to the left (true) or right.
    void swipe(bool toTheLeft);
    // The drag of the top card by `dx` from its place (the mouse handlers call these).
    void dragBy(qreal dx);
    void release();

signals:
    void swiped(int index, bool toTheLeft);
    void dragDirectionChanged(int direction); // -1 left, 1 right, 0 none
    void ended();

protected:
    void resizeEvent(QResizeEvent *) override;
    // Left answers as a swipe to the left does, Right as one to the right.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void animateTo(qreal target, bool leaves);
    void setOffset(qreal dx);
    QRect cardRect() const;

    QList<QWidget *> m_cards;
    int m_top = 0;
    qreal m_offset = 0;
    int m_direction = 0;
    SourceTimer *m_motion;
    qreal m_from = 0, m_to = 0;
    int m_elapsed = 0;
    bool m_leaving = false;
    bool m_pressed = false;
    qreal m_pressX = 0;
};
