// Library records: lesson cards, traffic-rule chapters, signs and markings, lesson videos.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct LessonCard
{
    QString title;
    QString content;
    QString image1;
    QString image2;

    // The non-empty picture paths, image1 first.
    QStringList getImages() const;

    static LessonCard fromJson(const QJsonObject &json);
};

struct PddChapter
{
    qint64 num = 0;
    QString title;

    static PddChapter fromJson(const QJsonObject &json);
};

struct PddRule
{
    QString title; // the rule's number
    QString description;

    static PddRule fromJson(const QJsonObject &json);
};

struct RuleChapter
{
    QString title;
    QList<PddRule> rules; // in natural order of their titles

    static RuleChapter fromJson(const QJsonObject &json);
};

struct Sign
{
    QString num;
    QString title;
    QString description;
    QString image;

    static Sign fromJson(const QJsonObject &json);
};

struct Mark
{
    QString num;
    QString title;
    QString description;
    QString image;

    static Mark fromJson(const QJsonObject &json);
};

struct SignChapter
{
    QString num;
    QString title;
    QList<Sign> signs; // in natural order of their numbers

    static SignChapter fromJson(const QJsonObject &json);
};

struct MarkChapter
{
    QString num;
    QString title;
    QList<Mark> marks; // in natural order of their numbers

    static MarkChapter fromJson(const QJsonObject &json);
};

struct OsvVideo
{
    qint64 id = 0;
    QString title;
    std::optional<QString> preview;
    std::optional<QString> youtube;
    bool watched = false;
    bool isAvailable = false;

    static OsvVideo fromJson(const QJsonObject &json);
};

struct StudyVideo
{
    qint64 id = 0;
    QString title;
    std::optional<QString> videoId;
    std::optional<QString> embedUrl;

    static StudyVideo fromJson(const QJsonObject &json);
};

// The study aids' list: one tile per lesson type.
struct LessonTypeTile
{
    qint64 id = 0;
    qint64 lessonsCount = 0;
    QString title;
    QString image;

    static LessonTypeTile fromJson(const QJsonObject &json);
    // The answer's "lessons_types".
    static std::vector<LessonTypeTile> listFromAnswer(const QJsonObject &answer);
};

// One lesson as its type's page and its own page read it: the keys checked, these kept.
struct LessonSummary
{
    qint64 id = 0;
    QString title;
    qint64 order = 0;
    qint64 cardsCount = 0;

    static LessonSummary fromJson(const QJsonObject &json);
};

// A lesson type's page: its heading and its lessons sorted by their order (equal orders keep
// the service's).
struct LessonTypeAnswer
{
    qint64 id = 0;
    std::optional<qint64> lessonsCount;
    QString title;
    std::vector<LessonSummary> lessons;

    static LessonTypeAnswer fromJson(const QJsonObject &answer);
};

// A lesson's page: the lesson and its cards, none when the answer has no "cards".
struct LessonAnswer
{
    LessonSummary lesson;
    std::optional<QList<LessonCard>> cards;

    static LessonAnswer fromJson(const QJsonObject &answer);
};
