// A stack of swipeable cards: the top card follows a horizontal drag with a tilt and flies out
// past a threshold; the card beneath peeks out lower and narrower. Knows nothing of its cards.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;
class QVariantAnimation;

class CardStack : public QWidget
{
    Q_OBJECT
public:
    enum class Direction { None, Left, Right };

    struct Options
    {
        int numberOfCardsDisplayed = 2;
        int backCardOffset = 40;     // pixels lower
        double backCardScale = 0.9;  // of the width
        int threshold = 50;          // pixels of drag that make a swipe
        double maxAngle = 30;        // degrees of tilt at half the width
        int durationMs = 200;        // fly-out and return
        QMargins padding;
        bool isLoop = true;
        bool swipingEnabled = true;
    };

    explicit CardStack(Options options, QWidget *parent = nullptr);
    ~CardStack() override;

    // The cards, top first; the stack owns them from now on. Cards no longer listed are hidden
    // and handed back to their previous owner's parent chain for deletion by the caller.
    void setCards(const QList<QWidget *> &cards);
    QList<QWidget *> cards() const { return m_cards; }
    QWidget *topCard() const { return m_cards.value(0); }

    void setSwipingEnabled(bool enabled);
    bool isSwipingEnabled() const { return m_options.swipingEnabled; }
    const Options &options() const { return m_options; }

    // Reported on each change of the drag's direction: horizontal and vertical words
    // ("left", "right", "none"; "up", "down", "none").
    std::function<void(const QString &horizontal, const QString &vertical)> onDirectionChange;
    // A swipe finished; false means "not taken": the top card stays on top.
    std::function<bool(Direction direction)> onSwipe;

    // Programmatic moves (with the fly-out) and the return of the top card.
    void swipe(Direction direction);
    void moveToFirst();

    // The drag, as the mouse drives it; tests call these directly.
    void dragStart();
    void dragBy(double dx);
    void dragEnd();

    double offset() const { return m_offset; }
    double angle() const;
    bool isAnimating() const;
    Direction dragDirection() const { return m_direction; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutCards();
    void paintSnapshot(QPainter &p);
    void setOffset(double offset);
    void reportDirection();
    void animateTo(double target, std::function<void()> done);
    void finishSwipe(Direction direction);
    QRect cardRect(int position) const;
    bool isInTopCard(QObject *object) const;

    Options m_options;
    QList<QWidget *> m_cards;
    double m_offset = 0;
    Direction m_direction = Direction::None;
    QPixmap m_snapshot; // the top card while it moves
    QVariantAnimation *m_animation;
    QWidget *m_layer;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
};
