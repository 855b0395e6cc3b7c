// The form the lesson create and edit dialogs share: start and length, instructor, car, learner,
// place, the overlap notice, the error and the save button.
#pragma once

#include "src/classes/error_text.h"
#include "src/classes/schedule_records.h"
#include "toolkit/http/http_client.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class EventCarSelector;
class EventDateTimeSelector;
class EventDriverSelector;
class EventErrorOverlapsContainer;
class EventSaveButton;
class EventStudentSelector;
class QLineEdit;
class QVBoxLayout;

namespace event_form {
// The lessons of `dayEvents` of the same instructor that overlap [start, end) (strict, whole
// milliseconds); `exceptId` is the edited lesson, which never overlaps itself.
QList<ScheduleItem> overlaps(const QList<ScheduleItem> &dayEvents, const std::optional<ScheduleUser> &driver,
                             const QDateTime &start, const QDateTime &end, std::optional<qint64> exceptId = std::nullopt);
// "2024-03-05 9:05": the local wall clock, the hour without a leading zero.
QString serviceTime(const QDateTime &time);
} // namespace event_form

class EventForm : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<ScheduleUser> &driver() const { return m_driver; }
    const std::optional<ScheduleUser> &student() const { return m_student; }
    const std::optional<ScheduleCar> &car() const { return m_car; }
    bool isPrivate() const { return m_isPrivate; }
    const QList<ScheduleItem> &overlapingEvents() const { return m_overlapingEvents; }
    void checkEvent();

    EventDateTimeSelector *dateTimeField() const { return m_dateTime; }
    EventDriverSelector *driverField() const { return m_driverField; }
    EventCarSelector *carField() const { return m_carField; }
    EventStudentSelector *studentField() const { return m_studentField; }
    QLineEdit *placeField() const { return m_place; }
    QWidget *placeBlock() const { return m_placeBlock; }
    EventErrorOverlapsContainer *overlapNotice() const { return m_overlaps; }
    EventSaveButton *saveButton() const { return m_save; }
    virtual QString errorShown() const = 0;

protected:
    EventForm(const QDateTime &start, const QDateTime &end, const std::optional<ScheduleUser> &driver,
              std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents, std::optional<qint64> exceptId,
              QWidget *parent);
    // Builds the fields; `saveTitle` on the button, `onSave` its operation, `errorBox` above it.
    void buildForm(const QString &saveTitle, std::function<void()> onSave, QWidget *errorBox);
    virtual void onDriverChosen(const std::optional<ScheduleUser> &driver);
    virtual bool showsCarField() const;
    // Updates every field from the state.
    virtual void build();
    QJsonObject body(bool withDriver) const;
    // The text of an answer that is not a success: its "error", else "Неизвестная ошибка".
    static QString refusal(const QJsonObject &answer);
    // Posts `body` to the service's `path`, one request at a time. A "success" answer runs
    // `onSuccess` with the form, or with null when it closed meanwhile (the calendar must still
    // hear of it); anything else shows its text above the button.
    void send(const QString &path, const http::Body &body, ErrorVariant failures, std::function<void(EventForm *)> onSuccess);

    bool m_isLoading = false;
    std::optional<QString> m_error;
    QDateTime m_scheduledStart;
    QDateTime m_scheduledEnd;
    std::optional<ScheduleUser> m_driver;
    std::optional<ScheduleUser> m_student;
    std::optional<ScheduleCar> m_car;
    bool m_isPrivate = false;
    QList<ScheduleItem> m_overlapingEvents;
    std::optional<int> m_customDuration;
    QList<ScheduleItem> m_dayEvents;
    std::optional<qint64> m_exceptId;

    QVBoxLayout *m_layout;
    EventDateTimeSelector *m_dateTime = nullptr;
    EventDriverSelector *m_driverField = nullptr;
    EventCarSelector *m_carField = nullptr;
    EventStudentSelector *m_studentField = nullptr;
    QWidget *m_placeBlock = nullptr;
    QLineEdit *m_place = nullptr;
    EventErrorOverlapsContainer *m_overlaps = nullptr;
    EventSaveButton *m_save = nullptr;
};
