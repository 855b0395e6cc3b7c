/*
 * Shows one instructor's lessons as a column of days and sends the learner's sign-ups and
 * withdrawals. fetch() asks the service, m_state.apply() stores the answer, and m_rebuild leads to
 * build(), which makes the page's widgets anew from m_state. A tap on a lesson goes through
 * getPressedEvent() to a route or to StudentSignupDialog, whose button calls submit() or cancel();
 * both end in send(), which fetches again after a success. The dialog reads the page's m_state
 * too, so send() has to call the dialog's rebuild() after changing it.
 */
#include "src/schedule/student/calendar_student_index.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/schedule/calendar/parts/driving_history_button.h"
#include "src/schedule/student/calendar_private.h"
#include "src/schedule/student/schedule_student_driver_current.h"
#include "src/shared/alert_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/readable_text.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/clock.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor kWeekendRed = QColor::fromRgba(0xFFFF5252);

// One lesson of the day grid, painted whole so that a month of buttons stays cheap.
class LessonButton : public TapArea
{
public:
    // The look is fixed here and nothing in the class changes it later, so a lesson whose state or
    // colours change needs a new button.
    LessonButton(const QString &label, const StudentLessonLook &look, bool dark) : m_label(label), m_look(look)
    {
        setObjectName(QStringLiteral("lessonButton"));
        setAccessibleName(label);
        setBackground(look.background, look.border, 12);
        setPressedOverlay(dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31));
        setEnabledTap(look.enabled);
    }
    QString label() const { return m_label; }
    const StudentLessonLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The shadow goes first so that whatever TapArea paints lies over it. Its painter lives
        // only inside this block because a widget may have just one active painter at a time, and
        // another is opened below.
        if (m_look.raised) {
            QPainter shadow(this);
            shadow.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), 12, 12);
            shadow.fillPath(path, QColor(0, 0, 0, 40));
        }
        TapArea::paintEvent(event);
        QPainter p(this);
        p.setFont(fonts::text(15, 500));
        p.setPen(m_look.label);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    StudentLessonLook m_look;
};

// Cells 2.5 times as wide as high, 10 px apart, in a fixed number of columns; no scrolling.
class LessonGrid : public QWidget
{
public:
    explicit LessonGrid(int columns) : m_columns(columns)
    {
        setObjectName(QStringLiteral("lessonGrid"));
        // The height follows from the width, so the layout has to ask heightForWidth() instead of
        // relying on the size hint alone.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The grid becomes the cell's parent and so its owner. Nothing is positioned or shown here:
    // add the cells before the grid is shown and gets its size, because only resizeEvent() places
    // them.
    void add(QWidget *cell)
    {
        cell->setParent(this);
        m_cells << cell;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Without this an empty grid would count 0 rows and -1 gaps and answer -10.
        if (m_cells.isEmpty())
            return 0;
        // Rounds up, so a partly filled last row counts. With 7 cells in 3 columns (7 + 2) / 3
        // gives 3 rows; at a width of 320 a cell is 100 by 40, and the grid needs 3 * 40 + 2 * 10
        // = 140.
        const int rows = int((m_cells.size() + m_columns - 1) / m_columns);
        return rows * cellHeight(w) + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Kept as a fraction, and both edges of a cell are cut to whole pixels from their exact
        // positions, so rounding doesn't add up along the row. At a width of 400 with 3 columns
        // the left edges are 0, 136 and 273 and the widths 126, 127 and 127.
        const double cellWidth = (width() - (m_columns - 1) * kGap) / double(m_columns);
        const int h = cellHeight(width());
        for (int i = 0; i < m_cells.size(); ++i) {
            const int row = i / m_columns;
            const int col = i % m_columns;
            const int x = int(col * (cellWidth + kGap));
            const int right = int((col + 1) * cellWidth + col * kGap);
            m_cells[i]->setGeometry(x, row * (h + kGap), right - x, h);
        }
    }

private:
    static constexpr int kGap = 10;
    // Used by both heightForWidth() and resizeEvent(), which keeps the reserved height and the
    // placed rows in step. The lower bound of 1 covers widths too small to hold even the gaps.
    int cellHeight(int w) const { return qMax(1, int(((w - (m_columns - 1) * kGap) / double(m_columns)) / 2.5)); }
    int m_columns;
    QList<QWidget *> m_cells;
};

// Built when a finished load left no schedule. The error, if there is one, goes below the list of
// usual reasons.
QWidget *emptyNotice(const std::optional<QString> &error)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("studentEmpty"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 30, 0, 20);
    column->setSpacing(6);
    column->addWidget(new SvgPicture(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark-black.svg"), 320),
                      0, Qt::AlignHCenter);
    auto text = [box] { return Theme::of(box)->colors().text; };
    const QStringList lines = {QStringLiteral("Нет занятий для отображения"), QStringLiteral("Это могло произойти по одной из причин:"),
                               QStringLiteral("1. Автошкола не пользуется записью онлайн"),
                               QStringLiteral("2. Вы не закреплены за инструктором"),
                               QStringLiteral("3. У ваших инструкторов нет занятий"),
                               QStringLiteral("Обратитесь к администрации автошколы")};
    for (int i = 0; i < lines.size(); ++i) {
        // The first and last lines are the larger, bolder ones; the extra spacing after the first
        // and before the last sets the reasons between them apart.
        const bool strong = i == 0 || i == lines.size() - 1;
        auto *label = new TextLabel(lines[i], fonts::text(strong ? 16 : 14, strong ? 600 : 400), text);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
        if (i == 0 || i == lines.size() - 2)
            column->addSpacing(8);
    }
    if (error)
        column->addWidget(new ErrorContainer(*error));
    return box;
}

// The margins of 24 and 25 leave exactly 1 px of the 50 for the line itself.
QWidget *divider50()
{
    auto *gap = new QWidget;
    gap->setFixedHeight(50);
    auto *layout = new QVBoxLayout(gap);
    layout->setContentsMargins(0, 24, 0, 25);
    layout->addWidget(new Divider);
    return gap;
}

} // namespace

