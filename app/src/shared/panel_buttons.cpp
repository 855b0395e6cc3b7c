/*
 * Draws and drives two kinds of clickable menu tile and a heading row whose actions wrap. The wide
 * tile creates its children once, as a picture or a row arrangement, and paints its background,
 * border, press shade and focus ring by hand. Mouse and keyboard both end in tap(), which pushes a
 * route or, on the wide tile without a route, runs a callback. The wide tile's plain form takes
 * its width from a formula over the window or a given basis, applied again when the window is
 * resized.
 */
#include "src/shared/panel_buttons.h"

#include "src/classes/picture_address.h"
#include "src/shared/window_resize_watch.h"
#include <cmath>

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/navigation.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kGreen = QColor::fromRgba(0xFF28A745);
const QColor kRed = QColor::fromRgba(0xFFF44336);

// Accepts both spellings: "assets/icons/x.svg" loses its 13-character prefix and becomes "x.svg",
// while "x.svg" passes unchanged.
QString assetName(const QString &icon)
{
    QString name = icon;
    if (name.startsWith(QLatin1String("assets/icons/")))
        name = name.mid(13);
    return name;
}

// A Router is looked for first and Navigation is the fallback; with neither found the call does
// nothing. onBack may be empty, and it runs from the result callback handed to the Router.
void pushRoute(QWidget *from, const QString &route, std::function<void()> onBack)
{
    if (Router *router = Router::of(from)) {
        router->push(route, [onBack](const QVariant &) {
            if (onBack)
                onBack();
        });
    } else if (Navigation *navigation = Navigation::of(from)) {
        navigation->push(route);
    }
}

// The ring of right and wrong answers, or of progress, with what stands inside it.
class Ring : public QWidget
{
public:
    // Stats and progress are alternatives. When stats are given they decide the size (40 rather
    // than 36), the fill and what stands inside, and progress is not looked at.
    Ring(std::optional<ExamThemeStats> stats, std::optional<double> progress, std::function<QColor()> iconColor, QWidget *parent)
        : QWidget(parent), m_stats(stats), m_progress(progress), m_iconColor(std::move(iconColor))
    {
        setFixedSize(stats ? 40 : 36, stats ? 40 : 36);
        Theme::watch(this);
    }
    // With stats this is the share of right answers: 3 right and 1 wrong give 1 - 1/4 = 0.75. A
    // sum below 1 returns 0, which avoids a division by zero and leaves the ring without a green
    // arc.
    double fill() const
    {
        if (m_stats) {
            const double sum = double(m_stats->success + m_stats->fail);
            return sum < 1 ? 0.0 : 1.0 - m_stats->fail / sum;
        }
        return m_progress.value_or(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = Theme::instance()->colors().text;
        QColor faint = text;
        faint.setAlphaF(0.2f);
        // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole stroke
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // One wrong answer is enough to turn the full circle red. The green arc then covers the
        // share of right answers, and the red left visible is the share of wrong ones.
        QColor track = faint;
        if (m_stats && m_stats->fail >= 1)
            track = kRed;
        p.setPen(QPen(track, 2));
        p.drawEllipse(box);
        // Flat caps end the arc at its exact angle; the pen's default square cap would run past it
        // and overstate the share.
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::FlatCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. 90 *
        // 16 starts at the top and the minus sign turns it clockwise, so a fill of 0.75 spans
        // -4320, three quarters of the circle.
        p.drawArc(box, 90 * 16, int(-fill() * 360 * 16));
        if (m_stats) {
            QFont font = fonts::text(12, 700);
            p.setFont(font);
            QColor muted = text;
            muted.setAlphaF(0.3f);
            // Two bands of 14 that meet at the middle: the upper number rests on that line and the
            // lower one hangs from it, so the pair stays centred.
            const QRectF upper(0, height() / 2.0 - 14, width(), 14);
            const QRectF lower(0, height() / 2.0, width(), 14);
            p.setPen(m_stats->success >= 1 ? kGreen : muted);
            p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m_stats->success));
            p.setPen(m_stats->fail >= 1 ? kRed : muted);
            p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, QString::number(m_stats->fail));
        } else {
            // Only exactly 1.0 counts as done, the same test as in markKind(); 0.99 still shows
            // the play icon.
            const bool done = m_progress.value_or(0) == 1.0;
            const QString asset = Icons::asset(done ? QStringLiteral("check-regular.svg") : QStringLiteral("play-regular.svg"));
            // Without stats the widget is 36 square, so a 16 square at 10 is centred: 10 + 16 +
            // 10.
            Icons::paintTintedSvg(&p, QRectF(10, 10, 16, 16), asset, done ? kGreen : m_iconColor());
        }
    }

