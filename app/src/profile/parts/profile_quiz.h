// The question-of-the-day tile with its streak row and sheets, and the answer row that the
// history page shares.
#pragma once

#include "src/classes/structures.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ProfileStatTile;
class QHBoxLayout;
class IconView;
class OverlayRoute;

// Ten streak icons, the first `count` lit; sized by the window's width.
class IconRow : public QWidget
{
    Q_OBJECT
public:
    IconRow(qint64 count, bool large, QWidget *parent = nullptr);
    int iconSize() const { return m_size; }
    QList<IconView *> icons() const { return m_icons; }
    // Whether icon `i` is lit.
    bool isLit(int i) const { return i < m_count; }

private:
    void updateSize();

    qint64 m_count;
    bool m_large;
    int m_size = 0;
    QList<IconView *> m_icons;
    QWidget *m_strip;
};

// One answer: the skipped-days line over a divider, the mark, the date and the run badge. It
// draws itself (no child widgets), so long histories open fast; `separatorAbove` draws the
// list's divider above it in the same colour.
class QuizAnswerRow : public QWidget
{
    Q_OBJECT
public:
    QuizAnswerRow(const QuizAnswer &answer, std::function<QColor()> dividerColor, bool separatorAbove = false,
                  QWidget *parent = nullptr);
    // The height of the row `answer` makes, known before it is made.
    static int heightFor(const QuizAnswer &answer, bool separatorAbove);
    QString skippedText() const { return m_skipped; }
    QString dateText() const { return m_date; }
    QString badgeText() const { return m_badge; }
    bool isCorrect() const { return m_correct; }
    QColor dividerColor() const { return m_dividerColor(); }
    // The row's texts in reading order, joined by blanks.
    QString text() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_skipped;
    QString m_date;
    QString m_badge;
    bool m_correct;
    std::function<QColor()> m_dividerColor;
    bool m_separatorAbove;
};

class ProfileQuiz : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQuiz(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    IconRow *iconRow() const { return m_iconRow; }
    OverlayRoute *showQuizExplain();
    // The second sheet with every answer, over the first.
    OverlayRoute *showAnswers();

private:
    Profile m_profile;
    qint64 m_successed;
    qint64 m_failed;
    qint64 m_longest;
    ProfileStatTile *m_tile;
    IconRow *m_iconRow;
};
