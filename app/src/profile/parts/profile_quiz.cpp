/*
 * Shows the question-of-the-day figures in three steps: a tile with a small streak strip, a sheet
 * that explains the numbers, and a second sheet that lists the answers. The texts, counts and icon
 * sizes come from profile_stats, while the code here arranges and paints them. ProfileQuiz copies
 * the profile and its three counts when it is built, so sheets opened later show that same state.
 * An answer row fixes its height from its texts up front, and its painting has to use up exactly
 * that height.
 */
#include "src/profile/parts/profile_quiz.h"

#include "src/profile/parts/profile_rows.h"
#include "src/profile/parts/profile_stat_tile.h"
#include "src/profile/parts/profile_stats_rules.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/window_resize_watch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr char32_t kBolt = 0xEA0B;
constexpr char32_t kCheckCircle = 0xE86C;
constexpr char32_t kCancel = 0xE5C9;

} // namespace

IconRow::IconRow(qint64 count, bool large, QWidget *parent) : QWidget(parent), m_count(count), m_large(large)
{
    // The icon size follows the width of the whole window, not of this strip, so the strip's own
    // resize events would not be enough.
    new WindowResizeWatch(this, [this] { updateSize(); });
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    m_strip = new QWidget;
    m_strip->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The strip may not be in its final window yet, so the icons start at the size for a 1280 px
    // window. updateSize puts this right when the real width asks for another size.
    m_size = profile_stats::iconRowSize(1280, large);
    for (int i = 0; i < 10; ++i) {
        // With a count of 3, icons 0 to 2 are lit and 3 to 9 are faint. A count above ten lights
        // all ten, and zero lights none.
        const bool lit = i < count;
        // The colour is worked out when the icon asks for it, so the unlit shade comes from the
        // theme in force then. Alpha 38 of 255 is about 15 percent.
        auto *icon = new IconView(Icons::rounded(kBolt), m_size, [this, lit] {
            if (lit)
                return profile_stats::kOrange;
            QColor off = Theme::of(this)->colors().disabled;
            off.setAlpha(38);
            return off;
        });
        icon->setFill(lit);
        m_icons << icon;
        row->addWidget(icon);
    }
    row->addStretch();
    scroll->setWidget(m_strip);
    m_strip->setAutoFillBackground(false); // setWidget turns it on
    outer->addWidget(scroll);
}

void IconRow::updateSize()
{
    const int size = profile_stats::iconRowSize(window()->width(), m_large);
    // Resizing a window brings many calls, and the ten icons are rebuilt only when the size really
    // changes.
    if (size == m_size)
        return;
    m_size = size;
    // An icon view keeps the size it was made with: new ones take the new size.
    for (int i = 0; i < m_icons.size(); ++i) {
        IconView *old = m_icons.at(i);
        const bool lit = isLit(i);
        auto *icon = new IconView(Icons::rounded(kBolt), size, [this, lit] {
            if (lit)
                return profile_stats::kOrange;
            QColor off = Theme::of(this)->colors().disabled;
            off.setAlpha(38);
            return off;
        });
        icon->setFill(lit);
        // Replacing in place keeps the icon's position and leaves the stretch at the end of the
        // row.
        delete static_cast<QHBoxLayout *>(m_strip->layout())->replaceWidget(old, icon); // the old item is ours
        // A layout item does not own its widget, so the old icon needs its own deletion.
        old->deleteLater();
        m_icons[i] = icon;
    }
}

namespace {
constexpr int kSkippedHeight = 24;
constexpr int kRowHeight = 48;

// Adds 1 px for the separator, 24 + 1 for the skipped line with its divider, and 48 for the
// answer: 74 px with everything, 48 with neither extra. paintEvent moves `y` down by the same
// amounts, so a change here needs the same change there.
int rowHeight(bool noSkippedLine, bool separatorAbove)
{
    return (separatorAbove ? 1 : 0) + (noSkippedLine ? 0 : kSkippedHeight + 1) + kRowHeight;
}
} // namespace

QuizAnswerRow::QuizAnswerRow(const QuizAnswer &answer, std::function<QColor()> dividerColor, bool separatorAbove,
                             QWidget *parent)
    : QWidget(parent), m_skipped(profile_stats::skippedLine(answer)), m_date(profile_stats::answerDate(answer)),
      m_badge(profile_stats::inRowBadge(answer)), m_correct(answer.isCorrect), m_dividerColor(std::move(dividerColor)),
      m_separatorAbove(separatorAbove)
{
    // The row paints itself from theme colours and has no child widgets to repaint for it, so it
    // must follow theme changes on its own.
    Theme::watch(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight(m_skipped.isEmpty(), separatorAbove));
}

// Uses the same helper as the constructor, so the predicted height and the real one cannot drift
// apart.
int QuizAnswerRow::heightFor(const QuizAnswer &answer, bool separatorAbove)
{
    return rowHeight(profile_stats::skippedLine(answer).isEmpty(), separatorAbove);
}

QString QuizAnswerRow::text() const
{
    QStringList parts;
    if (!m_skipped.isEmpty())
        parts << m_skipped;
    parts << m_date;
    if (!m_badge.isEmpty())
        parts << m_badge;
    return parts.join(QLatin1Char(' '));
}

void QuizAnswerRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = Theme::of(this)->colors();
    // `y` is the top of the next part to draw; the optional parts push it down, and the answer
    // takes the 48 px that remain.
    int y = 0;
    if (m_separatorAbove) {
        p.fillRect(QRect(0, y, width(), 1), m_dividerColor());
        y += 1;
    }
    if (!m_skipped.isEmpty()) {
        p.setFont(fonts::text(12));
        p.setPen(colors.divider);
        p.drawText(QRect(16, y, width() - 32, kSkippedHeight), Qt::AlignLeft | Qt::AlignVCenter, m_skipped);
        y += kSkippedHeight;
        p.fillRect(QRect(0, y, width(), 1), m_dividerColor());
        y += 1;
    }
    const QRect row(0, y, width(), kRowHeight);
    // QRect's centre is a whole number: for a row from 0 to 47 it is 23, so the 24 px mark covers
    // 11 to 35.
    const QRectF mark(16, row.center().y() - 12, 24, 24);
    Icons::paint(&p, mark, Icons::rounded(m_correct ? kCheckCircle : kCancel), 24,
                 m_correct ? profile_stats::kGreen : profile_stats::kRed, 400, true);
    // The right limit of the date, moved left below if there is a badge.
    int right = width() - 16;
    if (!m_badge.isEmpty()) {
        const QFont badgeFont = fonts::text(12, 700);
        const QFontMetrics metrics(badgeFont);
        // The badge has 8 px of padding on each side and 4 px above and below. In a 400 px row a
        // 40 px text gives a badge from 328 to 384, and the date must then end at 316.
        const QRectF badge(right - metrics.horizontalAdvance(m_badge) - 16, row.center().y() - (metrics.height() + 8) / 2.0,
                           metrics.horizontalAdvance(m_badge) + 16, metrics.height() + 8);
        QPainterPath path;
        path.addRoundedRect(badge, 8, 8);
        p.fillPath(path, profile_stats::kGreen);
        p.setFont(badgeFont);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_badge);
        right = int(badge.left()) - 12;
    }
    p.setFont(fonts::text(15));
    p.setPen(colors.text);
    // The date starts at 54 px: margin 16, mark 24, gap 14. Text too wide for the rectangle is
    // clipped there, so it does not run under the badge.
    p.drawText(QRect(16 + 24 + 14, row.top(), right - (16 + 24 + 14), row.height()), Qt::AlignLeft | Qt::AlignVCenter,
               m_date);
}

ProfileQuiz::ProfileQuiz(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    const profile_stats::QuizLook look = profile_stats::quizLook(profile);
    m_successed = look.successed;
    m_failed = look.failed;
    m_longest = look.longest;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_iconRow = new IconRow(m_longest, false);
    m_iconRow->setFixedHeight(34);
    profile_stats::Tile tile;
    tile.name = QStringLiteral("Вопросы дня");
    tile.figure = look.figure;
    tile.figureTone = look.figureDisabled ? profile_stats::Tone::Disabled : profile_stats::Tone::Body;
    // The strip goes in as the tile's middle widget, which takes the place of a bar. The tap
    // handler can hold a bare `this` because the tile is a child of this widget.
    m_tile = new ProfileStatTile(tile, [this] { showQuizExplain(); }, m_iconRow);
    layout->addWidget(m_tile);
}

OverlayRoute *ProfileQuiz::showQuizExplain()
{
    // Only the three counts are restored; `figure` and `figureDisabled` keep their defaults, so
    // the row texts built from this look must not rely on them.
    profile_stats::QuizLook look;
    look.successed = m_successed;
    look.failed = m_failed;
    look.longest = m_longest;
    QList<QWidget *> rows{profileSheetRow(profile_stats::quizSheetRow(look))};
    // When answered() is false, the streak text and the large strip are left out, and the sheet
    // holds just the summary row and the button.
    if (look.answered()) {
        rows << profileSheetRow(profile_stats::quizStreakRow(look, Theme::of(this)->colors().disabled));
        auto *streak = new QWidget;
        auto *streakLayout = new QHBoxLayout(streak);
        streakLayout->setContentsMargins(20, 0, 20, 0);
        auto *icons = new IconRow(m_longest, true);
        icons->setObjectName(QStringLiteral("largeIconRow"));
        streakLayout->addWidget(icons);
        streak->setFixedHeight(60);
        rows << streak;
    }
    // The sheet opens on the root navigator, outside this widget, and can outlive it. A press
    // after that does nothing.
    QPointer<ProfileQuiz> self(this);
    rows << profileSheetButton(QStringLiteral("Посмотреть историю ответов"), [self](QWidget *) {
        if (self)
            self->showAnswers();
    });
    return showProfileStatSheet(this, QStringLiteral("Вопросы дня"), rows, true);
}

OverlayRoute *ProfileQuiz::showAnswers()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AlertTitle(QStringLiteral("Ответы на вопросы дня")));
    // Missing statistics and an empty answer list are treated alike: both show the empty notice.
    if (m_profile.quizStats && !m_profile.quizStats->answers.isEmpty()) {
        // The colour is looked up through the column, which lives as long as the rows in it, and
        // not through this tile, which may go earlier.
        const auto divider = [column] { return Theme::of(column)->colors().divider; };
        const QList<QuizAnswer> &answers = m_profile.quizStats->answers;
        // Each row but the first draws the separator above itself, so three answers get two lines
        // and none lies under the title.
        for (int i = 0; i < answers.size(); ++i)
            layout->addWidget(new QuizAnswerRow(answers.at(i), divider, i > 0));
    } else {
        layout->addWidget(new EmptyFolder(QStringLiteral("Нет ответов"), QString(), QMargins()), 0, Qt::AlignHCenter);
        layout->addSpacing(20);
    }
    layout->addStretch();
    return showProfileSheet(this, column, true);
}
