// Library records: lesson cards, traffic-rule chapters, signs and markings, lesson videos.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
