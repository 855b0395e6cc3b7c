/*
 * Shows the quiz leader tables for users or driving schools, chosen with a segmented control.
 * Choosing a type, pulling to refresh and the construction itself all lead to fetch(), which
 * empties the state, cancels the request still running and starts a new one. The answer becomes
 * tables or an error text, and build() recreates the body from them, with placeholders while
 * nothing has arrived. Tile widths depend on the window, so a change of the usable width also
 * causes a rebuild.
 */
#include "src/quiz_battle/quiz_battle_leaders.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/classes/picture_address.h"
#include "src/home/parts/school_block.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/flow_layout.h"
#include "toolkit/network_image.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor kOrange = QColor::fromRgba(0xFFFFA726);
QColor grey() { return Theme::textColor(QColor::fromRgba(0xFF9E9E9E)); }

// Trophy and wins, star and points (and the person with a count).
QWidget *figures(qint64 wins, qint64 points, std::optional<qint64> users, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    // Captures by reference, which is fine only because it is called within this function; the
    // colour function inside it lives on with the label and therefore copies the row pointer.
    const auto add = [&](char32_t glyph, std::function<QColor()> colour, qint64 value, const char *name) {
        h->addWidget(new IconView(Icons::rounded(glyph), 16, colour, row));
        auto *label = new TextLabel(QString::number(value), fonts::text(13, 600), [row] { return Theme::of(row)->colors().text; }, row);
        label->setObjectName(QString::fromLatin1(name));
        h->addWidget(label);
        h->addSpacing(6);
    };
    add(0xEA23, [] { return kOrange; }, wins, "wins");
    add(0xF09A, grey, points, "points");
    // A count of 0 is still drawn; only an absent one drops the person icon, which is how user
    // tiles do without it.
    if (users)
        add(0xF0D3, grey, *users, "usersCount");
    h->addStretch(1);
    return row;
}

// Turns the stored image path into a full address on the service: a slash is put in front and the
// result is percent-encoded, so a space becomes %20. An empty image stays empty and is not turned
// into the address of the bare service.
QString pictureOf(const Profile &user)
{
    return user.image.isEmpty() ? QString() : picture_address::onService(QLatin1Char('/') + user.image).toString(QUrl::FullyEncoded);
}

} // namespace

QuizBattleLeaders::QuizBattleLeaders(QWidget *parent)
    : QWidget(parent), m_refreshController(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("QuizBattleLeaders"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 10, 0, 30);
    m_bodyLayout->setSpacing(12);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(); };
    options.titleSpacing = 0;
    auto *info = new IconButton(Icons::rounded(0xE88E), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                [this] { showInfo(); });
    info->setObjectName(QStringLiteral("leadersInfo"));
    options.actions = {info};
    auto *segments = new AppSegmentedControl({{IconData{}, QStringLiteral("Пользователи"), QStringLiteral("users")},
                                              {IconData{}, QStringLiteral("Автошколы"), QStringLiteral("schools")}},
                                             [this](const QVariant &v) { setType(v.toString()); }, 0);
    segments->setObjectName(QStringLiteral("leadersType"));
    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 10, 0, 0);
    topLayout->addWidget(segments);
    m_scaffold = new ScaffoldUnifed({top, m_body}, m_refreshController, QStringLiteral("Лидеры Викторины"), options, this);
    layout->addWidget(m_scaffold);
    // The first build records the width it was made for and needs m_bodyLayout, so it comes after
    // the widgets are assembled; fetch() then replaces its result.
    build();
    fetch();
}

int QuizBattleLeaders::contentWidth() const
{
    // The scaffold's column: at most 700, with 20 at each side below 700.
    const int viewport = width();
    // A window 600 wide leaves 560 and one 699 wide leaves 659, while from 700 on the result is
    // fixed at 700. These numbers have to agree with the scaffold's own column, or the tiles would
    // not fit its rows.
    return viewport < 700 ? viewport - 40 : 700;
}

void QuizBattleLeaders::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares usable widths, not window widths: going from 900 to 1200 keeps 700 and costs
    // nothing, whereas 600 to 650 changes 560 to 610 and the fixed tile widths must be computed
    // anew.
    if (m_builtWidth != contentWidth())
        rebuild();
}

