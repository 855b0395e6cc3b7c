/*
 * Builds the settings page, loads its values from the service and writes changes back. fetch()
 * reads the options into m_values and derives the row lists from them, while build() draws the
 * lists and never looks at m_values, so a change shows only after the lists are derived again or
 * patched. A switch goes through toggleOption, which posts the change; a dialog row runs an action
 * whose dialog reports the new value through a callback that ends in afterDialog. Both ways finish
 * with a new fetch(), so the service's answer has the last word.
 */
#include "src/schedule/config/calendar_config_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/schedule/config/dialogs/option_dialogs.h"
#include "src/schedule/config/dialogs/workday_config.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "src/shared/wide_watch.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kChevron = 0xF097;

// One option's row in either of two forms: a dialog row with a chevron that reacts as a whole to
// mouse and keyboard, or a row with a switch that takes the input itself.
class ConfigRow : public QWidget
{
public:
    // made is written only for a switch row, so the caller has to set its pointer to null first
    // and can then tell the two forms apart.
    ConfigRow(const CalendarConfigOption &option, std::function<void(bool)> onToggle, AppSwitch **made)
        : m_action(option.action)
    {
        // The name is built from the option's key and so is the same after a rebuild, which lets
        // build() find the row that should get the focus back.
        setObjectName(QStringLiteral("configRow_") + option.key);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(14);
        row->addWidget(new IconView(Icons::outlined(option.icon), 26, [this] { return Theme::of(this)->colors().text; }),
                       0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new TextLabel(option.title, fonts::text(15, 500), [this] { return Theme::of(this)->colors().text; });
        title->setWordWrap(true);
        title->setObjectName(QStringLiteral("optionTitle"));
        // Muted rather than the divider colour, which is too faint to read as text.
        auto *subtitle = new TextLabel(option.subtitle, fonts::text(14), [this] { return Theme::of(this)->colors().textMuted; });
        subtitle->setWordWrap(true);
        subtitle->setObjectName(QStringLiteral("optionSubtitle"));
        // The divider colour is faint by design; keep it readable on both themes.
        subtitle->setColor([this] { return Theme::of(this)->colors().textMuted; });
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        // The key decides the form, not the action: a dialog row without an action still shows its
        // chevron but does nothing when tapped.
        if (option.isDialogRow()) {
            auto *chevron = new IconView(Icons::rounded(kChevron), 22, [this] {
                QColor c = Theme::of(this)->colors().divider;
                c.setAlphaF(c.alphaF() * 0.8);
                return c;
            });
            chevron->setWeight(600);
            row->addWidget(chevron);
            setCursor(Qt::PointingHandCursor);
            // Tab reaches the row, Enter or Space opens its dialog.
            new KeyboardTap(this, [this] {
                if (m_action) {
                    // The local copy keeps the function alive while it runs, even if running it
                    // leads to this row, and m_action with it, being destroyed.
                    auto action = m_action;
                    action();
                }
            });
        } else {
            // onToggle is used up here; a dialog row drops it.
            auto *toggle = new AppSwitch(option.enabled, std::move(onToggle));
            row->addWidget(toggle);
            *made = toggle;
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        KeyboardTap::paintFocusRing(p, this, ring);
    }
    // An accepted press makes Qt send the matching release to this row. Without an action the
    // press is ignored and passes on to the parent widget.
    void mousePressEvent(QMouseEvent *event) override { event->setAccepted(bool(m_action)); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The action runs on release and only inside the row, so a press can be called off by
        // dragging the pointer away before letting go.
        if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            auto action = m_action;
            action();
        }
    }

private:
    std::function<void()> m_action;
};

} // namespace

CalendarConfigList::CalendarConfigList(const QList<CalendarConfigOption> &options,
                                       std::function<void(const CalendarConfigOption &, bool)> onToggle, bool wide,
                                       QWidget *parent)
    : QWidget(parent), m_wide(wide)
{
    Theme::watch(this);
    auto *layout = new QVBoxLayout(this);
    // The margins keep the rows off the outline that paintEvent draws: one pixel on all sides for
    // the wide card, only the top line for the narrow form.
    layout->setContentsMargins(wide ? 1 : 0, 1, wide ? 1 : 0, wide ? 1 : 0);
    layout->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        if (i > 0)
            layout->addWidget(new Divider);
        // The handler outlives this constructor, so it captures its own copy of the option and not
        // a reference into the caller's list.
        const CalendarConfigOption option = options.at(i);
        AppSwitch *made = nullptr;
        layout->addWidget(new ConfigRow(option, [onToggle, option](bool value) {
            if (onToggle)
                onToggle(option, value);
        }, &made));
        // Still null after a dialog row. A switch is named by the bare key, which keeps it
        // distinct from its row's name when build() looks for the focus.
        if (made) {
            made->setObjectName(option.key);
            m_switches << made;
        }
    }
}

