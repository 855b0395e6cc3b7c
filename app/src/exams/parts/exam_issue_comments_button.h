// The question card's comments button: the count, the comments sheet once the question is
// answered, the help on a long press.
#pragma once

#include <QWidget>
#include <functional>

class OverlayRoute;
class PrimaryButton;

class ExamIssueCommentsButton : public QWidget
{
    Q_OBJECT
public:
    ExamIssueCommentsButton(qint64 id, qint64 count, bool isAnswered, std::function<void(qint64)> onChange,
                            QWidget *parent = nullptr);
    qint64 count() const { return m_count; }
    bool canOpen() const { return m_isAnswered; }
    PrimaryButton *button() const { return m_button; }

    OverlayRoute *showHelp();
    OverlayRoute *showComments();

private:
    qint64 m_id;
    qint64 m_count;
    bool m_isAnswered;
    std::function<void(qint64)> m_onChange;
    PrimaryButton *m_button;
};
