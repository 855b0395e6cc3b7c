/*
 * Shows the way into quiz battles: a hand-painted card whose city and players glide between an
 * idle and an active pose, and below it a row about the last battle's winner. On the play card,
 * input events write flags into m_states, statesChanged() turns them into an animation target of 0
 * or 1, the running animation writes m_t, and frame() blends the two poses by m_t for the next
 * paint. paintPlayCard() gets that blended frame as an argument and holds no widget state; what it
 * shares between calls is the picture cache. The winner's row uses the same kind of flags but only
 * repaints, without motion.
 */
#include "src/home/parts/quiz_battle_block.h"

#include "src/classes/classes.h"
#include "src/home/parts/home_tile.h"
#include "src/shared/avatar.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/router/router.h"
#include "toolkit/squircle.h"

#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor kPrimary = QColor::fromRgba(0xFF0098B8);
const QColor kDeepTeal = QColor::fromRgba(0xFF15748C);
const QColor kCardDark = QColor::fromRgba(0xFF2F2C32);
const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
constexpr char32_t kGamepad = 0xEA28;   // sports_esports
constexpr char32_t kFire = 0xEF55;      // local_fire_department: battles today
constexpr char32_t kLeaders = 0xF20C;   // leaderboard
constexpr int kHeaderHeight = 44;
constexpr int kRadius = 18;
constexpr int kPlayerMax = 120; // the tallest a player or shadow is drawn

// Pictures rendered once per size and theme, never per frame.
struct PictureCache
{
    QPixmap city;
    // Size in logical pixels; the device pixel ratio is compared on its own through cityDpr.
    QSize cityKey;
    bool cityDark = false;
    qreal cityDpr = 0;
    QHash<QString, QPixmap> players; // by name + variant + dpr

    // Built on first use because a QPixmap needs a running QGuiApplication, which the constants
    // above do not. There is no lock, so it belongs to the GUI thread.
    static PictureCache &instance()
    {
        static PictureCache cache;
        return cache;
    }

    // One slot only: a new width, theme or dpr replaces the stored city. Two cards of different
    // widths painted in turn would render the SVG on every paint. A width of 560 at dpr 2 gives an
    // image 1120 pixels wide.
    QPixmap cityFor(int width, bool dark, qreal dpr)
    {
        const QSize key(width, PlayCardStates::kCityHeight);
        if (city.isNull() || key != cityKey || dark != cityDark || dpr != cityDpr) {
            QImage img((QSizeF(key) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            QSvgRenderer svg(Icons::asset(dark ? QStringLiteral("city-bg-big-dark.svg") : QStringLiteral("city-bg-big-light.svg")));
            // The drawing must fill the whole image whatever the card's width, so its proportions
            // may give way.
            svg.setAspectRatioMode(Qt::IgnoreAspectRatio);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())));
            // SourceIn keeps the drawing's alpha and replaces its colours, which turns the city
            // into a one-colour silhouette. In the dark theme the alpha of 222 also thins it to
            // about 87 %.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), dark ? QColor(0, 0, 0, 222) : kDeepTeal);
            // The painter has to let go of the image before it is turned into a pixmap.
            p.end();
            city = QPixmap::fromImage(img);
            city.setDevicePixelRatio(dpr);
            cityKey = key;
            cityDark = dark;
            cityDpr = dpr;
        }
        return city;
    }

    // variant: "own", "grey" (dark theme) or "shadow-light" / "shadow-dark".
    QPixmap player(const QString &name, const QString &variant, qreal dpr)
    {
        // The dpr is part of the key because the pixels are scaled for it: at 1.5 a player is 180
        // pixels tall. Entries stay for the life of the program, but two pictures in four variants
        // make at most eight for each dpr.
        const QString key = name + QLatin1Char('/') + variant + QLatin1Char('/') + QString::number(dpr);
        auto it = players.find(key);
        if (it != players.end())
            return *it;
        QImage source(Icons::asset(name));
        // Scaled once to the tallest size a player is drawn at, so painting only ever shrinks it.
        // The conversion ensures an alpha channel, which the shadow's SourceIn fill needs to
        // follow the player's outline.
        QImage img = source.scaledToHeight(int(kPlayerMax * dpr), Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (variant == QLatin1String("grey")) {
            img = greyscale().apply(img);
        } else if (variant.startsWith(QLatin1String("shadow"))) {
            // Same silhouette method as for the city: the outline stays and the colours go. The
            // painter ends with this block, before the image is read below.
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), variant == QLatin1String("shadow-dark") ? QColor(Qt::black) : kDeepTeal);
        }
        QPixmap pm = QPixmap::fromImage(img);
        pm.setDevicePixelRatio(dpr);
        players.insert(key, pm);
        return pm;
    }
};

