/*
 * Shows one lesson as a column of rows and rebuilds that column whole whenever the lesson changes.
 * build() reads m_event, asks event_rules what to show, takes the switches and the action button
 * from event_slots, and puts everything into m_body, which it deletes and recreates each time. The
 * host replaces the lesson through setEvent; a switch does it through switchChanged, which also
 * tells the host. Row handlers that need this block hold it by QPointer, since the rows, the
 * dialogs they open and the block itself can end at different times.
 */
#include "src/schedule/events/schedule_event_display.h"

#include "src/classes/classes.h"
#include "src/profile/classes/profile.h"
#include "src/schedule/events/event_scoring_view.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/schedule/events/schedule_event_rules.h"
#include "src/schedule/events/schedule_event_slots.h"
#include "src/shared/avatar.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/readable_text.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/flow_layout.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A status text in the flow: as wide as its one line, wrapping only when the row is narrower.
class FlowText : public TextLabel
{
public:
    using TextLabel::TextLabel;
    // Asks for the full text on one line plus a spare pixel, so that a text measured at 119 gets
    // 120 and is not broken at its exact width. The height is then the one that belongs to this
    // width.
    QSize sizeHint() const override
    {
        const int width = fontMetrics().horizontalAdvance(fullText()) + 1;
        return QSize(width, heightForWidth(width));
    }
};
constexpr char32_t kStar = 0xE838;
constexpr char32_t kInfo = 0xE88E;
constexpr int kSide = 16;

// A status text takes one line when it fits the narrowest host (the dialog), else it wraps.
void fitStatusText(TextLabel *label)
{
    // The limit itself still counts as fitting: 380 pixels stay on one line, 381 wrap. The label's
    // font must be set before this call, as the measure uses it.
    label->setWordWrap(label->fontMetrics().horizontalAdvance(label->fullText()) > 380);
}

TextLabel *caption(const QString &text)
{
    // The colour is passed as a function that reads the theme when called, not as a value fixed at
    // build time.
    auto *label = new TextLabel(text, fonts::text(13), [] { return Theme::instance()->colors().textMuted; });
    label->setWordWrap(true);
    return label;
}

TextLabel *value(const QString &text, const QString &objectName)
{
    auto *label = new TextLabel(text, fonts::text(15, 500), [] { return Theme::instance()->colors().text; });
    label->setObjectName(objectName);
    label->setWordWrap(true);
    // The value also sits inside the tappable rows of userRow, where selecting text would compete
    // with the tap.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A caption over its content.
QWidget *section(const QString &title, QWidget *content, const QString &objectName)
{
    // The box has no parent yet; it gets one when build() adds it to the column. The layout in
    // turn makes the content a child of the box, so each call needs a content widget of its own.
    auto *box = new QWidget;
    box->setObjectName(objectName);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kSide, 12, kSide, 12);
    column->setSpacing(4);
    column->addWidget(caption(title));
    column->addWidget(content);
    return box;
}

QWidget *stars(int filled)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("eventStars"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    // With filled at 3, stars 0, 1 and 2 are full and 3 and 4 are empty. A number outside 0 to 5
    // would simply give no full stars or five.
    for (int i = 0; i < 5; ++i) {
        const bool full = i < filled;
        auto *star = new IconView(full ? Icons::rounded(kStar) : Icons::outlined(kStar), 30, [full] {
            return full ? event_rules::kOrange : Theme::instance()->colors().disabled;
        });
        star->setFill(full);
        star->setObjectName(full ? QStringLiteral("starFilled") : QStringLiteral("starEmpty"));
        layout->addWidget(star);
    }
    layout->addStretch(1);
    return row;
}
} // namespace

// m_body starts null, so the first build() has nothing to delete. It must come after m_layout is
// created, because it adds the body there.
ScheduleEventDisplay::ScheduleEventDisplay(bool inDialog, const ScheduleItem &event, std::function<void()> onUpdated,
                                           std::function<void()> onCanceled, std::function<void()> onScored,
                                           QWidget *parent)
    : QWidget(parent), m_inDialog(inDialog), m_onUpdated(std::move(onUpdated)), m_onCanceled(std::move(onCanceled)),
      m_onScored(std::move(onScored)), m_event(event), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("scheduleEventDisplay"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    build();
}

// Rebuilds at once and doesn't call onUpdated, as the change comes from the host. The current rows
// are deleted during the call, so it must not be made from inside a handler of one of them.
void ScheduleEventDisplay::setEvent(const ScheduleItem &event)
{
    m_event = event;
    build();
}

