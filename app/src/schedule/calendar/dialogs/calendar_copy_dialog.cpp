/*
 * Copies a day or a week of lessons to another date, in steps that build() draws according to
 * stage(). A source check asks which lessons there are to copy; when it ends, a destination check
 * asks whether the target period is taken. The copy button appears only when the source has
 * lessons and the destination check found none and did not fail. Changing the range or the source
 * day starts again from the source check, while a new destination repeats the second check alone.
 * The request counters drop answers that belong to an earlier choice.
 */
#include "src/schedule/calendar/dialogs/calendar_copy_dialog.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/extensions.h"
#include "src/schedule/calendar/dialogs/error_block.h"
#include "src/shared/alert_title.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/date_change_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/fitting_scroll_area.h"
#include "toolkit/overlay.h"

#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kDay = 0xE8DF;  // today
constexpr char32_t kWeek = 0xE8F3; // view_week

// The colour is picked from the theme once, when the label is made, so it does not follow a later
// theme change.
QLabel *noticeText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(fonts::text(15));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Theme::instance()->isDark() ? QColor::fromRgba(0xFFEF9A9A) : QColor(0, 0, 0, 222));
    label->setPalette(pal);
    return label;
}

TextLabel *heading(const QString &text)
{
    return new TextLabel(text, fonts::text(15, 600), [] { return Theme::instance()->colors().text; });
}

// Month and day go without leading zeros: 5 March 2025 is sent as 2025-3-5.
QString queryDate(const QDateTime &day) { return day.date().toString(QStringLiteral("yyyy-M-d")); }

// The text of a failed check or copy: the answer's "error", "Ответ не распознан" for an answer
// that cannot be read, else "Неизвестная ошибка".
QString failureText(const ServiceError &error)
{
    const QString text = error.bodyError();
    if (!text.isEmpty())
        return text;
    // An HTTP failure whose body holds no JSON counts as unreadable too, not as an unknown error.
    if (error.is(ServiceError::Kind::Format) || (error.is(ServiceError::Kind::Http) && error.bodyJson().isUndefined()))
        return error_texts::unrecognisedShort;
    return error_texts::unknown;
}

} // namespace

NoEventsToCopy::NoEventsToCopy(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new ErrorBlock(noticeText(QStringLiteral("Нет занятий для копирования"))));
}

DestinationHasEvents::DestinationHasEvents(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new ErrorBlock(noticeText(
        QStringLiteral("Занятия не могут быть вставлены на этот период. В указанную дату(ы) уже существуют занятия."))));
}

