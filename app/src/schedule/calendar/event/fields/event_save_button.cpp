/*
 * Handles the end of the lesson form: the save button with an optional confirmation step, and two
 * notices that explain a problem. A press either calls m_onSave directly or goes through
 * approveEvent(), whose dialog calls it once the user confirms. The two notices share one pattern:
 * the setter stores the value, hides the widget if there is none, and otherwise fills a rich-text
 * label, while paintEvent draws the rounded box behind it. Their text() builds a plain version
 * from the stored value, not from the label.
 */
#include "src/schedule/calendar/event/fields/event_save_button.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

EventSaveButton::EventSaveButton(const QString &title, std::function<void()> onSave, bool isEnabled, bool isLoading,
                                 bool needsApproval, QWidget *parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_needsApproval(needsApproval)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PrimaryButtonOptions options;
    options.title = title;
    options.height = 48;
    options.isEnabled = isEnabled;
    options.isLoading = isLoading;
    m_button = new PrimaryButton([this] {
        // Read at press time, so a value set later through update() decides whether the dialog
        // appears.
        if (m_needsApproval)
            approveEvent();
        else if (m_onSave)
            m_onSave();
    }, options, this);
    layout->addWidget(m_button);
}

void EventSaveButton::update(bool isEnabled, bool isLoading, bool needsApproval)
{
    m_needsApproval = needsApproval;
    m_button->setIsEnabled(isEnabled);
    m_button->setIsLoading(isLoading);
}

void EventSaveButton::press() { m_button->press(); }

OverlayRoute *EventSaveButton::approveEvent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new NotifyImage(content), 0, Qt::AlignHCenter);
    auto *text = new TextLabel(QStringLiteral("Ученик получит уведомление о запланированном занятии, после этого инструктор не сможет "
                                              "изменять время начала и продолжительность занятия (если это ранее ему было доступно)"),
                               fonts::text(15), [] { return Theme::instance()->colors().text; }, content);
    text->setWordWrap(true);
    column->addWidget(text);
    // The button's handler needs the route, which exists only after showVeloraDialog has received
    // the button. The shared holder is captured empty and filled afterwards; its QPointer turns
    // null if the route is destroyed, and close() is then skipped.
    auto routeHolder = std::make_shared<QPointer<OverlayRoute>>();
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Назначить");
    options.height = 48;
    options.color = QColor::fromRgba(0xFF4CAF50);
    // This widget may be gone by the time of the tap, and a bare this would dangle; the guard
    // drops the save then.
    QPointer<EventSaveButton> self(this);
    auto *assign = new PrimaryButton([routeHolder, self] {
        // Close first, then save.
        if (*routeHolder)
            (*routeHolder)->close();
        if (self && self->m_onSave)
            self->m_onSave();
    }, options);
    assign->setObjectName(QStringLiteral("approveButton"));
    VeloraDialogOptions dialog;
    dialog.actions = {assign};
    dialog.fullWidthAction = true;
    OverlayRoute *route = showVeloraDialog(content, this, QStringLiteral("Подтвердите назначение"), dialog);
    *routeHolder = route;
    return route;
}

EventErrorOverlapsContainer::EventErrorOverlapsContainer(const QList<ScheduleItem> &events, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setFont(fonts::text(15));
    layout->addWidget(m_label);
    setEvents(events);
}

// For two lessons starting at 10:00 and 11:30 the middle part reads "пересекается с 2 занятиями
// (начало в 10:00, 11:30)". The rich and plain variants come from the same pieces, so the label
// and text() cannot drift apart in wording.
QString EventErrorOverlapsContainer::sentence(const QList<ScheduleItem> &events, bool rich)
{
    // Escaping comes before the tags are added, so just the tags act as markup.
    const auto bold = [rich](const QString &t) { return rich ? QStringLiteral("<b>") + t.toHtmlEscaped() + QStringLiteral("</b>") : t; };
    const auto plain = [rich](const QString &t) { return rich ? t.toHtmlEscaped() : t; };
    QStringList starts;
    for (const ScheduleItem &e : events)
        starts << ru_date::Hm(e.scheduledStart);
    return bold(QStringLiteral("Перекрытие: ")) +
           plain(QStringLiteral("Указанное время пересекается с ") +
                 declOfNum(events.size(), {QStringLiteral("занятием"), QStringLiteral("занятиями"), QStringLiteral("занятиями")})) +
           bold(QStringLiteral(" (начало в ") + starts.join(QStringLiteral(", ")) + QStringLiteral(")")) +
           plain(QStringLiteral(" у выбранного инструктора. Поставьте время занятия раньше, перенесите следующее за ним или "
                                "выберите другого инструктора."));
}

void EventErrorOverlapsContainer::setEvents(const QList<ScheduleItem> &events)
{
    m_events = events;
    // With no overlaps the label keeps its former sentence, unseen; text() checks m_events and
    // returns an empty string.
    setVisible(!events.isEmpty());
    if (events.isEmpty())
        return;
    const ErrorContainer::Colors colors = ErrorContainer::colorsFor(Theme::instance()->isDark(), false);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, colors.foreground);
    m_label->setPalette(pal);
    m_label->setText(sentence(events, true));
}

QString EventErrorOverlapsContainer::text() const { return m_events.isEmpty() ? QString() : sentence(m_events, false); }

void EventErrorOverlapsContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ErrorContainer::Colors colors = ErrorContainer::colorsFor(Theme::instance()->isDark(), false);
    p.setPen(QPen(colors.outline, 1));
    p.setBrush(colors.background);
    // A 1-pixel pen is centred on the path, and the half-pixel inset keeps it inside: a width of
    // 100 is outlined from 0.5 to 99.5, and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

EventErrorContainer::EventErrorContainer(const std::optional<QString> &error, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setFont(fonts::text(15));
    layout->addWidget(m_label);
    setError(error);
}

void EventErrorContainer::setError(const std::optional<QString> &error)
{
    m_error = error;
    // Goes by presence and not by content: nullopt hides the notice, while an empty string still
    // shows the bare prefix.
    setVisible(error.has_value());
    if (!error)
        return;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, ErrorContainer::colorsFor(Theme::instance()->isDark(), false).foreground);
    m_label->setPalette(pal);
    // The label is set to rich text, so a message containing < or & must be escaped to appear as
    // written.
    m_label->setText(QStringLiteral("<b>Ошибка: </b>") + error->toHtmlEscaped());
}

QString EventErrorContainer::text() const { return m_error ? QStringLiteral("Ошибка: ") + *m_error : QString(); }

void EventErrorContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Looked up on each paint, so the fill matches the theme mode in force.
    p.setBrush(ErrorContainer::colorsFor(Theme::instance()->isDark(), false).background);
    p.drawRoundedRect(rect(), 10, 10);
}