// Called from a switch that lives inside m_body, which build() deletes on the spot; that is why
// the rebuild is requested through m_rebuild and not made here. The lesson is stored before the
// host is told, so a host that reads event() in its callback gets the new one.
void ScheduleEventDisplay::switchChanged(const ScheduleItem &event)
{
    m_event = event;
    m_rebuild.request();
    if (m_onUpdated)
        m_onUpdated();
}

void ScheduleEventDisplay::openUser(const ScheduleUser &user)
{
    UserInfoOptions options;
    // On the lesson page onTaped stays empty and the card just skips it.
    if (m_inDialog) {
        // Going to the chat leaves the lesson dialog too.
        QPointer<ScheduleEventDisplay> self(this);
        // The card can outlive this block, for instance when the host replaces it, so the route is
        // looked up at the moment of the tap and only if the block still exists.
        options.onTaped = [self] {
            if (self)
                if (OverlayRoute *route = OverlayRoute::of(self))
                    route->close();
        };
    }
    showUserInfo(user, this, options);
}

QWidget *ScheduleEventDisplay::userRow(const QString &title, const std::optional<ScheduleUser> &user,
                                       const QString &objectName)
{
    // Without a user the row stays, with "Нет данных" for the name, but has no avatar, no info
    // icon and no tap.
    auto *row = new TapArea;
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kSide, 10, kSide, 10);
    layout->setSpacing(12);
    if (user)
        layout->addWidget(new Avatar(user->image, 40, 12));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(caption(title));
    texts->addWidget(value(user ? user->name : QStringLiteral("Нет данных"), objectName + QStringLiteral("Name")));
    layout->addLayout(texts, 1);
    if (user) {
        layout->addWidget(new IconView(Icons::outlined(kInfo), 22, [] { return Theme::instance()->colors().textMuted; }));
        QPointer<ScheduleEventDisplay> self(this);
        // The handler keeps its own copy of the person: the reference passed in points into
        // m_event, which setEvent and switchChanged overwrite.
        const ScheduleUser person = *user;
        row->setOnTap([self, person] {
            if (self)
                self->openUser(person);
        });
        row->setCursor(Qt::PointingHandCursor);
    } else {
        row->setEnabledTap(false);
    }
    return row;
}

// A score already given wins over canBeScored, so a scored lesson never shows the button. With
// neither, the result is null and the add step in build() leaves the row out.
QWidget *ScheduleEventDisplay::scoreRow()
{
    if (m_event.studentToDriverPoints) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(stars(event_rules::filledStars(*m_event.studentToDriverPoints)));
        // Notes of nothing but spaces are treated as absent; otherwise they are shown as written,
        // untrimmed.
        const QString notes = m_event.studentToDriverNotes.value_or(QString());
        if (!notes.trimmed().isEmpty())
            column->addWidget(value(notes, QStringLiteral("eventScoreNotes")));
        return section(QStringLiteral("Оценка работы инструктора учеником"), content, QStringLiteral("eventScore"));
    }
    if (!m_event.canBeScored)
        return nullptr;
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Оценить занятие");
    options.icon = Icons::rounded(kStar);
    options.fillIcon = true;
    options.color = event_rules::kOrange;
    // fromRgba keeps the alpha byte, 0xDD or 221 of 255, so the text is slightly translucent
    // black. The plain QColor constructor from a QRgb would drop it.
    options.textColor = QColor::fromRgba(0xDD000000);
    options.height = 48;
    QPointer<ScheduleEventDisplay> self(this);
    auto *button = new PrimaryButton([self] {
        if (self)
            self->showScoringSheet();
    }, options);
    button->setObjectName(QStringLiteral("scoreLesson"));
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("eventScore"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(kSide, 12, kSide, 12);
    layout->addWidget(button);
    return box;
}

// The sheet is given the lesson's id as it is at the tap, and the host's onScored directly, so an
// accepted score is reported to the host and not through this block.
OverlayRoute *ScheduleEventDisplay::showScoringSheet()
{
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.scrollControlled = true;
    return showAppBottomSheet(this, new EventScoringView(m_event.id, m_onScored), options);
}