// A player picture of `height` standing `bottom` above the card's lower edge.
void drawPlayer(QPainter *p, const QPixmap &pm, const QSize &card, const PlayCardLayer &l, bool fromRight)
{
    // The pixmap's size is in device pixels, so it is divided by its ratio first. 90 x 180 pixels
    // at 1.5 are 60 x 120 logical; drawn at a height of 100, the width becomes 50.
    const QSizeF natural = QSizeF(pm.size()) / pm.devicePixelRatio();
    const qreal w = natural.width() * l.height / natural.height();
    const qreal x = fromRight ? card.width() - l.right - w : l.left;
    // The picture's lower edge lands at card height plus l.bottom. On a card 200 high, a bottom of
    // -20 and a height of 100 span y 80 to 180; a positive bottom reaches below the card, where
    // the caller's clip cuts it off.
    const QRectF target(x, card.height() + l.bottom - l.height, w, l.height);
    p->setOpacity(l.opacity);
    p->drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    // Opacity is painter state, so it goes back to full or the next layer would fade as well.
    p->setOpacity(1);
}

} // namespace

// Paints back to front in logical pixels, so the order of the blocks is the stacking order. dpr
// only selects the resolution of the cached pictures. The clip ends with restore(), but the pen
// and brush of the border stay set on the caller's painter.
void paintPlayCard(QPainter *p, const QSize &size, qreal dpr, const PlayCardFrame &f, const QString &count,
                   bool highlighted, const QColor &border, bool dark)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the one-pixel border on whole pixels: a card 400 wide gets an
    // outline from 0.5 to 399.5, and no part of the stroke falls outside.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = squircle::path(r, kRadius);
    p->fillPath(shape, dark ? kCardDark : QColor(Qt::white));
    p->save();
    // City and players reach past the card's edges, so all the layers are cut to its shape. save()
    // above lets this clip be dropped before the border is drawn.
    p->setClipPath(shape);
    PictureCache &cache = PictureCache::instance();
    // 1: the city, stretched between its left and right edges.
    const int cityWidth = size.width() + 160;
    // The cached width depends on the card alone, not on the frame. While the edges move, the same
    // pixmap is stretched into cityRect; keying the cache by the moving width would render the SVG
    // anew for each step.
    const QPixmap city = cache.cityFor(cityWidth, dark, dpr);
    // left and right are insets, and negative ones widen the city: -80 on both sides of a card 400
    // wide gives 560, the very width of the cached picture.
    const QRectF cityRect(f.city.left, size.height() + f.city.bottom - f.city.height,
                          size.width() - f.city.left - f.city.right, f.city.height);
    p->setOpacity(f.city.opacity);
    p->drawPixmap(cityRect, city, QRectF(QPointF(0, 0), QSizeF(city.size())));
    p->setOpacity(1);
    // 2-5: the players and their shadows.
    const QString shadow = dark ? QStringLiteral("shadow-dark") : QStringLiteral("shadow-light");
    const QString own = dark ? QStringLiteral("grey") : QStringLiteral("own");
    const QString male = QStringLiteral("player-male-cropped.png");
    const QString female = QStringLiteral("player-female-cropped.png");
    // Each shadow goes right before its player so that it lies behind it, and the female pair
    // comes last, so it covers the male one where they meet.
    drawPlayer(p, cache.player(male, shadow, dpr), size, f.maleShadow, false);
    drawPlayer(p, cache.player(male, own, dpr), size, f.male, false);
    drawPlayer(p, cache.player(female, shadow, dpr), size, f.femaleShadow, true);
    drawPlayer(p, cache.player(female, own, dpr), size, f.female, true);
    // 6: the play label.
    const QFont labelFont = fonts::montserrat(16, 700);
    // The height follows the font, and the pill grows upwards from a fixed lower edge 60 above the
    // card's. With a font height of 20 it is 36 high and spans y 104 to 140 on a card 200 high.
    // The width is the card's less 240, held at 0 on narrower cards.
    const int pillHeight = QFontMetrics(labelFont).height() + 16;
    const QRectF pill(120, size.height() - 60 - pillHeight, qMax(0, size.width() - 240), pillHeight);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
    p->fillPath(pillPath, Theme::fillUnderText(kGreen400)); // white reads on a deeper green
    p->setPen(Qt::white);
    p->setFont(labelFont);
    p->drawText(pill, Qt::AlignCenter, QStringLiteral("Играть!"));
    // The highlight lies under the header: over it, white text would take the very colour of
    // the card beneath.
    if (highlighted) {
        QColor h = kPrimary;
        h.setAlphaF(0.5);
        p->fillPath(shape, h);
    }
    // 7: the header and its divider.
    p->fillRect(QRectF(0, 0, size.width(), kHeaderHeight), f.headerBand);
    const QRectF header(14, 0, size.width() - 28, kHeaderHeight);
    Icons::paint(p, QRectF(header.left(), header.top() + 10, 24, 24), Icons::rounded(kGamepad), 22, f.headerForeground);
    const QFont countFont = fonts::text(14, 700);
    // The header is laid out from the right, so the count is measured before the title gets its
    // place. On a card 400 wide with a count 20 wide, the icon starts at 368, the count at 344,
    // and the title has 46 to 336. A longer count shortens the title, which is elided, and the two
    // do not overlap.
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    const QRectF countIcon(header.right() - 18, header.top() + 13, 18, 18);
    Icons::paint(p, countIcon, Icons::rounded(kFire), 18, f.headerCount);
    p->setFont(countFont);
    p->setPen(f.headerCount);
    const QRectF countRect(countIcon.left() - 4 - countWidth, header.top(), countWidth, kHeaderHeight);
    p->drawText(countRect, Qt::AlignVCenter | Qt::AlignRight, count);
    const QFont titleFont = fonts::montserrat(15, 700);
    p->setFont(titleFont);
    p->setPen(f.headerForeground);
    const QRectF titleRect(header.left() + 32, header.top(), countRect.left() - 8 - (header.left() + 32), kHeaderHeight);
    p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(titleFont).elidedText(QStringLiteral("Онлайн Викторина"), Qt::ElideRight, int(titleRect.width())));
    p->fillRect(QRectF(0, kHeaderHeight, size.width(), 1), f.divider);
    p->restore();
    // Drawn after restore(): inside the clip the outer half of the stroke would be cut away.
    p->setPen(QPen(border, 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(shape);
}

// A missing number of battles shows as 0. The text is made here once, so a new number needs a new
// card.
PlayCard::PlayCard(std::optional<int> battlesToday, QWidget *parent)
    : QWidget(parent), m_count(QString::number(battlesToday.value_or(0))), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("playCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Keyboard focus only: a click-given focus would keep the card active after the pointer left.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Играть!"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::watch(this);
    m_animation->setDuration(PlayCardStates::kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuint);
    // The animation hands over values that are already eased, so frame() can blend by m_t
    // directly.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        update();
    });
}

