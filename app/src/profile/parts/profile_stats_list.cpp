/*
 * Builds the statistics card of one profile. The level, answers and exams widgets take name, bar
 * and figure from profile_stats in their constructors and keep a copy of the profile, from which a
 * tap works out the sheet's rows. The list stacks the tiles in one column and paints the
 * background behind them, in a flat or a bordered shape that follows the window's width.
 */
#include "src/profile/parts/profile_stats_list.h"

#include "src/profile/parts/profile_more_tiles.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/parts/profile_rows.h"
#include "src/profile/parts/profile_stat_tile.h"
#include "src/shared/divider.h"
#include "src/shared/icons.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "src/shared/window_resize_watch.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr char32_t kCheckCircle = 0xE86C;
constexpr char32_t kCircle = 0xEF4A;
constexpr int kRadius = 12;

// The layout takes the whole area of `owner` and makes the tile its child, so the tile is deleted
// together with the widget whose `this` its tap callback holds.
QWidget *wrap(QWidget *owner, ProfileStatTile *tile)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile);
    return owner;
}

} // namespace

ProfileLevel::ProfileLevel(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    m_tile = new ProfileStatTile(profile_stats::levelTile(profile), [this] { showLevels(); });
    wrap(this, m_tile);
}

// Five level rows follow the opening sentence, and new row widgets are made on each call.
void ProfileLevel::showLevels()
{
    QList<QWidget *> rows{
        profileSheetRow(QStringLiteral("Уровень повышается за правильные ответы на вопросы в любых тестированиях"))};
    for (const profile_stats::LevelRow &level : profile_stats::levelRows(m_profile)) {
        IconView *icon;
        if (level.reached) {
            icon = new IconView(Icons::rounded(kCheckCircle), 22, [] { return profile_stats::kSuccess; });
            icon->setFill(true);
        } else {
            icon = new IconView(Icons::rounded(kCircle), 22, [] {
                // Alpha 0x28 is 40 of 255, about 16 %; it replaces the alpha of the theme's
                // colour. The lookup sits in the callback, so it isn't fixed when the sheet is
                // built.
                QColor c = Theme::instance()->colors().disabled;
                c.setAlpha(0x28);
                return c;
            });
        }
        rows << profileSheetRow(level.html, icon);
    }
    showProfileStatSheet(this, QStringLiteral("Уровень"), rows, true);
}

ProfileAnswers::ProfileAnswers(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    m_tile = new ProfileStatTile(profile_stats::answersTile(profile), [this] { showAnswersPercentage(); });
    wrap(this, m_tile);
}

void ProfileAnswers::showAnswersPercentage()
{
    QList<QWidget *> rows;
    for (const QString &html : profile_stats::answersSheetRows(m_profile))
        rows << profileSheetRow(html);
    showProfileStatSheet(this, QStringLiteral("Статистика вопросов"), rows, false);
}

ProfileExams::ProfileExams(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    m_tile = new ProfileStatTile(profile_stats::examsTile(profile), [this] { showExamsPercentage(); });
    wrap(this, m_tile);
}

void ProfileExams::showExamsPercentage()
{
    QList<QWidget *> rows;
    for (const QString &html : profile_stats::examsSheetRows(m_profile))
        rows << profileSheetRow(html);
    showProfileStatSheet(this, QStringLiteral("Статистика тестирований"), rows, false);
}

ProfileStatsList::ProfileStatsList(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    new WindowResizeWatch(this, [this] { updateShape(); });
    Theme::watch(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_topDivider = new Divider;
    m_layout->addWidget(m_topDivider);
    // In this order: level, answers, exams, driving, question of the day, quiz battles, comments.
    m_tiles << new ProfileLevel(profile) << new ProfileAnswers(profile) << new ProfileExams(profile)
            << new ProfileDriving(profile) << new ProfileQuiz(profile) << new stats::ProfileQuizBattles(profile)
            << new ProfileComments(profile);
    // The divider goes in before a tile, except the first: seven tiles get six. The one above them
    // is separate because its visibility depends on the shape.
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (i > 0)
            m_layout->addWidget(new Divider);
        m_layout->addWidget(m_tiles.at(i));
    }
    profileFadeIn(this, 50);
    // Needs m_layout and m_topDivider, so it comes after both; without it m_wide would keep its
    // initial true in a narrow window.
    updateShape();
}

// The margin of 1 in the wide shape leaves the border uncovered, since child widgets paint over
// their parent. While the card has no parent, window() is the card itself and its own width
// decides.
void ProfileStatsList::updateShape()
{
    const bool wide = wide_layout::atLeast(window()->width());
    m_wide = wide;
    m_topDivider->setVisible(!wide);
    m_layout->setContentsMargins(wide ? 1 : 0, wide ? 1 : 0, wide ? 1 : 0, wide ? 1 : 0);
    update();
}

void ProfileStatsList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = Theme::of(this)->colors();
    if (!m_wide) {
        p.fillRect(rect(), colors.surface);
        return;
    }
    // A pen 1 wide is centred on its path, so the half-pixel inset puts the line on whole pixels:
    // in a card 300 wide the path runs from 0.5 to 299.5 and the border fills 0 to 1 and 299 to
    // 300.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(path, colors.surface);
    p.setPen(QPen(colors.divider, 1));
    p.drawPath(path);
}