private:
    std::optional<ExamThemeStats> m_stats;
    std::optional<double> m_progress;
    std::function<QColor()> m_iconColor;
};

// The SVG asset in a 38 square with slightly curved corners.
class IconSquare : public QWidget
{
public:
    IconSquare(const QString &asset, std::function<QColor()> color, QWidget *parent)
        : QWidget(parent), m_asset(asset), m_color(std::move(color))
    {
        setFixedSize(38, 38);
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing gets the full width but a band only 26 high, which leaves 6 free above and
        // below.
        Icons::paintTintedSvg(&p, QRectF(0, 6, 38, 26), Icons::asset(m_asset), m_color());
    }

private:
    QString m_asset;
    std::function<QColor()> m_color;
};

} // namespace

// Takes 40 off the window's width and 10 for each gap between columns, then divides the rest
// equally: 400 wide with 2 columns gives (400 - 40 - 10) / 2 = 175. A column count below 1 is
// taken as 1, so the divisor is never zero.
qreal PanelButtonM::tileWidth(int windowWidth, int columns)
{
    columns = qMax(1, columns);
    return (windowWidth - 40 - (columns - 1) * 10) / qreal(columns);
}

// A background image selects the picture arrangement, which shows just the title and
// subtitleWidget and leaves out the mark, the plain subtitle and the leading and trailing widgets.
// Widgets from the options that are placed in a layout become children of this tile and are
// deleted with it.
PanelButtonM::PanelButtonM(const QString &title, int columns, PanelButtonMOptions options, QWidget *parent)
    : QWidget(parent), m_title(title), m_columns(qMax(1, columns)), m_options(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Handed on as a function, not a colour, so the marks ask again at each paint and follow the
    // current theme.
    const auto iconColor = [this] {
        return looksUsable() ? QColor::fromRgba(0xFF0098B9) : Theme::instance()->colors().disabled;
    };
    const auto titleColor = [this] {
        if (isPictureTile())
            return QColor(Qt::white);
        return Theme::instance()->isDark() ? QColor(Qt::white) : QColor(Qt::black);
    };

    if (isPictureTile()) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(4);
        m_background = new NetworkImage(this);
        m_background->setFit(NetworkImage::Fit::Cover);
        // Kept hidden because paintEvent() renders it by hand. As a visible child it would be
        // drawn after the tile, unshaded and without the curved corners.
        m_background->hide();
        // Connected before setUrl(), so even a load that finishes at once leads to a repaint.
        connect(m_background, &NetworkImage::loaded, this, qOverload<>(&QWidget::update));
        m_background->setUrl(picture_address::onService(*m_options.backgroundImage));
        m_titleLabel = new TextLabel(title, fonts::text(14, 600), titleColor, this);
        column->addWidget(m_titleLabel);
        if (m_options.subtitleWidget)
            column->addWidget(m_options.subtitleWidget);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(15, 20, 15, 20);
        row->setSpacing(0);
        if (m_options.networkImage) {
            auto *picture = new NetworkImage(this);
            picture->setFit(NetworkImage::Fit::Contain);
            picture->setFixedSize(60, 40);
            picture->setPlaceholder(new Spinner(16, 1.5, [] { return Theme::instance()->colors().textMuted; }));
            picture->setUrl(picture_address::onService(*m_options.networkImage));
            row->addWidget(picture, 0, Qt::AlignVCenter);
        }
        if (m_options.leadingWidget)
            row->addWidget(m_options.leadingWidget, 0, Qt::AlignVCenter);
        // Stats or progress win over the icon, so there is at most one mark; m_mark stays null
        // when none of the three is given. markKind() depends on this order.
        if (m_options.stats || m_options.progress) {
            m_mark = new Ring(m_options.stats, m_options.progress, iconColor, this);
            row->addWidget(m_mark, 0, Qt::AlignVCenter);
        } else if (!m_options.icon.isEmpty()) {
            m_mark = new IconSquare(assetName(m_options.icon), iconColor, this);
            row->addWidget(m_mark, 0, Qt::AlignVCenter);
        }
        // The gap belongs to whatever stands left of the text; without it the title starts right
        // at the margin.
        if (m_mark || m_options.networkImage || m_options.leadingWidget)
            row->addSpacing(14);
        auto *column = new QVBoxLayout();
        column->setSpacing(0);
        m_titleLabel = new TextLabel(title, fonts::text(14, 600), titleColor, this);
        if (m_options.titleMaxLines <= 1)
            m_titleLabel->setElide(true);
        column->addWidget(m_titleLabel);
        if (m_options.subtitleWidget)
            column->addWidget(m_options.subtitleWidget);
        if (!m_options.subtitle.isEmpty()) {
            column->addSpacing(6);
            auto *subtitle = new TextLabel(m_options.subtitle, fonts::text(13), [] {
                QColor c = Theme::instance()->colors().text;
                c.setAlpha(150);
                return c;
            }, this);
            subtitle->setElide(true);
            column->addWidget(subtitle);
        }
        // The stretch gives the text column the spare width and so pushes the trailing widget to
        // the right end.
        row->addLayout(column, 1);
        if (m_options.trailing) {
            row->addSpacing(10);
            row->addWidget(m_options.trailing, 0, Qt::AlignVCenter);
        }
    }
    // The hand cursor and the keyboard handler depend on a route or a tap action alone, as tap()
    // does. The enabled option changes the looks, not whether a tap acts.
    setCursor(m_options.route.isEmpty() && !m_options.onTap ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_keys = new KeyboardTap(this, [this] { tap(); });
    m_keys->setActive(!m_options.route.isEmpty() || bool(m_options.onTap));
    connect(Theme::instance(), &Theme::changed, this, &PanelButtonM::applyTheme);
    applyTheme();
    // Without a size basis the formula reads the window's width, so the result has to be set again
    // when that changes.
    new WindowResizeWatch(this, [this] { updateWidth(); });
}

