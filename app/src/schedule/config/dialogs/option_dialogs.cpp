/*
 * Provides the option dialogs, which check an entry, write it to the service and report it to the
 * caller. SingleOptionDialog holds the flow for one field: saveOption() gets the value from the
 * subclass's valueFor, posts it, and on success passes it to report and closes the dialog.
 * FastSignupsCount takes the same steps with two fields. m_error and m_saving are the shared
 * state, and a change to them shows only when build() hands them to the footer. The caller hears
 * of a value only after the write has succeeded.
 */
#include "src/schedule/config/dialogs/option_dialogs.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/config/calendar_config_options.h"
#include "src/shared/alert_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/tap_area.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit *numberField(const QString &hint, bool digitsOnly, int height, int radius)
{
    auto *field = new QLineEdit;
    // Five characters allow at most 99999, well within what decimalInt and int can take.
    field->setMaxLength(5);
    field->setPlaceholderText(hint);
    field->setFixedHeight(height);
    field->setFont(fonts::text(15));
    // The pattern also accepts an empty field, which the dialogs read as a wish for the default. A
    // field without the validator depends on the check made when it is applied.
    if (digitsOnly)
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid rgba(128,128,128,0.5);border-radius:%1px;padding:0 12px;}")
                             .arg(radius));
    new FocusRing(field, radius);
    return field;
}

// A note is muted: the divider colour is too faint to read as text.
TextLabel *text(const QString &content, QWidget *owner, bool muted = false)
{
    // The colour function keeps the bare owner pointer, so the owner has to live at least as long
    // as the label; here it is the dialog that contains it.
    auto *label = new TextLabel(content, fonts::text(muted ? 13 : 15), [owner, muted] {
        return muted ? Theme::of(owner)->colors().textMuted : Theme::of(owner)->colors().text;
    });
    label->setWordWrap(true);
    return label;
}

// The value keeps its JSON type on the way out: "5" is sent as text, 20 as a number and false as a
// boolean. onFailure only has to store the message, since done follows and redraws the dialog.
void post(QWidget *owner, const QString &key, const QJsonValue &value, std::function<void()> onSuccess,
          std::function<void(const QString &)> onFailure, std::function<void()> done)
{
    DioClient::get(owner)
        ->post(serviceUrl(servicePath({endpoint::schoolOptions})),
               QJsonObject{{QStringLiteral("option"), key}, {QStringLiteral("value"), value}})
        ->then(owner, [onSuccess](const http::Response &) { onSuccess(); },
               [onFailure](const ServiceError &error) { onFailure(errorText(error, ErrorVariant::ScheduleOptions)); })
        ->finally(owner, std::move(done));
}

// The content looks up its own route, so it needs no pointer to the frame around it. Outside an
// overlay nothing happens.
void closeDialogOf(QWidget *content)
{
    if (OverlayRoute *route = OverlayRoute::of(content))
        route->close();
}

} // namespace

// context only serves to find the overlay to show in. The dialogs below also fix their own width,
// so the width passed here should agree with it: 420 for the driving count, 320 for the other
// three.
OverlayRoute *showOptionDialog(QWidget *content, const QWidget *context, const QString &title, int width)
{
    auto *frame = new DialogFrame;
    frame->setTitle(new AlertTitle(title));
    frame->setContent(content, QMargins(20, 16, 20, 20), width);
    OverlayRouteOptions options;
    options.barrierColor = dialogBarrierColor();
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return Overlay::of(context)->showDialog(frame, options);
}

OptionApplyFooter::OptionApplyFooter(int buttonHeight, std::function<void()> onApply, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The message has a holder of its own above the button, so showState can empty it without
    // touching the button.
    auto *errorHolder = new QWidget;
    m_errorBox = new QVBoxLayout(errorHolder);
    m_errorBox->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(errorHolder);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Применить");
    options.height = buttonHeight;
    m_apply = new PrimaryButton(std::move(onApply), options);
    layout->addWidget(m_apply);
}

void OptionApplyFooter::showState(const std::optional<QString> &error, bool saving)
{
    // The old message goes first; otherwise repeated calls would stack one below the other.
    clearLayout(m_errorBox);
    if (error)
        m_errorBox->addWidget(new ErrorContainer(*error));
    m_apply->setIsLoading(saving);
}

