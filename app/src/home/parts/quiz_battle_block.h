// The home page's entry to quiz battles: the animated play card and the last battle's winner.
#pragma once

#include "src/home/parts/play_card_state.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"

#include <QWidget>
#include <optional>

class QVariantAnimation;

class PlayCard : public QWidget
{
    Q_OBJECT
public:
    explicit PlayCard(std::optional<int> battlesToday, QWidget *parent = nullptr);

    const PlayCardStates &states() const { return m_states; }
    // Where the layers are now (during the move, part way).
    PlayCardFrame frame() const;
    QString countText() const { return m_count; }
    QColor borderColor() const;
    bool isAnimating() const;
    void tap();
    QSize sizeHint() const override { return {400, kHeight}; }
    static constexpr int kHeight = 200;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void statesChanged();

    PlayCardStates m_states;
    QString m_count;
    qreal m_t = 0; // 0 idle .. 1 active, eased
    QVariantAnimation *m_animation;
};

class LastBattleButton : public QWidget
{
    Q_OBJECT
public:
    explicit LastBattleButton(const QuizBattleResultDB &battle, QWidget *parent = nullptr);
    QString placeLine() const { return m_place; }
    QString nameLine() const { return m_name; }
    bool highlighted() const { return m_states.highlighted(); }
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_place;
    QString m_name;
    PlayCardStates m_states; // followed like the play card's, for the highlight
};

class QuizBattleBlock : public QWidget
{
    Q_OBJECT
public:
    QuizBattleBlock(const std::optional<QuizBattleResultDB> &lastBattle, std::optional<int> battlesToday,
                    QWidget *parent = nullptr);
    PlayCard *playCard() const { return m_playCard; }
    LastBattleButton *lastBattleButton() const { return m_lastBattle; }

private:
    PlayCard *m_playCard;
    LastBattleButton *m_lastBattle = nullptr;
};

// Paints the play card into `painter` at `size` for a given frame (the view and the benchmark).
void paintPlayCard(QPainter *painter, const QSize &size, qreal devicePixelRatio, const PlayCardFrame &frame,
                   const QString &count, bool highlighted, const QColor &border, bool dark);
