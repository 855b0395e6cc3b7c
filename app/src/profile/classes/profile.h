// The user record and its nested statistics, as the service sends them and the store keeps them.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Holds the user record and its nested statistics as plain values that compare member by member.
// Profile is the root and contains the quiz, comment, driving, trial and plan records; QuizStats
// in turn holds its answers and PlanProgress its blocks. Each type is read by a static fromJson()
// and written by toJson(), and the outer types pass their nested ones through the same pair. The
// initialisers serve a default-made record, while fromJson() names its own fallbacks, so a changed
// default has to be changed in both places.
struct QuizAnswer
{
    bool isCorrect = false;
    QDateTime quizDate;
    qint64 skipped = 0;
    qint64 inRow = 0;

    static QuizAnswer fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const QuizAnswer &) const = default;
};

struct QuizStats
{
    qint64 longest = 0;
    qint64 successed = 0;
    qint64 failed = 0;
    QList<QuizAnswer> answers;

    static QuizStats fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const QuizStats &) const = default;
};

struct DrivingStats
{
    // Also the fallback in fromJson(), so a default record and one read without this key agree.
    qint64 max = 20;
    qint64 finished = 0;

    static DrivingStats fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const DrivingStats &) const = default;
};

struct CommentsStats
{
    qint64 likes = 0;
    qint64 dislikes = 0;
    qint64 comments = 0;

    static CommentsStats fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const CommentsStats &) const = default;
};

struct PlanProgressBlock
{
    qint64 num = 0;
    qint64 themesToSolve = 0;
    qint64 themesSolved = 0;
    qint64 trials = 0;
    qint64 trialsSolved = 0;
    // Raw JSON, because fromJson() takes the array without converting its elements.
    QJsonArray trialsSolvedIds;
    qint64 categoryId = 0;
    bool isEmpty = false;
    bool started = false;
    bool solved = false;

    static PlanProgressBlock fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const PlanProgressBlock &) const = default;
};

struct PlanProgress
{
    qint64 categoryId = 0;
    QString categoryTitle;
    qint64 lastSolvedBlock = 0;
    qint64 totalBlocks = 0;
    qint64 totalTrials = 0;
    qint64 totalTrialsPercent = 0;
    qint64 totalTrialsSolved = 0;
    QList<PlanProgressBlock> planProgress;

    static PlanProgress fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const PlanProgress &) const = default;
};

struct TrialData
{
    QString title;
    qint64 count = 0;
    qint64 max = 0;

    static TrialData fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const TrialData &) const = default;
};

struct Profile
{
    qint64 id = 0;
    QString name;
    QString phone;
    QString image;
    QString email = QStringLiteral("@");
    std::optional<qint64> vkUserId;
    std::optional<qint64> yaUserId;
    qint64 permissionLevel = 0;
    qint64 levelIssues = 0;
    qint64 sumAnswersSuccess = 0;
    qint64 sumAnswersFail = 0;
    qint64 answersPercentage = 0;
    qint64 sumExamsSuccess = 0;
    qint64 sumExamsFail = 0;
    qint64 examsPercentage = 0;
    qint64 studyProgressPercent = 0;
    // Unset means the key was absent, an empty list that it was there without entries. Test this
    // and the other optionals before dereferencing them.
    std::optional<QList<TrialData>> trials;
    std::optional<QList<PlanProgress>> planProgress;
    std::optional<QuizStats> quizStats;
    std::optional<CommentsStats> commentsStats;
    std::optional<DrivingStats> drivingStats;
    bool drivingDisabled = false;
    std::optional<qint64> maxTracks;
    qint64 quizBattleWins = 0;
    qint64 quizBattleLoses = 0;
    qint64 quizBattlePoints = 0;
    QString city;

    static Profile fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The compact text the store keeps under "profile".
    QString toStoredText() const;
    // Covers the nested records too, so one differing quiz answer makes two profiles unequal.
    bool operator==(const Profile &) const = default;
};
