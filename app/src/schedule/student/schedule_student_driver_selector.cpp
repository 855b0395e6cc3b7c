/*
 * Loads the school's instructors for today's date and lists them in the chooser sheet. The
 * constructor starts fetch(), whose handlers change only the loading flag, the error and the list,
 * then ask m_rebuild for a build(). That method redraws everything from these three members. A
 * tapped row calls choose() with its index, which closes the sheet around the list and passes the
 * instructor to the callback.
 */
#include "src/schedule/student/schedule_student_driver_selector.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/schedule/student/schedule_student_driver_current.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/clock.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

// `total_opened` is the strict part: a missing or fractional value throws FormatException. A start
// time that is absent, not a string or unreadable only leaves nextTrackStartsAt empty.
DriverSelectorData DriverSelectorData::fromJson(const QJsonObject &json)
{
    DriverSelectorData data;
    data.driver = ScheduleUser::fromJson(json.value(QStringLiteral("driver")).toObject());
    const QJsonValue next = json.value(QStringLiteral("next_track_starts_at"));
    if (next.isString()) {
        // Zone-less text is UTC; a text that names its zone keeps it.
        const QString text = next.toString();
        // "2030-05-31T08:00:00" is read with the added Z as 08:00 UTC. With "+03:00" at its end
        // the added Z makes the text malformed, so the second attempt reads it unchanged and
        // toUTC() gives 05:00.
        std::optional<QDateTime> parsed = jsonkit::parseDateTime(text + QLatin1Char('Z'));
        if (!parsed)
            parsed = jsonkit::parseDateTime(text);
        if (parsed)
            data.nextTrackStartsAt = parsed->toUTC();
    }
    data.rating = DriverRatingData::fromJson(json.value(QStringLiteral("rating")).toObject());
    const QJsonValue opened = json.value(QStringLiteral("total_opened"));
    // JSON numbers arrive as doubles, so a whole number is recognised by a round trip through
    // qint64: 3.0 passes as 3, while 3.5 becomes 3, differs and throws.
    if (!opened.isDouble() || opened.toDouble() != double(qint64(opened.toDouble())))
        throw FormatException(QStringLiteral("total_opened"), QStringLiteral("is not an integer"));
    data.totalOpened = qint64(opened.toDouble());
    return data;
}

// The three word forms are those Russian uses with 1, 2 and 5. Without a next start time the text
// ends after the noun.
QString DriverSelectorData::freeText() const
{
    QString text = QStringLiteral("Свободно ")
                   + declOfNum(totalOpened, {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")});
    if (nextTrackStartsAt)
        text += QStringLiteral(" с ") + ru_date::format(*nextTrackStartsAt, QStringLiteral("d MMMM"));
    return text;
}

ScheduleStudentDriverSelector::ScheduleStudentDriverSelector(std::function<void(const ScheduleUser &)> onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_layout(new QVBoxLayout(this)), m_rebuild(this, [this] { build(); })
{
    m_layout->setContentsMargins(0, 0, 0, 10);
    m_layout->setSpacing(0);
    setMaximumWidth(700);
    // Comes last, because fetch() asks m_rebuild for a build() that fills m_layout.
    fetch();
}

// The former list stays in m_drivers while a new one loads, but build() tests the loading flag
// first and shows the indicator instead.
void ScheduleStudentDriverSelector::fetch()
{
    m_error.reset();
    m_isLoading = true;
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, "student/drivers"})),
              {{QStringLiteral("date"), ru_date::format(Clock::now(), QStringLiteral("y-MM-dd"))}})
        ->then(
            this,
            [this](const http::Response &response) {
                // Rows are gathered in a local list and stored only when all have been read, so a
                // throw halfway never leaves a partial list in m_drivers.
                QList<DriverSelectorData> rows;
                const QJsonValue drivers = response.object().value(QStringLiteral("drivers"));
                // A missing or null list passes and ends as the "no instructors" text. Any other
                // type must be refused here, since toArray() would silently turn it into an empty
                // array.
                if (!drivers.isUndefined() && !drivers.isNull() && !drivers.isArray())
                    throw ServiceError::format(QStringLiteral("drivers is not a list"));
                try {
                    const QJsonArray items = drivers.toArray();
                    for (const QJsonValue &item : items)
                        rows.append(DriverSelectorData::fromJson(item.toObject()));
                } catch (const FormatException &e) {
                    // A row that cannot be read fails the whole answer with its own text.
                    throw ServiceError::other(QString::fromUtf8(e.what()));
                }
                m_drivers = rows;
            },
            [this](const ServiceError &error) {
                m_drivers.clear();
                const QString text = errorText(error, ErrorVariant::BookingDialog);
                // With an empty error text m_error stays unset, and build() then shows the empty
                // list's text.
                if (!text.isEmpty())
                    m_error = text;
            })
        ->finally(this, [this] {
            m_isLoading = false;
            m_rebuild.request();
        });
}