bool PanelButtonM::looksUsable() const
{
    return m_options.enabled && (!m_options.route.isEmpty() || bool(m_options.onTap));
}

// Repeats the constructor's order of choice, stats before progress before icon, so the answer
// names the mark that was really created. The two must be changed together.
QString PanelButtonM::markKind() const
{
    if (isPictureTile())
        return {};
    if (m_options.stats)
        return QStringLiteral("stats");
    if (m_options.progress)
        return *m_options.progress == 1.0 ? QStringLiteral("check") : QStringLiteral("play");
    return m_options.icon.isEmpty() ? QString() : QStringLiteral("icon");
}

// m_mark may be a Ring, an IconSquare or null. The cast gives null for the last two, and those
// report 0.
double PanelButtonM::ringFill() const
{
    if (auto *ring = dynamic_cast<Ring *>(m_mark))
        return ring->fill();
    return 0;
}

// A held press sets 1 whatever the state; otherwise a usable tile stands at 3 and an unusable one
// lies flat.
qreal PanelButtonM::elevation() const
{
    if (m_down)
        return 1;
    return looksUsable() ? 3 : 0;
}

// Runs on press and release as well as on a theme change, because the shadow depends on m_down and
// on the theme's colour.
void PanelButtonM::applyTheme()
{
    QColor shadow = Theme::instance()->colors().shadow;
    surface::setElevation(this, elevation(), shadow);
    update();
}

// A plain tile replaces only the width and keeps the height its layout asks for; a picture tile
// keeps both.
QSize PanelButtonM::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    if (!isPictureTile() && window())
        s.setWidth(formulaWidth());
    return s;
}

// A basis of 401 with 2 columns gives 175.5, cut to 175: two tiles and their gap take 360 of the
// 361 available. Without a basis the result is rounded to the nearest whole number instead.
int PanelButtonM::formulaWidth() const
{
    // From a given basis, rounded down so that a row of them never outgrows its room.
    if (m_basisWidth > 0)
        return int(std::floor(tileWidth(m_basisWidth, m_columns)));
    return qRound(tileWidth(window()->width(), m_columns));
}

// The column count is clamped before it is compared, so 0 and 1 count as equal, and a call that
// changes nothing returns before it causes a new layout.
void PanelButtonM::setSizeBasis(int basisWidth, int columns)
{
    if (basisWidth == m_basisWidth && qMax(1, columns) == m_columns)
        return;
    m_basisWidth = basisWidth;
    m_columns = qMax(1, columns);
    updateWidth();
}

void PanelButtonM::updateWidth()
{
    if (isPictureTile())
        return;
    // The formula's width, or less where the holder has less room (a scroll bar, say).
    setMinimumWidth(0);
    // Together with the Expanding policy this lets the tile grow to the formula's width and no
    // further, while the zero minimum lets it shrink.
    setMaximumWidth(formulaWidth());
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
    // sizeHint() follows the same formula, so the surrounding layout must be told to ask for it
    // again.
    updateGeometry();
}

