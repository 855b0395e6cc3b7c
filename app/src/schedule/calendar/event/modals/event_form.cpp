/*
 * Keeps the state of a lesson form and carries it from the fields to the service. The selectors'
 * callbacks write into the members and then call build(), which pushes the state back into the
 * fields; a new time or driver also reruns the overlap search. body() turns the state into JSON,
 * and send() posts it and refuses a second request until the first has ended. The field pointers
 * are null until buildForm() has run, so a subclass must call that before build() or body().
 */
#include "src/schedule/calendar/event/modals/event_form.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/schedule/calendar/event/fields/event_car_selector.h"
#include "src/schedule/calendar/event/fields/event_date_time_selector.h"
#include "src/schedule/calendar/event/fields/event_driver_selector.h"
#include "src/schedule/calendar/event/fields/event_save_button.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/tap_area.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace event_form {

QList<ScheduleItem> overlaps(const QList<ScheduleItem> &dayEvents, const std::optional<ScheduleUser> &driver,
                             const QDateTime &start, const QDateTime &end, std::optional<qint64> exceptId)
{
    QList<ScheduleItem> out;
    if (!driver)
        return out;
    const qint64 s = start.toMSecsSinceEpoch();
    const qint64 e = end.toMSecsSinceEpoch();
    for (const ScheduleItem &lesson : dayEvents) {
        if (exceptId && lesson.id == *exceptId)
            continue;
        // A lesson without a driver cannot clash. The presence test comes first because the id is
        // read through the optional.
        if (!lesson.driver || lesson.driver->id != driver->id)
            continue;
        // Touching ends do not count. A lesson from 10:00 to 11:00 clashes with 10:30 to 11:30, as
        // 10:30 < 11:00 and 10:00 < 11:30; it does not clash with 11:00 to 12:00, as 11:00 < 11:00
        // is false.
        if (s < lesson.scheduledEnd.toMSecsSinceEpoch() && lesson.scheduledStart.toMSecsSinceEpoch() < e)
            out.append(lesson);
    }
    return out;
}

// The text carries no zone or offset, so it has a meaning only to a reader who assumes the same
// wall clock.
QString serviceTime(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-dd H:mm")); }

} // namespace event_form

EventForm::EventForm(const QDateTime &start, const QDateTime &end, const std::optional<ScheduleUser> &driver,
                     std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents,
                     std::optional<qint64> exceptId, QWidget *parent)
    : QWidget(parent), m_scheduledStart(start), m_scheduledEnd(end), m_driver(driver), m_customDuration(customDuration),
      m_dayEvents(dayEvents), m_exceptId(exceptId)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
}

// Creates the fields but does not settle which are visible or what the save button allows; build()
// does that, so it has to follow. Adding errorBox to the layout makes it a child of the form.
void EventForm::buildForm(const QString &saveTitle, std::function<void()> onSave, QWidget *errorBox)
{
    m_dateTime = new EventDateTimeSelector(m_scheduledStart, m_scheduledEnd, [this](const QDateTime &s, const QDateTime &e) {
        m_scheduledStart = s;
        m_scheduledEnd = e;
        // The overlaps are found before build(), which reads them for the notice and for the save
        // button.
        checkEvent();
        build();
    }, m_customDuration, this);
    m_layout->addWidget(m_dateTime);
    m_layout->addWidget(new Divider);
    // The callback goes through the virtual onDriverChosen(), so a subclass can change what a new
    // driver does to the rest of the form.
    m_driverField = new EventDriverSelector(true, false, m_driver,
                                            [this](const std::optional<ScheduleUser> &d) { onDriverChosen(d); }, this);
    m_layout->addWidget(m_driverField);
    m_carField = new EventCarSelector(std::nullopt, std::nullopt, [this](const ScheduleCar &c) {
        m_car = c;
        build();
    }, this);
    m_layout->addWidget(m_carField);
    m_studentField = new EventStudentSelector(
        true, false, m_isPrivate, m_student, m_driver,
        [this](const std::optional<ScheduleUser> &s) {
            // A learner and the private flag exclude each other: choosing a learner clears the
            // flag, and the callback below sets the flag and drops the learner.
            m_isPrivate = false;
            m_student = s;
            build();
        },
        [this] {
            m_isPrivate = true;
            m_student.reset();
            build();
        },
        this);
    m_layout->addWidget(m_studentField);
    m_placeBlock = new QWidget(this);
    auto *place = new QVBoxLayout(m_placeBlock);
    place->setContentsMargins(0, 0, 0, 0);
    place->setSpacing(6);
    place->addWidget(new TextLabel(QStringLiteral("Место или адрес занятия"), fonts::text(14, 600),
                                   [] { return Theme::instance()->colors().textMuted; }, m_placeBlock));
    m_place = new QLineEdit(m_placeBlock);
    // The style sheet below selects the field by this name, so the two must change together.
    m_place->setObjectName(QStringLiteral("placeField"));
    m_place->setPlaceholderText(QStringLiteral("Напр.: на площадке, Иванов"));
    m_place->setMaxLength(100);
    m_place->setFont(fonts::text(16));
    m_place->setFixedHeight(48);
    m_place->setStyleSheet(QStringLiteral("#placeField { border: 1px solid rgba(128,128,128,90); border-radius: 10px; "
                                          "padding-left: 12px; background: transparent; }"));
    new FocusRing(m_place, 10);
    place->addWidget(m_place);
    m_layout->addWidget(m_placeBlock);
    m_overlaps = new EventErrorOverlapsContainer({}, this);
    m_layout->addWidget(m_overlaps);
    m_layout->addWidget(errorBox);
    m_layout->addWidget(new Divider);
    m_save = new EventSaveButton(saveTitle, std::move(onSave), true, false, false, this);
    m_layout->addWidget(m_save);
}

