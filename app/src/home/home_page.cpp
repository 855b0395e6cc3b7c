/*
 * Loads the home summary, spreads it over the page's members and the key-value store, and builds
 * the dashboard from both. fetch() sends the request, handle() takes the answer apart key by key,
 * and the closing step asks for a rebuild whether the load worked or not. build() makes the app
 * bar and the columns anew each time, but carries the tiles, the driving block and the notices
 * with unchanged messages over through the hidden m_keep. They must be moved there before
 * setContent(), which deletes the previous content with everything still inside it.
 */
#include "src/home/home_page.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/home/parts/app_bar_buttons.h"
#include "src/home/parts/driving_block.h"
#include "src/home/parts/home_help.h"
#include "src/home/parts/home_slots.h"
#include "src/home/parts/home_tile.h"
#include "src/home/parts/server_notice.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/guest_notify.h"
#include "src/shared/icon_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/window_resize_watch.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr char32_t kHelp = 0xE887;
constexpr char32_t kLogin = 0xEA77;
constexpr int kTileGap = 12;
constexpr int kBlockGap = 16;

// Compact form, because the quiz and the school are kept in the store as one text each.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A missing entry or one that is not a number counts as 0; a fraction is cut, so 3.7 gives 3.
int countAt(const KeyValueStore &store, const char *key)
{
    const QJsonValue v = store.read(QString::fromLatin1(key));
    return v.isDouble() ? int(v.toDouble()) : 0;
}

// The six tiles in rows of `columns`, each cell twice as wide as high.
class TileGrid : public QWidget
{
public:
    // The grid becomes the parent of tiles it did not create, so build() has to move them out
    // again before the grid is deleted. Setting a parent hides a widget, hence the show() for each
    // tile.
    TileGrid(const QList<HomeTile *> &tiles, int columns) : m_tiles(tiles), m_columns(columns)
    {
        setObjectName(QStringLiteral("homeTileGrid"));
        for (HomeTile *tile : m_tiles) {
            tile->setParent(this);
            tile->show();
        }
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Without this flag a layout would not ask heightForWidth(), and the cells would lose
        // their 2:1 shape.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    int columns() const { return m_columns; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounds the row count up: 6 tiles in 4 columns give (6 + 3) / 4 = 2 rows. With 2 columns
        // and a width of 400 a cell is (400 - 12) / 2 = 194 wide and 97 high, so 3 rows need 3 *
        // 97 + 2 * 12 = 315.
        const int rows = (int(m_tiles.size()) + m_columns - 1) / m_columns;
        return rows * cellHeight(width) + (rows - 1) * kTileGap;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int w = cellWidth(width());
        const int h = cellHeight(width());
        // Fills row by row: with 3 columns, tile 4 lands in column 1 of row 1, both counted from
        // 0.
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setGeometry((i % m_columns) * (w + kTileGap), (i / m_columns) * (h + kTileGap), w, h);
    }

private:
    // The gaps lie only between cells, one fewer than the columns. Integer division can leave a
    // few pixels free at the right edge.
    int cellWidth(int width) const { return (width - (m_columns - 1) * kTileGap) / m_columns; }
    int cellHeight(int width) const { return cellWidth(width) / 2; }
    QList<HomeTile *> m_tiles;
    int m_columns;
};