// A route takes precedence: when both are set, onTap is not called. With neither, a tap has no
// effect.
void PanelButtonM::tap()
{
    if (!m_options.route.isEmpty()) {
        pushRoute(this, m_options.route, m_options.onRouteBack);
        return;
    }
    if (m_options.onTap)
        m_options.onTap();
}

// Paints from back to front: background, picture, press or hover shade, border, focus ring. Qt
// draws the child widgets afterwards, so the shades do not cover the title.
void PanelButtonM::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // An inset of half a pixel keeps the 1-wide border wholly inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = squircle::path(r, 20);
    QColor background;
    if (dark)
        background = QColor::fromRgba(looksUsable() ? 0xFF2C2933 : 0xFF171619);
    else
        background = looksUsable() ? QColor(Qt::white) : QColor::fromRgba(0xFFEEEEEE);
    if (m_options.useSoftDark && dark && looksUsable())
        background = background.lighter(115);
    p.fillPath(path, background);
    if (isPictureTile() && m_background && m_background->state() == NetworkImage::State::Ready) {
        // The picture is blended in a layer of its own, since the composition modes below would
        // otherwise also act on the background already painted. The layer is cleared first because
        // a new QImage holds undefined pixels.
        QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before the layer is drawn onto the tile.
            QPainter lp(&layer);
            // The hidden picture is in no layout, so it must be given the tile's current size
            // before it is rendered.
            m_background->resize(size());
            m_background->render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
            // The two modes treat the picture differently. In the dark theme the black fill's
            // alpha of 51 (0.2) becomes the layer's, so an opaque picture shows at 20 per cent
            // over the background. In the light theme a black of alpha 153 (0.6) darkens it to 40
            // per cent of its brightness, and it stays opaque.
            lp.setCompositionMode(dark ? QPainter::CompositionMode_DestinationAtop : QPainter::CompositionMode_Darken);
            lp.fillRect(layer.rect(), QColor(0, 0, 0, dark ? 51 : 153));
        }
        p.save();
        // The layer is a full rectangle; the clip gives it the tile's curved corners.
        p.setClipPath(path);
        p.drawImage(0, 0, layer);
        p.restore();
    }
    if (m_down)
        p.fillPath(path, QColor(0, 0, 0, 31));
    else if (m_keys->hovered() && m_keys->isActive())
        p.fillPath(path, KeyboardTap::hoverTint(this));
    p.setPen(QPen(QColor::fromRgba(dark ? 0xFF171619 : 0xFFBDBDBD), 1));
    p.drawPath(path);
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 19));
}

void PanelButtonM::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_down = true;
    applyTheme();
}

// A press that is dragged off and released outside the tile is dropped. The pressed look is
// removed before tap(), which comes last because it can leave the screen or run the caller's code.
void PanelButtonM::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    applyTheme();
    if (wasDown && rect().contains(event->position().toPoint()))
        tap();
}

// Text and icon are painted directly, not held in child widgets, so no layout supplies a height
// and it is fixed at 90 while the width stays free.
PanelButtonP::PanelButtonP(const QString &title, const QString &route, const QString &icon, QWidget *parent)
    : QWidget(parent), m_title(title), m_route(route), m_icon(icon)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    surface::setElevation(this, isRaised() ? 2 : 0, Theme::instance()->colors().shadow);
    Theme::watch(this);
    m_keys = new KeyboardTap(this, [this] { tap(); });
    m_keys->setActive(!m_route.isEmpty());
}

void PanelButtonP::tap()
{
    if (!m_route.isEmpty())
        pushRoute(this, m_route, {});
}

void PanelButtonP::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = squircle::path(r, 12);
    p.fillPath(path, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
    if (m_down)
        p.fillPath(path, QColor(0, 0, 0, 20));
    else if (m_keys->hovered() && m_keys->isActive())
        p.fillPath(path, KeyboardTap::hoverTint(this));
    p.setPen(QPen(QColor::fromRgba(dark ? 0xFF141317 : 0xFFBDBDBD), 1));
    p.drawPath(path);
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11));
    // Title, up to three lines, 15 from the left, top and right edges.
    p.setFont(fonts::text(14, 700));
    p.setPen(Theme::instance()->colors().text);
    // Measured after setFont(), so the box fits the font in use: a line spacing of 18 makes it 3 *
    // 18 + 2 = 56 high.
    const QFontMetrics fm(p.font());
    const QRectF titleBox(15, 15, width() - 30, fm.lineSpacing() * 3 + 2);
    p.drawText(titleBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title);
    const QString asset = Icons::asset(iconAsset());
    // A 24 square kept 10 from the right and bottom edges: on a tile 200 wide and 90 high it
    // starts at 166, 56.
    Icons::paintTintedSvg(&p, QRectF(width() - 10 - 24, height() - 10 - 24, 24, 24), asset, QColor::fromRgba(0xFF0098B8));
}

