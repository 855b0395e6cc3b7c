/*
 * Shows up to four driving lesson cards from a snapshot of stored values. fromStore reads raw
 * objects and counts, parse turns the objects into lessons, and build makes a card for each
 * condition that holds; setValues repeats the last two steps in that order. The cards get their
 * actions as functions, and the refresh function given to the block travels on into the lesson
 * dialog. On its first show the block waits, then grows and fades in through a graphics effect;
 * later shows skip this.
 */
#include "src/home/parts/driving_block.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/store_keys.h"
#include "src/home/parts/home_tile.h"
#include "src/schedule/calendar/event/modals/event_show_modal.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/avatar.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/long_press.h"
#include "toolkit/router/router.h"
#include "toolkit/squircle.h"
#include "toolkit/timer_source.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor kOrange50 = QColor::fromRgba(0xFFFFF3E0);
const QColor kOrange300 = QColor::fromRgba(0xFFFFB74D);
const QColor kOrange400 = QColor::fromRgba(0xFFFFA726);
const QColor kOrange600 = QColor::fromRgba(0xFFFB8C00);
constexpr char32_t kStar = 0xE838;      // star: lessons to score
constexpr char32_t kHowToReg = 0xE174;  // how_to_reg: sign-up requests
constexpr int kLeading = 40;
constexpr int kPadH = 12;
constexpr int kPadV = 10;
constexpr int kRevealDelayMs = 300;
constexpr int kRevealMs = 150;

// The order is that of Russian plurals: the forms used with 1, with 2 and with 5.
const QStringList kLessonForms = {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")};

// A missing key and a value of another type both give no object, so callers have one empty case to
// handle.
std::optional<QJsonObject> mapAt(const KeyValueStore &store, const char *key)
{
    const QJsonValue v = store.read(QString::fromLatin1(key));
    if (v.isObject())
        return v.toObject();
    return std::nullopt;
}

qint64 intAt(const KeyValueStore &store, const char *key)
{
    const QJsonValue v = store.read(QString::fromLatin1(key));
    // A value that is not a number counts as 0, which hides the sign-up card; a fraction is cut,
    // so 2.9 gives 2.
    return v.isDouble() ? qint64(v.toDouble()) : 0;
}

std::optional<ScheduleItem> lessonFrom(const std::optional<QJsonObject> &map)
{
    if (!map)
        return std::nullopt;
    try {
        return ScheduleItem::fromJson(*map);
    } catch (const FormatException &) {
        // A lesson the card cannot read is left out rather than shown half.
        return std::nullopt;
    }
}

QWidget *iconBox(char32_t icon)
{
    auto *view = new IconView(Icons::rounded(icon), 30, [] { return kOrange50; });
    view->setFixedSize(kLeading, kLeading);
    return view;
}

QWidget *avatarOf(const std::optional<ScheduleUser> &user)
{
    return new Avatar(user ? user->image : QString(), kLeading, 10);
}

} // namespace

