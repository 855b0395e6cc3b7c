// The exam runner's finishing rules as one pure function: passed, failed, or extra questions
// for some blocks of the state examination, with the result lines.
#pragma once

#include "src/classes/exam_records.h"

#include <QList>
#include <QStringList>

struct FinishDecision
{
    enum class Outcome { Passed, Failed, ExtraQuestions };
    Outcome outcome = Outcome::Passed;
    QList<int> blocksToRepeat; // 1-based, ascending
    QList<qint64> setIds;      // of the wrongly answered questions, each once, in the order met
    QList<int> failedBlocks;   // wrong answers per block
    QStringList messages;      // the lines this decision adds
};

// `issues` as they stand (unanswered questions count as wrong); `secondPass`: extra questions
// were added, the last `extraCount` of `issues`.
FinishDecision decideFinish(const QList<ExamIssue> &issues, bool gibdd, int extraCount, int maxFails);

// One "ext_result" row of a question: set ids, set orders, right answers, given answers.
QStringList extResultRow(const ExamIssue &issue);
