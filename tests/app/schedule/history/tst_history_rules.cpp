/*
 * Checks the rules behind the lesson history as plain function calls, with no window and no
 * server: filter segments by role, request parameters, joining of pages, the status and name in a
 * row, and month labels. The tests build their lessons with lesson() around one fixed moment,
 * kNow. The same moment is set as the clock and passed to the status rule, so the two agree.
 */
#include "support/test_main.h"

#include "src/schedule/history/schedule_history_overview.h"
#include "src/schedule/history/schedule_history_state.h"
#include "toolkit/clock.h"

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(12, 0));

// A bare lesson with no flags and no people; a test sets just what it needs. The end follows from
// the start, 90 minutes later by default.
ScheduleItem lesson(const QDateTime &start, int minutes = 90)
{
    ScheduleItem item;
    item.id = 1;
    item.scheduledStart = start;
    item.scheduledEnd = start.addSecs(minutes * 60);
    return item;
}

// Joins title and key into one string, so a single comparison covers both, along with their order.
QStringList titles(int level)
{
    QStringList out;
    for (const auto &[title, key] : historySegments(level))
        out << title + "=" + key;
    return out;
}

} // namespace

class HistoryRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(kNow); }
    void cleanup() { Clock::reset(); }

    void segmentsFollowTheRole()
    {
        const QStringList learner{"Все=base", "Без оценки=score", "Отмены=cancels"};
        // A guest sees the same segments as a learner. Level 1 has no score segment, and levels 2
        // and 3 share a list in which the key "score" carries a different title from the
        // learner's.
        QCOMPARE(titles(-1), learner);
        QCOMPARE(titles(0), learner);
        QCOMPARE(titles(1), (QStringList{"Все=base", "Отмены=cancels"}));
        QCOMPARE(titles(2), (QStringList{"Все=base", "С оценкой=score", "Отмены=cancels"}));
        QCOMPARE(titles(3), titles(2));
        // The index depends on the level: "cancels" is third for a learner but second at level 1,
        // where "score" is missing. An unknown or absent key falls back to the first segment.
        QCOMPARE(historySegmentIndex(QStringLiteral("cancels"), 0), 2);
        QCOMPARE(historySegmentIndex(QStringLiteral("cancels"), 1), 1);
        QCOMPARE(historySegmentIndex(QStringLiteral("score"), 1), 0); // not among an instructor's keys
        QCOMPARE(historySegmentIndex(std::nullopt, 3), 0);
    }

    void theQueryKeepsItsOrderAndBareKeys()
    {
        ScheduleHistoryQuery query;
        // Just the year and month reach the query; the day and the hour leave no trace in the
        // addresses below.
        query.month = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
        http::RequestOptions options;
        options.url = "https://h/x";
        options.query = query.params(0);
        QCOMPARE(options.fullUrl(), QStringLiteral("https://h/x?year=2024&month=3&driver_id&student_id&offset=0&filter=base"));
        query.driver = ScheduleUser{7};
        query.student = ScheduleUser{9};
        // A value with a space shows that values are percent-encoded: it comes out as %20.
        query.filter = "weird value";
        options.query = query.params(20);
        QCOMPARE(options.fullUrl(), QStringLiteral("https://h/x?year=2024&month=3&driver_id=7&student_id=9&offset=20&filter=weird%20value"));
        // The year comes from the argument, so 2023 replaces the month's 2024. Month, offset and
        // filter are left out, while the two people stay.
        options.query = query.overviewParams(2023);
        QCOMPARE(options.fullUrl(), QStringLiteral("https://h/x?year=2023&driver_id=7&student_id=9"));
    }

    void pagesReplaceThenAppend()
    {
        ScheduleHistoryRows rows;
        QList<ScheduleItem> ten(10, lesson(kNow)), five(5, lesson(kNow));
        // The arguments are the offset, the page and the total. Offset 0 replaces the rows and a
        // higher one appends: 10, 10 and 5 make 25, which reaches the total, so there is no more
        // to load.
        rows.apply(0, ten, 25);
        QVERIFY(rows.hasMore());
        rows.apply(10, ten, 25);
        rows.apply(20, five, 25);
        QCOMPARE(rows.lessons.size(), 25);
        QVERIFY(!rows.hasMore());
        // A reload from the start must drop the 25 old rows, not add to them.
        rows.apply(0, five, 5);
        QCOMPARE(rows.lessons.size(), 5);
    }

    void aRowShowsTheFirstStatusThatApplies()
    {
        using K = HistoryEventStatus::Kind;
        const QDateTime past = kNow.addDays(-2);
        const QDateTime future = kNow.addDays(3);

        // With all three flags set the late cancellation wins. The next lesson drops that flag,
        // and the no-show then wins over the cancellation.
        ScheduleItem late = lesson(past);
        late.isLateCanceled = true;
        late.isStudentNotCome = true;
        late.isCanceled = true;
        QCOMPARE(historyEventStatus(late, kNow).text, QStringLiteral("Поздняя отмена учеником"));

        ScheduleItem missed = lesson(past);
        missed.isStudentNotCome = true;
        missed.isCanceled = true;
        QCOMPARE(historyEventStatus(missed, kNow).text, QStringLiteral("Ученик не пришел"));

        ScheduleItem cancelled = lesson(future);
        cancelled.isCanceled = true;
        cancelled.cancelReason = QStringLiteral("Инструктор болен");
        QCOMPARE(historyEventStatus(cancelled, kNow).text, QStringLiteral("Отменено: Инструктор болен"));
        cancelled.cancelReason.reset();
        QCOMPARE(historyEventStatus(cancelled, kNow).text, QStringLiteral("Отменено"));
        QCOMPARE(historyEventStatus(cancelled, kNow).color.rgba(), QColor::fromRgba(0xFFEF5350).rgba());

        // Leave to score outranks points already present, so 4 points do not show as stars here.
        ScheduleItem toScore = lesson(past);
        toScore.canBeScored = true;
        toScore.studentToDriverPoints = 4;
        QCOMPARE(historyEventStatus(toScore, kNow).kind, K::NoScore);

        ScheduleItem scored = lesson(past);
        // Points above the scale are clamped: 9 becomes 5.
        scored.studentToDriverPoints = 9;
        QCOMPARE(historyEventStatus(scored, kNow).kind, K::Stars);
        QCOMPARE(historyEventStatus(scored, kNow).points, 5);

        const HistoryEventStatus finished = historyEventStatus(lesson(past), kNow);
        // Just the fixed words are compared, since the span between them is worded elsewhere.
        QVERIFY(finished.text.startsWith(QStringLiteral("Завершено ")));
        QVERIFY(finished.text.endsWith(QStringLiteral(" назад")));
        const HistoryEventStatus planned = historyEventStatus(lesson(future), kNow);
        QVERIFY(planned.text.startsWith(QStringLiteral("Запланировано через ")));
        QCOMPARE(planned.color.rgba(), QColor::fromRgba(0xFF42A5F5).rgba());
        // Started 30 minutes ago and 90 long, so an hour remains: neither finished nor planned,
        // hence no status.
        QCOMPARE(historyEventStatus(lesson(kNow.addSecs(-1800)), kNow).kind, K::None); // under way
    }

    void theSecondLineFollowsTheViewer()
    {
        ScheduleItem item = lesson(kNow);
        QCOMPARE(historyRowName(item, 3), QStringLiteral("Нет ученика"));
        // The private text replaces the missing learner's. The flag stays set below, where real
        // names take precedence over it.
        item.isPrivate = true;
        QCOMPARE(historyRowName(item, 3), QStringLiteral("is private"));
        ScheduleUser driver{1, QStringLiteral("Петров Игорь Сергеевич")};
        ScheduleUser student{2, QStringLiteral("Соколова Анна Викторовна")};
        item.driver = driver;
        item.student = student;
        // A learner sees the driver and level 1 sees the learner, each by full name. Level 2 sees
        // two names, for which just the dash between them is checked.
        QCOMPARE(historyRowName(item, 0), driver.name);
        QCOMPARE(historyRowName(item, 1), student.name);
        QVERIFY(historyRowName(item, 2).contains(QStringLiteral(" – ")));
    }

    void monthLabelsAreStandAlone()
    {
        // May tells the forms apart: standing alone it ends in Й, while after a day number it
        // would end in Я. Months count from 1.
        QCOMPARE(historyMonthLabel(5), QStringLiteral("МАЙ"));
        QCOMPARE(historyMonthLabel(3), QStringLiteral("МАР"));
        QCOMPARE(historyMonthLabel(1), QStringLiteral("ЯНВ"));
    }
};

VELORA_TEST_MAIN(HistoryRulesTest)
#include "tst_history_rules.moc"