// valueFor and report belong to the subclass and cannot be reached while this base is being
// constructed, so they are called only from saveOption().
SingleOptionDialog::SingleOptionDialog(Design design, std::optional<int> value, QWidget *parent)
    : QWidget(parent), m_design(std::move(design))
{
    // From here on the texts are read from m_design, because the parameter has been moved from.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(text(m_design.text, this));
    m_field = numberField(m_design.hint, m_design.digitsOnly, 48, 12);
    // An unset option shows its default as real text, so applying the dialog untouched writes that
    // default as an explicit value.
    m_field->setText(value ? QString::number(*value) : m_design.unsetText);
    layout->addWidget(m_field);
    for (const QString &note : std::as_const(m_design.notes))
        layout->addWidget(text(note, this, true));
    m_footer = new OptionApplyFooter(48, [this] { saveOption(); });
    layout->addWidget(m_footer);
    // Enter applies, as the button does.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { saveOption(); });
    setFixedWidth(m_design.width);
    build();
}

void SingleOptionDialog::saveOption()
{
    if (m_saving)
        return; // one write per press while it runs
    m_error.reset();
    // No value means that the text cannot be used: the error is shown, nothing is sent and the
    // dialog stays open.
    const std::optional<QJsonValue> value = valueFor(m_field->text());
    if (!value) {
        m_error = error_texts::unknown;
        build();
        return;
    }
    m_saving = true;
    build();
    // The handler captures this copy, so the value reported is the one that was posted, even if
    // the field is edited while the write runs.
    const QJsonValue written = *value;
    post(
        this, m_design.key, written,
        [this, written] {
            // Reported before closing, while the dialog and its callback still exist.
            report(written);
            closeDialogOf(this);
        },
        [this](const QString &text) { m_error = text.isEmpty() ? error_texts::unknown : text; },
        [this] {
            // After a failure this lets the user try again, and build() shows the message stored
            // just before.
            m_saving = false;
            build();
        });
}

void SingleOptionDialog::build()
{
    m_footer->showState(m_error, m_saving);
}

CustomSignupsCount::CustomSignupsCount(std::function<void(int)> callback, std::optional<int> value, QWidget *parent)
    : SingleOptionDialog({QStringLiteral("custom_signups_count"), QStringLiteral("Одновременные заявки"),
                          QStringLiteral("Сколько одновременных заявок на запись на вождение может сделать ученик"),
                          {QStringLiteral("Оставьте поле пустым, чтобы использовать значение по умолчанию")},
                          QStringLiteral("5"), QStringLiteral("5"), true, 320},
                         value, parent),
      m_callback(std::move(callback))
{}

// Always yields a value, as text: an empty field becomes "5", and other input is passed on as
// typed, limited to digits by the field's validator.
std::optional<QJsonValue> CustomSignupsCount::valueFor(const QString &text) const
{
    return QJsonValue(text.isEmpty() ? QStringLiteral("5") : text);
}

void CustomSignupsCount::report(const QJsonValue &written)
{
    // The value was sent as text and is turned into a number only for the caller, so "007" is
    // reported as 7.
    if (m_callback)
        m_callback(written.toString().toInt());
}

CancelHours::CancelHours(std::function<void(int)> callback, std::optional<int> value, QWidget *parent)
    : SingleOptionDialog(
          {QStringLiteral("custom_cancel_hours"), QStringLiteral("Отмены занятий"),
           QStringLiteral("Количество часов до начала занятия, когда ученик уже не может отменить занятий без штрафа"),
           {QStringLiteral("Оставьте поле пустым, чтобы использовать значение по умолчанию")},
           QString::number(CalendarConfigValues::kDefaultCancelHours),
           QString::number(CalendarConfigValues::kDefaultCancelHours), true, 320},
          value, parent),
      m_callback(std::move(callback))
{}

// An empty field becomes the default, so the service is sent "36" and the caller is given 36, not
// an unset value.
std::optional<QJsonValue> CancelHours::valueFor(const QString &text) const
{
    return QJsonValue(text.isEmpty() ? QString::number(CalendarConfigValues::kDefaultCancelHours) : text);
}

void CancelHours::report(const QJsonValue &written)
{
    if (m_callback)
        m_callback(written.toString().toInt());
}