// "Войти" with its icon, for the guest's app bar.
class LoginAction : public QWidget
{
public:
    // Mouse and keyboard both end in tap(), which calls onTap without a check, so the callback
    // must not be empty.
    explicit LoginAction(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("homeLogin"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Войти"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(6);
        const auto fg = [] { return Theme::instance()->colors().appBarForeground; };
        row->addWidget(new IconView(Icons::rounded(kLogin), 22, fg));
        row->addWidget(new TextLabel(QStringLiteral("Войти"), fonts::text(15, 600), fg));
        m_keys = new KeyboardTap(this, [this] { tap(); });
    }
    void tap() { m_onTap(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing the button outside the widget cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of 1.5 keeps the 2 wide ring, which reaches 1 to each side of the path, inside
        // the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        if (m_keys->hovered())
            p.fillPath(shape, Theme::instance()->colors().appBarHover);
        if (hasFocus()) {
            // The accent would vanish on the app bar: the ring takes the bar's own text colour.
            p.setPen(QPen(Theme::instance()->colors().appBarForeground, 2));
            p.drawPath(shape);
        }
    }

private:
    std::function<void()> m_onTap;
    KeyboardTap *m_keys;
};

// Stacks the items from the top; the stretch at the end takes the spare height. The items become
// children of the new widget and are deleted with it unless they are moved out first.
QWidget *column(QList<QWidget *> items, QMargins margins)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(margins);
    layout->setSpacing(kBlockGap);
    for (QWidget *item : items) {
        layout->addWidget(item);
        // Needed for the driving block above all: an earlier build may have hidden it explicitly,
        // and a new parent alone would not bring it back.
        item->show();
    }
    layout->addStretch(1);
    return w;
}

} // namespace

// The order matters: the scroll area, m_keep, the tiles and the driving block must exist before
// build() uses them. The first build() shows what the store already holds, and fetch() then brings
// the new answer.
HomePage::HomePage(GlobalKey<HomePage> &key, QWidget *parent)
    : QWidget(parent), m_key(key), m_store(&KeyValueStore::get(store_keys::defaultStore)),
      m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("homePage"));
    m_key.attach(this);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(QString(), this);
    layout->addWidget(m_appBar);
    m_scroll = new RefreshScrollArea(m_refresh, this);
    m_scroll->setOnRefresh([this] { fetch(); });
    const auto applyColors = [this] {
        const ThemeColors &c = Theme::instance()->colors();
        m_scroll->setIndicatorColors(c.surface, c.accent);
    };
    applyColors();
    connect(Theme::instance(), &Theme::changed, this, applyColors);
    layout->addWidget(m_scroll, 1);
    // A hidden parent keeps the reused blocks alive but out of sight while they belong to no
    // content.
    m_keep = new QWidget(this);
    m_keep->hide();

    for (int i = 0; i < homeTiles().size(); ++i)
        m_tiles << new HomeTile(homeTiles()[i], i, m_keep);
    m_drivingBlock = new DrivingBlock([this] { fetch(); }, DrivingBlockValues::fromStore(), m_keep);
    m_drivingBlock->setObjectName(QStringLiteral("drivingBlock"));
    m_layout = HomeLayout::forWidth(windowWidth());
    // Resizing asks for a rebuild only when the new width leads to a different HomeLayout than the
    // one last built, not at every pixel.
    new WindowResizeWatch(this, [this] {
        if (HomeLayout::forWidth(windowWidth()) != m_layout)
            rebuild();
    });
    build();
    fetch();
}

HomePage::~HomePage() { m_key.detach(this); }

void HomePage::pushSync()
{
    // No push-message service on the desktop: the step only remembers that it ran.
    if (m_pushSync)
        return;
    m_pushSync = true;
}