// The type is stored first because fetch() sends m_type with the request and build() picks the
// placeholder shapes by it.
void QuizBattleLeaders::setType(const QString &type)
{
    m_type = type;
    fetch();
}

// Starts over from nothing: tables and error are dropped at once, so rows of the previous type are
// not left standing under the newly chosen one.
void QuizBattleLeaders::fetch()
{
    m_tables.clear();
    m_error.reset();
    m_loading = true;
    // The old request is cancelled before its token is replaced. Its closing handler then sees the
    // cancelled token and leaves the loading flag to the request started below.
    if (m_cancelToken)
        m_cancelToken->cancel();
    rebuild();
    const CancelToken token;
    // The member and the copies captured below stand for one request. The code relies on a cancel
    // through the member being visible in those copies.
    m_cancelToken = token;
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/quiz_battle/leaders"})), {{QStringLiteral("type"), m_type}}, token)
        ->then(this,
               [this](const http::Response &response) {
                   try {
                       const QJsonArray datas = jsonkit::requireArray(response.object(), QStringLiteral("datas"));
                       // An answer is taken whole or not at all: a malformed table raises the
                       // exception, and the handler clears the list and shows the error text in
                       // its place.
                       m_tables = jsonkit::recordList<QuizBattleLeadersData>(datas, QStringLiteral("datas"));
                   } catch (const FormatException &e) {
                       m_tables.clear();
                       m_error = e.message();
                   }
               },
               [this, token](const ServiceError &error) {
                   // A cancelled request is no failure to report; writing an error here would put
                   // it above the tables of the request that took its place.
                   if (error.is(ServiceError::Kind::Cancelled) || token.isCancelled())
                       return;
                   // A text sent by the service in the error body is preferred; an unreadable
                   // answer or an empty body gets the general wording.
                   if (error.is(ServiceError::Kind::Format))
                       m_error = QStringLiteral("Неизвестная ошибка");
                   else
                       m_error = error.bodyError().isEmpty() ? QStringLiteral("Неизвестная ошибка") : error.bodyError();
               })
        ->finally(this, [this, token] {
            if (token.isCancelled())
                return; // the newer request owns the state
            // Forgets the finished request, so the next fetch() has nothing to cancel. The flag is
            // lowered before the rebuild so that build() does not draw placeholders again.
            m_cancelToken.reset();
            m_loading = false;
            m_refreshController->refreshCompleted();
            rebuild();
        });
}

// Needs row.user to be set, as it is dereferenced without a test; table() calls it only for such
// rows. The fixed width makes the tile depend on contentWidth() at the time of the build.
QWidget *QuizBattleLeaders::userTile(const QuizBattleLeaderRow &row, QWidget *parent)
{
    auto *tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("userTile"));
    tile->setFixedWidth(tileWidth(contentWidth()));
    auto *v = new QVBoxLayout(tile);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *picture = new Avatar(pictureOf(*row.user), 90, 12, tile);
    picture->setObjectName(QStringLiteral("userPicture"));
    v->addWidget(picture);
    auto *name = new TextLabel(row.user->name, fonts::text(15, 600), [tile] { return Theme::of(tile)->colors().text; }, tile);
    name->setElide(true);
    v->addWidget(name);
    auto *city = new TextLabel(row.user->city.isEmpty() ? QStringLiteral("Город не указан") : row.user->city, fonts::text(13), grey, tile);
    city->setObjectName(QStringLiteral("userCity"));
    city->setElide(true);
    v->addWidget(city);
    v->addWidget(figures(row.wins, row.points, std::nullopt, tile));
    return tile;
}

