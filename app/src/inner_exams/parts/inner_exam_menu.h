// The card of one inner exam in a bottom sheet: rules, themes, number, window, start, result.
#pragma once

#include "src/classes/exam_records.h"

#include <QWidget>

class InnerExamMenu : public QWidget
{
    Q_OBJECT
public:
    InnerExamMenu(const InnerExam &exam, const QString &timezone, QWidget *parent = nullptr);

    // The card's title: the exam's own when 2 characters or more, else by its themes.
    static QString titleOf(const InnerExam &exam);
    // Fewer than 2 themes make an exam, 2 or more a credit test.
    static bool isCreditTest(const InnerExam &exam) { return exam.themes.size() >= 2; }
    // The rule chips' texts ("40 вопросов", "2 ошибки", "20 минут" or "Как в ГИБДД").
    static QStringList chips(const InnerExam &exam);
    // "5 марта 14:30 – 6 марта 18:00", then "  UTC+3" when a zone is known.
    static QString window(const InnerExam &exam, const QString &timezone);

    void start();

private:
    InnerExam m_exam;
};
