// The marks of a scored lesson and of one still waiting for its score.
#pragma once

#include <QWidget>

// Five 16-pixel stars: the first `score` filled in orange, the rest hollow.
class StarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StarWidget(int score, QWidget *parent = nullptr);
    int score() const { return m_score; }
    QSize sizeHint() const override { return QSize(5 * 16, 16); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_score;
};

// "Ожидает оценки!" in the red accent.
class NoScoreWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NoScoreWidget(QWidget *parent = nullptr);
};