// The compact form of a user row, with the same precondition that row.user is set. Here the texts
// take the spare width, so the line follows its container.
QWidget *QuizBattleLeaders::userLine(const QuizBattleLeaderRow &row, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("userLine"));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *picture = new Avatar(pictureOf(*row.user), 34, 8, line);
    picture->setObjectName(QStringLiteral("userPicture"));
    h->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = new TextLabel(row.user->name, fonts::text(15, 600), [line] { return Theme::of(line)->colors().text; }, line);
    name->setElide(true);
    texts->addWidget(name);
    auto *city = new TextLabel(row.user->city.isEmpty() ? QStringLiteral("Город не указан") : row.user->city, fonts::text(13), grey, line);
    city->setObjectName(QStringLiteral("userCity"));
    texts->addWidget(city);
    h->addLayout(texts, 1);
    const auto cell = [&](char32_t glyph, std::function<QColor()> colour, qint64 value) {
        auto *c = new QWidget(line);
        // The fixed 45 keeps trophies and stars in straight columns from line to line, whatever
        // the number of digits.
        c->setFixedWidth(45);
        auto *ch = new QHBoxLayout(c);
        ch->setContentsMargins(0, 0, 0, 0);
        ch->setSpacing(2);
        ch->addWidget(new IconView(Icons::rounded(glyph), 16, colour, c));
        ch->addWidget(new TextLabel(QString::number(value), fonts::text(13, 600), [c] { return Theme::of(c)->colors().text; }, c));
        h->addWidget(c);
    };
    cell(0xEA23, [] { return kOrange; }, row.wins);
    cell(0xF09A, grey, row.points);
    return line;
}

// Needs row.school to be set. The tap handler keeps only the school's id, so it does not depend on
// the row, which the next fetch() destroys.
QWidget *QuizBattleLeaders::schoolButton(const QuizBattleLeaderRow &row, QWidget *parent)
{
    const DrivingSchool school = *row.school;
    auto *button = new TapArea(parent);
    button->setOnTap([this, id = school.id] {
        // Outside a router the tap does nothing.
        if (Router *router = Router::of(this))
            router->push(QStringLiteral("/quiz_battle/leaders/schools/") + QString::number(id));
    });
    button->setObjectName(QStringLiteral("schoolButton"));
    auto *h = new QHBoxLayout(button);
    h->setContentsMargins(10, 10, 10, 10);
    h->setSpacing(12);
    // A missing logo and an empty one are treated alike: no card is made and the texts start at
    // the left edge.
    const QString logo = school.logo.value_or(QString());
    if (!logo.isEmpty()) {
        auto *card = new QWidget(button);
        card->setObjectName(QStringLiteral("schoolLogo"));
        card->setFixedSize(60, 60);
        // A plain QWidget fills itself with the palette's window colour only when this is on;
        // without it the white set below would not show.
        card->setAutoFillBackground(true);
        QPalette pal = card->palette();
        pal.setColor(QPalette::Window, Qt::white);
        card->setPalette(pal);
        surface::setElevation(card, 6);
        auto *image = new NetworkImage(card);
        image->setFit(NetworkImage::Fit::Cover);
        image->setGeometry(0, 0, 60, 60);
        image->setUrl(picture_address::checked(QUrl(logo)));
        h->addWidget(card);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new TextLabel(school.title, fonts::text(15, 600), [button] { return Theme::of(button)->colors().text; }, button);
    title->setObjectName(QStringLiteral("schoolTitle"));
    title->setWordWrap(true);
    // Limits the wrapped title to two lines: with a line spacing of 20 the maximum is 42, the last
    // 2 being slack.
    title->setMaximumHeight(QFontMetrics(fonts::text(15, 600)).lineSpacing() * 2 + 2);
    texts->addWidget(title);
    texts->addWidget(figures(row.wins, row.points, row.usersCount.value_or(0), button));
    h->addLayout(texts, 1);
    return button;
}

QWidget *QuizBattleLeaders::table(const QuizBattleLeadersData &data, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leadersTable"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(new TextLabel(data.title, fonts::text(20, 600), [box] { return Theme::of(box)->colors().text; }, box));
    v->addWidget(new TextLabel(data.date, fonts::text(13), grey, box));
    // Holds pointers into data.leaders, valid only while `data` lives, so they may be used during
    // this call but not kept in a handler.
    QList<const QuizBattleLeaderRow *> rows;
    for (const QuizBattleLeaderRow &row : data.leaders)
        if (row.user || row.school)
            rows << &row;
    if (data.leaders.isEmpty()) {
        auto *none = new TextLabel(QStringLiteral("Нет сведений"), fonts::text(15), grey, box);
        none->setObjectName(QStringLiteral("noData"));
        v->addWidget(none);
    } else if (!data.compact) {
        auto *tiles = new QWidget(box);
        auto *flow = new FlowLayout(tiles, 30, 20);
        for (const QuizBattleLeaderRow *row : rows) {
            // A row that carries both is shown as a user, here and in the compact list alike.
            if (row->user)
                flow->addWidget(userTile(*row, tiles));
            else
                flow->addWidget(new SchoolBlockCustom(*row->school, row->wins, row->points, row->usersCount.value_or(0), tiles));
        }
        v->addWidget(tiles);
    } else {
        auto *list = new QWidget(box);
        auto *lv = new QVBoxLayout(list);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(10);
        for (const QuizBattleLeaderRow *row : rows)
            lv->addWidget(row->user ? userLine(*row, list) : schoolButton(*row, list));
        v->addWidget(list);
    }
    v->addWidget(new Divider({}, box));
    v->addSpacing(10);
    return box;
}

void QuizBattleLeaders::build()
{
    // Remembers the width this body is made for; resizeEvent() compares against it to decide
    // whether another build is needed.
    m_builtWidth = contentWidth();
    clearLayout(m_bodyLayout);
    if (m_error) {
        auto *error = new ErrorContainer(*m_error, false, {}, m_body);
        error->setObjectName(QStringLiteral("leadersError"));
        m_bodyLayout->addWidget(error);
    }
    // fetch() clears the error together with the tables, so a fresh load shows placeholders alone,
    // while an error from a finished one stands above an empty list.
    if (m_loading && m_tables.isEmpty()) {
        const bool dark = Theme::of(this)->isDark();
        for (int section = 0; section < 3; ++section) {
            auto *box = new QWidget(m_body);
            box->setObjectName(QStringLiteral("leadersPlaceholder"));
            auto *v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new TextShimmerPlaceholder(dark, 22, 200, box));
            const bool users = m_type == QLatin1String("users");
            // The first section imitates large tiles and the later ones compact lines. Users get
            // three bars of 150 and then three of 40; schools get three of 180 and then one of 40.
            const int bars = section == 0 ? 3 : users ? 3 : 1;
            const int height = section == 0 ? (users ? 150 : 180) : 40;
            for (int i = 0; i < bars; ++i)
                v->addWidget(new TextShimmerPlaceholder(dark, height, 0, box));
            v->addWidget(new Divider({}, box));
            m_bodyLayout->addWidget(box);
        }
        return;
    }
    for (const QuizBattleLeadersData &data : std::as_const(m_tables))
        m_bodyLayout->addWidget(table(data, m_body));
}