void HomePage::fetch()
{
    // A refresh asked for during a load sends no second request; the running load also ends the
    // refresh indicator when it finishes.
    if (m_loading)
        return;
    if (isLoggedIn())
        pushSync();
    // The page keeps what it shows while it loads again; only a shown error goes at once.
    if (m_errorText) {
        m_errorText.reset();
        rebuild();
    }
    m_loading = true;

    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/home"})))
        ->then(
            this,
            [this](const http::Response &response) {
                // Emptied before the answer is read, so an answer without messages, or a failed
                // load, leaves no old notices on the page.
                m_serverMessages.clear();
                try {
                    // Parsing errors are turned into the page's error text here. Whatever handle()
                    // had taken over before the exception stays, so the rebuilt page can show the
                    // error above partly new content.
                    handle(response.object());
                } catch (const FormatException &e) {
                    m_errorText = ::errorText(ServiceError::format(e.message()), ErrorVariant::Home);
                } catch (const ServiceError &e) {
                    m_errorText = ::errorText(e, ErrorVariant::Home);
                }
            },
            [this](const ServiceError &error) {
                m_serverMessages.clear();
                const QString text = ::errorText(error, ErrorVariant::Home);
                // An empty text means there is nothing to show: m_errorText stays unset and the
                // page keeps its earlier blocks without an error box.
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(this, [this] {
            // Cleared before fetched() is emitted, so a receiver of that signal can start the next
            // load at once.
            m_loading = false;
            m_refresh->refreshCompleted();
            rebuild();
            emit fetched();
        });
}

// The answer's keys in this order; what was written before a failure stays.
void HomePage::handle(const QJsonObject &answer)
{
    // For the three battle keys a missing or wrongly typed value is no error; the member simply
    // keeps what an earlier answer gave.
    const QJsonValue battle = answer.value(QStringLiteral("battle"));
    if (battle.isObject())
        m_lastBattle = QuizBattleResultDB::fromJSON(battle.toObject());

    const QJsonValue today = answer.value(QStringLiteral("battles_today"));
    // Accepts whole numbers only. For 3 both sides are 3; for 2.5 toInt() falls back to 0, the
    // comparison fails and the old count stays.
    if (today.isDouble() && today.toDouble() == double(today.toInt()))
        m_battlesToday = today.toInt();

    const QJsonValue enabled = answer.value(QStringLiteral("battles_enable"));
    if (enabled.isBool())
        m_battlesEnabled = enabled.toBool();

    const QJsonValue messages = answer.value(QStringLiteral("server_messages"));
    if (messages.isArray()) {
        QStringList list;
        for (const QJsonValue &m : messages.toArray()) {
            // One entry of another type ends the whole handling here. The texts are gathered in a
            // local list, so none of them reaches the page, and the keys below are not read.
            if (!m.isString())
                throw FormatException(QStringLiteral("server_messages"), QStringLiteral("not a list of texts"));
            list << m.toString();
        }
        m_serverMessages = list;
    }

    const QJsonValue quiz = answer.value(QStringLiteral("quiz"));
    // No quiz in the answer is a valid state and clears both the member and the stored copy, so
    // the two stay in step.
    if (quiz.isNull() || quiz.isUndefined()) {
        m_quiz.reset();
        m_store->remove(store_keys::quiz);
    } else {
        if (!quiz.isObject())
            throw FormatException(QStringLiteral("quiz"), QStringLiteral("not an object"));
        QuizQuestion question = QuizQuestion::fromJson(quiz.toObject());
        if (!isLoggedIn()) {
            // The guest's earlier answer lives on the device.
            const QJsonValue stored = m_store->read(store_keys::quizAnswers(question.id));
            if (stored.isArray()) {
                QList<qint64> answered;
                bool ints = true;
                for (const QJsonValue &v : stored.toArray()) {
                    // Checks that the number is whole: 7 passes, while 7.5 becomes 7 in the cast
                    // and differs. A single bad entry discards the stored list and leaves the
                    // question as the server sent it.
                    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble()))) {
                        ints = false;
                        break;
                    }
                    answered << qint64(v.toDouble());
                }
                if (ints)
                    question.issue.answered = answered;
            }
        }
        // Set only after the guest's answer has been merged in, so the member and the stored text
        // carry the same state.
        m_quiz = question;
        m_store->write(store_keys::quiz, jsonText(question.toJson()));
    }

    const QJsonValue school = answer.value(QStringLiteral("school"));
    // build() tests only whether this entry exists, so removing it is what takes the school card
    // off the page.
    if (school.isNull() || school.isUndefined()) {
        m_store->remove(store_keys::school);
    } else {
        if (!school.isObject())
            throw FormatException(QStringLiteral("school"), QStringLiteral("not an object"));
        // The object passes through DrivingSchool first, so the store receives what that type
        // writes and not the raw answer.
        m_store->write(store_keys::school, jsonText(DrivingSchool::fromJson(school.toObject()).toJson()));
    }

    const QJsonValue progress = answer.value(QStringLiteral("progress"));
    // Unlike the keys above, progress must be present: a missing or null value is an error too. By
    // then the quiz and the school are already stored, while notify below is skipped.
    if (!progress.isObject())
        throw FormatException(QStringLiteral("progress"), QStringLiteral("not an object"));
    const QJsonObject p = progress.toObject();
    for (const char *key : {"progress_category_id", "progress_study_percent", "progress_exams_percent"}) {
        const QString k = QString::fromLatin1(key);
        // A key missing from progress is written as null, so a value from an earlier answer cannot
        // linger.
        m_store->write(k, p.contains(k) ? p.value(k) : QJsonValue(QJsonValue::Null));
    }

    const QJsonValue notify = answer.value(QStringLiteral("notify"));
    if (!notify.isNull() && !notify.isUndefined())
        updateNotify(notify);
}