PlayCardFrame PlayCard::frame() const
{
    // Both poses are worked out anew for the current theme at each call, so a theme change in the
    // middle of a move shows at the next paint.
    const bool dark = Theme::instance()->isDark();
    return PlayCardFrame::lerp(PlayCardFrame::target(false, dark), PlayCardFrame::target(true, dark), m_t);
}

QColor PlayCard::borderColor() const { return PlayCardStates::border(m_states.pressed(), Theme::instance()->isDark()); }

bool PlayCard::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

// Has to follow every change to m_states: the setters' effect reaches the screen from here.
void PlayCard::statesChanged()
{
    const qreal target = m_states.active() ? 1.0 : 0.0;
    // Comes before the early return because the highlight and border also depend on flags that may
    // leave the target as it is, such as a press on a card already hovered.
    update();
    // Nothing to start when the card is already moving to the target or resting on it. A press
    // during the hover's move keeps the target at 1; a restart would begin the easing and the full
    // duration again.
    if ((m_animation->state() == QAbstractAnimation::Running && m_animation->endValue().toReal() == target)
        || (m_animation->state() != QAbstractAnimation::Running && m_t == target))
        return;
    m_animation->stop();
    // Starts from where the layers are now: a pointer leaving at 0.6 moves them from 0.6 to 0,
    // without a jump to 1 first.
    m_animation->setStartValue(m_t);
    m_animation->setEndValue(target);
    m_animation->start();
}

