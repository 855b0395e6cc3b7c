// The question card's comments button: icon and count (the comments sheet comes later).
#pragma once

#include <QWidget>
#include <functional>

class PrimaryButton;

class ExamIssueCommentsButton : public QWidget
{
    Q_OBJECT
public:
    ExamIssueCommentsButton(qint64 id, qint64 count, bool isAnswered, std::function<void()> onChange,
                            QWidget *parent = nullptr);
    qint64 count() const { return m_count; }
    PrimaryButton *button() const { return m_button; }

private:
    qint64 m_id;
    qint64 m_count;
    bool m_isAnswered;
    std::function<void()> m_onChange;
    PrimaryButton *m_button;
};
