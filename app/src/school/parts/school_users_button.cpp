/*
 * Draws the button that opens the list of the school's users, sized to fit its count. The count
 * becomes text once, in the constructor; that text sets the fixed width and is what paintEvent()
 * draws. Mouse release and keyboard both end in press(), while hovering just switches the
 * background.
 */
#include "src/school/parts/school_users_button.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/navigation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr char32_t kGroup = 0xEA21;
}

SchoolUsersButton::SchoolUsersButton(qint64 usersCount, QWidget *parent)
    : QWidget(parent), m_count(usersCount > 0 ? QString::number(usersCount) : QString())
{
    setObjectName(QStringLiteral("schoolUsersButton"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Пользователи"));
    // The width must agree with paintEvent(), and so must the font: the icon takes 10 to 34, the
    // count starts at 40, and 10 px stay free after it. A count 27 px wide gives 44 + 27 + 6 = 77.
    const int text = m_count.isEmpty() ? 0 : QFontMetrics(fonts::text(15, 600)).horizontalAdvance(m_count) + 6;
    setFixedSize(44 + text, 44);
    new KeyboardTap(this, [this] { press(); });
}

// Does nothing when no Navigation is found for the button.
void SchoolUsersButton::press()
{
    if (Navigation *navigation = Navigation::of(this))
        navigation->push(QStringLiteral("/home/school/users"));
}

void SchoolUsersButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fg = Theme::instance()->colors().appBarForeground;
    if (m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::instance()->colors().appBarHover);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 20, 20);
    }
    Icons::paint(&p, QRectF(10, 10, 24, 24), Icons::rounded(kGroup), 24, fg);
    if (!m_count.isEmpty()) {
        p.setPen(fg);
        p.setFont(fonts::text(15, 600));
        p.drawText(QRectF(40, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, m_count);
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 20, 20);
        KeyboardTap::paintFocusRing(p, this, ring, Theme::instance()->colors().appBarForeground);
    }
}

void SchoolUsersButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the button and released outside it is dropped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

void SchoolUsersButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void SchoolUsersButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

QWidget *schoolUsersButton(long long usersCount) { return new SchoolUsersButton(usersCount); }