// Draws the block scaled about its centre and faded by one progress value.
class RevealEffect : public QGraphicsEffect
{
public:
    explicit RevealEffect(QObject *parent) : QGraphicsEffect(parent) {}
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        // Nothing is painted at 0, but the block still takes its full place in the layout, so its
        // neighbours do not move when the reveal starts.
        if (m_progress <= 0)
            return;
        // At full size the source is drawn directly, without the detour through a pixmap.
        if (m_progress >= 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        // The pixmap's size is in device pixels, so it is divided by the ratio: 600 pixels at
        // ratio 2 make a box 300 wide. Without this the centre would be wrong on dense screens.
        const QRectF box(offset, QSizeF(pixmap.size()) / pixmap.devicePixelRatio());
        painter->save();
        painter->setOpacity(m_progress);
        // Moving the centre to the origin, scaling and moving back keeps the centre fixed, so the
        // block grows evenly to all sides.
        painter->translate(box.center());
        painter->scale(m_progress, m_progress);
        painter->translate(-box.center());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_progress = 0;
};

DrivingBlockValues DrivingBlockValues::fromStore()
{
    const KeyValueStore &store = KeyValueStore::get(store_keys::defaultStore);
    DrivingBlockValues v;
    v.studentUpcomingEvent = mapAt(store, "notify_schedule_student_upcoming_event");
    v.studentUpcomingCount = intAt(store, "notify_schedule_student_upcoming_count");
    v.studentToScoreEvent = mapAt(store, "notify_schedule_student_to_score_event");
    v.studentToScoreCount = intAt(store, "notify_schedule_student_to_score_count");
    v.driverUpcomingEvent = mapAt(store, "notify_schedule_driver_upcoming_event");
    v.driverUpcomingCount = intAt(store, "notify_schedule_driver_upcoming_count");
    v.driverSignupsEventsCount = intAt(store, "notify_schedule_driver_signups_events_count");
    return v;
}

// Takes over the leading widget, which must not be null, by making it a child. The title and
// subtitle are not labels: paintEvent draws them, so the title is also set as the accessible name.
DrivingCard::DrivingCard(const QColor &background, qreal elevation, QWidget *leading, const QString &title,
                         const QString &subtitle, std::function<void()> onTap, std::function<void()> onLongPress,
                         QWidget *parent)
    : TapArea(parent), m_background(background), m_elevation(elevation), m_leading(leading), m_title(title),
      m_subtitle(subtitle), m_onLongPress(std::move(onLongPress))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The title may wrap to a second line on a narrow card, so the layout has to ask for the
    // height that fits a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_leading->setParent(this);
    // Presses on the picture fall through to the card, so the whole surface reacts as one.
    m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    new LongPress(this, [this] { longPress(); });
    setAccessibleName(m_title);
    m_keys = new KeyboardTap(this, [this] { tap(); });
}

void DrivingCard::longPress()
{
    if (m_onLongPress)
        m_onLongPress();
}

// What is left beside the leading box, its gap and the side padding: at width 300, 300 - 24 - 40 -
// 12 = 224. The floor of 40 keeps the line width positive on very narrow cards.
int DrivingCard::textWidth(int width) const { return qMax(40, width - 2 * kPadH - kLeading - 12); }

