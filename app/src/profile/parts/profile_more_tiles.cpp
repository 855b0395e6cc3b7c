/*
 * Builds three statistics tiles, for comments, driving and quiz battles, and the sheets that
 * explain them. Each class keeps a copy of the profile: the constructor turns it into a tile, and
 * a tap on the tile builds a sheet from the same copy, so the two agree. The wording and the
 * choice of look for comments and driving come from the profile_stats rules, while the code here
 * maps them to icons and colours. The history buttons close their sheet before they move to
 * another page.
 */
#include "src/profile/parts/profile_more_tiles.h"

#include "src/profile/parts/profile_stat_tile.h"
#include "src/profile/parts/profile_stats_rules.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/readable_text.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QPointer>

using profile_stats::Tone;

namespace {

// Glyph code points for Icons::rounded. The quiz points use two of them: kStar on the tile and
// kPoints in the sheet.
constexpr char32_t kPositive = 0xE813;
constexpr char32_t kNegative = 0xE811;
constexpr char32_t kNeutral = 0xF6A6;
constexpr char32_t kLock = 0xE899;
constexpr char32_t kTrophy = 0xEA23;
constexpr char32_t kPoints = 0xF09A;
constexpr char32_t kStar = 0xE838;

// Places the children from left to right in the order of the list. The new box becomes their
// parent, so they are deleted with it.
QWidget *hbox(QList<QWidget *> children, int spacing)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : children)
        layout->addWidget(child);
    return box;
}

TextLabel *toneLabel(const QString &text, int weight, std::function<QColor()> color)
{
    return new TextLabel(text, fonts::text(14, weight), std::move(color));
}

// Closes the sheet holding `button`, then pushes `path` from `from` (relative paths resolve
// against the page shown).
void closeThenPush(QWidget *button, QPointer<QWidget> from, const QString &path)
{
    // The sheet goes first, so that it does not stay above the new page.
    if (OverlayRoute *route = OverlayRoute::of(button))
        route->close();
    // The tile can be destroyed while its sheet is open, so `from` is checked before it is used to
    // find the router. Without a tile or a router the sheet just closes.
    if (Router *router = from ? Router::of(from) : nullptr)
        router->push(path);
}

} // namespace