// The key is held by reference and used again in the destructor, so it must outlive the page.
// m_page has to exist before build() runs, as build() hands its widgets to it.
CalendarStudentIndex::CalendarStudentIndex(GlobalKey<CalendarStudentIndex> &key, QWidget *parent)
    : QWidget(parent), m_state(Clock::now()), m_key(key), m_refresh(new RefreshController(this)),
      m_rebuild(this, [this] { build(); })
{
    m_key.attach(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { refresh(); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Запись на занятия"), options);
    layout->addWidget(m_page);
    auto *gap = new QWidget;
    gap->setFixedWidth(8);
    m_page->appBar()->setActions({new DrivingHistoryButton, gap});
    Theme::watch(this);
    // The lesson buttons receive their colours as plain values when they are built, so a theme
    // change needs new buttons and not just a repaint.
    connect(Theme::instance(), &Theme::changed, this, [this] { m_rebuild.request(); });
    build();
}

// Takes the page out of the key, which would otherwise go on referring to a destroyed widget.
CalendarStudentIndex::~CalendarStudentIndex() { m_key.detach(this); }

// Without a stored profile the result is -1. A lesson that has a student then counts as Taken
// unless that student's id is -1 as well.
qint64 CalendarStudentIndex::userId() const
{
    const std::optional<Profile> profile = profile_fetch::storedOrNone();
    return profile ? profile->id : -1;
}

void CalendarStudentIndex::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page reappears; the flag lets only the first one start a
    // load.
    if (!m_shown) {
        m_shown = true;
        m_refresh->requestRefresh(); // the list's first refresh
    }
}

void CalendarStudentIndex::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = studentGridColumns(window()->width());
    // Within one column count LessonGrid adapts to a new width by itself; only a change of the
    // count needs new grids. Going from 430 to 450 px changes 3 columns to 4 and rebuilds, from
    // 450 to 500 does not. m_columns starts at 0, which no width yields, so the first resize
    // always requests a rebuild.
    if (columns != m_columns) {
        m_columns = columns;
        m_rebuild.request();
    }
}

void CalendarStudentIndex::refresh()
{
    // The state changes before the request because fetch() takes its query from it.
    m_state.resetForPull();
    fetch();
}

void CalendarStudentIndex::loadMore()
{
    // The query carries the first day and the full number of days, and apply() replaces the
    // schedule, so the answer has to cover the days already on screen too.
    m_state.loadMore();
    fetch();
}

void CalendarStudentIndex::chooseDriver(const ScheduleUser &driver)
{
    // Only the instructor changes here; the number of days asked for stays as it was.
    m_state.chosenDriverId = driver.id;
    fetch();
}

