/*
 * Draws a school's banner in layers: the banner paints the base colour, an optional picture lies
 * above it, and a front widget carries the tint, the logo, the title and the figures. The front
 * and the picture let the mouse through, so a press anywhere lands on the banner, which handles
 * taps and keys. The layers share one outline, rounded or square, and setSquare() passes the
 * choice on to the front. The title's height follows from its width through the same line breaking
 * that paints it. The figures stand outside the layouts and are placed again on each resize.
 */
#include "src/school/parts/school_banner.h"

#include "src/classes/picture_address.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/network_image.h"
#include "toolkit/squircle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

const QColor kPrimary = QColor::fromRgba(0xFF0098B8);
constexpr int kRadius = 16;
constexpr int kLogo = 56;

// The one source of the outline for the base, the tint, the focus ring and the picture's mask, so
// their edges coincide.
QPainterPath shapeOf(const QRectF &r, bool square = false)
{
    if (square) {
        QPainterPath p;
        p.addRect(r);
        return p;
    }
    return squircle::path(r, kRadius);
}

// The tint and the row, above the background picture.
class Front : public QWidget
{
public:
    bool square = false;
    QWidget *figures = nullptr;
    // tinted is true just when there is a picture; without one the base colour alone lies behind
    // the text.
    Front(bool tinted, QWidget *parent) : QWidget(parent), m_tinted(tinted)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (parentWidget()->hasFocus())
            paintRing();
        if (!m_tinted)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = Theme::fillUnderText(kPrimary);
        tint.setAlphaF(0.5);
        p.fillPath(shapeOf(QRectF(rect()), square), tint);
        // The picture may be bright just where the white figures stand: they keep a plate of their own.
        if (figures && figures->isVisible()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::fillUnderText(kPrimary));
            // figures is a child of this widget, so its geometry is already in the painter's
            // coordinates. The plate reaches 6 past it at each side and 2 above and below.
            p.drawRoundedRect(QRectF(figures->geometry()).adjusted(-6, -2, 6, 2), 8, 8);
        }
    }
    // The ring is drawn here, above the picture; white, as the accent would vanish on the banner.
    void paintRing()
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        // Half of a 2-wide pen falls on each side of the path, so with an inset of 2 the ring
        // covers 1 to 3 pixels from the edge and is not cut off.
        p.drawPath(shapeOf(QRectF(rect()).adjusted(2, 2, -2, -2), square));
    }

private:
    bool m_tinted;
};

class LogoCard : public QWidget
{
public:
    explicit LogoCard(const QString &url, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("schoolLogo"));
        setFixedSize(kLogo, kLogo);
        auto *image = new NetworkImage(this);
        image->setFit(NetworkImage::Fit::Contain);
        // A margin of 6 on each side leaves 44 of the 56 pixels for the logo, on the white card
        // painted below.
        image->setGeometry(6, 6, kLogo - 12, kLogo - 12);
        image->setUrl(picture_address::checked(QUrl(url)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(squircle::path(QRectF(rect()), 12), Qt::white);
    }
};

} // namespace

// Wraps a text and cuts it with an ellipsis at maxLines, which must be at least 1: the limit is
// tested as maxLines - 1, and 0 would never match. The size policy announces that the height
// depends on the width, so that layouts ask heightForWidth().
ClampedText::ClampedText(const QString &text, const QFont &font, int maxLines, Qt::Alignment alignment, QColor color,
                         QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_maxLines(maxLines), m_alignment(alignment), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Breaks the text for the given width. With maxLines 2, the first line is taken as it wraps; at
// the second, everything left is joined into one line and elided if it does not fit. The width is
// held at 1 or more, as a widget may be asked before it has a size.
QStringList ClampedText::lines(int width) const
{
    const QFontMetrics fm(m_font);
    QTextLayout layout(m_text, m_font);
    layout.beginLayout();
    QStringList out;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1, width));
        if (out.size() == m_maxLines - 1) {
            // simplified() turns line breaks in the remainder into spaces, so the last line stays
            // a single line.
            out << fm.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, qMax(1, width));
            break;
        }
        out << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int ClampedText::heightForWidth(int width) const
{
    // An empty result still counts as one line, so the widget keeps a height.
    return int(qMax<qsizetype>(1, lines(width).size())) * QFontMetrics(m_font).lineSpacing();
}

