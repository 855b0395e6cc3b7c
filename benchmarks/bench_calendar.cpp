// The staff calendar: decoding and applying a month of 1,000 lessons, and painting the month grid.
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/calendar/parts/calendar_cells.h"
#include "src/shared/fonts.h"
#include "toolkit/clock.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QJsonObject person(int id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"phone", "+7 900 000-00-00"},
                       {"total_tracks", 4}, {"max_tracks", 20},
                       {"cars", QJsonArray{QJsonObject{{"id", 1}, {"title", "Kia Rio А123ВС"}}}}, {"permission_level", 1}};
}

// 1,000 lessons over March 2024: 20 instructors, some with learners or sign-ups.
QByteArray monthAnswer()
{
    QJsonArray schedule;
    for (int i = 0; i < 1000; ++i) {
        const QDateTime start(QDate(2024, 3, 1 + i % 31), QTime(8 + (i / 31) % 12, (i % 2) * 30));
        QJsonObject o{{"id", i + 1}, {"title", "Площадка"}, {"is_assigned", i % 3 == 0}, {"is_private", i % 7 == 0},
                      {"is_late_canceled", false}, {"is_archived", false}, {"is_countable", false},
                      {"is_canceled", false}, {"is_student_not_come", false}, {"cancel_reason", QJsonValue()},
                      {"scheduled_start", start.toString("yyyy-MM-dd HH:mm:ss")},
                      {"scheduled_end", start.addSecs(5400).toString("yyyy-MM-dd HH:mm:ss")},
                      {"signups_count", i % 5 == 0 ? 2 : 0}, {"has_own_signup", false},
                      {"student", i % 3 == 0 ? QJsonValue(person(1000 + i, "Анна Соколова")) : QJsonValue()},
                      {"driver", person(i % 20, QStringLiteral("Инструктор %1").arg(i % 20))},
                      {"car", QJsonObject{{"id", 1}, {"title", "Kia Rio"}}}, {"finished_order", 3}, {"max_tracks", 20},
                      {"can_be_scored", false}, {"student_to_driver_points", QJsonValue()},
                      {"student_to_driver_notes", QJsonValue()}};
        schedule.append(o);
    }
    QJsonObject answer{{"status", "success"}, {"schedule", schedule}, {"custom_duration", "90"},
                       {"custom_day_start", "8:00"}, {"custom_day_end", "20:00"}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void BM_DecodeAndApplyMonth(benchmark::State &state)
{
    const QByteArray body = monthAnswer();
    for (auto _ : state) {
        const CalendarMonthAnswer answer = CalendarMonthAnswer::fromJson(QJsonDocument::fromJson(body).object());
        QList<ScheduleItem> events = answer.events; // what the screen keeps
        benchmark::DoNotOptimize(dayEvents(events, QDate(2024, 3, 5)));
    }
}
BENCHMARK(BM_DecodeAndApplyMonth)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_PaintMonthGrid(benchmark::State &state)
{
    const CalendarMonthAnswer answer = CalendarMonthAnswer::fromJson(QJsonDocument::fromJson(monthAnswer()).object());
    CalendarCells cells(380, {}, {}, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), answer.events);
    cells.resize(380, cells.sizeHint().height());
    cells.ensurePolished();
    QImage image(cells.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        cells.render(&image);
    }
}
BENCHMARK(BM_PaintMonthGrid)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    qputenv("VELORA_STORE_DIR", dir.path().toUtf8());
    qputenv("TZ", "Europe/Moscow");
    QApplication app(argc, argv);
    fonts::ensureLoaded();
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 40)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