// Fetches may overlap, for example when an instructor is chosen during a pull-down. Each takes a
// number from beginFetch(), and its callbacks return early once a newer one has begun, so a late
// answer can't overwrite the newer choice.
void CalendarStudentIndex::fetch()
{
    ++m_fetchCount;
    const int fetch = m_state.beginFetch();
    // Requested before the answer arrives so that the loading state becomes visible, for instance
    // on the button that loads more days.
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, "student"})), m_state.query())
        ->then(
            this,
            [this, fetch](const http::Response &response) {
                if (!m_state.isLatest(fetch))
                    return;
                const QJsonObject answer = response.object();
                try {
                    m_state.apply(answer);
                    // An answer without counters leaves the badges as they are.
                    if (answer.contains(QStringLiteral("notify")))
                        updateNotify(answer.value(QStringLiteral("notify")));
                } catch (const FormatException &e) {
                    // Turns a parsing failure into the error type that the failure handler below
                    // takes and errorText() can word.
                    throw ServiceError::format(QString::fromUtf8(e.what()));
                }
            },
            [this, fetch](const ServiceError &error) {
                if (!m_state.isLatest(fetch))
                    return;
                const QString text = errorText(error, ErrorVariant::Calendar);
                if (text.isEmpty()) // a 403: the client has already left the page
                    return;
                m_state.error = text;
                showSnackbar(this, snack::failure(), snack::failureIcon(), text);
            })
        ->finally(this, [this, fetch] {
            // An outdated fetch must not end the refresh or clear isLoading while the newer one is
            // still running.
            if (!m_state.isLatest(fetch))
                return;
            // Set after a failure as well: with no schedule to show, build() can then put up the
            // empty notice with the error. A schedule from an earlier fetch stays on screen, and
            // the failure is told by the snackbar alone.
            m_state.isLoaded = true;
            m_state.isLoading = false;
            m_refresh->refreshCompleted();
            m_rebuild.request();
        });
}

// Uses the same kind and look as the buttons in build(), so the colour agrees with the one on the
// grid.
QColor CalendarStudentIndex::getEventColor(const ScheduleItem &lesson, bool isDark) const
{
    return studentLessonLook(studentLessonKind(lesson, userId()), isDark, Theme::instance()->colors().text).background;
}

QColor CalendarStudentIndex::getEventTextColor(const ScheduleItem &lesson, bool isDark) const
{
    return studentLessonLook(studentLessonKind(lesson, userId()), isDark, Theme::instance()->colors().text).label;
}

// An empty function means that the lesson can't be tapped. Free and Applied lessons open the
// dialog, while the learner's own ones, cancelled or not, lead to the lesson's page.
std::function<void()> CalendarStudentIndex::getPressedEvent(const ScheduleItem &lesson)
{
    switch (studentLessonKind(lesson, userId())) {
    case StudentLessonKind::Free:
    case StudentLessonKind::Applied:
        // The lesson is captured by copy, because the list it comes from is a local of build() and
        // is gone by the time of the tap.
        return [this, lesson] { callmodal(lesson); };
    case StudentLessonKind::Own:
    case StudentLessonKind::OwnCanceled:
        return [this, id = lesson.id] {
            if (Router *router = Router::of(this))
                router->push(QStringLiteral("/schedule/calendar/") + QString::number(id));
        };
    case StudentLessonKind::Taken:
        break;
    }
    return {};
}

StudentSignupDialog *CalendarStudentIndex::callmodal(const ScheduleItem &lesson)
{
    // The dialog shows m_state.error, so a message left by an earlier attempt has to go before the
    // new dialog reads the state in its constructor.
    m_state.error.reset();
    m_state.isSubmitting = false;
    m_state.isCanceling = false;
    auto *dialog = new StudentSignupDialog(this, lesson);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    showVeloraDialog(dialog, this,
                     m_state.isFastSignup ? QStringLiteral("Быстрая запись на занятие") : QStringLiteral("Запись на занятие"),
                     options);
    return dialog;
}

void CalendarStudentIndex::submit(const ScheduleItem &lesson, StudentSignupDialog *dialog) { send(lesson, dialog, false); }

void CalendarStudentIndex::cancel(const ScheduleItem &lesson, StudentSignupDialog *dialog) { send(lesson, dialog, true); }

