/*
 * Places an icon button in a fixed box, with an optional count label over its corner, and opens a
 * route on tap. The four subclasses only choose the icon, the route and whether the count may
 * show. The session and the count are read once, in the constructor, so a new value needs a new
 * button.
 */
#include "src/home/parts/app_bar_buttons.h"

#include "src/classes/classes.h"
#include "src/home/parts/home_tile.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/theme.h"

#include <QLabel>

namespace {
constexpr char32_t kNews = 0xEB81;     // newspaper
constexpr char32_t kTrials = 0xF04C;   // quiz
constexpr char32_t kMessages = 0xE0B7; // chat
constexpr char32_t kProfile = 0xE7FD;  // person
constexpr int kBox = 44;
} // namespace

BadgeButton::BadgeButton(IconData icon, const QString &route, int count, bool showsBadge, QWidget *parent)
    : QWidget(parent), m_route(route)
{
    // Without a session the widget shrinks to nothing and both child pointers stay null, which is
    // why the other methods test them.
    if (!isLoggedIn()) {
        setFixedSize(0, 0);
        return;
    }
    setFixedSize(kBox, kBox);
    m_button = new IconButton(icon, 24, [] { return Theme::instance()->colors().appBarForeground; },
                              [this] { tap(); }, this);
    m_button->setBoxSize(kBox);
    m_button->setGeometry(0, 0, kBox, kBox);
    if (showsBadge && count > 0) {
        m_badge = new QLabel(QString::number(count), this);
        m_badge->setObjectName(QStringLiteral("badge"));
        m_badge->setFont(fonts::text(10, 700));
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setStyleSheet(QStringLiteral("QLabel#badge { background: %1; color: white;"
                                              " border-radius: 8px; padding: 0 4px; }")
                                   .arg(Theme::fillUnderText(QColor::fromRgba(0xFFFF5252)).name()));
        // Taps on the badge reach the button under it.
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_badge->adjustSize();
        m_badge->setFixedHeight(16);
        m_badge->setMinimumWidth(16);
        // Sized again so that the minimum width of 16 takes effect. A badge 16 wide then starts at
        // 44 - 5 - 16 = 23.
        m_badge->adjustSize();
        m_badge->move(width() - 5 - m_badge->width(), 5);
    }
}

QString BadgeButton::badgeText() const { return m_badge ? m_badge->text() : QString(); }

void BadgeButton::tap()
{
    if (m_button)
        homePush(this, m_route);
}

void BadgeButton::resizeEvent(QResizeEvent *)
{
    if (m_badge)
        m_badge->move(width() - 5 - m_badge->width(), 5);
}

NewsButton::NewsButton(int count, QWidget *parent)
    : BadgeButton(Icons::outlined(kNews), QStringLiteral("/home/news"), count, true, parent)
{}

TrialsButton::TrialsButton(int count, QWidget *parent)
    : BadgeButton(Icons::outlined(kTrials), QStringLiteral("/home/inner_exams"), count, true, parent)
{}

MessagesButton::MessagesButton(int count, QWidget *parent)
    : BadgeButton(Icons::outlined(kMessages), QStringLiteral("/messages"), count, true, parent)
{}

// Passes false for the badge, so the count is accepted but not shown.
ProfileButton::ProfileButton(int count, QWidget *parent)
    : BadgeButton(Icons::outlined(kProfile), QStringLiteral("/home/profile"), count, false, parent)
{}
