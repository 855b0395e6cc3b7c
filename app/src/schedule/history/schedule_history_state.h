// The rules of the lesson history, apart from its widgets: segments by role, the query of a
// page, paging and the status of a row.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/http/http_client.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// (title, key) pairs of the segmented control for a permission level.
QList<QPair<QString, QString>> historySegments(int level);
// The segment shown first for a route's filter: its position, 0 when absent or unknown.
int historySegmentIndex(const std::optional<QString> &filter, int level);

struct HistoryEventStatus
{
    enum class Kind { None, Text, NoScore, Stars };
    Kind kind = Kind::None;
    QString text;
    QColor color;
    int points = 0;
};
HistoryEventStatus historyEventStatus(const ScheduleItem &item, const QDateTime &now);
// The second line of a row for the viewer's level.
QString historyRowName(const ScheduleItem &item, int level);

class ScheduleHistoryQuery
{
public:
    QDateTime month;
    std::optional<ScheduleUser> driver;
    std::optional<ScheduleUser> student;
    QString filter = QStringLiteral("base");

    // year, month, driver_id, student_id (bare keys when none), offset, filter.
    http::Query params(int offset) const;
    // The overview's: year, driver_id, student_id.
    http::Query overviewParams(int year) const;
};

// The rows of the selection: a page at offset 0 replaces them, a later one is appended.
struct ScheduleHistoryRows
{
    QList<ScheduleItem> lessons;
    int total = 0;
    void apply(int offset, const QList<ScheduleItem> &page, int pageTotal);
    bool hasMore() const { return lessons.size() < total; }
};
