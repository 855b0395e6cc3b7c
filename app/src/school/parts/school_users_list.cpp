/*
 * Shows school users page by page as a card of rows, with a spinner or an empty picture when there
 * are none and a button to load more. pageQuery() describes a request, takePage() merges its
 * answer into the held users, and SchoolUsersList::setData() displays them. It stores the list
 * before resizing the lazy column, whose callbacks read m_users to measure and build rows.
 * m_entering and m_made together decide which rows play the entrance. A row's tap opens the user's
 * page, and a long press shows the user's details.
 */
#include "src/school/parts/school_users_list.h"

#include "src/classes/json_kit.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/avatar.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/lazy_column.h"
#include "toolkit/long_press.h"
#include "toolkit/navigation.h"
#include "toolkit/router/router.h"
#include "toolkit/squircle.h"
#include "toolkit/timer_source.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

namespace {
constexpr char32_t kChevron = 0xE5CC;
constexpr int kSlideMs = 200;

class Card : public QWidget
{
public:
    Card()
    {
        setObjectName(QStringLiteral("schoolUsersCard"));
        setAttribute(Qt::WA_TranslucentBackground);
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The window's width is read at each paint, so a window resized past the wide limit gets
        // the other look on its next paint.
        paintPageCard(this, window() && wide_layout::atLeast(window()->width()), 14);
    }
};
} // namespace

// Rows differ in height only by what their second line holds: one measured row of each kind.
static int rowHeight(const Profile &profile)
{
    // Heights are kept for the life of the program under a key of three bits: 1 for the Yandex
    // mark, 2 for VK, 4 for a role. A Yandex user at level 2 has key 5, and at most eight rows are
    // ever measured. The levels tested here must match those roleLabel() names, or a row would get
    // the height of another kind.
    static QHash<int, int> heights;
    const int key = (profile.yaUserId ? 1 : 0) | (profile.vkUserId ? 2 : 0) | (profile.permissionLevel >= 1 && profile.permissionLevel <= 3 ? 4 : 0);
    const auto it = heights.constFind(key);
    if (it != heights.constEnd())
        return *it;
    // The measured row is a temporary without picture or entrance, so no animation is started for
    // it.
    Profile sample = profile;
    sample.image.clear();
    const SchoolUserRow row(sample, 0, {}, false);
    return heights[key] = row.sizeHint().height();
}

// Fades a row in while it slides from a quarter of its width to the left.
class RowEntrance : public QGraphicsEffect
{
public:
    explicit RowEntrance(QObject *parent) : QGraphicsEffect(parent) {}
    qreal progress = 0;

protected:
    void draw(QPainter *painter) override
    {
        if (progress >= 1) {
            drawSource(painter);
            return;
        }
        // Covers the wait before the slide starts: the row already holds its place in the column
        // but is not painted.
        if (progress <= 0)
            return;
        QPoint offset;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const qreal width = pm.width() / pm.devicePixelRatio();
        const qreal eased = QEasingCurve(QEasingCurve::OutQuint).valueForProgress(progress);
        painter->save();
        painter->setOpacity(progress);
        // Opacity follows the progress evenly while the shift eases out. At progress 0.5 the
        // easing gives 1 - 0.5^5 = 0.969, so a 400 px row is half transparent and about 3 px left
        // of its place.
        painter->drawPixmap(QPointF(offset) + QPointF(-0.25 * width * (1 - eased), 0), pm);
        painter->restore();
    }
};

