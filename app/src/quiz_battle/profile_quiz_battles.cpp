/*
 * Loads the player's battle history from the service page by page and shows it as rows that open a
 * bottom sheet. fetch() changes the list, the total and the loading flag, then asks for a rebuild,
 * and build() recreates the whole body from that state. The same method serves the first load, the
 * pull to refresh and the button under the list; only the offset tells them apart. The stored
 * profile is read once at construction and decides from whose side each battle is told.
 */
#include "src/quiz_battle/profile_quiz_battles.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/shared/alert_title.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/refresh_scroll_area.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor kTrophy = QColor::fromRgba(0xFFFFB74D);
const QColor kRed = QColor::fromRgba(0xFFEF5350);
constexpr char32_t kTrophyGlyph = 0xEA23;
constexpr char32_t kSwords = 0xF889;
constexpr char32_t kStar = 0xF09A;

// Handed to labels and icons as a function, so the theme's colour is worked out when they ask for
// it and not when the row is built.
QColor grey() { return Theme::textColor(QColor::fromRgba(0xFF9E9E9E)); }

// A person of the sheet: picture, name, city; trophy (winner only), star and points.
QWidget *personRow(const Profile &person, qint64 points, bool winner, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(10);
    h->addWidget(new Avatar(person.image, 40, 8, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new TextLabel(person.name, fonts::text(15, 600), [row] { return Theme::of(row)->colors().text; }, row));
    texts->addWidget(new TextLabel(person.city.isEmpty() ? QStringLiteral("Город не указан") : person.city, fonts::text(13), grey, row));
    // The stretch of 1 gives the texts all spare width, which keeps the trophy, star and points at
    // the right edge.
    h->addLayout(texts, 1);
    if (winner) {
        auto *trophy = new IconView(Icons::rounded(kTrophyGlyph), 22, [] { return kTrophy; }, row);
        trophy->setFill(true);
        h->addWidget(trophy);
    }
    h->addWidget(new IconView(Icons::rounded(kStar), 18, grey, row));
    h->addWidget(new TextLabel(QString::number(points), fonts::text(15, 600), [row] { return Theme::of(row)->colors().text; }, row));
    return row;
}

} // namespace

// Has three outcomes: true, false, and none when there is no profile to compare with. Callers must
// test for none before they dereference the result.
std::optional<bool> ProfileQuizBattles::won(const QuizBattleResultDB &battle, const std::optional<Profile> &own)
{
    if (!own)
        return std::nullopt;
    // Only the winner's id is compared, so a battle counts as lost whenever the winner is somebody
    // else; the loser's id is not consulted.
    return battle.winner.id == own->id;
}

ProfileQuizBattles::ProfileQuizBattles(QWidget *parent)
    : QWidget(parent), m_refreshController(new RefreshController(this)), m_profile(profile_fetch::storedOrNone()),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("ProfileQuizBattles"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(0); };
    options.titleSpacing = 0;
    m_scaffold = new ScaffoldUnifed({m_body}, m_refreshController, QStringLiteral("История игр Викторины"), options, this);
    layout->addWidget(m_scaffold);
    // build() fills m_bodyLayout and fetch() ends in another build, so both have to come after the
    // body and its layout exist.
    build();
    fetch(0); // the initial refresh
}

