/*
 * Judges a run's answers and formats its result rows without touching outside state. decideFinish
 * takes one of three ways: extra questions already added are judged alone, a first block run is
 * counted in fives, and other runs compare wrong answers with a limit. The caller keeps the
 * messages and, on ExtraQuestions, calls again once the new questions are appended to the list.
 */
#include "src/exams/exam_finish_rules.h"

namespace {

QString joined(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(QStringLiteral(", "));
}

} // namespace

FinishDecision decideFinish(const QList<ExamIssue> &issues, bool gibdd, int extraCount, int maxFails)
{
    FinishDecision d;
    if (gibdd && extraCount > 0) {
        int wrong = 0;
        // Extra questions stand at the end: 25 issues with extraCount 5 check indexes 20 to 24.
        // The lower bound of 0 holds if extraCount exceeds the list.
        for (qsizetype i = std::max<qsizetype>(0, issues.size() - extraCount); i < issues.size(); ++i)
            if (!issues.at(i).isSuccess())
                ++wrong;
        if (wrong == 0) {
            d.messages << QStringLiteral("Все дополнительные вопросы решены верно!");
            d.outcome = FinishDecision::Outcome::Passed;
        } else {
            d.messages << QStringLiteral("Ошибок в дополнительных вопросах: ") + QString::number(wrong);
            d.outcome = FinishDecision::Outcome::Failed;
        }
        return d;
    }
    if (gibdd) {
        // Blocks of five: one counter per block, however long the run.
        const int blocks = int((issues.size() + 4) / 5);
        d.failedBlocks = QList<int>(std::max(blocks, 4), 0);
        int wrong = 0;
        for (qsizetype j = 0; j < issues.size(); ++j) {
            const ExamIssue &issue = issues.at(j);
            if (issue.isSuccess())
                continue;
            ++wrong;
            for (const ExamSetRelation &set : issue.sets)
                if (!d.setIds.contains(set.id))
                    d.setIds << set.id;
            ++d.failedBlocks[int(j / 5)];
        }
        bool fail = false;
        for (int k = 1; k <= d.failedBlocks.size(); ++k) {
            const int c = d.failedBlocks.at(k - 1);
            if (c > 0)
                d.messages << QStringLiteral("В блоке ") + QString::number(k) + QStringLiteral(" допущено ошибок: ")
                                  + QString::number(c);
            // One mistake marks the block for repetition, two in it fail the run: counts 1, 0, 1,
            // 0 give blocks 1 and 3 and ExtraQuestions, while 1, 1, 1, 0 fail below for having
            // three.
            if (c == 1)
                d.blocksToRepeat << k;
            if (c > 1) {
                d.messages << QStringLiteral("Две и более ошибки в одном блоке");
                fail = true;
            }
        }
        if (d.blocksToRepeat.size() > 2) {
            d.messages << QStringLiteral("Ошибки более чем в двух блоках");
            fail = true;
        }
        if (fail)
            d.outcome = FinishDecision::Outcome::Failed;
        else if (!d.blocksToRepeat.isEmpty())
            d.outcome = FinishDecision::Outcome::ExtraQuestions;
        else
            d.outcome = wrong == 0 ? FinishDecision::Outcome::Passed : FinishDecision::Outcome::Failed;
        if (d.outcome == FinishDecision::Outcome::ExtraQuestions)
            d.messages << QStringLiteral("Количество штрафных блоков: ") + QString::number(d.blocksToRepeat.size());
        return d;
    }
    int failed = 0;
    // An unanswered question is passed over here, so the caller must fill open ones for them to
    // count.
    for (const ExamIssue &issue : issues)
        if (!issue.answered.isEmpty() && !issue.isSuccess())
            ++failed;
    if (failed <= maxFails) {
        d.outcome = FinishDecision::Outcome::Passed;
    } else {
        d.outcome = FinishDecision::Outcome::Failed;
        d.messages << QStringLiteral("Превышено допустимое число ошибок: ") + QString::number(failed) + QStringLiteral(" из ")
                          + QString::number(maxFails);
    }
    return d;
}

QStringList extResultRow(const ExamIssue &issue)
{
    QStringList ids, orders;
    for (const ExamSetRelation &set : issue.sets) {
        ids << QString::number(set.id);
        // The text holds the place of a missing order, so orders line up with ids.
        orders << (set.order ? QString::number(*set.order) : QStringLiteral("null"));
    }
    return {ids.join(QStringLiteral(", ")), orders.join(QStringLiteral(", ")), joined(issue.correctAnswers),
            joined(issue.answered)};
}