// Builds the explanation anew at each call and hands it to the dialog. The helpers append to one
// layout, so the order of the calls is the order on screen.
void QuizBattleLeaders::showInfo()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("leadersAbout"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    const auto heading = [&](const QString &text) {
        v->addWidget(new TextLabel(text, fonts::text(17, 700), [content] { return Theme::of(content)->colors().text; }, content));
    };
    const auto para = [&](const QString &text) {
        auto *label = new TextLabel(text, fonts::text(15), [content] { return Theme::of(content)->colors().text; }, content);
        // Without wrapping, each of these long paragraphs would ask for the width of a single
        // line.
        label->setWordWrap(true);
        v->addWidget(label);
    };
    heading(QStringLiteral("Пользователи"));
    para(QStringLiteral("В этом разделе отображаются отдельные пользователи, которые выиграли наибольшее число Викторин у своих соперников за отведенный срок."));
    v->addWidget(new Divider({}, content));
    heading(QStringLiteral("Автошколы"));
    para(QStringLiteral("Автошколы пользователей, побеждающих в Викторине, тоже получают победы и очки своих учеников и так же учавствуют в рейтинге. Чем больше учеников автошколы побеждает в Викторине – тем больше очков она получит и тем выше она будет в рейтинге"));
    v->addWidget(new Divider({}, content));
    para(QStringLiteral("Временные промежутки (сегодня, вчера) расчитываются по Московскому времени"));
    VeloraDialogOptions options;
    options.alignment = Qt::AlignCenter;
    showVeloraDialog(content, this, QStringLiteral("О лидерах Викторины"), options);
}