// Deleting the old body also removes it from m_layout and takes its rows along, so the layout
// holds a single body. Pointers to rows must not be kept across a call.
void ScheduleEventDisplay::build()
{
    if (m_body)
        delete m_body;
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    // Null rows are dropped before the divider is added, and the first row gets none. Five rows
    // therefore have four dividers, with no doubled line where an optional row is missing.
    auto add = [&](QWidget *row) {
        if (!row)
            return;
        if (!first)
            column->addWidget(new Divider);
        first = false;
        column->addWidget(row);
    };

    // 1. Time.
    add(section(QStringLiteral("Время проведения"), value(event_rules::timeText(m_event), QStringLiteral("eventTime")),
                QStringLiteral("eventTimeRow")));

    // 2. Status: the main text and, beside it, the not-counted note; both wrap.
    const event_rules::StatusTexts status = event_rules::statusTexts(m_event);
    auto *texts = new QWidget;
    auto *flow = new FlowLayout(texts, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    // At the exact moment of the start or the end the main text is empty; no label is made then,
    // but the caption of the row stays.
    if (!status.main.isEmpty()) {
        // The colour is copied because status is local to build(), while the label may call the
        // function later.
        const QColor color = status.mainColor;
        auto *main = new FlowText(status.main, fonts::text(15, 500), [color] { return readableText(color); });
        main->setObjectName(QStringLiteral("eventStatus"));
        fitStatusText(main);
        flow->addWidget(main);
    }
    if (status.notCounted) {
        auto *note = new FlowText(QStringLiteral("Занятие на засчитано"), fonts::text(15, 500), [] { return readableText(event_rules::kGreen); });
        note->setObjectName(QStringLiteral("eventNotCounted"));
        fitStatusText(note);
        flow->addWidget(note);
    }
    add(section(QStringLiteral("Статус"), texts, QStringLiteral("eventStatusRow")));

    // Read once, so the switches and the action button are decided for the same level.
    const int level = profile_fetch::storedLevel();

    // 3. The countable and archive switches (staff, late-cancelled lessons).
    if (event_rules::showsSwitches(m_event, level)) {
        QPointer<ScheduleEventDisplay> self(this);
        // The host hears a change whose answer comes after a reload has replaced this display.
        const auto onUpdated = m_onUpdated;
        // While this block exists, switchChanged stores the lesson and calls the host; once it is
        // gone only the copied callback runs. The host is thus told once either way.
        const QList<QWidget *> switches = event_slots::switches(m_event, [self, onUpdated](const ScheduleItem &changed) {
            if (self)
                self->switchChanged(changed);
            else if (onUpdated)
                onUpdated();
        });
        // An empty box would still bring a divider with it, so no row is added for an empty list.
        if (!switches.isEmpty()) {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("eventSwitches"));
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            for (QWidget *s : switches)
                layout->addWidget(s);
            add(box);
        }
    }

    // 4, 5. Instructor and learner.
    add(userRow(QStringLiteral("Инструктор"), m_event.driver, QStringLiteral("eventDriver")));
    // A lesson without a learner has no such row at all, while the instructor's row is there even
    // without data.
    if (m_event.student)
        add(userRow(QStringLiteral("Ученик"), m_event.student, QStringLiteral("eventStudent")));

    // 6 to 8. Order, car, note.
    if (const std::optional<QString> order = event_rules::orderText(m_event))
        add(section(QStringLiteral("Порядок занятия"), value(*order, QStringLiteral("eventOrder")), QStringLiteral("eventOrderRow")));
    if (m_event.car)
        add(section(QStringLiteral("Автомобиль"), value(m_event.car->title, QStringLiteral("eventCar")), QStringLiteral("eventCarRow")));
    // An empty note is shown as a dash, so the caption never stands over nothing.
    add(section(QStringLiteral("Заметка или место проведения"),
                value(m_event.title.isEmpty() ? QStringLiteral("–") : m_event.title, QStringLiteral("eventTitle")),
                QStringLiteral("eventTitleRow")));

    // 9. The learner's score of the instructor, or the way to give it.
    add(scoreRow());

    // 10. The cancel or no-show button.
    std::optional<qint64> viewerId;
    // Without a stored profile viewerId stays empty, and actionRow can't offer the learner's
    // cancel button.
    if (const std::optional<Profile> profile = profile_fetch::storedOrNone())
        viewerId = profile->id;
    const event_rules::ActionRow row = event_rules::actionRow(m_event, level, viewerId);
    if (row != event_rules::ActionRow::None) {
        if (QWidget *button = event_slots::actionButton(row, m_event, m_onCanceled)) {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("eventActionRow"));
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(kSide, 12, kSide, 12);
            layout->addWidget(button);
            add(box);
        }
    }
    // A widget created under a parent that is already visible starts hidden, as on every later
    // rebuild, so the body is shown here, once its rows are in place.
    m_body->show();
}