void PanelButtonP::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, so the release that
    // follows does not tap.
    m_down = event->button() == Qt::LeftButton;
    update();
}

void PanelButtonP::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    update();
    if (wasDown && rect().contains(event->position().toPoint()))
        tap();
}

namespace {

// The actions in a group that wraps onto further lines, 5 apart, pushed to the right end.
// The size a child asks for, within its own limits (a child without a layout reports none).
QSize itemSize(const QWidget *w)
{
    // The maximum is applied after the minimum and so wins if they conflict. A missing hint of -1
    // x -1 with a minimum of 24 x 24 gives 24 x 24.
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()).expandedTo(QSize(0, 0));
}

// Does a layout's work by hand. place() measures for heightForWidth() and moves the children from
// resizeEvent(), so the height reported and the arrangement shown come from the same calculation.
class WrapGroup : public QWidget
{
public:
    WrapGroup(QList<QWidget *> items, QWidget *parent) : QWidget(parent), m_items(std::move(items))
    {
        // The group becomes the items' parent, so their positions are relative to it and they are
        // deleted with it.
        for (QWidget *item : m_items)
            item->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The size with everything on one line. A gap is added after each item and the last one taken
    // off; for an empty list that would be -5, hence the qMax.
    QSize sizeHint() const override
    {
        int w = 0, h = 0;
        for (QWidget *item : m_items) {
            w += itemSize(item).width() + kGap;
            h = qMax(h, itemSize(item).height());
        }
        return QSize(qMax(0, w - kGap), h);
    }
    // The group can shrink to its widest item; the height is then what the items need when wrapped
    // at that width.
    QSize minimumSizeHint() const override
    {
        int w = 0;
        for (QWidget *item : m_items)
            w = qMax(w, itemSize(item).width());
        return QSize(w, heightForWidth(w));
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    static constexpr int kGap = 5;
    // Items 60, 50 and 40 wide and 24 high in a width of 120: the first two take 60 + 5 + 50 =
    // 115, and the third would need 160, so it starts a new line. The first line begins at x = 5,
    // the second at 80, and the height returned is 24 + 5 + 24 = 53.
    int place(int width, bool apply) const
    {
        // Lines fill from the right end.
        QList<QList<QWidget *>> lines(1);
        int used = 0;
        for (QWidget *item : m_items) {
            const int w = itemSize(item).width();
            // An empty line accepts any item, so one wider than the group gets a line to itself
            // without an empty line before it.
            if (!lines.last().isEmpty() && used + kGap + w > width) {
                lines.append(QList<QWidget *>());
                used = 0;
            }
            used += (lines.last().isEmpty() ? 0 : kGap) + w;
            lines.last().append(item);
        }
        int y = 0;
        for (const auto &line : lines) {
            int lineWidth = 0, lineHeight = 0;
            for (QWidget *item : line) {
                lineWidth += itemSize(item).width() + kGap;
                lineHeight = qMax(lineHeight, itemSize(item).height());
            }
            int x = width - (lineWidth - kGap);
            for (QWidget *item : line) {
                const QSize s = itemSize(item);
                // When only measuring, the children must not move, since a layout may ask for the
                // height at widths it never uses.
                if (apply)
                    item->setGeometry(x, y + (lineHeight - s.height()) / 2, s.width(), s.height());
                x += s.width() + kGap;
            }
            y += lineHeight + kGap;
        }
        // Takes back the gap added after the last line. With no items the single empty line gives
        // 5 - 5 = 0.
        return qMax(0, y - kGap);
    }
    QList<QWidget *> m_items;
};

} // namespace

PanelTitle::PanelTitle(const QString &title, QList<QWidget *> actions, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *label = new TextLabel(title, fonts::text(15, 600), [] { return Theme::instance()->colors().text; }, this);
    label->setElide(true);
    // The stretch hands spare width to the title and keeps the actions at the right end.
    row->addWidget(label, 1);
    // Without actions no group is added, so the title has the whole row and no spacing is lost.
    if (!actions.isEmpty())
        row->addWidget(new WrapGroup(actions, this), 0, Qt::AlignVCenter);
}