void EventForm::checkEvent()
{
    if (!m_driver)
        return;
    m_overlapingEvents = event_form::overlaps(m_dayEvents, m_driver, m_scheduledStart, m_scheduledEnd, m_exceptId);
}

void EventForm::onDriverChosen(const std::optional<ScheduleUser> &driver)
{
    m_driver = driver;
    // The old car belonged to the previous driver's choice, so it is dropped first. A driver with
    // cars gets the first one; with a missing or empty list the lesson has no car.
    m_car.reset();
    if (driver && driver->cars && !driver->cars->isEmpty())
        m_car = driver->cars->first();
    checkEvent();
    build();
}

bool EventForm::showsCarField() const { return m_driver && m_driver->cars && !m_driver->cars->isEmpty(); }

void EventForm::build()
{
    m_driverField->setDriver(m_driver);
    const bool withDriver = m_driver.has_value();
    m_carField->setVisible(withDriver && showsCarField());
    // The guard is needed because m_driver is dereferenced here. Without a driver the car field is
    // hidden and keeps its last contents.
    if (withDriver)
        m_carField->update(m_driver->cars, m_car);
    m_studentField->setVisible(withDriver);
    m_studentField->update(m_isPrivate, m_student, m_driver);
    // Hiding the block does not clear its text, so a typed place is still there when a driver is
    // chosen again.
    m_placeBlock->setVisible(withDriver);
    m_overlaps->setEvents(m_overlapingEvents);
    // The first argument turns false as soon as one overlap is listed.
    m_save->update(m_overlapingEvents.isEmpty(), m_isLoading, m_student.has_value());
    adjustSize();
}

QJsonObject EventForm::body(bool withDriver) const
{
    QJsonObject b;
    b.insert(QStringLiteral("title"), m_place->text());
    // An unset optional is sent as JSON null, so the key stays in the body. driver_id differs:
    // with withDriver false the key is left out altogether, which is not the same as sending null.
    b.insert(QStringLiteral("student_id"), m_student ? QJsonValue(m_student->id) : QJsonValue());
    b.insert(QStringLiteral("is_private"), m_isPrivate ? QJsonValue(1) : QJsonValue());
    if (withDriver)
        b.insert(QStringLiteral("driver_id"), m_driver ? QJsonValue(m_driver->id) : QJsonValue());
    b.insert(QStringLiteral("car_id"), m_car ? QJsonValue(m_car->id) : QJsonValue());
    b.insert(QStringLiteral("scheduled_start"), event_form::serviceTime(m_scheduledStart));
    b.insert(QStringLiteral("scheduled_end"), event_form::serviceTime(m_scheduledEnd));
    return b;
}

QString EventForm::refusal(const QJsonObject &answer)
{
    const QJsonValue e = answer.value(QStringLiteral("error"));
    // An "error" that is missing, empty or not a string, such as a number, falls back to the
    // general text.
    return e.isString() && !e.toString().isEmpty() ? e.toString() : error_texts::unknown;
}

void EventForm::send(const QString &path, const http::Body &body, ErrorVariant failures, std::function<void(EventForm *)> onSuccess)
{
    // One request at a time, even for two presses before the button shows its progress.
    if (m_isLoading)
        return;
    // The old error is cleared and the flag raised before build(), so the fields are refreshed for
    // the new attempt before the request leaves.
    m_error.reset();
    m_isLoading = true;
    build();
    // The handlers can run after the form is gone, so they capture this guarded pointer rather
    // than `this`.
    QPointer<EventForm> self(this);
    // No context: a dialog closed meanwhile still lets the calendar announce and reload.
    DioClient::get(this)
        ->post(serviceUrl(path), body)
        ->then(
            nullptr,
            [self, onSuccess](const http::Response &response) {
                const QJsonObject answer = response.object();
                if (answer.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
                    onSuccess(self.data());
                    return;
                }
                if (self)
                    self->m_error = refusal(answer);
            },
            [self, failures](const ServiceError &error) {
                if (self)
                    self->m_error = errorText(error, failures);
            })
        ->finally(nullptr, [self] {
            // The flag drops whether the request succeeded or failed, or the form would refuse to
            // send again. build() is virtual and runs after m_error is set, so an override can
            // show the new error.
            if (!self)
                return;
            self->m_isLoading = false;
            self->build();
        });
}
