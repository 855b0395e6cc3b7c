// The count-down of the exam runner's title bar: remaining time shown, elapsed time reported.
#pragma once

#include "src/shared/icons.h"

#include <QWidget>
#include <functional>

class IconView;
class SourceTimer;
class TextLabel;

// The time row: a white icon and a time text, 34 high.
class ExamTimerRow : public QWidget
{
    Q_OBJECT
public:
    ExamTimerRow(IconData icon, const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    TextLabel *m_text;
};

class ExamTimer : public QWidget
{
    Q_OBJECT
public:
    // `isDone` is read at every tick; `onChange` gets the elapsed time as HH:MM:SS.
    ExamTimer(IconData icon, int time, std::function<bool()> isDone, std::function<void()> onFinish,
              std::function<void(const QString &)> onChange, QWidget *parent = nullptr);
    ~ExamTimer() override;

    int time() const { return m_time; }
    int remaining() const { return m_remaining; } // seconds
    int elapsedTime() const { return m_elapsedTime; } // seconds
    QString elapsedText() const { return m_elapsedText; }
    // The shown text (the remaining time).
    QString text() const;
    bool isCounting() const;

    void initTimer(int minutes);
    void setCountDown();
    void stopTimer();

    static QString strDigits(int n);
    // Whole hours modulo 24, minutes and seconds of `seconds`, joined by ":".
    static QString format(qint64 seconds);

private:
    int m_time;
    std::function<bool()> m_isDone;
    std::function<void()> m_onFinish;
    std::function<void(const QString &)> m_onChange;
    SourceTimer *m_ticker = nullptr;
    int m_remaining = 0;
    int m_elapsedTime = 0;
    QString m_elapsedText;
    ExamTimerRow *m_row;
};
