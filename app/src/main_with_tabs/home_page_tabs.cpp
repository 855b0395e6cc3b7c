/*
 * Builds the bar under the router's stack and keeps it in step with the session, the stored
 * counters and the window width. Store keys, an erased store, tab changes and resizes all end in
 * rebuild(), which asks m_rebuild to run build(). build() works out badges and items afresh, has
 * the router rebuild its tabs when the paths differ, and replaces the item widgets. Taps and
 * shortcuts leave the bar alone: they set the index in TabPageState, and its changed signal brings
 * the new selection. An item's place in the list is its tab index throughout, so order matters.
 */
#include "src/main_with_tabs/home_page_tabs.h"

#include "src/classes/store_keys.h"
#include "src/main_with_tabs/session_view.h"
#include "src/shared/clear_layout.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"
#include "toolkit/timer_source.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

const QColor kActive = QColor::fromRgba(0xFF0098B8);
const QColor kInactive(0x9E, 0x9E, 0x9E);
constexpr int kLongPressMs = 500;

// Reads a counter stored either as a number or as text: 7 and "7" both give 7. A missing key, a
// fraction or text such as "7a" gives 0, so build() can add the results without checking them.
int storedInt(const KeyValueStore &store, const char *key)
{
    const QJsonValue v = store.read(QString::fromLatin1(key));
    if (v.isDouble())
        return v.toInt();
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Draws the SVG in device pixels and recolours it: at a ratio of 2, size 21 gives a 42 by 42 image
// that still paints as 21 by 21. An SVG that can't be loaded leaves the image transparent.
QImage tintedIcon(const QString &asset, int size, const QColor &colour, qreal dpr)
{
    QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/") + asset);
    if (!renderer.isValid())
        return image;
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, size, size));
    // SourceIn keeps the alpha already drawn and takes the new colour, so the fill tints the
    // icon's strokes and leaves the rest transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, size, size), colour);
    return image;
}

// One item of the bar: icon, badge and label; a tap selects, a press and hold pops to the top.
class TabItemView : public QWidget
{
public:
    // Badge, selection and label size are fixed for the life of the view; build() makes new views
    // when they change.
    TabItemView(const HomeTabItem &item, int badge, bool selected, int labelSize, QWidget *parent)
        : QWidget(parent), m_item(item), m_badge(badge), m_selected(selected), m_labelSize(labelSize)
    {
        setObjectName(QStringLiteral("tabItem"));
        setAccessibleName(item.label);
        setCursor(Qt::PointingHandCursor);
        // The timer runs from press to release. If it fires first, m_held marks the press as used
        // up, so the release doesn't select the tab as well.
        m_hold = TimerSource::singleShot(kLongPressMs, this);
        QObject::connect(m_hold, &SourceTimer::timeout, this, [this] {
            m_held = true;
            if (onLongPress)
                onLongPress();
        });
        // The callbacks are looked up when they fire, because build() assigns them only after
        // construction.
        m_keys = new KeyboardTap(this, [this] {
            if (onTap)
                onTap();
        });
    }
    std::function<void()> onTap;
    std::function<void()> onLongPress;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The labels are body text: the theme's shades of the accent and the grey that read.
        const QColor colour = Theme::textColor(m_selected ? kActive : kInactive);
        // Centres the icon and label as one block. With a 12-pixel label the block is 41 high, so
        // in a height of 55 top is 7 and the icon starts at 9.
        const int top = (height() - (2 + 21 + 2 + m_labelSize + 4)) / 2;
        const QRect iconRect(width() / 2 - 10, top + 2, 21, 21);
        p.drawImage(iconRect.topLeft(), tintedIcon(m_item.icon, 21, colour, devicePixelRatioF()));
        if (m_badge > 0) {
            QFont f = font();
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            const QString text = QString::number(m_badge);
            // At least 16 wide, so a short number sits in a circle of radius 8; text 14 wide
            // stretches it to a pill of 22.
            const int w = qMax(16, QFontMetrics(f).horizontalAdvance(text) + 8);
            const QRect badge(iconRect.right() - 6, iconRect.top() - 5, w, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::fillUnderText(QColor(0xE5, 0x39, 0x35)));
            p.drawRoundedRect(badge, 8, 8);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, text);
        }
        QFont f = font();
        f.setPixelSize(m_labelSize);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(colour);
        // QRect::bottom() is the last row inside the rectangle, so adding 3 leaves two empty rows
        // between icon and label.
        p.drawText(QRect(0, iconRect.bottom() + 3, width(), m_labelSize + 6), Qt::AlignHCenter | Qt::AlignTop,
                   m_item.label);
        if (hasFocus()) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(3.5, 4.5, -3.5, -3.5), 8, 8);
            KeyboardTap::paintFocusRing(p, this, ring);
        }
    }
    // The left press is not passed to QWidget, which would ignore it; accepting it is what brings
    // the release to this item.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_held = false;
        m_hold->start();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        // m_held is copied before the reset, since it decides whether this release still counts as
        // a tap. A release outside the item cancels it.
        const bool wasHeld = m_held;
        m_hold->stop();
        m_held = false;
        if (!wasHeld && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }

private:
    HomeTabItem m_item;
    int m_badge;
    bool m_selected;
    int m_labelSize;
    SourceTimer *m_hold;
    bool m_held = false;
    KeyboardTap *m_keys;
};

// Paints the background and the top line; build() fills its layout with the items.
class TabBarView : public QWidget
{
public:
    explicit TabBarView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tabBar"));
        setFixedHeight(56);
        // Updating the bar repaints the items lying on it too, and they ask Theme for their
        // colours at each paint.
        connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
        auto *layout = new QHBoxLayout(this);
        // The one-pixel top margin keeps the items off the divider drawn at y = 0.
        layout->setContentsMargins(0, 1, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const ThemeColors &colors = Theme::instance()->colors();
        p.fillRect(rect(), colors.surface);
        p.setPen(colors.divider);
        p.drawLine(0, 0, width(), 0);
    }
};

} // namespace

// Guests get four tabs, signed-in users below level 1 get five, and higher levels five or six by
// width. The optional tab goes in before the calendar, so the calendar is at index 5 in a wide
// window and 4 in a narrow one.
QVector<HomeTabItem> homeTabItems(bool signedIn, int level, int windowWidth)
{
    QVector<HomeTabItem> items{
        {QStringLiteral("Главная"), QStringLiteral("assets/icons/house-blank-light.svg"), HomeTabItem::HomeBadge,
         QStringLiteral("/home")},
        {QStringLiteral("Занятия"), QStringLiteral("assets/icons/chalkboard-user-light.svg"), HomeTabItem::NoBadge,
         QStringLiteral("/study")},
        {QStringLiteral("Теория"), QStringLiteral("assets/icons/book-open-cover-light.svg"), HomeTabItem::NoBadge,
         QStringLiteral("/library")},
        {QStringLiteral("Тесты"), QStringLiteral("assets/icons/graduation-cap-light.svg"), HomeTabItem::NoBadge,
         QStringLiteral("/testings")},
    };
    if (!signedIn)
        return items;
    if (level < 1) {
        items.append({QStringLiteral("Вождение"), QStringLiteral("assets/icons/car-on-light.svg"),
                      HomeTabItem::CalendarBadge, QStringLiteral("/schedule/calendar")});
        return items;
    }
    if (wide_layout::widerThan(windowWidth))
        items.append({QStringLiteral("Пользователи"), QStringLiteral("assets/icons/user-group-light.svg"),
                      HomeTabItem::NoBadge, QStringLiteral("/home/school/users")});
    items.append({QStringLiteral("Календарь"), QStringLiteral("assets/icons/calendar-days-light.svg"),
                  HomeTabItem::CalendarBadge, QStringLiteral("/schedule/calendar")});
    return items;
}

QStringList homeTabPaths(bool signedIn, int level, int windowWidth)
{
    QStringList paths;
    for (const HomeTabItem &item : homeTabItems(signedIn, level, windowWidth))
        paths << item.path;
    return paths;
}