ProfileComments::ProfileComments(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    const profile_stats::CommentsLook look = profile_stats::commentsLook(profile);
    // Empty figures are dimmed: icons in the disabled colour, texts in the muted one, which still reads.
    const auto disabled = [this] { return Theme::of(this)->colors().disabled; };
    const auto muted = [this] { return Theme::of(this)->colors().textMuted; };
    const auto body = [this] { return Theme::of(this)->colors().text; };
    // The two lambdas have different types, so one is wrapped in std::function to give the
    // conditional a common type.
    auto *middle = toneLabel(look.middle, 400, look.middleDisabled ? std::function<QColor()>(muted) : body);
    middle->setObjectName(QStringLiteral("commentsCount"));
    middle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The neutral look is the starting point and stays for a rating that is neither positive nor
    // negative: neutral icon, disabled colour, muted text.
    char32_t icon = kNeutral;
    std::function<QColor()> iconColor = disabled;
    std::function<QColor()> textColor = muted;
    if (look.rating == profile_stats::CommentsLook::Rating::Positive) {
        icon = kPositive;
        iconColor = [] { return profile_stats::kGreen; };
        // The icon takes the plain colour, but the text goes through Theme::textColor. The
        // negative branch also starts its text from a different red than its icon.
        textColor = [] { return Theme::textColor(profile_stats::kGreen); };
    } else if (look.rating == profile_stats::CommentsLook::Rating::Negative) {
        icon = kNegative;
        iconColor = [] { return profile_stats::kRed; };
        textColor = [] { return Theme::textColor(profile_stats::kRedAccent); };
    }
    auto *ratingIcon = new IconView(Icons::rounded(icon), 20, iconColor);
    ratingIcon->setObjectName(QStringLiteral("ratingIcon"));
    auto *rating = toneLabel(look.ratingText, 600, textColor);
    rating->setObjectName(QStringLiteral("ratingText"));
    auto *end = hbox({ratingIcon, rating}, 4);
    // A short rating still takes up 56 pixels, which keeps room for the icon and the text.
    end->setMinimumWidth(56);
    profile_stats::Tile tile;
    tile.name = QStringLiteral("Комментарии");
    m_tile = new ProfileStatTile(tile, [this] { showCommentsExplain(); }, middle, end, false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
}

OverlayRoute *ProfileComments::showCommentsExplain()
{
    // The row is worked out from the stored profile when the sheet opens; the tile's own look is
    // not kept.
    return showProfileStatSheet(this, QStringLiteral("Статистика комментариев"),
                                {profileSheetRow(profile_stats::commentsSheetRow(m_profile))}, false);
}

ProfileDriving::ProfileDriving(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    const profile_stats::DrivingLook look = profile_stats::drivingLook(profile);
    // Copied out of `look`, which ends with the constructor, while the colour function lives on
    // with the label.
    const bool off = look.figureDisabled;
    auto *figure = toneLabel(look.figure, 600, [this, off] {
        return off ? Theme::of(this)->colors().textMuted : Theme::of(this)->colors().text;
    });
    figure->setObjectName(QStringLiteral("drivingFigure"));
    QList<QWidget *> endParts{figure};
    // The lock stands after the figure and is added only when sign-ups are disabled; otherwise the
    // end part holds the figure alone.
    if (look.signUpsDisabled) {
        auto *lock = new IconView(Icons::rounded(kLock), 16, [] { return profile_stats::kRed; });
        lock->setWeight(600);
        lock->setObjectName(QStringLiteral("signUpsDisabledIcon"));
        endParts << lock;
    }
    auto *end = hbox(endParts, 4);
    profile_stats::Tile tile;
    tile.name = QStringLiteral("Вождение");
    tile.bar = profile_stats::Bar{look.bar, Tone::Success, std::nullopt};
    m_tile = new ProfileStatTile(tile, [this] { showExamsPercentage(); }, nullptr, end);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
}

OverlayRoute *ProfileDriving::showExamsPercentage()
{
    // Worked out again from the stored profile, which gives the same look as in the constructor.
    const profile_stats::DrivingLook look = profile_stats::drivingLook(m_profile);
    QList<QWidget *> rows{profileSheetRow(look.sheetRow)};
    if (look.signUpsDisabled) {
        auto *lock = new IconView(Icons::rounded(kLock), 22, [] { return profile_stats::kRed; });
        // The row's text is rich text: %1 becomes a colour name of the form #rrggbb. The colour is
        // worked out once, when the sheet is built.
        rows << profileSheetRow(QStringLiteral("<span style=\"color:%1\">Запись на занятия отключена администратором</span>")
                                    .arg(readableText(profile_stats::kRed).name()),
                                lock);
    }
    // The button's callback can run after this tile is gone, so it holds a guarded pointer instead
    // of `this`.
    QPointer<QWidget> self(this);
    rows << profileSheetButton(QStringLiteral("Посмотреть историю вождения"), [self](QWidget *button) {
        // An absolute path, so it leads to the same page wherever the tile is shown.
        closeThenPush(button, self, QStringLiteral("/schedule/calendar/history"));
    });
    return showProfileStatSheet(this, QStringLiteral("Статистика вождения"), rows, false);
}

namespace stats {

ProfileQuizBattles::ProfileQuizBattles(const Profile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    const qint64 wins = profile.quizBattleWins;
    const qint64 points = profile.quizBattlePoints;
    const auto disabled = [this] { return Theme::of(this)->colors().disabled; };
    // Returns a colour function for one number, holding that number by value. Zero is muted and
    // any other value has the normal text colour.
    const auto numberColor = [this](qint64 n) {
        return [this, n] { return n != 0 ? Theme::of(this)->colors().text : Theme::of(this)->colors().textMuted; };
    };
    // With 3 wins the trophy is orange and filled and the figure has the normal text colour; with
    // 0 wins the trophy is an outline in the disabled colour and the figure is muted.
    auto *trophy = new IconView(Icons::rounded(kTrophy), 20,
                                wins > 0 ? std::function<QColor()>([] { return profile_stats::kOrange; }) : disabled);
    trophy->setFill(wins > 0);
    trophy->setObjectName(QStringLiteral("winsIcon"));
    auto *winsLabel = toneLabel(QString::number(wins), 600, numberColor(wins));
    winsLabel->setObjectName(QStringLiteral("winsText"));
    // Unlike the trophy, the star looks the same for any number of points; only the figure beside
    // it changes colour.
    auto *star = new IconView(Icons::rounded(kStar), 20, disabled);
    star->setFill(true);
    auto *pointsLabel = toneLabel(QString::number(points), 600, numberColor(points));
    pointsLabel->setObjectName(QStringLiteral("pointsText"));
    auto *middle = new QWidget;
    auto *row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(trophy);
    row->addWidget(winsLabel);
    // Sets the two pairs apart: an icon and its number are 4 pixels from each other, and the wins
    // and the points stand further away.
    row->addSpacing(12);
    row->addWidget(star);
    row->addWidget(pointsLabel);
    row->addStretch();
    middle->setFixedHeight(34);
    profile_stats::Tile tile;
    tile.name = QStringLiteral("Викторина");
    m_tile = new ProfileStatTile(tile, [this] { showQuizExplain(); }, middle);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
}

OverlayRoute *ProfileQuizBattles::showQuizExplain()
{
    // Held by value in the colour function, which reads Theme::instance(), so the sheet's icons do
    // not depend on this tile being alive.
    const bool won = m_profile.quizBattleWins > 0;
    auto *trophy = new IconView(Icons::rounded(kTrophy), 32, [won] {
        return won ? profile_stats::kOrange : Theme::instance()->colors().disabled;
    });
    trophy->setFill(won);
    auto *points = new IconView(Icons::rounded(kPoints), 32, [] { return Theme::instance()->colors().disabled; });
    points->setFill(true);
    QList<QWidget *> rows{profileSheetRow(profile_stats::battlesWinsRow(m_profile), trophy),
                          profileSheetRow(profile_stats::battlesPointsRow(m_profile), points)};
    // The history has a page only under the user's own profile.
    Router *router = Router::of(this);
    // Without a router, or on any other page, the sheet has just its two rows. The comparison is
    // exact, so a page below the profile does not match either.
    if (router && router->currentPath() == QLatin1String("/home/profile")) {
        QPointer<QWidget> self(this);
        rows << profileSheetButton(QStringLiteral("Посмотреть историю игр"), [self](QWidget *button) {
            // A relative path, resolved against the page shown. That is why the button exists only
            // when the path tested above is the current one.
            closeThenPush(button, self, QStringLiteral("quiz_battles"));
        });
    }
    return showProfileStatSheet(this, QStringLiteral("Викторина"), rows, true);
}

} // namespace stats
