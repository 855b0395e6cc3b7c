// Questions, tickets, categories, themes and comments of the exam side; the question of the day.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ExamSetRelation
{
    qint64 id = 0;
    QString title;
    qint64 categoryId = 0;
    std::optional<qint64> order;

    static ExamSetRelation fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ExamSetRelation &) const = default;
};

struct ExamIssue
{
    qint64 id = 0;
    QString title;
    QString comment;
    std::optional<qint64> order;
    QStringList answers;
    QList<qint64> correctAnswers;
    bool hasMultipleAnswers = false;
    QStringList images;
    QList<qint64> answered; // the user's choice, in the order of the taps
    bool bookmarked = false;
    qint64 commentsCount = 0;
    QList<ExamSetRelation> sets;

    // The right answers were chosen, in any order; nothing chosen is never a success.
    bool isSuccess() const;

    static ExamIssue fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ExamIssue &) const = default;
};

struct ExamCategory
{
    qint64 id = 0;
    QString title;
    QString description;

    static ExamCategory fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ExamCategory &) const = default;
};

struct ExamThemeStats
{
    qint64 success = 0;
    qint64 fail = 0;

    static ExamThemeStats fromJson(const QJsonObject &json);
    bool operator==(const ExamThemeStats &) const = default;
};

struct ExamTheme
{
    qint64 id = 0;
    QString title;
    std::optional<qint64> categoryId;
    std::optional<ExamThemeStats> stat;
    bool isAvailable = false;

    static ExamTheme fromJson(const QJsonObject &json);
    bool operator==(const ExamTheme &) const = default;
};

struct ExamThemesSummary
{
    qint64 total = 0;
    qint64 percent = 0;
    std::optional<ExamTheme> next;

    static ExamThemesSummary fromJson(const QJsonObject &json);
};

struct ExamIssueCommentUser
{
    qint64 id = 0;
    QString name;
    QString image;
    QString city;

    static ExamIssueCommentUser fromJson(const QJsonObject &json);
};

struct ExamIssueComment
{
    qint64 id = 0;
    ExamIssueCommentUser user;
    bool isHighlight = false;
    QString comment;
    QDateTime createdAt; // UTC
    qint64 likes = 0;
    qint64 dislikes = 0;
    bool isLiked = false;
    bool isDisliked = false;

    static ExamIssueComment fromJson(const QJsonObject &json);
};

// A driving-licence category offered by the catalogue screens.
struct AppCategory
{
    QString title;
    QStringList labels;
    qint64 categoryId = 0;
    QString background; // "assets/icons/<background>-dark.svg" or "-light.svg"
    QString vehicle;
    char32_t icon = 0; // glyph of the rounded icon font
};

const QList<AppCategory> &appCategories();
// The entry of that category, or the first entry when none matches.
const AppCategory &appCategoryFor(qint64 categoryId);
// The category assumed when none has been chosen.
inline constexpr qint64 defaultCategoryId = 23;

// The question of the day.
struct QuizQuestion
{
    qint64 id = 0;
    QDateTime date;
    ExamIssue issue;
    std::optional<qint64> success;
    std::optional<qint64> fail;
    QList<qint64> quizStats; // how many users chose each answer

    static QuizQuestion fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const QuizQuestion &) const = default;
};

// One answered question of an inner exam's summary.
struct InnerExamAnswer
{
    QStringList sets;
    QString correctAnswers;
    QString answered;

    static InnerExamAnswer fromJson(const QJsonObject &json);
    // Right only when both texts are equal character for character.
    bool isRight() const { return correctAnswers == answered; }
};

// The answers of an inner exam, one per element of its "summary" list.
struct InnerExamSummary
{
    QList<InnerExamAnswer> answers;

    static InnerExamSummary fromJson(const QJsonArray &list);
};

// The signed-in learner's result of an inner exam.
struct InnerExamResult
{
    QString status; // "success" or "fail"
    QDateTime resultDate;
    QString elapsed;
    QString elapsedExtra;

    static InnerExamResult fromJson(const QJsonObject &json);
};

// An exam or credit test the school sets for a time window.
struct InnerExam
{
    qint64 id = 0;
    qint64 drivingSchoolId = 0;
    QString title;
    ExamCategory category;
    QDateTime startDate; // as sent: a zone-less time is local
    QDateTime endDate;
    QList<ExamTheme> themes;
    std::optional<qint64> setsCount;
    std::optional<qint64> failsCount;
    std::optional<qint64> time;
    std::optional<InnerExamResult> userResult; // none when the key holds false
    InnerExamSummary summary;
    QString currentState; // "not_started", "ongoing", "finished_no_result", …

    static InnerExam fromJson(const QJsonObject &json);
};
