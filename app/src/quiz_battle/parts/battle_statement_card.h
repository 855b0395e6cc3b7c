// One statement of the battle as a card: its picture, its text and the pinned answer bar with the
// halves "Верно" and "Неверно".
#pragma once

#include "src/classes/exam_records.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class NetworkImage;

// A picture of a statement from its service path: a spinner while it loads and "Ошибка загрузки
// изображения" in red when it fails; nothing at all for a path off the service host.
QWidget *statementPicture(const ExamIssue &issue, QWidget *parent);

class BattleStatementCard : public QWidget
{
    Q_OBJECT
public:
    // `onHalf(true)` for a tap on "Верно", `onHalf(false)` on "Неверно".
    BattleStatementCard(const ExamIssue &issue, std::function<void(bool)> onHalf, QWidget *parent = nullptr);

    // The halves' label colours and highlights (the top card's come from the state).
    void setHalves(const QColor &trueColor, const QColor &falseColor, bool trueHighlighted, bool falseHighlighted);
    // Only the top card's halves are Tab stops and answer Enter and Space.
    void setKeysActive(bool active);
    QWidget *trueHalf() const;
    QColor trueColor() const;
    QColor falseColor() const;
    bool trueHighlighted() const;
    bool falseHighlighted() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    class Half;
    Half *m_true;
    Half *m_false;
};
