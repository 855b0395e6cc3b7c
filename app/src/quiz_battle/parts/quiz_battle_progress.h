// The strip on which two cars show how far the player and the rival have got.
#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

class QuizBattleProgress : public QWidget
{
    Q_OBJECT
public:
    QuizBattleProgress(int count, int userProgress, int enemyProgress, QWidget *parent = nullptr);

    // 0 when there are no statements or nothing answered, else 100 / (count / answered), truncated.
    static int percentage(int count, int answered);
    // The alignment of a car, −1 the left edge to +1 the right: 0.01 × percentage × 2 − 1.
    static double carX(int percentage);

    // New values slide the cars there over 500 ms.
    void setValues(int count, int userProgress, int enemyProgress);
    double userX() const { return m_userTarget; }
    double enemyX() const { return m_enemyTarget; }
    // Where the cars are drawn now (mid-slide between the old and the new place).
    double shownUserX() const;
    double shownEnemyX() const;
    // Benchmarks and screenshots: put the slide at `ms` of its 500.
    void setSlideTime(int ms);

    QSize sizeHint() const override { return QSize(400, 44); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const QImage &car(int height, bool grey);

    int m_count;
    int m_userProgress;
    int m_enemyProgress;
    double m_userFrom = -1, m_userTarget = -1;
    double m_enemyFrom = -1, m_enemyTarget = -1;
    QVariantAnimation *m_slide;
    QImage m_userCar, m_enemyCar;
    bool m_carsDark = false;
};