// A row keeps the index it was built with, while m_drivers may have been replaced or emptied
// since; an index out of range is ignored.
void ScheduleStudentDriverSelector::choose(int index)
{
    if (index < 0 || index >= m_drivers.size())
        return;
    // The driver and the callback are copied first because closing the route may destroy this
    // widget; after that only the locals are used.
    const ScheduleUser driver = m_drivers.at(index).driver;
    auto onChanged = m_onChanged;
    // The sheet closes first; the calendar hears of the choice after.
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
    if (onChanged)
        onChanged(driver);
}

// The order of the checks matters: loading hides an old error and an old list, and an error hides
// the empty-list text that would otherwise appear with it.
void ScheduleStudentDriverSelector::build()
{
    clearLayout(m_layout);
    if (m_isLoading) {
        m_layout->addWidget(new LoadingIndicator);
        return;
    }
    if (m_error) {
        m_layout->addWidget(new ErrorContainer(*m_error));
        return;
    }
    if (m_drivers.isEmpty()) {
        auto *empty = new TextLabel(QStringLiteral("Нет инструкторов"), fonts::text(15),
                                    [this] { return Theme::of(this)->colors().text; });
        empty->setObjectName(QStringLiteral("noDrivers"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 20, 0, 20);
        m_layout->addWidget(empty);
        return;
    }
    for (int i = 0; i < m_drivers.size(); ++i) {
        const DriverSelectorData &data = m_drivers.at(i);
        // The divider goes before each row but the first, so three rows get two dividers.
        if (i > 0)
            m_layout->addWidget(new Divider);
        auto *row = new TapArea;
        row->setObjectName(QStringLiteral("driverRow"));
        row->setPressedOverlay(Theme::of(this)->isDark() ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(12);
        layout->addWidget(new Avatar(data.driver.image, 58, 12));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new TextLabel(data.driver.name, fonts::text(15, 600), [this] { return Theme::of(this)->colors().text; });
        name->setElide(true);
        texts->addWidget(name);
        // Muted rather than the divider colour, which is too faint to read as text.
        auto *free = new TextLabel(data.freeText(), fonts::text(13), [this] { return Theme::of(this)->colors().textMuted; });
        free->setObjectName(QStringLiteral("driverFree"));
        texts->addWidget(free);
        // A count of 0 is left out of the row.
        texts->addWidget(driverRatingRow(data.rating, data.rating.total > 0));
        layout->addLayout(texts, 1);
        row->setOnTap([this, i] { choose(i); });
        // The handler gets its own copy, because `data` refers into m_drivers and would dangle
        // once the list is replaced.
        const ScheduleUser driver = data.driver;
        row->setOnLongPress([this, driver] {
            // The user's details may still be open when this list is gone; the QPointer is then
            // null and the handler does nothing.
            QPointer<ScheduleStudentDriverSelector> self(this);
            UserInfoOptions options;
            options.onTaped = [self] {
                if (self)
                    if (OverlayRoute *route = OverlayRoute::of(self))
                        route->close();
            };
            showUserInfo(driver, this, options);
        });
        m_layout->addWidget(row);
    }
}