// The same words as the label in the constructor below, without the markup; the two have to be
// changed together.
QString EventToCopyText::plainText(int count)
{
    return QStringLiteral("Будет скопировано ") +
           declOfNum(count, {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")}) +
           QStringLiteral(".\nЗанятия будут созданы на указанные даты без учеников");
}

EventToCopyText::EventToCopyText(int count, QWidget *parent) : QWidget(parent), m_text(plainText(count))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(15, 10, 15, 10);
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(fonts::text(15));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Theme::instance()->isDark() ? QColor::fromRgba(0xFFFFE0B2) : QColor(0, 0, 0, 222));
    label->setPalette(pal);
    label->setText(QStringLiteral("Будет скопировано <b>") +
                   declOfNum(count, {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")}) +
                   QStringLiteral("</b>.<br>Занятия будут созданы на указанные даты <b>без учеников</b>"));
    l->addWidget(label);
}

void EventToCopyText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    p.setPen(QPen(dark ? QColor::fromRgba(0xFFFFE0B2) : QColor(0, 0, 0, 31), 1));
    p.setBrush(dark ? QColor(Qt::transparent) : QColor::fromRgba(0xFFFFE0B2));
    // Moved in by half a pixel so that the 1-pixel outline falls on whole pixels and is not cut
    // off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

EventCopyTitleSwitch::EventCopyTitleSwitch(std::function<void(bool)> onChanged, bool value, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_value(value)
{
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
}

// The value is stored before the callback runs, so the callback and the next paint agree on it. An
// empty callback is allowed.
void EventCopyTitleSwitch::toggle()
{
    m_value = !m_value;
    update();
    if (m_onChanged)
        m_onChanged(m_value);
}

// Acts on release inside the switch, so dragging off before letting go changes nothing.
void EventCopyTitleSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void EventCopyTitleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &c = Theme::instance()->colors();
    p.setPen(c.text);
    p.setFont(fonts::text(15));
    p.drawText(QRect(0, 2, width() - 60, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Копировать заметки"));
    p.setPen(c.divider);
    p.setFont(fonts::text(14));
    p.drawText(QRect(0, 24, width() - 60, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Место или адрес занятия"));
    // At 280 wide the track runs from 232 to 272, and the texts, cut at width() - 60, end at 220.
    const QRectF track(width() - 48, 14, 40, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(m_value ? QColor::fromRgba(0xFF0098B8) : QColor(0x9E, 0x9E, 0x9E));
    p.drawRoundedRect(track, 11, 11);
    p.setBrush(Qt::white);
    // The 18-pixel knob keeps 2 pixels of the 22-pixel track free around it: on the same track its
    // left edge is at 234 when off and at 252 when on.
    p.drawEllipse(QRectF(m_value ? track.right() - 20 : track.left() + 2, track.top() + 2, 18, 18));
}

// The range switch is made once and kept; build() replaces what depends on the stage. The
// destination starts on the day after the source, so 31 January leads to 1 February.
CalendarCopyDialog::CalendarCopyDialog(const QDateTime &date, std::function<void(int)> onCopied, QWidget *parent)
    : QWidget(parent), m_sourceDay(date),
      // One calendar day later, not 24 hours.
      m_destinationDay(QDateTime(date.date().addDays(1), date.time())), m_onCopied(std::move(onCopied))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_layout->addWidget(heading(QStringLiteral("Что копировать")));
    m_segments = new AppSegmentedControl({{Icons::rounded(kDay), QStringLiteral("День"), {}},
                                          {Icons::rounded(kWeek), QStringLiteral("Неделя"), {}}},
                                         [this](const QVariant &v) { setRange(v.toInt()); }, 0, this);
    m_layout->addWidget(m_segments);
    m_sourceControl = new DateChangeControl(DateChangeControlType::day, DateChangeControlDarkVariant::dark, m_sourceDay,
                                            [this](const QDateTime &d) { setSourceDay(d); }, 0, this);
    m_layout->addWidget(m_sourceControl);
    build();
    // The check of the destination is not started here: it follows when this one ends.
    checkEvents(m_sourceDay, true);
}

OverlayRoute *CalendarCopyDialog::open(QWidget *context, const QDateTime &date, std::function<void(int)> onCopied)
{
    auto *dialog = new CalendarCopyDialog(date, std::move(onCopied));
    // The app's dialog frame at 320 wide (280 of content inside the 20-pixel padding); it grows
    // with its notices up to the window and scrolls beyond.
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(dialog);
    // Both fills are turned off so that the frame's own background shows. Qt's scroll area turns
    // on the fill of its widget in setWidget(), so this has to come after that call.
    scroll->viewport()->setAutoFillBackground(false);
    dialog->setAutoFillBackground(false);
    auto *frame = new DialogFrame;
    frame->setTitle(new AlertTitle(QStringLiteral("Копирование расписания")));
    frame->setContent(scroll, QMargins(20, 20, 20, 20), 280);
    OverlayRouteOptions route;
    route.barrierColor = dialogBarrierColor();
    route.barrierDismissible = true;
    route.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return Overlay::of(context)->showDialog(frame, route);
}

// The same word goes into the checks and the copy, so the server is asked about the range that is
// then copied.
QString CalendarCopyDialog::rangeText() const { return m_range == 1 ? QStringLiteral("week") : QStringLiteral("day"); }

// Starts one of the two checks. Its old result is cleared and the loading stage drawn before the
// request goes out, so lessons of a former date are not left on show.
void CalendarCopyDialog::checkEvents(const QDateTime &day, bool isSource)
{
    if (isSource) {
        m_isSourceLoading = true;
        m_sourceEvents.clear();
    } else {
        m_isDestinationLoading = true;
        m_destinationEvents.clear();
        m_destinationError.reset();
    }
    build();
    // Only the latest answer of each check counts, so the lists always belong to the dates shown.
    const int request = isSource ? ++m_sourceRequest : ++m_destinationRequest;
    QPointer<CalendarCopyDialog> self(this);
    // Compares the number taken at the start with the latest one of the same kind. If the user
    // picks three source days quickly, the requests are 1, 2 and 3, and the answers to 1 and 2 are
    // dropped. It also turns false once the dialog is gone.
    const auto current = [self, isSource, request] {
        return self && request == (isSource ? self->m_sourceRequest : self->m_destinationRequest);
    };
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, "copy"})),
              {{QStringLiteral("date"), queryDate(day)}, {QStringLiteral("range"), rangeText()}})
        ->then(
            this,
            [this, isSource, current](const http::Response &response) {
                if (!current())
                    return;
                const std::optional<QList<qint64>> ids = copyCheckIds(response.object());
                // An answer without a readable id list is raised as a format error, the kind that
                // failureText() words as unreadable.
                if (!ids)
                    throw ServiceError::format(error_texts::unrecognisedShort);
                (isSource ? m_sourceEvents : m_destinationEvents) = *ids;
            },
            [this, isSource, current](const ServiceError &error) {
                if (!current())
                    return;
                // The source list was emptied at the start, so after a failure stage() gives
                // "none"; the destination keeps its error text for a stage of its own.
                if (isSource) {
                    // A failed source check shows that there is nothing to copy; an unreadable one says so.
                    if (failureText(error) == error_texts::unrecognisedShort)
                        m_error = error_texts::unrecognisedShort;
                } else {
                    m_destinationError = failureText(error);
                }
            })
        ->finally(this, [this, isSource, current] {
            if (!current())
                return;
            if (isSource) {
                m_isSourceLoading = false;
                // Runs after a failed or empty source check as well. No build() is needed here
                // because the call makes one itself.
                checkEvents(m_destinationDay, false);
            } else {
                m_isDestinationLoading = false;
                build();
            }
        });
}

// Sends the ids found by the source check together with the destination date. The button is
// offered in the "ready" stage alone, so the ids are not empty when it is pressed.
void CalendarCopyDialog::copyEvents()
{
    // A second press while the copy is running must not create the lessons twice.
    if (m_isCopying)
        return;
    m_isCopying = true;
    m_error.reset();
    build();
    QJsonArray ids;
    for (qint64 id : std::as_const(m_sourceEvents))
        ids.append(id);
    const QJsonObject body{{QStringLiteral("range"), rangeText()},
                           {QStringLiteral("date"), queryDate(m_destinationDay)},
                           {QStringLiteral("ids"), ids},
                           {QStringLiteral("copy_titles"), m_copyTitles ? 1 : 0}};
    // The dialog can be dismissed during the copy. The handlers are therefore bound to no widget,
    // watch the dialog through a QPointer and hold their own copy of the callback, so the caller
    // still hears of lessons that were created.
    QPointer<CalendarCopyDialog> self(this);
    const std::function<void(int)> onCopied = m_onCopied;
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::schedule, "copy"})), body)
        ->then(
            nullptr,
            [self, onCopied](const http::Response &response) {
                const QJsonObject answer = response.object();
                const QJsonValue created = answer.value(QStringLiteral("created"));
                const bool success = answer.value(QStringLiteral("status")).toString() == QLatin1String("success") ||
                                     answer.contains(QStringLiteral("created"));
                // The numeric "created" decides. Its presence alone makes success true, while a
                // "success" status without a number is shown as an unreadable answer. A count of 0
                // passes.
                if (!success || !created.isDouble()) {
                    if (self)
                        self->m_error = error_texts::unrecognisedShort;
                    return;
                }
                // Closes the dialog before reporting. The callback is the local copy, so it does
                // not depend on the dialog still being there.
                if (self)
                    if (OverlayRoute *route = OverlayRoute::of(self))
                        route->close();
                if (onCopied)
                    onCopied(created.toInt());
            },
            [self](const ServiceError &error) {
                if (self)
                    self->m_error = failureText(error);
            })
        ->finally(nullptr, [self] {
            if (!self)
                return;
            // Cleared before build(), which reads it to draw the button as idle again. After a
            // failure the same build shows m_error.
            self->m_isCopying = false;
            self->build();
        });
}

