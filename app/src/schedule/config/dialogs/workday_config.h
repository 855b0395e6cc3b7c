// The work-day dialog "График занятий": the day's start and end by steps of 5 and 60 minutes,
// any or a fixed lesson length, written as three options at once.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class OptionApplyFooter;
class PrimaryButton;
class QVBoxLayout;
class TextLabel;

// The steppers' rules, in minutes of the day (0 to 23:59).
struct WorkdayTimes
{
    int start = 8 * 60;
    int end = 20 * 60;

    // "HH:mm" (or "H:mm") texts; others give 08:00 and 20:00.
    static WorkdayTimes from(const std::optional<QString> &start, const std::optional<QString> &end);
    // A step past the end (or out of the day) sends the start to 00:00.
    void onStartChange(int minutes);
    // A step below the start (or out of the day) sends the end to 23:55.
    void onEndChange(int minutes);
    static QString text(int minutes); // "HH:mm"
};

class WorkdayConfig : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QString &start, const QString &end, std::optional<int> length)>;
    WorkdayConfig(Callback callback, std::optional<QString> start, std::optional<QString> end,
                  std::optional<int> length, QWidget *parent = nullptr);

    const WorkdayTimes &times() const { return m_times; }
    QList<int> lengths() const { return m_lengths; }
    std::optional<int> duration() const { return m_duration; }
    bool anyLength() const { return m_anyLength; }
    std::optional<QString> error() const { return m_error; }
    PrimaryButton *applyButton() const;

    void onStartChange(int minutes);
    void onEndChange(int minutes);
    void setAnyLength(bool any);
    void durationChange(int minutes);
    void saveOption();

private:
    void build();

    Callback m_callback;
    std::optional<QString> m_error;
    bool m_saving = false;
    QList<int> m_lengths{45, 60, 90, 120, 180, 240};
    std::optional<int> m_duration;
    bool m_anyLength = false;
    WorkdayTimes m_times;
    TextLabel *m_startText;
    TextLabel *m_endText;
    QVBoxLayout *m_lengthBox;
    OptionApplyFooter *m_footer;
};