void CalendarConfigList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = Theme::of(this)->colors();
    if (!m_wide) {
        p.fillRect(rect(), colors.surface);
        p.fillRect(QRect(0, 0, width(), 1), colors.divider);
        return;
    }
    QPainterPath path;
    // The half-pixel inset centres the one-pixel pen at 0.5, so that the line covers the range
    // from 0 to 1 and the outline is not cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, colors.surface);
    p.setPen(QPen(colors.divider, 1));
    p.drawPath(path);
}

CalendarConfigView::CalendarConfigView(QWidget *parent) : QWidget(parent), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(24, 2.1, [] { return QColor(Qt::white); });
    m_spinner->setFixedSize(24, 24);
    m_spinner->hide();
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.actions = {m_spinner};
    m_page = new ScaffoldUnifed({}, new RefreshController(this), QStringLiteral("Настройки расписания"), options);
    // Back opens the calendar by its path (it does not pop).
    auto *back = new IconButton(Icons::rounded(Icons::arrowBack), 24,
                                [this] { return Theme::of(this)->colors().appBarForeground; },
                                [this] { Router::of(this)->push(QStringLiteral("/schedule/calendar")); });
    back->setObjectName(QStringLiteral("backAction"));
    m_page->appBar()->setLeading(back);
    layout->addWidget(m_page);
    m_wideWatch = new WideWatch(this, [this] { m_rebuild.request(); });
    // build() uses the spinner, the page and the width watch, so it can run only after all three
    // are made. fetch() then builds again, now with the loading state set.
    build();
    fetch();
}

void CalendarConfigView::fetch()
{
    // Set before build(), so that the page shows at once that a read is running: the indicator
    // alone before the first success, later the spinner above the existing rows.
    m_loading = true;
    build();
    // Each read remembers its own number. If read 1 answers after read 2 has started, 1 no longer
    // equals m_readSerial and its answer is dropped.
    const int serial = ++m_readSerial;
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schoolOptions})))
        ->then(
            this,
            [this, serial](const http::Response &response) {
                if (serial != m_readSerial)
                    return; // an older read never sets a switch back
                m_values.apply(response.object().value(QLatin1String("options")));
                // The lists are derived after apply() because they copy the values; in the other
                // order the page would show the state before this answer.
                m_options = getOptions();
                m_baseOptions = getBaseOptions();
                m_driversOptions = getDriversOptions();
                m_readSucceeded = true;
            },
            [this, serial](const ServiceError &error) {
                // A cancelled read and one that a newer read has replaced end without a message.
                // Other errors show the service's text, or a general one when that is empty.
                if (serial != m_readSerial || error.is(ServiceError::Kind::Cancelled))
                    return;
                const QString text = error.bodyError();
                showSnackbar(this, snack::failure(), snack::failureIcon(), text.isEmpty() ? QStringLiteral("Неизвестная ошибка") : text);
            })
        ->finally(this, [this, serial] {
            // A replaced read must not end the loading state, since the newer one is still running
            // and will clear it.
            if (serial == m_readSerial)
                m_loading = false;
            m_rebuild.request();
        });
}

// Makes one function per dialog. The functions are copied into rows and on into open dialogs,
// which may outlast this view, so they hold a QPointer, which turns null when the view is
// destroyed, and not a bare this.
CalendarConfigActions CalendarConfigView::actions()
{
    QPointer<CalendarConfigView> self(this);
    CalendarConfigActions a;
    a.workday = [self] {
        if (!self)
            return;
        showOptionDialog(new WorkdayConfig(
                             [self](const QString &start, const QString &end, std::optional<int> length) {
                                 // Tested again because time passes between opening the dialog and
                                 // applying it, and the view may have gone meanwhile.
                                 if (!self)
                                     return;
                                 self->m_values.dayStart = start;
                                 self->m_values.dayEnd = end;
                                 // A length without a value leaves the duration unset, which the
                                 // subtitle words as any length.
                                 self->m_values.duration = length;
                                 self->afterDialog();
                             },
                             self->m_values.dayStart, self->m_values.dayEnd, self->m_values.duration),
                         self, QStringLiteral("График занятий"), 420);
    };
    a.drivingCount = [self] {
        if (!self)
            return;
        showOptionDialog(new CustomDrivingCount(
                             [self](std::optional<int> value) {
                                 if (!self)
                                     return;
                                 // No value is a valid result here: it means the field was
                                 // emptied, and the row goes back to the default text.
                                 self->m_values.drivingCount = value;
                                 self->afterDialog();
                             },
                             self->m_values.drivingCount),
                         self, QStringLiteral("Количество занятий"), 420);
    };
    a.fastLimits = [self] {
        if (!self)
            return;
        showOptionDialog(new FastSignupsCount(
                             [self](QList<int> limits) {
                                 if (!self)
                                     return;
                                 self->m_values.fastLimits = limits;
                                 self->afterDialog();
                             },
                             self->m_values.fastLimits),
                         self, QStringLiteral("Лимиты быстрой записи"), 320);
    };
    a.cancelHours = [self] {
        if (!self)
            return;
        showOptionDialog(new CancelHours(
                             [self](int hours) {
                                 if (!self)
                                     return;
                                 self->m_values.cancelHours = hours;
                                 self->afterDialog();
                             },
                             self->m_values.cancelHours),
                         self, QStringLiteral("Отмены занятий"), 320);
    };
    a.signups = [self] {
        if (!self)
            return;
        showOptionDialog(new CustomSignupsCount(
                             [self](int count) {
                                 if (!self)
                                     return;
                                 self->m_values.signupsCount = count;
                                 self->afterDialog();
                             },
                             self->m_values.signupsCount),
                         self, QStringLiteral("Одновременные заявки"), 320);
    };
    return a;
}