// The range changes what both checks ask, so it starts from the source; the destination check
// follows from there.
void CalendarCopyDialog::setRange(int range)
{
    m_range = range;
    checkEvents(m_sourceDay, true);
}

void CalendarCopyDialog::setSourceDay(const QDateTime &day)
{
    m_sourceDay = day;
    checkEvents(m_sourceDay, true);
}

// The lessons to copy stay as found, so only the target period is checked again.
void CalendarCopyDialog::setDestinationDay(const QDateTime &day)
{
    m_destinationDay = day;
    checkEvents(m_destinationDay, false);
}

// No rebuild: the switch repaints itself, and m_copyTitles hands the choice to the next switch
// that build() makes.
void CalendarCopyDialog::setCopyTitles(bool on) { m_copyTitles = on; }

// The order of the tests is the rule: the source comes before the destination. With nothing to
// copy the answer is "none" even while the destination check is still running, and an error
// outranks the list of taken lessons.
QString CalendarCopyDialog::stage() const
{
    if (m_isSourceLoading)
        return QStringLiteral("loading");
    if (m_sourceEvents.isEmpty())
        return QStringLiteral("none");
    if (m_isDestinationLoading)
        return QStringLiteral("destinationLoading");
    if (m_destinationError)
        return QStringLiteral("destinationError");
    if (!m_destinationEvents.isEmpty())
        return QStringLiteral("busy");
    return QStringLiteral("ready");
}

