// The two-colour bar of the personal score between the player and the rival.
#pragma once

#include <QWidget>
#include <array>

class QuizUserRivalStats : public QWidget
{
    Q_OBJECT
public:
    QuizUserRivalStats(qint64 userScore, qint64 enemyScore, QWidget *parent = nullptr);

    // Where green turns to orange, both in 0..1.
    static std::array<double, 2> stopsFor(qint64 userScore, qint64 enemyScore);
    const std::array<double, 2> &stops() const { return m_stops; }
    QSize sizeHint() const override { return QSize(160, 30); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qint64 m_userScore;
    qint64 m_enemyScore;
    std::array<double, 2> m_stops;
};
