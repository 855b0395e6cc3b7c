/*
 * Shows the selected date and the number of lessons, with a zoom switch and a view switch on the
 * right. The constructor builds the widgets once and ends in update(), which is also the way in
 * for later values from the calendar. update() refreshes the labels and decides whether the zoom
 * switch belongs on screen, and setZoomShown() then places it at once or slides and fades it. The
 * switches report choices through the two callbacks and do not change the stored view mode
 * themselves.
 */
#include "src/schedule/calendar/parts/calendar_title.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "src/profile/classes/profile_fetch.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr char32_t kZoomOut = 0xE900;
constexpr char32_t kZoomIn = 0xE8FF;
constexpr char32_t kTable = 0xE265;
constexpr char32_t kRows = 0xF101;
// Ten more than the zoom control's own width, which leaves a gap before the view switch.
constexpr int kZoomWidth = 110;
} // namespace

CalendarTitle::CalendarTitle(int viewMode, const QDateTime &selectedDate, const QList<ScheduleItem> &events,
                             std::function<void(int)> onViewModeChanged, std::function<void(int)> onZoomChanged,
                             QWidget *parent)
    : QWidget(parent), m_viewMode(viewMode), m_selectedDate(selectedDate), m_events(events),
      m_onViewModeChanged(std::move(onViewModeChanged)), m_onZoomChanged(std::move(onZoomChanged))
{
    Theme::watch(this);
    auto *row = new QHBoxLayout(this);
    // The bottom margin is one pixel larger than the top one, which is where paintEvent() draws
    // the divider.
    row->setContentsMargins(15, 10, 15, 11);
    row->setSpacing(0);
    m_date = new TextLabel(QString(), fonts::montserrat(15, 600), [this] { return Theme::of(this)->colors().text; }, this);
    m_date->setElide(true);
    row->addWidget(m_date, 0);
    row->addSpacing(10);
    // Muted: the divider colour is too faint to read as text.
    m_count = new TextLabel(QString(), fonts::montserrat(14, 600), [this] { return Theme::of(this)->colors().textMuted; }, this);
    m_count->setElide(true);
    row->addWidget(m_count, 0);
    row->addStretch(1);

    m_controls = new QWidget(this);
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    // The holder, not the control, changes width. The control has a fixed size and no layout
    // around it, so a narrowing holder cuts it off instead of squeezing it.
    m_zoomHolder = new QWidget(m_controls);
    m_zoomHolder->setFixedHeight(40);
    m_zoomHolder->setFixedWidth(0);
    m_zoom = new AppSegmentedControl({{Icons::rounded(kZoomOut), QString(), {}}, {Icons::rounded(kZoomIn), QString(), {}}},
                                     [this](const QVariant &v) {
                                         // Calling an empty std::function throws, so a missing
                                         // callback is skipped; the view switch does the same.
                                         if (m_onZoomChanged)
                                             m_onZoomChanged(v.toInt());
                                     },
                                     0, m_zoomHolder);
    m_zoom->setFixedSize(100, 40);
    m_zoom->move(0, 0);
    m_zoomOpacity = new QGraphicsOpacityEffect(m_zoomHolder);
    // Starts invisible and with no width, in step with m_zoomShown being false.
    m_zoomOpacity->setOpacity(0);
    m_zoomHolder->setGraphicsEffect(m_zoomOpacity);
    controls->addWidget(m_zoomHolder);
    m_view = new AppSegmentedControl({{Icons::rounded(kTable), QString(), {}}, {Icons::rounded(kRows), QString(), {}}},
                                     [this](const QVariant &v) {
                                         if (m_onViewModeChanged)
                                             m_onViewModeChanged(v.toInt());
                                     },
                                     0, m_controls);
    m_view->setFixedSize(100, 40);
    controls->addWidget(m_view);
    row->addWidget(m_controls, 0);

    m_widthAnimation = new QVariantAnimation(this);
    m_widthAnimation->setDuration(250);
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_zoomHolder->setFixedWidth(v.toInt()); });
    m_fadeAnimation = new QVariantAnimation(this);
    // The fade runs 100 ms longer than the slide, so the control is still gaining or losing
    // opacity when the width has settled.
    m_fadeAnimation->setDuration(350);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_zoomOpacity->setOpacity(v.toReal()); });

    // Has to stay last, because it uses the labels, the effect and both animations made above.
    // Without a parent the window width is 0, which counts as narrow and keeps the zoom switch
    // hidden.
    update(viewMode, selectedDate, events, parent && parent->window() ? parent->window()->width() : 0);
}

QString CalendarTitle::dateText() const { return ru_date::MMMMd(m_selectedDate.date()); }

QString CalendarTitle::countText() const
{
    if (m_events.isEmpty())
        return QString();
    return declOfNum(m_events.size(), {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")});
}

// Hides QWidget::update() by name, so a repaint from inside this class must be asked for with the
// qualified call at the end.
void CalendarTitle::update(int viewMode, const QDateTime &selectedDate, const QList<ScheduleItem> &events, int windowWidth)
{
    // True only for the constructor's call, so the zoom switch is in place at once when the bar
    // first appears and moves only on later changes.
    const bool first = !m_zoomPlaced;
    m_viewMode = viewMode;
    m_selectedDate = selectedDate;
    m_events = events;
    m_windowWidth = windowWidth;
    m_date->setText(dateText());
    m_count->setText(countText());
    m_count->setVisible(!m_events.isEmpty());
    m_controls->setVisible(profile_fetch::storedLevel() >= 1);
    // Reads the mode and width stored above, so those assignments must come first.
    setZoomShown(m_viewMode == 0 && wide_layout::widerThan(m_windowWidth), !first);
    QWidget::update();
}

void CalendarTitle::setZoomShown(bool shown, bool animate)
{
    // An unchanged state returns early, so repeated updates do not restart a running animation.
    // The m_zoomPlaced check lets the first call through even when it asks for the default hidden
    // state.
    if (m_zoomPlaced && shown == m_zoomShown)
        return;
    m_zoomPlaced = true;
    m_zoomShown = shown;
    const int toWidth = shown ? kZoomWidth : 0;
    const qreal toOpacity = shown ? 1.0 : 0.0;
    // Both are stopped before the current values are read or set, or a running animation would
    // overwrite them.
    m_widthAnimation->stop();
    m_fadeAnimation->stop();
    if (!animate) {
        m_zoomHolder->setFixedWidth(toWidth);
        m_zoomOpacity->setOpacity(toOpacity);
        return;
    }
    // Starts from the present width and opacity, not from the far end. If the switch is hidden
    // while it has opened to 60, it closes from 60 to 0 without a jump.
    m_widthAnimation->setStartValue(m_zoomHolder->width());
    m_widthAnimation->setEndValue(toWidth);
    m_widthAnimation->start();
    m_fadeAnimation->setStartValue(m_zoomOpacity->opacity());
    m_fadeAnimation->setEndValue(toOpacity);
    m_fadeAnimation->start();
}

void CalendarTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor line = Theme::instance()->colors().divider;
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
    // The left line depends on the width last given to update(), not on this widget's own width.
    if (hasLeftLine())
        p.fillRect(QRect(0, 0, 1, height()), line);
}