// Draws the dialog for the current stage. Everything below the source control is made anew on each
// call, so state that must last is kept in members and not in those widgets.
void CalendarCopyDialog::build()
{
    const DateChangeControlType type = m_range == 1 ? DateChangeControlType::week : DateChangeControlType::day;
    // A week is shown by its Monday, but the stored day is left as picked and is also what the
    // requests send. Back in the day range the picked day is shown again.
    const auto shown = [this](const QDateTime &d) { return m_range == 1 ? mostRecentMonday(d) : d; };
    // The source control follows the range: made anew when it changes.
    if (m_sourceControl->property("rangeType").toInt() != m_range) {
        auto *control = new DateChangeControl(type, DateChangeControlDarkVariant::dark, shown(m_sourceDay),
                                              [this](const QDateTime &d) { setSourceDay(d); }, 0, this);
        control->setProperty("rangeType", m_range);
        delete m_layout->replaceWidget(m_sourceControl, control); // the old item is ours
        m_sourceControl->deleteLater();
        m_sourceControl = control;
    } else {
        m_sourceControl->setDate(shown(m_sourceDay));
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deleted later, not at once, because the call can come from inside this content: the
        // destination control and the copy button both lead straight back to build().
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Both pointed into the content just dropped; they stay null in stages that do not show them.
    m_destinationControl = nullptr;
    m_button = nullptr;
    const QString now = stage();
    if (now == QLatin1String("loading")) {
        column->addWidget(new LoadingIndicator);
    } else if (now == QLatin1String("none")) {
        column->addWidget(new NoEventsToCopy);
        if (m_error)
            column->addWidget(new ErrorContainer(*m_error));
    } else {
        column->addWidget(new EventToCopyText(int(m_sourceEvents.size())));
        column->addWidget(heading(QStringLiteral("Куда копировать")));
        // Made in each stage that has lessons to copy, also while loading or after an error, so
        // another date can be picked without waiting.
        m_destinationControl = new DateChangeControl(type, DateChangeControlDarkVariant::dark, shown(m_destinationDay),
                                                     [this](const QDateTime &d) { setDestinationDay(d); }, 0);
        column->addWidget(m_destinationControl);
        if (now == QLatin1String("destinationLoading")) {
            column->addWidget(new LoadingIndicator);
        } else if (now == QLatin1String("destinationError")) {
            column->addWidget(new ErrorContainer(*m_destinationError));
        } else if (now == QLatin1String("busy")) {
            column->addWidget(new DestinationHasEvents);
        } else {
            column->addWidget(new EventCopyTitleSwitch([this](bool on) { setCopyTitles(on); }, m_copyTitles));
            if (m_error)
                column->addWidget(new ErrorContainer(*m_error));
            PrimaryButtonOptions options;
            options.title = QStringLiteral("Копировать");
            options.height = 48;
            // Stays in the "ready" stage during the copy, so the loading mark appears on the
            // button and not in place of the content.
            options.isLoading = m_isCopying;
            m_button = new PrimaryButton([this] { copyEvents(); }, options);
            column->addWidget(m_button);
        }
    }
    // Added at the end, which keeps it below the source control, whose place replaceWidget()
    // preserves.
    m_layout->addWidget(m_content);
    // The height differs from stage to stage, so the surrounding layout is told to ask for the
    // size again.
    updateGeometry();
}