QSize ClampedText::sizeHint() const { return {200, heightForWidth(width() > 0 ? width() : 200)}; }

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    const int lh = QFontMetrics(m_font).lineSpacing();
    const QStringList ls = lines(width());
    // Centres the block vertically: with height 60 and two lines of 20, the first starts at 10 and
    // the second at 30.
    int y = (height() - int(ls.size()) * lh) / 2;
    for (const QString &line : ls) {
        p.drawText(QRect(0, y, width(), lh), (m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += lh;
    }
}

// A picture of blanks alone counts as none, just like a missing one.
bool SchoolBanner::present(const std::optional<QString> &picture) { return picture && !picture->trimmed().isEmpty(); }

SchoolBanner::SchoolBanner(const DrivingSchool &school, int titleMaxLines, QWidget *figures, std::function<void()> onTap,
                           QWidget *parent, Arrangement arrangement)
    : TapArea(parent), m_figures(figures)
{
    setObjectName(QStringLiteral("schoolBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Read before the move below, which leaves onTap in an unspecified state.
    const bool tappable = bool(onTap);
    setOnTap(std::move(onTap));
    setEnabledTap(tappable);
    setAccessibleName(school.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (present(school.background)) {
        m_background = new NetworkImage(this);
        m_background->setObjectName(QStringLiteral("schoolBackground"));
        m_background->setFit(NetworkImage::Fit::Cover);
        m_background->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *opacity = new QGraphicsOpacityEffect(m_background);
        // The base shows through by 0.3, and the front's tint of 0.5 then halves the picture's
        // share to 0.35, which keeps white text readable.
        opacity->setOpacity(0.7);
        m_background->setGraphicsEffect(opacity);
        m_background->setUrl(picture_address::checked(QUrl(*school.background)));
    }
    m_front = new Front(m_background != nullptr, this);
    const bool column = arrangement == Arrangement::Column;
    QBoxLayout *row = column ? static_cast<QBoxLayout *>(new QVBoxLayout(m_front)) : new QHBoxLayout(m_front);
    // With figures the bottom margin grows to 34, since they stand in the lower right corner and
    // the layout does not know of them.
    row->setContentsMargins(16, column ? 20 : 16, 16, m_figures ? 34 : (column ? 20 : 16));
    row->setSpacing(14);
    m_hasLogo = present(school.logo);
    if (m_hasLogo)
        row->addWidget(new LogoCard(*school.logo), 0, column ? Qt::AlignHCenter : Qt::AlignVCenter);
    // The title is left-aligned just beside a logo in a row; in a column or without a logo it is
    // centred.
    m_title = new ClampedText(school.title, fonts::montserrat(17, 700), titleMaxLines,
                              m_hasLogo && !column ? Qt::AlignLeft : Qt::AlignHCenter, Qt::white);
    m_title->setObjectName(QStringLiteral("schoolTitle"));
    row->addWidget(m_title, 1);
    if (m_figures) {
        static_cast<Front *>(m_front)->figures = m_figures;
        // The banner takes ownership here: the figures are destroyed with the front.
        m_figures->setParent(m_front);
        m_figures->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QWidget *w : m_figures->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_front);
    setMinimumHeight(88);
    m_keys = new KeyboardTap(this, [this] { tap(); });
    m_keys->setActive(tappable);
}

void SchoolBanner::setSquare(bool square)
{
    m_square = square;
    static_cast<Front *>(m_front)->square = square;
    update();
    m_front->update();
}

void SchoolBanner::resizeEvent(QResizeEvent *)
{
    if (m_background) {
        m_background->setGeometry(rect());
        const QPainterPath shape = shapeOf(QRectF(rect()), m_square);
        // The picture's own area is a rectangle, so the mask cuts it to the outline; otherwise it
        // would cover the rounded corners.
        m_background->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    if (m_figures) {
        m_figures->adjustSize();
        // Keeps the figures 12 from the right and 8 from the bottom: 80 wide in a banner of 300,
        // they start at 208. The front fills the banner without margins, so the banner's size
        // serves for its child.
        m_figures->move(width() - 12 - m_figures->width(), height() - 8 - m_figures->height());
        m_figures->raise();
    }
}

void SchoolBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = shapeOf(QRectF(rect()), m_square);
    p.fillPath(shape, Theme::fillUnderText(kPrimary));
    // A press takes precedence over hovering, and hover shading needs active keys, so a banner
    // without a tap action does not react to the pointer.
    if (isPressed())
        p.fillPath(shape, QColor(0, 0, 0, 30));
    else if (m_keys->isActive() && m_keys->hovered())
        p.fillPath(shape, QColor(0, 0, 0, 15));
}

// Builds an icon with its number, white for use on the banner. The widget has no parent yet, so
// the caller owns it until it is given one, as SchoolBanner does. The colour is captured by value
// because the icon outlives the reference passed in.
QWidget *schoolFigure(char32_t icon, const QColor &iconColor, qint64 value)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new IconView(Icons::rounded(icon), 18, [iconColor] { return iconColor; }));
    auto *number = new TextLabel(QString::number(value), fonts::text(13, 700), [] { return QColor(Qt::white); });
    number->setObjectName(QStringLiteral("figureValue"));
    number->setWordWrap(false);
    row->addWidget(number);
    return w;
}