// Requests the battles that follow the first `offset` ones. Offset 0 starts the list over, while a
// larger offset must equal the number of rows already held, or the appended page would leave a gap
// or repeat rows.
void ProfileQuizBattles::fetch(int offset)
{
    // Set before the rebuild is requested, so that build() leaves out the "Пусто" notice and shows
    // the button under the list as loading.
    m_loading = true;
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::profile, "quiz_battles"})), {{QStringLiteral("offset"), QString::number(offset)}})
        ->then(this,
               [this, offset](const http::Response &response) {
                   const QJsonObject json = response.object();
                   try {
                       if (jsonkit::has(json, QStringLiteral("battles"))) {
                           // The page is collected apart from m_battles: if one entry turns out to
                           // be malformed, the exception leaves the rows already held untouched
                           // instead of adding half a page.
                           QList<QuizBattleResultDB> page;
                           for (const QJsonValue &v : jsonkit::requireArray(json, QStringLiteral("battles"))) {
                               if (!v.isObject())
                                   throw FormatException(QStringLiteral("battles"), QStringLiteral("expected an object"));
                               page.append(QuizBattleResultDB::fromJSON(v.toObject()));
                           }
                           // With 20 rows held, offset 20 adds the new page after them, while
                           // offset 0 drops all 20 and keeps just the new page.
                           if (offset < 1)
                               m_battles = page;
                           else
                               m_battles += page;
                       }
                       // Read after the list is stored, so an unreadable total keeps the new rows
                       // and the previous total. An answer without this key also keeps the
                       // previous total.
                       if (jsonkit::has(json, QStringLiteral("total_battles")))
                           m_total = jsonkit::requireInt(json, QStringLiteral("total_battles"));
                   } catch (const FormatException &) {
                       // an unreadable answer ends the load like a failed one
                   }
               },
               [](const ServiceError &) {})
        ->finally(this, [this] {
            // Runs after success and failure alike. The flag has to fall before the rebuild, or
            // the body would be drawn as still loading.
            m_loading = false;
            m_refreshController->refreshCompleted();
            rebuild();
        });
}

QWidget *ProfileQuizBattles::row(const QuizBattleResultDB &battle, QWidget *parent)
{
    const std::optional<bool> isWon = won(battle, m_profile);
    // The rival is the loser only when the player is known to have won. After a defeat it is the
    // winner, and with no profile the winner's picture is shown as well.
    const Profile &rival = isWon.value_or(false) ? battle.loser : battle.winner;
    auto *tile = new TapArea(parent);
    // The battle is captured by value because the handler runs long after this call, when a
    // refresh may have replaced the list that the reference points into.
    tile->setOnTap([this, battle] { showInfo(battle); });
    tile->setObjectName(QStringLiteral("battleRow"));
    // An unknown outcome sets an invalid QVariant, which for a dynamic property means that the
    // property is not present at all, as distinct from false.
    tile->setProperty("won", isWon ? QVariant(*isWon) : QVariant());
    auto *h = new QHBoxLayout(tile);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(10);
    auto *avatar = new Avatar(rival.image, 40, 8, tile);
    avatar->setObjectName(QStringLiteral("rivalPicture"));
    avatar->setProperty("image", rival.image);
    h->addWidget(avatar);
    auto *age = new TextLabel(battle.fromNow(), fonts::text(15), [tile] { return Theme::of(tile)->colors().text; }, tile);
    age->setObjectName(QStringLiteral("battleAge"));
    h->addWidget(age, 1);
    // Without a profile the whole right column is left out, since neither the mark nor the
    // player's own points could be chosen.
    if (isWon) {
        auto *right = new QWidget(tile);
        right->setFixedWidth(40);
        auto *v = new QVBoxLayout(right);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *mark = new IconView(Icons::rounded(*isWon ? kTrophyGlyph : kSwords), 22, [won = *isWon] { return won ? kTrophy : kRed; }, right);
        mark->setObjectName(*isWon ? QStringLiteral("trophy") : QStringLiteral("swords"));
        mark->setFill(*isWon);
        v->addWidget(mark, 0, Qt::AlignHCenter);
        auto *points = new QHBoxLayout;
        points->setSpacing(2);
        points->addWidget(new IconView(Icons::rounded(kStar), 14, grey, right));
        auto *own = new TextLabel(QString::number(*isWon ? battle.winnerPoints : battle.loserPoints), fonts::text(13), grey, right);
        own->setObjectName(QStringLiteral("ownPoints"));
        points->addWidget(own);
        v->addLayout(points);
        h->addWidget(right);
    }
    return tile;
}