QStringList DrivingCard::titleLines(int width) const
{
    // At most two lines; the second ends with an ellipsis when the title is longer.
    const QFont font = fonts::text(14, 600);
    const QFontMetrics fm(font);
    const int w = textWidth(width);
    QTextLayout layout(m_title, font);
    layout.beginLayout();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        // One line is already stored, so this is the second. It takes all the remaining text, not
        // just what fits, and elidedText adds the ellipsis only if that text is too wide. An empty
        // title gives no more than the layout itself returns.
        if (lines.size() == 1) {
            lines << fm.elidedText(m_title.mid(line.textStart()), Qt::ElideRight, w);
            break;
        }
        lines << m_title.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Must agree with paintEvent: the same fonts, the same gap of 2 and the same 4 at the bottom for
// the shadow. The leading box sets the least height, 40 + 20 + 4 = 64, when the text is lower than
// it.
int DrivingCard::heightForWidth(int width) const
{
    const int title = int(titleLines(width).size()) * QFontMetrics(fonts::text(14, 600)).lineSpacing();
    const int text = title + 2 + QFontMetrics(fonts::text(13)).lineSpacing();
    return qMax(kLeading, text) + 2 * kPadV + 4;
}

// Before the first layout the width may be 0, so 300 stands in for it.
QSize DrivingCard::sizeHint() const { return {300, heightForWidth(width() > 0 ? width() : 300)}; }

void DrivingCard::resizeEvent(QResizeEvent *)
{
    // Centred in the card without the 4 kept for the shadow: at height 64 the top is (64 - 4 - 40)
    // / 2 = 10.
    m_leading->setGeometry(kPadH, (height() - 4 - kLeading) / 2, kLeading, kLeading);
}

void DrivingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 0, -1, -4);
    const QPainterPath path = squircle::path(r, 12);
    // The shadow is a stack of faint copies, each one lower than the last. Elevation 1 gives one
    // copy and elevation 2 gives three, which still fit in the 4 left free below the card.
    for (int i = 1; i <= int(m_elevation * 1.5); ++i)
        p.fillPath(squircle::path(r.translated(0, i), 12), QColor(0, 0, 0, 16));
    p.fillPath(path, m_background);
    if (isPressed())
        p.fillPath(path, QColor(0, 0, 0, 24));
    else if (m_keys->hovered())
        p.fillPath(path, QColor(0, 0, 0, 12));
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(r.adjusted(1.5, 1.5, -1.5, -1.5), 11));
    // White text goes only with the darkest orange, found by comparing colours. A new dark
    // background has to be added to this test, or its text stays black.
    const bool lightText = m_background == kOrange600;
    const QColor fg = lightText ? QColor(Qt::white) : QColor(0, 0, 0, 222);
    const int x = kPadH + kLeading + 12;
    const QStringList lines = titleLines(width());
    const QFont titleFont = fonts::text(14, 600);
    const QFont textFont = fonts::text(13);
    const int titleLine = QFontMetrics(titleFont).lineSpacing();
    const int blockHeight = int(lines.size()) * titleLine + 2 + QFontMetrics(textFont).lineSpacing();
    int y = int(r.top() + (r.height() - blockHeight) / 2);
    p.setPen(fg);
    p.setFont(titleFont);
    for (const QString &line : lines) {
        p.drawText(QRect(x, y, textWidth(width()), titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleLine;
    }
    y += 2;
    p.setFont(textFont);
    QColor muted = fg;
    // Replaces the alpha of fg and does not multiply it, so dark text goes from 222 to about 178
    // of 255.
    muted.setAlphaF(lightText ? 0.85 : 0.7);
    p.setPen(muted);
    p.drawText(QRect(x, y, textWidth(width()), QFontMetrics(textFont).lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(textFont).elidedText(m_subtitle, Qt::ElideRight, textWidth(width())));
}

DrivingBlock::DrivingBlock(std::function<void()> refresh, const DrivingBlockValues &values, QWidget *parent)
    : QWidget(parent), m_refresh(std::move(refresh)), m_values(values), m_layout(new QVBoxLayout(this)),
      m_reveal(new RevealEffect(this)), m_revealAnimation(new QVariantAnimation(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // The widget takes ownership of the effect. Its progress starts at 0, so the block stays
    // invisible until the animation runs.
    setGraphicsEffect(m_reveal);
    m_revealAnimation->setDuration(kRevealMs);
    m_revealAnimation->setStartValue(0.0);
    m_revealAnimation->setEndValue(1.0);
    m_revealAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_revealAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_reveal->setProgress(v.toReal()); });
    parse();
    build();
}

qreal DrivingBlock::revealProgress() const { return m_reveal->progress(); }

void DrivingBlock::setValues(const DrivingBlockValues &values)
{
    m_values = values;
    parse();
    build();
}

// Must run before build, which tests these lessons. A map that is absent or cannot be read leaves
// its lesson empty.
void DrivingBlock::parse()
{
    m_studentUpcomingEvent.reset();
    m_studentToScoreEvent.reset();
    m_driverUpcomingEvent.reset();
    m_studentUpcomingEvent = lessonFrom(m_values.studentUpcomingEvent);
    m_studentToScoreEvent = lessonFrom(m_values.studentToScoreEvent);
    m_driverUpcomingEvent = lessonFrom(m_values.driverUpcomingEvent);
}

void DrivingBlock::build()
{
    for (DrivingCard *card : std::as_const(m_cards)) {
        m_layout->removeWidget(card);
        // Deleted later and not at once, so a rebuild that starts inside a card's own tap does not
        // destroy the card while its code is running.
        card->deleteLater();
    }
    m_cards.clear();
    const bool dark = Theme::instance()->isDark();
    const QString when = QStringLiteral("d MMMM H:mm");

    if (m_studentUpcomingEvent) {
        // The functions below capture this copy, so a card keeps its lesson even after setValues
        // has replaced the member.
        const ScheduleItem lesson = *m_studentUpcomingEvent;
        m_cards << new DrivingCard(
            kOrange300, 1, avatarOf(lesson.driver),
            QStringLiteral("Следующее занятие с инструктором ") + ru_date::format(lesson.scheduledStart, when),
            QStringLiteral("Всего запланировано ") + declOfNum(m_values.studentUpcomingCount, kLessonForms),
            [this, lesson] { showEvent(lesson); },
            [this, lesson] {
                if (lesson.driver)
                    showUserInfo(*lesson.driver, this);
            });
    }
    // Tests the raw object, not the parsed lesson, unlike the two upcoming cards. The count is
    // worth showing even if the lesson cannot be read; a tap then does nothing, as the inner check
    // finds no lesson.
    if (m_values.studentToScoreEvent) {
        const std::optional<ScheduleItem> lesson = m_studentToScoreEvent;
        m_cards << new DrivingCard(
            kOrange300, 1, iconBox(kStar), QStringLiteral("Оцените работу инструктора"),
            declOfNum(m_values.studentToScoreCount, kLessonForms) + QStringLiteral(" ожидают оценки"),
            [this, lesson] {
                if (lesson)
                    showEvent(*lesson);
            },
            [this] { showScoringHelp(); });
    }
    if (m_driverUpcomingEvent) {
        const ScheduleItem lesson = *m_driverUpcomingEvent;
        m_cards << new DrivingCard(
            dark ? kOrange400 : kOrange600, 2, avatarOf(lesson.student),
            QStringLiteral("Следующее занятие с учеником ") + ru_date::format(lesson.scheduledStart, when),
            QStringLiteral("Всего запланировано ") + declOfNum(m_values.driverUpcomingCount, kLessonForms),
            [this, lesson] { showEvent(lesson); },
            [this, lesson] {
                if (lesson.student)
                    showUserInfo(*lesson.student, this);
            });
    }
    if (m_values.driverSignupsEventsCount > 0) {
        m_cards << new DrivingCard(
            kOrange300, 1, iconBox(kHowToReg), QStringLiteral("Есть заявки на будущие занятия"),
            declOfNum(m_values.driverSignupsEventsCount, kLessonForms) + QStringLiteral(" с заявками"),
            [this] { homePush(this, QStringLiteral("/schedule/calendar?filter=signups")); },
            [this] { showScoringHelp(); });
    }
    for (DrivingCard *card : std::as_const(m_cards))
        m_layout->addWidget(card);
    // A gap below the cards; nothing at all without them.
    m_layout->setContentsMargins(0, 0, 0, m_cards.isEmpty() ? 0 : 10);
    // The number of cards or the bottom gap may have changed, so the parent layout is told to ask
    // for the size again.
    updateGeometry();
}

void DrivingBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A hidden page that comes back sends another show event; the flag keeps the reveal from
    // running twice. The first run starts after 300 ms and takes 150 ms.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    TimerSource::callLater(kRevealDelayMs, this, [this] { m_revealAnimation->start(); });
}

// Shares its name with the Qt handler above; the argument type tells them apart. It passes on the
// refresh function the block was given.
void DrivingBlock::showEvent(const ScheduleItem &event)
{
    openHomeLesson(this, event, m_refresh);
}

void DrivingBlock::showScoringHelp()
{
    auto *text = new TextLabel(
        QStringLiteral("Ученики могут оставлять оставлять свои оценки о отзывы о прошедших занятиях с инструкторами. "
                       "Оценки нужны для администрации автошколы и составления рейтингов.") +
            QStringLiteral("\n\nИнструкторы не видят этих оценок. Рейтинг инструкторов складывается из средней "
                           "оценки его занятий за предыдущий месяц."),
        fonts::text(14), [] { return Theme::instance()->colors().text; });
    text->setObjectName(QStringLiteral("scoringHelpText"));
    text->setWordWrap(true);
    VeloraDialogOptions options;
    options.animated = true;
    showVeloraDialog(text, this, QStringLiteral("Об оценках"), options);
}

void openHomeLesson(QWidget *context, const ScheduleItem &event, std::function<void()> refresh)
{
    // Every change made in the dialog reloads the home page; a tap beside it closes it.
    EventShowModal::open(context, refresh, refresh, refresh, event, false, true);
}
