/*
 * Lays out three sort buttons in a row and turns a tap into an order and field for the caller. The
 * control builds its buttons once and does not change its own order or field on a tap, so a new
 * choice shows only when the caller creates a new control with it. Each button holds a closure
 * that leads back to the control's tap, where the login check and the next order are decided. What
 * a button paints follows from flags fixed in its constructor.
 */
#include "src/testings/parts/exams_sort_control.h"

#include "src/classes/classes.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kAccent = QColor::fromRgba(0xFF0098B9);
constexpr char32_t kSortMark = 0xE164;   // "sort"
constexpr char32_t kUpDownMark = 0xE8D5; // "swap_vert"

} // namespace

ExamsSortControl::ExamsSortControl(bool isLoading, OnChange onChange, const QString &order, const QString &field, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange)), m_order(order), m_field(field)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // A guest can sort only by "base". The other two buttons look disabled but still take taps,
    // which lead to the login alert.
    const bool guest = !isLoggedIn();
    const QList<QPair<QString, QString>> entries{{QStringLiteral("По порядку"), QStringLiteral("base")},
                                                 {QStringLiteral("Успешность"), QStringLiteral("success")},
                                                 {QStringLiteral("Ответы"), QStringLiteral("count")}};
    for (const auto &[label, f] : entries) {
        const bool usable = !guest || f == QLatin1String("base");
        const bool active = f == m_field;
        // The closure needs its own copy of the field, because `entries` is gone by the time a tap
        // comes.
        auto *button = new ExamsSortButton(label, f, active, usable, m_order == QLatin1String("asc"), active && isLoading,
                                           [this, f = f] { tap(f); }, this);
        m_buttons.append(button);
        row->addWidget(button, 1);
    }
}

QString ExamsSortControl::nextOrder(const QString &field, const QString &order, const QString &tapped)
{
    if (tapped != field)
        return QStringLiteral("asc");
    // With "base" and "asc" active, tapping "base" gives "desc". Any order other than "asc", even
    // an empty one, flips to "asc".
    return order == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
}

void ExamsSortControl::tap(const QString &field)
{
    // The login check stands here as well as in the button flags, since tap() is public and the
    // buttons still report taps when unusable.
    if (!isLoggedIn() && field != QLatin1String("base")) {
        showLoginAlert(this);
        return;
    }
    const QString order = nextOrder(m_field, m_order, field);
    if (m_onChange)
        m_onChange(order, field);
}

// Active and busy are narrowed by usable: a guest whose current field is "success" sees that
// button disabled, neither filled nor spinning.
ExamsSortButton::ExamsSortButton(const QString &label, const QString &field, bool active, bool usable, bool ascending, bool busy,
                                 std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_label(label), m_field(field), m_active(active && usable), m_usable(usable), m_ascending(ascending),
      m_busy(busy && active && usable), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(60);
    if (m_busy) {
        auto *spinner = new Spinner(17, 2, [] { return QColor(Qt::white); }, this);
        spinner->setObjectName(QStringLiteral("sortSpinner"));
        spinner->setFixedSize(17, 17);
    }
    if (m_active)
        surface::setElevation(this, 1);
    Theme::watch(this);
    new KeyboardTap(this, [this] { tap(); });
}

// The order of the checks sets the priority: unusable hides the mark, and busy replaces the
// direction arrow on the active button.
QString ExamsSortButton::markKind() const
{
    if (!m_usable)
        return {};
    if (!m_active)
        return QStringLiteral("both");
    if (m_busy)
        return QStringLiteral("busy");
    return m_ascending ? QStringLiteral("asc") : QStringLiteral("desc");
}

void ExamsSortButton::tap()
{
    if (m_onTap)
        m_onTap();
}

QSize ExamsSortButton::sizeHint() const { return QSize(120, 40); }

void ExamsSortButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the button cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void ExamsSortButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = Theme::instance()->colors();
    if (m_active) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, kAccent);
    }
    const QColor foreground = m_active ? QColor(Qt::white) : m_usable ? kAccent : colors.disabled;
    const QFont font = fonts::text(13, 500);
    const QFontMetrics metrics(font);
    const QString mark = markKind();
    // With a mark, a 120-pixel button leaves 120 - 16 - 18 - 4 = 82 pixels for the text before it
    // is elided.
    const int markSize = mark.isEmpty() ? 0 : 18;
    const int gap = mark.isEmpty() ? 0 : 4;
    const QString text = metrics.elidedText(m_label, Qt::ElideRight, width() - 16 - markSize - gap);
    const int total = metrics.horizontalAdvance(text) + gap + markSize;
    // Text and mark are centred as one group: 60 pixels of text give a total of 82, so x is 19 and
    // the mark starts at 83.
    const int x = (width() - total) / 2;
    p.setFont(font);
    p.setPen(foreground);
    p.drawText(QRect(x, 0, metrics.horizontalAdvance(text), height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    const QRectF markRect(x + total - markSize, (height() - markSize) / 2.0, markSize, markSize);
    if (mark == QLatin1String("busy")) {
        // The spinner is placed while painting, because its position depends on the elided text.
        // Subtracting 8 centres its 17 pixels on the mark.
        if (auto *spinner = findChild<Spinner *>())
            spinner->move(markRect.center().toPoint() - QPoint(8, 8));
    } else if (mark == QLatin1String("both")) {
        Icons::paint(&p, markRect, Icons::rounded(kUpDownMark), markSize, foreground);
    } else if (!mark.isEmpty()) {
        // The saved state keeps the flip from reaching the focus ring below.
        p.save();
        if (mark == QLatin1String("asc")) {
            // Mirrored vertically around the mark's centre.
            p.translate(markRect.center());
            p.scale(1, -1);
            p.translate(-markRect.center());
        }
        Icons::paint(&p, markRect, Icons::rounded(kSortMark), markSize, foreground);
        p.restore();
    }
    if (hasFocus()) {
        const QPainterPath ring = KeyboardTap::ringShape(this, 9);
        if (m_active) {
            // The accent would vanish on the chosen button's own fill.
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(ring);
        } else {
            KeyboardTap::paintFocusRing(p, this, ring);
        }
    }
}