void PlayCard::tap()
{
    // The landing page's result is awaited, and nothing follows it.
    if (Router *router = Router::of(this))
        router->push(QStringLiteral("/quiz_battle"), [](const QVariant &) {});
    else
        homePush(this, QStringLiteral("/quiz_battle"));
}

// The focus ring needs both the flag and real focus: focus given by window activation leaves
// focused() false, so the card then takes keys without showing a ring.
void PlayCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPlayCard(&p, size(), devicePixelRatioF(), frame(), m_count, m_states.highlighted(), borderColor(),
                  Theme::instance()->isDark());
    // The players' move takes a quarter second: the ring says at once where the keyboard is.
    if (m_states.focused() && hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kRadius));
}

void PlayCard::enterEvent(QEnterEvent *)
{
    m_states.setHovered(true);
    statesChanged();
}

void PlayCard::leaveEvent(QEvent *)
{
    // Leaving clears the press too, so a later release counts as a tap only after a new press.
    m_states.setHovered(false);
    m_states.setPressed(false);
    statesChanged();
}

void PlayCard::focusInEvent(QFocusEvent *event)
{
    // Focus shows when the keyboard moved it here, not when a window handed it out.
    const Qt::FocusReason r = event->reason();
    // Focus from window activation, for one, ends here. Since focusOutEvent() cleared the flag
    // when the window lost focus, the card stays idle on return although Enter still works.
    if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::ShortcutFocusReason)
        return;
    m_states.setFocused(true);
    statesChanged();
}

void PlayCard::focusOutEvent(QFocusEvent *)
{
    m_states.setFocused(false);
    statesChanged();
}

void PlayCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_states.setPressed(true);
    statesChanged();
}

void PlayCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before it is cleared, as it decides whether this release ends a press begun here. A
    // release outside the card cancels the tap, and the flags are settled before tap() opens
    // another page.
    const bool wasPressed = m_states.pressed();
    m_states.setPressed(false);
    statesChanged();
    if (wasPressed && rect().contains(event->position().toPoint()))
        tap();
}

void PlayCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    // The base class ignores keys it has no use for, which passes them on to the parent.
    QWidget::keyPressEvent(event);
}

