// The lesson form's save button (with its confirmation when a learner is notified), the overlap
// notice and the edit dialog's error notice.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class PrimaryButton;
class QLabel;

class EventSaveButton : public QWidget
{
    Q_OBJECT
public:
    EventSaveButton(const QString &title, std::function<void()> onSave, bool isEnabled, bool isLoading,
                    bool needsApproval, QWidget *parent = nullptr);

    void update(bool isEnabled, bool isLoading, bool needsApproval);
    void press();
    OverlayRoute *approveEvent();
    PrimaryButton *button() const { return m_button; }

private:
    std::function<void()> m_onSave;
    bool m_needsApproval;
    PrimaryButton *m_button;
};

// "Перекрытие: …": the lessons of the same instructor that the chosen time overlaps.
class EventErrorOverlapsContainer : public QWidget
{
    Q_OBJECT
public:
    explicit EventErrorOverlapsContainer(const QList<ScheduleItem> &events, QWidget *parent = nullptr);
    void setEvents(const QList<ScheduleItem> &events);
    // The sentence as read, without its bold marks.
    QString text() const;
    static QString sentence(const QList<ScheduleItem> &events, bool rich);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<ScheduleItem> m_events;
    QLabel *m_label;
};

// "Ошибка: " and the text on light red; nothing without a text.
class EventErrorContainer : public QWidget
{
    Q_OBJECT
public:
    explicit EventErrorContainer(const std::optional<QString> &error, QWidget *parent = nullptr);
    void setError(const std::optional<QString> &error);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<QString> m_error;
    QLabel *m_label;
};