void ProfileQuizBattles::build()
{
    // Every build starts from an emptied layout, so it can be repeated freely; the rows keep no
    // state of their own that would have to survive.
    clearLayout(m_bodyLayout);
    const bool wide = wide_layout::atLeast(width());
    m_bodyLayout->setContentsMargins(wide ? 10 : 0, wide ? 30 : 0, wide ? 10 : 0, wide ? 30 : 0);
    // An empty list has two meanings: during a load the body stays blank, and only when no load is
    // running does it say that there is nothing.
    if (m_battles.isEmpty()) {
        if (!m_loading)
            m_bodyLayout->addWidget(new EmptyFolder(QStringLiteral("Пусто"), QString(), QMargins(0, 40, 0, 20), m_body));
        return;
    }
    for (int i = 0; i < m_battles.size(); ++i) {
        if (i > 0)
            m_bodyLayout->addWidget(new Divider({}, m_body));
        m_bodyLayout->addWidget(row(m_battles.at(i), m_body));
    }
    // With 20 of 45 battles held the button is shown and asks for offset 20; once 45 are held it
    // is gone. The divider above it belongs to the same condition, so the last row has none below
    // it.
    if (m_battles.size() < m_total) {
        m_bodyLayout->addWidget(new Divider({}, m_body));
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Загрузить еще");
        o.height = 48;
        o.isLoading = m_loading;
        // The size is read at the tap and not at the build, so the offset matches the rows held at
        // that moment.
        auto *more = new PrimaryButton([this] { fetch(int(m_battles.size())); }, o, m_body);
        more->setObjectName(QStringLiteral("loadMore"));
        m_bodyLayout->addSpacing(10);
        m_bodyLayout->addWidget(more);
    }
}

void ProfileQuizBattles::showInfo(const QuizBattleResultDB &battle)
{
    const std::optional<bool> isWon = won(battle, m_profile);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("battleInfo"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(20, 10, 20, 20);
    v->setSpacing(4);
    v->addWidget(new AlertTitle(QStringLiteral("Сведения об игре"), {}, false, content));
    v->addWidget(personRow(battle.winner, battle.winnerPoints, true, content));
    v->addWidget(new Divider({}, content));
    v->addWidget(personRow(battle.loser, battle.loserPoints, false, content));
    v->addWidget(new Divider({}, content));
    // The verdict needs the player's side. Without it the sheet still names winner and loser and
    // goes straight on to the time of the game.
    if (isWon) {
        auto *outcome = new QHBoxLayout;
        outcome->addStretch(1);
        const QColor colour = *isWon ? kTrophy : kRed;
        auto *icon = new IconView(Icons::rounded(*isWon ? kTrophyGlyph : kSwords), 22, [colour] { return colour; }, content);
        icon->setFill(*isWon);
        outcome->addWidget(icon);
        // The colour function outlives this method, so it holds copies of the outcome and the
        // content pointer. Dereferencing isWon there is valid because the copy is made inside this
        // branch.
        auto *text = new TextLabel(*isWon ? QStringLiteral("Вы победили") : QStringLiteral("Вы проиграли"), fonts::text(16, 700),
                                   [isWon, content] { return *isWon ? Theme::of(content)->colors().text : kRed; }, content);
        text->setObjectName(QStringLiteral("outcome"));
        outcome->addWidget(text);
        outcome->addStretch(1);
        v->addLayout(outcome);
    }
    auto *played = new TextLabel(QStringLiteral("Сыграно ") + battle.fromNow(), fonts::text(14), grey, content);
    played->setObjectName(QStringLiteral("played"));
    played->setAlignment(Qt::AlignCenter);
    v->addWidget(played);
    BottomSheetOptions options;
    options.useRootNavigator = true;
    showAppBottomSheet(this, content, options);
}