CustomDrivingCount::CustomDrivingCount(std::function<void(std::optional<int>)> callback, std::optional<int> value,
                                       QWidget *parent)
    : SingleOptionDialog(
          {QStringLiteral("custom_driving_count"), QStringLiteral("Количество занятий"),
           QStringLiteral("Количество занятий по-умолчанию, необходимых для прохождения всей практики."),
           {QStringLiteral("Это общий параметр, он может быть переопределен у каждого ученика отдельно."),
            QStringLiteral("Оставьте поле пустыми, чтобы использовать значения по умолчанию")},
           QStringLiteral("20"), QStringLiteral("20"), false, 420},
          value, parent),
      m_callback(std::move(callback))
{}

// Three outcomes: an empty field gives false, which unsets the option; "20" gives the number 20;
// "2a" gives no value, and saveOption() shows an error.
std::optional<QJsonValue> CustomDrivingCount::valueFor(const QString &text) const
{
    if (text.isEmpty())
        return QJsonValue(false);
    if (auto n = decimalInt(text))
        return QJsonValue(*n);
    return std::nullopt;
}

void CustomDrivingCount::report(const QJsonValue &written)
{
    // The written value is either a number or false, and false reaches the caller as no value.
    if (m_callback)
        m_callback(written.isDouble() ? std::optional<int>(written.toInt()) : std::nullopt);
}

FastSignupsCount::FastSignupsCount(std::function<void(QList<int>)> callback, std::optional<QList<int>> limits,
                                   QWidget *parent)
    : QWidget(parent), m_callback(std::move(callback))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(text(QStringLiteral("В случае превышения указанных вами лимитов ученик не сможет записываться на "
                                          "занятия в течение времени, определенном лимитом."),
                           this));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    const auto column = [this](const QString &caption, QLineEdit *field) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(text(caption, this));
        box->addWidget(field);
        return box;
    };
    m_day = numberField(QStringLiteral("2"), true, 40, 10);
    // The size is tested before at(), which requires the index to exist. Without a full pair both
    // fields start from the defaults, 2 a day and 5 a week.
    m_day->setText(limits && limits->size() == 2 ? QString::number(limits->at(0)) : QStringLiteral("2"));
    m_week = numberField(QStringLiteral("5"), true, 40, 10);
    m_week->setText(limits && limits->size() == 2 ? QString::number(limits->at(1)) : QStringLiteral("5"));
    fields->addLayout(column(QStringLiteral("В день"), m_day));
    fields->addLayout(column(QStringLiteral("В неделю"), m_week));
    layout->addLayout(fields);
    layout->addWidget(text(QStringLiteral("Оставьте поля пустыми, чтобы использовать значения по умолчанию"), this, true));
    m_footer = new OptionApplyFooter(44, [this] { saveOption(); });
    layout->addWidget(m_footer);
    // Enter moves from the day's limit to the week's, and applies from there.
    connect(m_day, &QLineEdit::returnPressed, m_week, [this] { m_week->setFocus(Qt::TabFocusReason); });
    connect(m_week, &QLineEdit::returnPressed, this, [this] { saveOption(); });
    setFixedWidth(320);
    build();
}

void FastSignupsCount::saveOption()
{
    if (m_saving)
        return;
    m_error.reset();
    // decimalInt never gives a negative number, so -1 can safely mark an unreadable entry. An
    // empty field takes the default: nothing for the day and "7" for the week give 2 and 7.
    const int day = m_day->text().isEmpty() ? 2 : decimalInt(m_day->text()).value_or(-1);
    const int week = m_week->text().isEmpty() ? 5 : decimalInt(m_week->text()).value_or(-1);
    // Both limits must be readable before anything is sent, as they are written together. Zero
    // passes.
    if (day < 0 || week < 0) {
        m_error = error_texts::unknown;
        build();
        return;
    }
    m_saving = true;
    build();
    // Both limits travel as one text, such as "2,5", which is the form that
    // CalendarConfigValues::apply() splits again.
    post(
        this, QStringLiteral("custom_fast_signups_count"), QStringLiteral("%1,%2").arg(day).arg(week),
        [this, day, week] {
            // Passes on the numbers that were posted and does not read the fields again, since
            // they may have changed during the write.
            if (m_callback)
                m_callback({day, week});
            closeDialogOf(this);
        },
        [this](const QString &text) { m_error = text.isEmpty() ? error_texts::unknown : text; },
        [this] {
            m_saving = false;
            build();
        });
}

void FastSignupsCount::build()
{
    m_footer->showState(m_error, m_saving);
}
