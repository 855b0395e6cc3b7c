// The rules of the learner's booking calendar, apart from its widgets: which days are shown,
// what kind each lesson is and in which colours, and which answer may still be applied.
#pragma once

#include "src/classes/schedule_records.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <optional>

enum class StudentLessonKind { Free, Applied, Own, OwnCanceled, Taken };

// `userId`: the signed-in learner.
StudentLessonKind studentLessonKind(const ScheduleItem &lesson, qint64 userId);

struct StudentLessonLook
{
    QColor background;
    QColor label;
    std::optional<QColor> border;
    bool raised = false;
    bool enabled = true;
};
// `bodyText`: the theme's body text colour, the label of a free lesson.
StudentLessonLook studentLessonLook(StudentLessonKind kind, bool isDark, const QColor &bodyText);

// Columns of the lesson grid for a window width: 2 / 3 / 4 / 5 / 6.
int studentGridColumns(int windowWidth);

class CalendarStudentIndexState
{
public:
    static constexpr int kDayStep = 5;
    static constexpr int kMaxDays = 30;

    bool isLoaded = false;
    bool isLoading = false;
    bool isSubmitting = false;
    bool isCanceling = false;
    std::optional<QString> error;
    std::optional<ScheduleDriverCollection> driverSchedule;
    std::optional<qint64> chosenDriverId;
    bool isCalendarPrivate = false;
    bool isFastSignup = false;
    QDateTime firstDay;
    int dayCount = kDayStep;
    int loadedDayCount = 0;

    explicit CalendarStudentIndexState(const QDateTime &now) : firstDay(now) {}

    // The shown days: `firstDay` plus i calendar days, so a daylight-saving change keeps the dates.
    QDate day(int index) const { return firstDay.date().addDays(index); }
    // The lessons of every date entry that falls on `date`, in the answer's order; none when no
    // entry does.
    std::optional<QList<ScheduleItem>> lessonsOn(const QDate &date) const;
    // A day without an entry: the placeholder bar while more days load beyond those shown.
    bool showsPlaceholder(int index) const { return isLoading && index >= loadedDayCount; }
    bool canLoadMore() const { return dayCount < kMaxDays; }
    void loadMore() { dayCount = qMin(dayCount + kDayStep, kMaxDays); }
    // Pull-down: five days again; the first day and the chosen instructor stay.
    void resetForPull()
    {
        isLoaded = false;
        loadedDayCount = 0;
        dayCount = kDayStep;
    }

    // Query of the days request.
    QList<QPair<QString, QString>> query() const;
    // A fetch starts: its number, so that only the latest answer is applied.
    int beginFetch();
    bool isLatest(int fetch) const { return fetch == m_fetch; }
    // Applies a decoded answer (throws FormatException for a malformed one).
    void apply(const QJsonObject &answer);

private:
    int m_fetch = 0;
};