LastBattleButton::LastBattleButton(const QuizBattleResultDB &battle, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lastBattle"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    const QString city = battle.winner.city.isEmpty() ? QStringLiteral("Город не указан") : battle.winner.city;
    // Composed once: the relative time does not move on while the row stays on screen.
    m_place = city + QStringLiteral(", ") + battle.fromNow();
    m_name = battle.winner.name;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 14, 14);
    row->setSpacing(12);
    auto *avatar = new Avatar(battle.winner.image, 40, 10);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *place = new TextLabel(m_place, fonts::text(12), [] { return Theme::instance()->colors().textMuted; });
    place->setElide(true);
    auto *name = new TextLabel(m_name, fonts::text(15, 600), [] { return Theme::instance()->colors().text; });
    name->setElide(true);
    texts->addWidget(place);
    texts->addWidget(name);
    // The stretch of 1 gives the two lines all the spare width, and they are elided when even that
    // is too short.
    row->addLayout(texts, 1);
    auto *leaders = new QVBoxLayout;
    leaders->setSpacing(0);
    leaders->addWidget(new IconView(Icons::rounded(kLeaders), 20, [] { return kPrimary; }), 0, Qt::AlignHCenter);
    leaders->addWidget(new TextLabel(QStringLiteral("Лидеры"), fonts::text(12, 600), [] { return Theme::textColor(kPrimary); }), 0,
                       Qt::AlignHCenter);
    row->addLayout(leaders);
    // The labels and icons must let the pointer through so that the whole row acts as one button.
    // This has to follow the addLayout() calls, which make the nested labels children of this
    // widget; before them findChildren() would miss those.
    for (QWidget *w : findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    Theme::watch(this);
    // No key event is overridden in this class; the helper is handed the same tap() that a mouse
    // release calls.
    new KeyboardTap(this, [this] { tap(); });
}

void LastBattleButton::tap() { homePush(this, QStringLiteral("/quiz_battle/leaders")); }

void LastBattleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // The 4 pixels left free at the bottom hold the shadow: in a row 64 high the card ends at 60
    // and the lowest copy at 63.
    const QRectF r = QRectF(rect()).adjusted(1, 0, -1, -4);
    const QPainterPath path = squircle::path(r, 14);
    // Three faint copies, each a pixel lower, add up to a soft edge: just below the card all three
    // overlap, then two, then one. The dark theme goes without.
    if (!dark)
        for (int i = 1; i <= 3; ++i)
            p.fillPath(squircle::path(r.translated(0, i), 14), QColor(0, 0, 0, 14));
    p.fillPath(path, dark ? kCardDark : QColor(Qt::white));
    if (m_states.highlighted()) {
        QColor h = kPrimary;
        h.setAlphaF(m_states.pressed() ? 0.25 : 0.12);
        p.fillPath(path, h);
    }
    // Focus of any origin shows the ring here, unlike on the play card.
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(r.adjusted(1.5, 1.5, -1.5, -1.5), 13));
}

void LastBattleButton::enterEvent(QEnterEvent *)
{
    m_states.setHovered(true);
    update();
}

void LastBattleButton::leaveEvent(QEvent *)
{
    m_states.setHovered(false);
    m_states.setPressed(false);
    update();
}

void LastBattleButton::mousePressEvent(QMouseEvent *event)
{
    // A press of another button sets the flag to false instead of leaving it alone.
    m_states.setPressed(event->button() == Qt::LeftButton);
    update();
}

void LastBattleButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool was = m_states.pressed();
    m_states.setPressed(false);
    update();
    if (was && rect().contains(event->position().toPoint()))
        tap();
}

QuizBattleBlock::QuizBattleBlock(const std::optional<QuizBattleResultDB> &lastBattle, std::optional<int> battlesToday,
                                 QWidget *parent)
    : QWidget(parent), m_playCard(new PlayCard(battlesToday, this))
{
    setObjectName(QStringLiteral("quizBattleBlock"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_playCard);
    // Without a last battle no row is made and lastBattleButton() returns null, so callers have to
    // check it.
    if (lastBattle) {
        m_lastBattle = new LastBattleButton(*lastBattle, this);
        column->addWidget(m_lastBattle);
    }
}