// Sets up m_state and m_bar before the first build(), which uses both. The store listeners ignore
// the value they are given, since build() reads the counters again.
HomePageTabs::HomePageTabs(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePageTabs"));
    m_store = &KeyValueStore::get(store_keys::defaultStore);
    m_state = TabPageState::of(this);
    for (const char *key : {"profile", "notify_schedule_student_to_score_count",
                            "notify_schedule_driver_signups_events", "news", "scoring"})
        m_listeners << m_store->listen(QString::fromLatin1(key), [this](const QJsonValue &) { rebuild(); }, this);
    // Badge counters that the home answer brings also arrive through these keys.
    for (const char *key : {"notify_messages", "notify_news", "notify_exams"})
        m_listeners << m_store->listen(QString::fromLatin1(key), [this](const QJsonValue &) { rebuild(); }, this);
    connect(m_store, &KeyValueStore::erased, this, &HomePageTabs::rebuild);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_state) {
        layout->addWidget(m_state->stackView(), 1);
        connect(m_state, &TabPageState::changed, this, &HomePageTabs::rebuild);
    }
    m_bar = new TabBarView(this);
    layout->addWidget(m_bar);
    // Called directly, so the items and badges are filled in when the constructor returns.
    build();

    // The desktop's tab keys: Ctrl+Tab and Ctrl+Shift+Tab step round, Ctrl+1… pick by place.
    const auto step = [this](int by) {
        if (!m_state || m_items.isEmpty())
            return;
        const int n = int(m_items.size());
        // Adding n keeps the sum from going negative: with five tabs, stepping back from 0 gives
        // (0 - 1 + 5) % 5 = 4, and forward from 4 gives 0.
        selectByKey((m_state->index() + by + n) % n);
    };
    addTabKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(1); });
    // Shift+Tab can arrive as Backtab or as Tab with Shift, so both forms are registered.
    addTabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(-1); });
    addTabKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [step] { step(-1); });
    // All nine digits are bound once, whatever the tab count; selectByKey() ignores those past the
    // last tab.
    for (int i = 0; i < 9; ++i)
        addTabKey(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)), [this, i] { selectByKey(i); });
}

void HomePageTabs::addTabKey(const QKeySequence &keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, action = std::move(action)] {
        // Under a dialog or a sheet the page behind stays as it is.
        if (Overlay *overlay = Overlay::of(this); overlay && overlay->topRoute())
            return;
        action();
    });
}

void HomePageTabs::selectByKey(int index)
{
    if (m_state && index >= 0 && index < m_items.size())
        m_state->setIndex(index);
}

// The listeners hold a bare `this`, so each id is given back before the object goes.
HomePageTabs::~HomePageTabs()
{
    for (int id : m_listeners)
        m_store->unlisten(id);
}

int HomePageTabs::badgeOf(const HomeTabItem &item) const
{
    switch (item.badge) {
    case HomeTabItem::HomeBadge:
        return m_homeBadge;
    case HomeTabItem::CalendarBadge:
        return m_calendarBadge;
    default:
        return 0;
    }
}

// The predicate accepts no page, so popUntil never stops early at one in between.
void HomePageTabs::popToTop()
{
    if (Router *router = Router::of(this))
        router->popUntil([](const RouteData &) { return false; });
    // The haptic vibration has no desktop counterpart.
}

void HomePageTabs::rebuild()
{
    m_rebuild.request();
}

// The width decides whether the users tab is shown, so a resize can change the list itself.
void HomePageTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void HomePageTabs::build()
{
    const int width = window()->width();
    m_homeBadge = storedInt(*m_store, "notify_messages") + storedInt(*m_store, "notify_news")
                  + storedInt(*m_store, "notify_exams");
    m_calendarBadge = storedInt(*m_store, "notify_schedule_student_to_score_count")
                      + storedInt(*m_store, "notify_schedule_driver_signups_events");
    m_items = homeTabItems(session_view::signedIn(), session_view::level(), width);

    // The router's tab paths come from the same inputs; catch up if it has not seen a change yet.
    if (m_state) {
        QStringList paths;
        for (const HomeTabItem &item : m_items)
            paths << item.path;
        // Comparing first keeps a build set off by the router from asking for yet another one once
        // the paths agree.
        if (paths != m_state->tabPaths())
            if (Router *router = m_state->router())
                router->rebuildTabs();
    }

    // A tab item that had the keyboard hands it to its successor in the new bar.
    QWidget *focus = QApplication::focusWidget();
    // Noted before the old items are hidden, because Qt moves the focus on when its widget is
    // hidden. The bar holds it until the new item exists.
    const bool barHadFocus = focus && m_bar->isAncestorOf(focus);
    if (barHadFocus)
        m_bar->setFocus(Qt::OtherFocusReason);
    QLayout *layout = m_bar->layout();
    // The tap of an old item may have led here, so the items are hidden now and deleted later.
    clearLayout(layout, LayoutRemoval::hideThenDeleteLater);
    const int selected = m_state ? m_state->index() : 0;
    const int labelSize = width < 70 ? 10 : 12;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *view = new TabItemView(m_items[i], badgeOf(m_items[i]), i == selected, labelSize, m_bar);
        // The captured index stays right because the views are replaced together with m_items.
        view->onTap = [this, i] {
            if (m_state)
                m_state->setIndex(i);
        };
        view->onLongPress = [this] { popToTop(); };
        layout->addWidget(view);
        // The focus goes to the selected item, even if another item of the old bar had it.
        if (barHadFocus && i == selected)
            view->setFocus(Qt::OtherFocusReason);
    }
}