// Shared path of signing up and withdrawing: the two differ in the flag they hold, the end of the
// address and the success text. The POST has no body, as the lesson id in the path says it all.
void CalendarStudentIndex::send(const ScheduleItem &lesson, StudentSignupDialog *dialog, bool withdraw)
{
    bool &busy = withdraw ? m_state.isCanceling : m_state.isSubmitting;
    if (busy) // a second press while the first runs sends nothing
        return;
    // The learner can close the dialog before the answer comes; the guarded pointer turns null
    // when the dialog is destroyed, and the callbacks test it before each use.
    QPointer<StudentSignupDialog> shown(dialog);
    m_state.error.reset();
    busy = true;
    if (shown)
        shown->rebuild();
    const QString path = servicePath({endpoint::schedule, lesson.id, withdraw ? "signups/cancel" : "signups"});
    DioClient::get(this)
        ->post(serviceUrl(path))
        ->then(
            this,
            [this, shown, withdraw](const http::Response &response) {
                const QJsonObject answer = response.object();
                // A request that went through can still be refused in its body. The dialog then
                // stays open, and the final step rebuilds it with the service's own text or, if
                // that is empty, the general one.
                if (answer.value(QStringLiteral("status")).toString() != QLatin1String("success")) {
                    const QString error = answer.value(QStringLiteral("error")).toString();
                    m_state.error = error.isEmpty() ? error_texts::unknown : error;
                    return;
                }
                if (shown)
                    shown->close();
                showSnackbar(this, snack::success(), snack::successIcon(),
                             withdraw ? QStringLiteral("Заявка отменена!") : QStringLiteral("Заявка оставлена!"));
                // The grid isn't patched locally; the lesson's new state comes with the fresh
                // answer.
                fetch();
            },
            [this](const ServiceError &error) {
                const QString text = errorText(error, ErrorVariant::BookingDialog);
                if (!text.isEmpty())
                    m_state.error = text;
            })
        ->finally(this, [this, shown, withdraw] {
            (withdraw ? m_state.isCanceling : m_state.isSubmitting) = false;
            // Runs after success and failure alike, once the busy flag is cleared, so the button
            // stops loading and an error set above appears.
            if (shown)
                shown->rebuild();
        });
}

// The order of the branches matters: a private calendar hides any schedule, and the empty notice
// waits until a load has ended without one. While the first load runs none of the branches applies
// and the page has no children.
void CalendarStudentIndex::build()
{
    const bool dark = Theme::instance()->isDark();

    QList<QWidget *> children;
    if (m_state.isCalendarPrivate) {
        children << new CalendarPrivate;
    } else if (m_state.isLoaded && !m_state.driverSchedule && !m_state.isLoading) {
        children << emptyNotice(m_state.error);
    } else if (m_state.driverSchedule) {
        children << new ScheduleStudentDriverCurrent(m_state.driverSchedule->driver, m_state.driverSchedule->rating,
                                                     [this](const ScheduleUser &driver) { chooseDriver(driver); });
        const QColor bodyText = Theme::instance()->colors().text;
        const qint64 me = userId();
        for (int i = 0; i < m_state.dayCount; ++i) {
            const QDate day = m_state.day(i);
            // Qt counts the days from Monday as 1, so 6 and 7 are Saturday and Sunday.
            const bool weekend = day.dayOfWeek() >= 6;
            // Both branches are wrapped in std::function because two different lambdas have no
            // common type for the conditional operator.
            auto *heading = new TextLabel(ru_date::format(day, QStringLiteral("d MMMM, EEEE")), fonts::text(15, 600),
                                          weekend ? std::function<QColor()>([] { return readableText(kWeekendRed); })
                                                  : std::function<QColor()>([] { return Theme::instance()->colors().text; }));
            heading->setObjectName(QStringLiteral("dayHeading"));
            heading->setContentsMargins(0, 0, 0, 8);
            children << heading;
            const std::optional<QList<ScheduleItem>> lessons = m_state.lessonsOn(day);
            // No value means that the schedule has no collection for this day, which is either
            // still to be loaded or has nothing to offer; showsPlaceholder() decides between the
            // two. A collection without lessons does hold a value and skips this part.
            if (!lessons) {
                if (m_state.showsPlaceholder(i)) {
                    auto *bar = new TextShimmerPlaceholder(dark, 44, 0);
                    bar->setObjectName(QStringLiteral("dayPlaceholder"));
                    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                    children << bar;
                } else {
                    auto *none = new TextLabel(QStringLiteral("Нет свободных занятий"), fonts::text(14),
                                               [] { return Theme::instance()->colors().textMuted; });
                    none->setObjectName(QStringLiteral("dayEmpty"));
                    children << none;
                }
            }
            if (lessons && !lessons->isEmpty()) {
                // Has to be the same calculation as in resizeEvent(), which decides from it
                // whether the grids are out of date.
                auto *grid = new LessonGrid(studentGridColumns(window()->width()));
                for (const ScheduleItem &lesson : *lessons) {
                    auto *button = new LessonButton(ru_date::Hm(lesson.scheduledStart),
                                                    studentLessonLook(studentLessonKind(lesson, me), dark, bodyText), dark);
                    button->setOnTap(getPressedEvent(lesson));
                    grid->add(button);
                }
                children << grid;
            }
            children << divider50();
        }
        if (m_state.canLoadMore()) {
            PrimaryButtonOptions options;
            options.title = QStringLiteral("Загрузить еще");
            options.height = 48;
            options.isLoading = m_state.isLoading;
            auto *more = new PrimaryButton([this] { loadMore(); }, options);
            more->setObjectName(QStringLiteral("loadMore"));
            children << more;
        }
    }
    m_page->setChildren(children);
}