void HomePage::rebuild() { m_rebuild.request(); }

int HomePage::windowWidth() const
{
    // The layout follows the width of the whole window, not of the page inside it. A page without
    // a parent is its own window.
    const QWidget *w = window();
    return w ? w->width() : width();
}

void HomePage::showHelp() { showHomeHelp(this); }

// The counts are read from the store each time the buttons are made, so a changed count appears
// with the next build. A guest gets the login button instead of the four account buttons.
QList<QWidget *> HomePage::appBarActions()
{
    QList<QWidget *> actions;
    auto *help = new IconButton(Icons::outlined(kHelp), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                [this] { showHelp(); });
    help->setObjectName(QStringLiteral("homeHelp"));
    help->setBoxSize(44);
    actions << help;
    if (isLoggedIn()) {
        actions << new NewsButton(countAt(*m_store, "notify_news"));
        actions << new TrialsButton(countAt(*m_store, "notify_exams"));
        actions << new MessagesButton(countAt(*m_store, "notify_messages"));
        actions << new ProfileButton(0);
    } else {
        actions << new LoginAction([this] { homePush(this, QStringLiteral("/login")); });
    }
    return actions;
}

// Runs in three stages: move the reusable blocks to m_keep, put the new columns together from them
// and from fresh widgets, then hand the result to the scroll area. New blocks must be either
// placed in a column or left under m_keep.
void HomePage::build()
{
    const int w = windowWidth();
    // Remembers the layout now being built, since the resize watch compares against it.
    m_layout = HomeLayout::forWidth(w);
    const bool signedIn = isLoggedIn();

    // App bar: the logo, and the title on wider windows.
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    auto *logo = SvgPicture::withHeight(QStringLiteral("velora-logo-simple.svg"), {}, 26);
    logo->setTint([] { return Theme::instance()->colors().appBarForeground; });
    titleRow->addWidget(logo, 0, Qt::AlignVCenter);
    if (m_layout.showTitle) {
        auto *text = new TextLabel(QStringLiteral("Главная"), fonts::montserrat(20, 600),
                                   [] { return Theme::instance()->colors().appBarForeground; });
        text->setObjectName(QStringLiteral("homeTitle"));
        titleRow->addWidget(text, 0, Qt::AlignVCenter);
    }
    m_appBar->setTitleWidget(title);
    m_appBar->setActions(appBarActions());

    // Kept blocks leave the old content before it goes.
    for (HomeTile *tile : std::as_const(m_tiles))
        tile->setParent(m_keep);
    for (ServerNotice *notice : std::as_const(m_notices))
        notice->setParent(m_keep);
    m_drivingBlock->setParent(m_keep);
    // Read again before hasCards() is asked below, so the decision to show the block rests on the
    // current store.
    m_drivingBlock->setValues(DrivingBlockValues::fromStore());
    for (HomeTile *tile : std::as_const(m_tiles))
        tile->refresh();

    QList<QWidget *> notices;
    if (m_errorText) {
        auto *error = new ErrorContainer(*m_errorText);
        error->setObjectName(QStringLiteral("homeError"));
        notices << error;
    }
    QList<ServerNotice *> kept;
    for (const QString &message : std::as_const(m_serverMessages)) {
        ServerNotice *notice = nullptr;
        for (ServerNotice *old : std::as_const(m_notices)) {
            // Each old notice is reused at most once. With messages A, A and one old notice A, the
            // first message takes the old notice and the second gets a new one.
            if (!kept.contains(old) && old->message() == message) {
                notice = old;
                break;
            }
        }
        if (!notice)
            notice = new ServerNotice(message, m_keep);
        kept << notice;
        notices << notice;
    }
    for (ServerNotice *old : std::as_const(m_notices)) {
        // Notices whose message is gone sit under m_keep by now, so replacing the content would
        // not delete them; they have to be removed here.
        if (!kept.contains(old))
            old->deleteLater();
    }
    m_notices = kept;
    if (!signedIn) {
        notices << new GuestNotify(
            QStringLiteral("Нажмите здесь чтобы ознакомиться с возможностями системы или войдите в учетную запись"),
            [this] { homePush(this, QStringLiteral("/onboarding")); });
    }
    // The stored entry alone is not enough: a guest never sees the school card, even if the store
    // still holds one.
    QWidget *school = signedIn && m_store->contains(store_keys::school) ? home_slots::schoolBlock() : nullptr;
    QWidget *quiz = m_quiz ? home_slots::quizBlock(*m_quiz) : nullptr;
    QWidget *battle = m_battlesEnabled ? home_slots::quizBattleBlock(m_lastBattle, m_battlesToday) : nullptr;
    QWidget *driving = m_drivingBlock->hasCards() ? m_drivingBlock : nullptr;
    auto *grid = new TileGrid(m_tiles, m_layout.gridColumns);

    // Blocks that do not apply are null in the lists; they are dropped here because column() uses
    // each item without a check.
    const auto present = [](QList<QWidget *> items) {
        items.removeAll(nullptr);
        return items;
    };
    m_blocks.clear();
    auto *content = new QWidget;
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(HomeLayout::kWideGap);
    // Equal stretches before and after the fixed-width columns keep them in the middle of the
    // page.
    centre->addStretch(1);
    // On wide windows the quiz stands above the tiles in the right column; in the single column it
    // comes between the school and the battle card, and the tiles come last.
    if (m_layout.wide) {
        QList<QWidget *> left = present(notices + QList<QWidget *>{school, battle, driving});
        QList<QWidget *> right;
        if (quiz) {
            quiz->setMaximumWidth(420);
            right << quiz;
        }
        right << grid;
        m_blocks = left + right;
        QWidget *leftColumn = column(left, QMargins(0, 20, 0, 20));
        leftColumn->setFixedWidth(HomeLayout::kWideLeft);
        QWidget *rightColumn = column(right, QMargins(0, 20, 0, 20));
        rightColumn->setFixedWidth(HomeLayout::kWideRight);
        // Possible only now, because a layout can align just the widgets it already holds. The
        // cast holds because column() installs a QVBoxLayout.
        if (quiz)
            static_cast<QVBoxLayout *>(rightColumn->layout())->setAlignment(quiz, Qt::AlignLeft);
        centre->addWidget(leftColumn);
        centre->addWidget(rightColumn);
    } else {
        m_blocks = present(notices + QList<QWidget *>{school, quiz, battle, driving, grid});
        QWidget *single = column(m_blocks, QMargins(m_layout.sideMargin, 20, m_layout.sideMargin, 20));
        single->setFixedWidth(m_layout.columnWidth);
        centre->addWidget(single);
    }
    centre->addStretch(1);
    // Without cards the block was put in no column and waits under m_keep; column() shows it again
    // once it has some.
    if (!driving)
        m_drivingBlock->hide();
    m_scroll->setContent(content); // deletes the previous content
    m_content = content;
    emit built();
}
