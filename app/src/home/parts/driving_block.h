// The home page's driving-lesson cards: next lessons, lessons to score, sign-up requests.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/shared/tap_area.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;
class QVariantAnimation;
class RevealEffect;

struct DrivingBlockValues
{
    std::optional<QJsonObject> studentUpcomingEvent;
    qint64 studentUpcomingCount = 0;
    std::optional<QJsonObject> studentToScoreEvent;
    qint64 studentToScoreCount = 0;
    std::optional<QJsonObject> driverUpcomingEvent;
    qint64 driverUpcomingCount = 0;
    qint64 driverSignupsEventsCount = 0;

    // The seven values as the store holds them now (none and 0 when absent).
    static DrivingBlockValues fromStore();
};

// One card of the block, for tests: what it reads and what a tap and a long press do.
class KeyboardTap;

class DrivingCard : public TapArea
{
    Q_OBJECT
public:
    DrivingCard(const QColor &background, qreal elevation, QWidget *leading, const QString &title,
                const QString &subtitle, std::function<void()> onTap, std::function<void()> onLongPress,
                QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QWidget *leading() const { return m_leading; }
    void longPress();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QStringList titleLines(int width) const;
    int textWidth(int width) const;
    QColor m_background;
    qreal m_elevation;
    QWidget *m_leading;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onLongPress;
    KeyboardTap *m_keys;
};

class DrivingBlock : public QWidget
{
    Q_OBJECT
public:
    DrivingBlock(std::function<void()> refresh, const DrivingBlockValues &values, QWidget *parent = nullptr);

    // New values from the home page's layout: the three lessons are parsed again.
    void setValues(const DrivingBlockValues &values);
    bool hasCards() const { return !m_cards.isEmpty(); }
    QList<DrivingCard *> cards() const { return m_cards; }
    const std::optional<ScheduleItem> &studentUpcomingEvent() const { return m_studentUpcomingEvent; }
    const std::optional<ScheduleItem> &studentToScoreEvent() const { return m_studentToScoreEvent; }
    const std::optional<ScheduleItem> &driverUpcomingEvent() const { return m_driverUpcomingEvent; }
    // 0 before the block's entrance, 1 once it has grown to full size.
    qreal revealProgress() const;

    void showEvent(const ScheduleItem &event);
    void showScoringHelp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void parse();
    void build();

    std::function<void()> m_refresh;
    DrivingBlockValues m_values;
    std::optional<ScheduleItem> m_studentUpcomingEvent;
    std::optional<ScheduleItem> m_studentToScoreEvent;
    std::optional<ScheduleItem> m_driverUpcomingEvent;
    QVBoxLayout *m_layout;
    QList<DrivingCard *> m_cards;
    RevealEffect *m_reveal;
    QVariantAnimation *m_revealAnimation;
    bool m_shownOnce = false;
};

// A lesson of the block opens in the lesson view dialog, without its open-in-page button.
void openHomeLesson(QWidget *context, const ScheduleItem &event, std::function<void()> refresh);