SchoolUserRow::SchoolUserRow(const Profile &profile, int index, std::function<void()> onReturn, bool enters, QWidget *parent)
    : QWidget(parent), m_profile(profile), m_onReturn(std::move(onReturn))
{
    setObjectName(QStringLiteral("schoolUserRow"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(profile.name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    auto *avatar = new Avatar(profile.image, 40, 10);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new TextLabel(profile.name, fonts::text(15, 600), [] { return Theme::instance()->colors().text; });
    name->setElide(true);
    texts->addWidget(name);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    if (profile.yaUserId) {
        auto *ya = new QLabel;
        ya->setObjectName(QStringLiteral("yandexMark"));
        // Painted at 28 px and given ratio 2 afterwards, so it shows as 14 px and stays sharp on
        // dense screens. With the ratio set first, the 28 px drawing would overflow the pixmap.
        QPixmap pm(14 * 2, 14 * 2);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        Icons::paintTintedSvg(&p, QRectF(0, 0, 28, 28), Icons::asset(QStringLiteral("yandex.svg")), QColor::fromRgba(0xFFFC3F1D));
        p.end();
        pm.setDevicePixelRatio(2);
        ya->setPixmap(pm);
        line->addWidget(ya);
    }
    if (profile.vkUserId) {
        auto *vk = new QLabel;
        vk->setObjectName(QStringLiteral("vkMark"));
        QPixmap pm(14 * 2, 14 * 2);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        Icons::paintTintedSvg(&p, QRectF(0, 0, 28, 28), Icons::asset(QStringLiteral("vk.svg")), QColor::fromRgba(0xFF0277FF));
        p.end();
        pm.setDevicePixelRatio(2);
        vk->setPixmap(pm);
        line->addWidget(vk);
    }
    const QString role = roleLabel();
    if (!role.isEmpty()) {
        auto *label = new TextLabel(role, fonts::text(12), [] { return Theme::instance()->colors().textMuted; });
        label->setObjectName(QStringLiteral("roleLabel"));
        line->addWidget(label);
    }
    line->addStretch(1);
    texts->addLayout(line);
    row->addLayout(texts, 1);
    row->addWidget(new IconView(Icons::rounded(kChevron), 22, [] { return Theme::instance()->colors().textMuted; }));
    // Reaches the children that exist now, so it must follow the building of the row. The mouse
    // then goes to the row itself wherever it lands.
    for (QWidget *w : findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    new LongPress(this, [this] { longPress(); });
    new KeyboardTap(this, [this] { tap(); });
    if (!enters)
        return;

    m_entrance = new RowEntrance(this);
    setGraphicsEffect(m_entrance);
    auto *slide = new QVariantAnimation(this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_entrance->progress = v.toReal();
        m_entrance->update();
    });
    // Qt deletes an effect when it is removed, so m_entrance must not be used after this; the last
    // valueChanged has come by then.
    connect(slide, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    // Rows start 50 ms apart, and the delay starts over every ten: index 0 waits 50 ms, index 9
    // waits 500 and index 10 waits 50 again.
    TimerSource::callLater(entranceDelayMs(index), this, [this, slide] {
        m_started = true;
        slide->start();
    });
}

QString SchoolUserRow::roleLabel() const
{
    switch (m_profile.permissionLevel) {
    case 1: return QStringLiteral("Преподаватель");
    case 2: return QStringLiteral("Методист");
    case 3: return QStringLiteral("Администратор");
    default: return QString();
    }
}

void SchoolUserRow::tap()
{
    const QString path = QString::number(m_profile.id);
    // The callback holds its own copy, because this row may be remade or dropped while the user's
    // page is open.
    auto back = m_onReturn;
    if (Router *router = Router::of(this)) {
        router->push(path, [back](const QVariant &) {
            if (back)
                back();
        });
    } else if (Navigation *navigation = Navigation::of(this)) {
        navigation->push(path);
    }
}

void SchoolUserRow::longPress()
{
    // Just the fields copied here reach the details view; others keep their defaults.
    ScheduleUser user;
    user.id = m_profile.id;
    user.name = m_profile.name;
    user.image = m_profile.image;
    user.phone = m_profile.phone;
    user.permissionLevel = m_profile.permissionLevel;
    showUserInfo(user, this);
}

void SchoolUserRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void SchoolUserRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    KeyboardTap::paintFocusRing(p, this, KeyboardTap::ringShape(this, 8));
}

SchoolUsersList::SchoolUsersList(const QString &emptyTitle, const QString &emptySubtitle, std::function<void()> onLoadMore,
                                 std::function<void()> onReturn, QWidget *parent)
    : QWidget(parent), m_emptyTitle(emptyTitle), m_emptySubtitle(emptySubtitle), m_onLoadMore(std::move(onLoadMore)),
      m_onReturn(std::move(onReturn)), m_layout(new QVBoxLayout(this)), m_card(new Card)
{
    setObjectName(QStringLiteral("schoolUsersList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    // Rows at even places, the dividers between them at odd ones.
    m_column = new LazyColumn(
        0, [this](int index, int) { return index % 2 ? 1 : rowHeight(m_users[index / 2]); },
        [this](int index) -> QWidget * {
            if (index % 2)
                return new Divider;
            // Place 4 is user 2, and place 3 the divider above it. A row enters only when first
            // made and while setData() is adding rows, so one built as the list scrolls appears at
            // once.
            const int i = index / 2;
            const bool enters = m_entering && !m_made[i];
            m_made[i] = true;
            return new SchoolUserRow(m_users[i], i, m_onReturn, enters);
        });
    cardLayout->addWidget(m_column);
    m_layout->addWidget(m_card);
    PrimaryButtonOptions o;
    o.title = QStringLiteral("Загрузить еще");
    m_more = new PrimaryButton([this] {
        if (m_onLoadMore)
            m_onLoadMore();
    }, o);
    m_more->setObjectName(QStringLiteral("schoolUsersLoadMore"));
    auto *moreBox = new QWidget;
    auto *moreRow = new QHBoxLayout(moreBox);
    moreRow->setContentsMargins(14, 0, 14, 14);
    moreRow->addWidget(m_more);
    m_layout->addWidget(moreBox);
    // The box carries the margins around the button, so setData() finds it through this property
    // and hides it whole; hiding the button alone would leave a gap.
    m_more->setProperty("box", QVariant::fromValue<QObject *>(moreBox));
    // Comes last because setData() uses the column, the card and the button. It leaves the empty
    // picture showing until data is set.
    setData({}, 0, false);
}

bool SchoolUsersList::showsEmpty() const { return m_state && qobject_cast<EmptyFolder *>(m_state); }
bool SchoolUsersList::showsSpinner() const { return m_state && qobject_cast<LoadingIndicator *>(m_state); }

QList<SchoolUserRow *> SchoolUsersList::rows() const
{
    QList<SchoolUserRow *> out;
    for (int i = 0; i < m_users.size(); ++i) {
        if (SchoolUserRow *row = rowAt(i))
            out << row;
    }
    return out;
}

// Even places hold nothing but rows, which makes the cast valid; an odd place would be a Divider.
SchoolUserRow *SchoolUsersList::rowAt(int index) const { return static_cast<SchoolUserRow *>(m_column->rowAt(index * 2)); }

void SchoolUsersList::setData(const QList<Profile> &users, int total, bool loading)
{
    if (m_state) {
        m_layout->removeWidget(m_state);
        m_state->deleteLater();
        m_state = nullptr;
    }
    const QList<Profile> before = m_users;
    // Must come before setCount(), whose callbacks index m_users. The old list stays in `before`
    // for the comparison below.
    m_users = users;
    m_entering = true;
    // Places that remain keep their mark and added ones start unmarked. Shrinking drops marks, so
    // a row added there later enters again.
    m_made.resize(users.size(), false);
    // Rows beyond the new list go; rows whose user changed are made again in place, without entrance.
    m_column->setCount(users.isEmpty() ? 0 : int(users.size()) * 2 - 1);
    // Compares the places both lists have. A row not built yet needs no remake, as it reads
    // m_users when it is made.
    for (int i = 0; i < qMin(before.size(), users.size()); ++i) {
        if (!(before[i] == users[i]) && rowAt(i))
            m_column->remake(i * 2);
    }
    m_entering = false;
    m_card->setVisible(!users.isEmpty());
    if (users.isEmpty()) {
        m_state = loading ? static_cast<QWidget *>(new LoadingIndicator) : new EmptyFolder(m_emptyTitle, m_emptySubtitle);
        m_layout->insertWidget(0, m_state, 0, Qt::AlignHCenter);
    }
    // With 10 users held of 25 the button shows; with 25 of 25, or none held, it is hidden.
    auto *moreBox = qobject_cast<QWidget *>(m_more->property("box").value<QObject *>());
    moreBox->setVisible(!users.isEmpty() && users.size() < total);
    m_more->setIsLoading(loading);
}

namespace school_users {

// With 30 users held, a request for more gives offset 30 and limit 10; a full refresh that keeps
// the count gives offset 0 and limit 30.
http::Query pageQuery(int held, bool fullRefresh, bool keepCurrentCount)
{
    return {{QStringLiteral("offset"), QString::number(fullRefresh ? 0 : held)},
            {QStringLiteral("limit"), QString::number(keepCurrentCount ? held : 10)}};
}

void takePage(const QJsonObject &answer, bool keepCurrentCount, QList<Profile> &users, int &total)
{
    // Users and total are both read into locals before anything is assigned, so an exception from
    // either leaves the caller's values as they were.
    QList<Profile> page;
    for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("users")))
        page << Profile::fromJson(v.toObject());
    const int count = int(jsonkit::requireInt(answer, QStringLiteral("total")));
    if (keepCurrentCount)
        users = page;
    else
        users += page;
    total = count;
}

// `w` becomes a child of the new box, which has no parent itself, so the caller must place it.
QWidget *padded(QWidget *w, int top)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(14, top, 14, 0);
    l->addWidget(w);
    return box;
}

} // namespace school_users