// Shows a dialog's result before the service is read again. The lists must be derived before
// build(), which draws them and not the values. The instructors' group is left as it is, because
// it holds only switches and no dialog value enters it.
void CalendarConfigView::afterDialog()
{
    m_options = getOptions();
    m_baseOptions = getBaseOptions();
    build();
    fetch();
}

// The leading :: is needed because the class has a baseOptions() of its own, which would hide the
// free function; the same holds for driversOptions.
QList<CalendarConfigOption> CalendarConfigView::getBaseOptions() { return ::baseOptions(m_values, actions()); }
QList<CalendarConfigOption> CalendarConfigView::getDriversOptions() { return ::driversOptions(m_values); }
QList<CalendarConfigOption> CalendarConfigView::getOptions() { return ::learnersOptions(m_values, actions()); }

// Only the state of the touched row is patched here, so rows that depend on it appear or vanish
// with the read that follows. Turning on calendar_private, for example, leaves the other learners'
// rows in place until fetch() has derived the list again.
void CalendarConfigView::toggleOption(const CalendarConfigOption &option, bool value)
{
    // The switch moves at once; the read after the write shows what the service holds.
    if (bool *flag = m_values.switchFor(option.key))
        *flag = value;
    // The rows hold copies of the state, so changing m_values alone would leave the drawn switch
    // as it was.
    for (QList<CalendarConfigOption> *group : {&m_baseOptions, &m_driversOptions, &m_options})
        for (CalendarConfigOption &row : *group)
            if (row.key == option.key)
                row.enabled = value;
    m_loading = true;
    build();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::schoolOptions})),
               QJsonObject{{QStringLiteral("option"), option.key}, {QStringLiteral("value"), value}})
        ->then(this, [](const http::Response &) {},
               [this](const ServiceError &error) {
                   const QString text = error.bodyError();
                   showSnackbar(this, snack::failure(), snack::failureIcon(),
                                text.isEmpty() ? QStringLiteral("Неизвестная ошибка") : text);
               })
        ->finally(this, [this] {
            m_loading = false;
            // Runs after a failed write as well, so the switch, already moved, is then set from
            // what the service reports.
            fetch();
        });
}

void CalendarConfigView::build()
{
    // The rows are made anew: the one that held the keyboard focus hands it to its successor.
    QString focused;
    // The name is taken before the old rows are replaced, and only when the focus lies inside this
    // view, so that a rebuild does not pull it over from elsewhere.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        focused = f->objectName();
    m_spinner->setVisible(m_loading);
    m_wideWatch->built();
    const bool wide = m_wideWatch->builtWide();
    m_page->appBar()->setTitleSpacing(0);
    // Until a read has succeeded there are no rows to keep, so the indicator takes the whole page.
    // Later reads go on below and leave the rows in view.
    if (m_loading && !m_readSucceeded) {
        m_page->setChildren({new LoadingIndicator});
        return;
    }
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(wide ? 10 : 0, wide ? 30 : 20, wide ? 10 : 0, wide ? 30 : 0);
    layout->setSpacing(0);
    const auto heading = [this, wide](const QString &text) {
        auto *label = new TextLabel(text, fonts::montserrat(16, 600), [this] { return Theme::of(this)->colors().text; });
        label->setContentsMargins(wide ? 0 : 20, 0, wide ? 0 : 20, 0);
        return label;
    };
    const auto toggle = [this](const CalendarConfigOption &option, bool value) { toggleOption(option, value); };
    const QList<std::pair<QString, QList<CalendarConfigOption>>> groups{
        {QStringLiteral("Базовые настройки"), m_baseOptions},
        {QStringLiteral("Настройки инструкторов"), m_driversOptions},
        {QStringLiteral("Настройки учеников"), m_options}};
    for (const auto &[title, rows] : groups) {
        layout->addWidget(heading(title));
        layout->addSpacing(15);
        layout->addWidget(new CalendarConfigList(rows, toggle, wide));
        layout->addSpacing(20);
    }
    layout->addStretch();
    m_page->setChildren({column});
    // The focus goes to the widget of the same name in the new column. If that row is gone, as the
    // limits row is once fast signup is off, nothing is found and the focus is not restored.
    if (!focused.isEmpty())
        if (auto *successor = column->findChild<QWidget *>(focused))
            successor->setFocus(Qt::OtherFocusReason);
}