StudentSignupDialog::StudentSignupDialog(CalendarStudentIndex *page, const ScheduleItem &lesson, QWidget *parent)
    : QWidget(parent), m_page(page), m_lesson(lesson)
{
    setObjectName(QStringLiteral("signupDialog"));
    setFixedWidth(320);
    // Installed as the dialog's layout, which rebuild() fetches with layout() and casts to
    // QVBoxLayout, so it must come before the first call.
    new QVBoxLayout(this);
    rebuild();
}

// Does nothing when the dialog isn't inside an overlay route.
void StudentSignupDialog::close()
{
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
}

// Throws the content away and makes it again from the lesson and the page's current state. The
// lesson is the copy taken at opening, so only the error, the loading flags and the fast sign-up
// mode can differ between two calls.
void StudentSignupDialog::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    clearLayout(column);
    // With the page destroyed there is no state to read, and the dialog stays empty.
    if (!m_page)
        return;
    const CalendarStudentIndexState &state = m_page->state();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SvgPicture(QStringLiteral("notify.svg"), QStringLiteral("notify-dark.svg"), 320), 0, Qt::AlignHCenter);

    // The name goes into rich text, where an unescaped < or & would be read as markup. A lesson
    // without an instructor gives an empty name.
    const QString name = (m_lesson.driver ? m_lesson.driver->name : QString()).toHtmlEscaped();
    const QString date = ru_date::format(m_lesson.scheduledStart, QStringLiteral("d MMMM HH:mm")).toHtmlEscaped();
    const auto strong = [](const QString &t) { return QStringLiteral("<b>") + t + QStringLiteral("</b>"); };
    QString html;
    // A pending sign-up is tested first, because then the mode of signing up no longer matters.
    if (m_lesson.hasOwnSignup)
        html = QStringLiteral("Ваша заявка <span style=\"color:#FFA726; font-weight:600\">ожидает одобрения</span>. "
                              "Вы будете уведомлены автоматическим сообщением.");
    else if (state.isFastSignup)
        html = QStringLiteral("Инструктор ") + strong(name) + QStringLiteral(" получит уведомление о вашей записи на ") + strong(date)
               + QStringLiteral(".");
    else
        html = QStringLiteral("Инструктор ") + strong(name) + QStringLiteral(" получит вашу заявку на ") + strong(date)
               + QStringLiteral(" и примет решение о возможности назначить вас на это время. Вы будете уведомлены сообщением.");
    auto *text = new QLabel(QStringLiteral("<div style=\"line-height:125%\">") + html + QStringLiteral("</div>"));
    text->setObjectName(QStringLiteral("signupText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(fonts::text(15));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, Theme::instance()->colors().text);
    text->setPalette(pal);
    column->addWidget(text);
    if (state.error)
        column->addWidget(new ErrorContainer(*state.error));

    PrimaryButtonOptions options;
    options.height = 44;
    options.defaultRadius = 12;
    // The same test picks the caption, the loading flag and, in the handler below, the call, so
    // the button does what it says.
    if (m_lesson.hasOwnSignup) {
        options.title = QStringLiteral("Отменить запись");
        options.color = QColor::fromRgba(0xFFEF5350);
        options.textColor = QColor(Qt::white);
        options.isLoading = state.isCanceling;
    } else {
        options.title = state.isFastSignup ? QStringLiteral("Записаться сейчас") : QStringLiteral("Отправить заявку");
        options.color = QColor::fromRgba(0xFFFFA726);
        options.textColor = QColor::fromRgba(0xDD000000);
        options.isLoading = state.isSubmitting;
    }
    // Guarded, because the dialog may still be open when the page is destroyed; the handler then
    // does nothing.
    QPointer<CalendarStudentIndex> page = m_page;
    const ScheduleItem lesson = m_lesson;
    auto *button = new PrimaryButton(
        [this, page, lesson] {
            if (!page)
                return;
            if (lesson.hasOwnSignup)
                page->cancel(lesson, this);
            else
                page->submit(lesson, this);
        },
        options);
    button->setObjectName(QStringLiteral("signupAction"));
    column->addWidget(button);
}
