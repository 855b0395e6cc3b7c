/*
 * Shows a quiz battle from the search for a rival to the result, and passes the player's actions
 * on to QuizBattleLobbyState, which holds the battle's data. The constructor makes the lasting
 * frame: a bar with two titles, a body with two pages and a floating area. After that the state's
 * changed signal leads to build(), which reads the phase and brings these three into line. Parts
 * are created when first needed and then mostly updated in place, so null pointers such as m_stack
 * or m_resultView mean "not made yet". Answers travel from a card through the stack to the state.
 */
#include "src/quiz_battle/quiz_battle_lobby.h"

#include "src/classes/dio_client.h"
#include "src/quiz_battle/battle_channel.h"
#include "src/quiz_battle/parts/battle_card_stack.h"
#include "src/quiz_battle/parts/battle_statement_card.h"
#include "src/quiz_battle/parts/quiz_battle_progress.h"
#include "src/quiz_battle/parts/quiz_user_panel.h"
#include "src/quiz_battle/parts/quiz_user_rival_stats.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/focus_chain.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"
#include "toolkit/timer_source.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Green marks the "true" half, a win and the ready button; the red below marks the "false" half, a
// loss and the exit confirmation.
const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);
constexpr int kBodyWidth = 500;

// A column at most `width` wide, centred.
QWidget *centred(QWidget *content, int width, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The spacers have stretch 0 and the content has 1, so the content grows first and the spacers
    // share what is left once it meets its maximum. With 800 available and a width of 500, 150
    // stays free on either side.
    row->addStretch(0);
    content->setMaximumWidth(width);
    row->addWidget(content, 1);
    row->addStretch(0);
    return box;
}

// The tinted, rounded box under a statement in the question dialog.
class CommentBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = QColor::fromRgba(0xFF0098B8);
        c.setAlphaF(0.08);
        p.fillPath(squircle_path(QRectF(rect())), c);
    }
    // A plain rounded rectangle with a radius of 12 at its corners. The path is filled with
    // antialiasing on, so the curves come out smooth.
    static QPainterPath squircle_path(const QRectF &r)
    {
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        return path;
    }
};

} // namespace

// Gives the clock's text from its arguments alone. A running count with a known time wins over
// `finished`; a count without a time falls through to the last line.
QString QuizBattleLobby::clockText(bool counting, std::optional<qint64> timeLeft, bool finished)
{
    if (counting && timeLeft) {
        // Minutes wrap at 60 and hours are not shown: 125 seconds give "02:05", and 3725 seconds
        // also give "02:05", since 62 % 60 is 2.
        const qint64 minutes = (*timeLeft / 60) % 60;
        const qint64 seconds = *timeLeft % 60;
        return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return finished ? QStringLiteral("Завершено") : QStringLiteral("...");
}

// Makes the widgets that last as long as the page, connects the state's signals, and calls build()
// last, because build() uses the bar, both pages and the floating area without checking that they
// exist.
QuizBattleLobby::QuizBattleLobby(QWidget *parent)
    : QWidget(parent), m_state(new QuizBattleLobbyState(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("QuizBattleLobby"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBar(QString(), this);
    m_titles = new QStackedWidget(m_bar);
    m_titles->setObjectName(QStringLiteral("barTitles"));
    auto *title = new TextLabel(QStringLiteral("Поиск соперника"), fonts::text(18, 600),
                                [] { return Theme::instance()->colors().appBarForeground; }, m_titles);
    title->setObjectName(QStringLiteral("lobbyTitle"));
    // Has to stay page 0 and a TextLabel: buildBar() picks the title by index and casts widget(0)
    // to set its text.
    m_titles->addWidget(title);
    auto *play = new QWidget(m_titles);
    play->setObjectName(QStringLiteral("playTitle"));
    auto *playRow = new QHBoxLayout(play);
    playRow->setContentsMargins(0, 0, 0, 0);
    playRow->setSpacing(6);
    // The icon, clock, rival's name, city and picture start empty; buildBar() fills them while the
    // battle is in play.
    m_clockIcon = new QLabel(play);
    m_clockIcon->setFixedSize(22, 22);
    playRow->addWidget(m_clockIcon);
    m_clock = new TextLabel(QStringLiteral("..."), fonts::text(18, 600), [] { return Theme::instance()->colors().appBarForeground; }, play);
    m_clock->setObjectName(QStringLiteral("battleClock"));
    playRow->addWidget(m_clock);
    playRow->addStretch(1);
    auto *namesBox = new QWidget(play);
    auto *names = new QVBoxLayout(namesBox);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    m_rivalName = new TextLabel(QString(), fonts::text(15, 600), [] { return Theme::instance()->colors().appBarForeground; }, play);
    m_rivalName->setObjectName(QStringLiteral("rivalName"));
    m_rivalName->setElide(true);
    m_rivalName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rivalCity = new TextLabel(QString(), fonts::text(12), [] { return Theme::instance()->colors().appBarForeground; }, play);
    m_rivalCity->setObjectName(QStringLiteral("rivalCity"));
    m_rivalCity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    names->addWidget(m_rivalName);
    names->addWidget(m_rivalCity);
    playRow->addWidget(namesBox);
    m_rivalAvatar = new Avatar(QString(), 36, 10, play);
    playRow->addWidget(m_rivalAvatar);
    // Asks before leaving, unlike the closeLobby button of the other phases, which calls leave()
    // at once.
    auto *exit = new IconButton(Icons::rounded(Icons::close), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                [this] { confirmExit(); }, play);
    exit->setObjectName(QStringLiteral("exitBattle"));
    playRow->addWidget(exit);
    // Page 1 of the titles, shown by buildBar() for the Playing and Waiting phases.
    m_titles->addWidget(play);
    m_bar->setTitleWidget(m_titles);
    column->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    m_room = new QWidget(m_body);
    m_room->setObjectName(QStringLiteral("waitingRoom"));
    // The layout is not kept in a member: buildRoom() fetches it through m_room->layout() and
    // casts it to QVBoxLayout, so the type must match. m_floating is handled the same way.
    new QVBoxLayout(m_room);
    m_battle = new QWidget(m_body);
    m_battle->setObjectName(QStringLiteral("battle"));
    m_battleColumn = new QVBoxLayout(m_battle);
    m_battleColumn->setContentsMargins(16, 8, 16, 16);
    // The order fixes the indexes build() relies on: 0 is the waiting room, 1 the battle. The
    // pages are the centring boxes, not m_room and m_battle themselves.
    m_body->addWidget(centred(m_room, kBodyWidth, m_body));
    m_body->addWidget(centred(m_battle, kBodyWidth, m_body));
    column->addWidget(m_body, 1);

    m_floating = new QWidget(this);
    m_floating->setObjectName(QStringLiteral("floatingArea"));
    auto *floatRow = new QVBoxLayout(m_floating);
    floatRow->setContentsMargins(16, 8, 16, 16);
    column->addWidget(centred(m_floating, kBodyWidth, this));

    // Reveals the back button some time after the result. buildFloating() starts it when it makes
    // m_back, and the null check covers a timeout without that button.
    m_backDelay = TimerSource::singleShot(kBackButtonDelayMs, this);
    connect(m_backDelay, &SourceTimer::timeout, this, [this] {
        if (m_back)
            m_back->show();
    });

    // Goes through rebuild() instead of calling build() inside the state's signal.
    connect(m_state, &QuizBattleLobbyState::changed, this, [this] { rebuild(); });
    connect(m_state, &QuizBattleLobbyState::hideSnackBar, this, [this] {
        if (Overlay *overlay = Overlay::of(this))
            overlay->hideCurrentSnackBar();
    });
    connect(m_state, &QuizBattleLobbyState::rivalLeft, this, [this] {
        showSnackbar(this, snack::warning(), snack::warningIcon(), QStringLiteral("Соперник отключился"));
    });
    connect(m_state, &QuizBattleLobbyState::battleInterrupted, this, [this] {
        showSnackbar(this, snack::failure(), snack::failureIcon(), QStringLiteral("Связь с сервером потеряна, бой прерван"));
    });
    connect(m_state, &QuizBattleLobbyState::connectFailed, this, [this](bool refused) {
        showSnackbar(this, snack::failure(), snack::failureIcon(),
                     refused ? QStringLiteral("Сервер викторины отказал в подключении")
                             : QStringLiteral("Не удалось подключиться к викторине, пробуем снова"));
    });
    // The stack belongs to one swipe controller. Clearing the pointer lets buildBattle() make a
    // new stack on its next run, and deleteLater() keeps the old object valid until control is
    // back in the event loop, in case one of its own signals led here.
    connect(m_state, &QuizBattleLobbyState::swipeControllerReplaced, this, [this] {
        if (m_stack) {
            m_stack->deleteLater();
            m_stack = nullptr;
        }
    });
    // Closes the loop that starts in the result panels: a tap calls m_state->issueTapped(), and
    // this signal brings the index back to open the question dialog.
    connect(m_state, &QuizBattleLobbyState::issueTappedAt, this, &QuizBattleLobby::issueTapped);
    // The background is stored in the palette, so it has to be set again when the theme changes;
    // the bar's labels instead get a function that looks their colour up.
    connect(Theme::instance(), &Theme::changed, this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::of(this)->colors().background);
        setPalette(pal);
    });
    // The handler above runs only on a change, so the first colours are set here.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::of(this)->colors().background);
    setPalette(pal);
    build();
}

// Runs while the child objects still exist, as QWidget's own destructor deletes them afterwards.
// Stopping the timer and disposing of the state here keeps them from working on a half-destroyed
// page.
QuizBattleLobby::~QuizBattleLobby()
{
    m_backDelay->stop();
    m_state->dispose();
}

// The shared way out for the bar's close button, the back button and the exit dialog. Without a
// Router above the widget it does nothing.
void QuizBattleLobby::leave()
{
    if (Router *router = Router::of(this))
        router->pop();
}

// Brings the whole page into line with the state. It can run any number of times, because the
// methods it calls compare or check for what they have already made.
void QuizBattleLobby::build()
{
    const QuizBattlePhase phase = m_state->phase();
    buildBar(phase);
    // Result always goes to the battle page, even if started() is false by then, since the result
    // view lives there.
    if (!m_state->started() && phase != QuizBattlePhase::Result) {
        m_body->setCurrentIndex(0);
        buildRoom(phase);
    } else {
        m_body->setCurrentIndex(1);
        buildBattle(phase);
    }
    buildFloating(phase);
    // The room is rebuilt above the floating button, which stays: Tab reaches the room first.
    for (QWidget *button : {static_cast<QWidget *>(m_floatingButton), static_cast<QWidget *>(m_back)})
        placeAfterInTabOrder(button, m_body);
}

// Updates the bar in two steps: the leading button and title change only when the phase moves to
// another group, while the clock and rival are refreshed on each run in play.
void QuizBattleLobby::buildBar(QuizBattlePhase phase)
{
    const bool inPlay = phase == QuizBattlePhase::Playing || phase == QuizBattlePhase::Waiting;
    // Playing and Waiting share group 1, Result is 2 and the remaining phases are 0. A move from
    // Playing to Waiting therefore leaves the bar's widgets alone.
    const int group = inPlay ? 1 : phase == QuizBattlePhase::Result ? 2 : 0;
    // Without this check each clock tick would replace the leading button, and with it any focus
    // or pressed state it had.
    if (group != m_barGroup) {
        m_barGroup = group;
        if (inPlay) {
            // An empty widget takes the place of the close button, so in play the only exit in the
            // bar is the one that asks for confirmation.
            auto *none = new QWidget;
            none->setFixedSize(0, 0);
            m_bar->setLeading(none);
        } else {
            auto *closeButton = new IconButton(Icons::rounded(Icons::close), 24,
                                               [] { return Theme::instance()->colors().appBarForeground; },
                                               [this] { leave(); });
            closeButton->setObjectName(QStringLiteral("closeLobby"));
            m_bar->setLeading(closeButton);
        }
        m_titles->setCurrentIndex(inPlay ? 1 : 0);
        static_cast<TextLabel *>(m_titles->widget(0))
            ->setText(group == 2 ? QStringLiteral("Результат") : QStringLiteral("Поиск соперника"));
    }
    // The fields below sit on the play title, which is hidden in the other phases, so they just
    // keep their last values there.
    if (!inPlay)
        return;
    const bool counting = m_state->quizCounting() && m_state->quizTimeLeft().has_value();
    m_clock->setText(clockText(m_state->quizCounting(), m_state->quizTimeLeft(), m_state->finished()));
    // A running count takes precedence over finished(). When neither holds, the icon is null and
    // its label is hidden, which leaves no gap before the clock text.
    const IconData icon = counting ? Icons::rounded(0xE425) : m_state->finished() ? Icons::rounded(0xF0C6) : IconData{};
    m_clockIcon->setPixmap(icon.isNull() ? QPixmap() : Icons::pixmap(icon, 22, Theme::of(this)->colors().appBarForeground, {}, devicePixelRatioF()));
    m_clockIcon->setVisible(!icon.isNull());
    const std::optional<Profile> &enemy = m_state->enemy();
    m_rivalName->setText(enemy ? enemy->name : QString());
    // An empty city gets a placeholder text, whereas a missing rival leaves the line blank.
    m_rivalCity->setText(enemy ? (enemy->city.isEmpty() ? QStringLiteral("Город не указан") : enemy->city) : QString());
    m_rivalAvatar->setImage(enemy ? QuizUserPanel::pictureAddress(enemy->image) : QString());
}

// Fills the waiting room, but only when something other than the count-down has changed. The phase
// is not used; the choices come from the profiles, the ready flags and the start count.
void QuizBattleLobby::buildRoom(QuizBattlePhase phase)
{
    Q_UNUSED(phase);
    const std::optional<Profile> &user = m_state->user();
    const std::optional<Profile> &enemy = m_state->enemy();
    const QMap<qint64, qint64> &battles = m_state->battles();
    // Another rival can be asked for only while there is one to replace and the start count has
    // not begun.
    const bool otherRival = enemy && !m_state->onStartCounting();
    PrimaryButtonOptions o;
    if (otherRival) {
        // While the count runs the button is disabled and its title ends in, say, "(5 сек)". When
        // it stops, the suffix goes and the button can be pressed.
        const bool counting = m_state->nextEnemyCounting();
        o.title = QStringLiteral("Найти другого соперника ")
                  + (counting ? QStringLiteral(" (") + QString::number(m_state->nextEnemySeconds()) + QStringLiteral(" сек)") : QString());
        o.icon = Icons::rounded(0xE043);
        o.fill = false;
        o.textColor = QColor::fromRgba(0xFF0098B8);
        o.borderColor = QColor::fromRgba(0xFF0098B8);
        o.height = 48;
        o.isEnabled = !counting;
    }
    // A count-down's tick changes only the button's text: the panels stay as they are.
    RoomInputs inputs{user, enemy, m_state->ready(), m_state->enemyReady(), battles, otherRival};
    // The inputs leave out the seconds, so a tick ends here with new button options. otherRival is
    // among them, so the button cannot appear or vanish by this path.
    if (m_roomInputs && *m_roomInputs == inputs) {
        if (m_otherRival)
            m_otherRival->setOptions(o);
        return;
    }
    // Stored for the next comparison. Anything new that the panels show must also go into
    // RoomInputs, or a change in it alone will not redraw the room.
    m_roomInputs = inputs;
    // Cleared before the layout is emptied, so that the pointer does not refer to the old button;
    // it stays null if no new one is made below.
    m_otherRival = nullptr;
    auto *layout = static_cast<QVBoxLayout *>(m_room->layout());
    clearLayout(layout);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    auto *panels = new QWidget(m_room);
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QuizUserPanel(QStringLiteral("Вы"), user, m_state->ready(), true, false, std::nullopt, {}, panels), 1, Qt::AlignTop);
    auto *middle = new QWidget(panels);
    middle->setObjectName(QStringLiteral("rivalScore"));
    middle->setFixedWidth(110);
    auto *mid = new QVBoxLayout(middle);
    mid->setContentsMargins(0, 40, 0, 0);
    // The score needs both profiles and an entry for both ids. With a rival but an entry missing,
    // a spinner stands in; without a rival the middle column stays empty.
    if (user && enemy && battles.contains(user->id) && battles.contains(enemy->id)) {
        auto *bar = new QuizUserRivalStats(battles.value(user->id), battles.value(enemy->id), middle);
        mid->addWidget(bar);
        auto *caption = new TextLabel(QStringLiteral("Личный счет"), fonts::text(12), [middle] { return Theme::of(middle)->colors().textMuted; }, middle);
        caption->setAlignment(Qt::AlignCenter);
        mid->addWidget(caption);
    } else if (enemy) {
        auto *spin = new Spinner(20, 2.5, [] { return QColor::fromRgba(0xFF0098B8); }, middle);
        spin->setObjectName(QStringLiteral("rivalScoreSpinner"));
        mid->addWidget(spin, 0, Qt::AlignHCenter);
    }
    mid->addStretch(1);
    row->addWidget(middle, 0, Qt::AlignTop);
    row->addWidget(new QuizUserPanel(enemy ? QStringLiteral("Ваш соперник") : QStringLiteral("Поиск.."), enemy,
                                     m_state->enemyReady(), true, false, std::nullopt, {}, panels),
                   1, Qt::AlignTop);
    layout->addWidget(panels);

    // Created with the options worked out at the top; later ticks reach it through m_otherRival.
    if (otherRival) {
        m_otherRival = new PrimaryButton([this] { m_state->cancelEnemy(); }, o, m_room);
        m_otherRival->setObjectName(QStringLiteral("otherRival"));
        layout->addWidget(m_otherRival);
    }
    layout->addStretch(1);
}

// Keeps up to four parts in one column: progress strip, card stack, waiting view and result view.
// Each is made when first needed, and later runs only change its values or visibility, apart from
// the result view, which is left as built.
void QuizBattleLobby::buildBattle(QuizBattlePhase phase)
{
    const QList<ExamIssue> &issues = m_state->issues();
    if (!m_stripBox) {
        m_stripBox = new QWidget(m_battle);
        m_stripBox->setObjectName(QStringLiteral("progressStrip"));
        auto *strip = new QVBoxLayout(m_stripBox);
        strip->setContentsMargins(0, 0, 0, 0);
        m_strip = new QuizBattleProgress(0, 0, 0, m_stripBox);
        strip->addWidget(m_strip);
        // This height is also where the collapse animation starts when the result arrives, so the
        // two values of 44 belong together.
        m_stripBox->setMaximumHeight(44);
        m_battleColumn->insertWidget(0, m_stripBox);
    }
    // -1 stands for a profile that is not there yet; the progress lookup then finds no such id and
    // gives its default of 0.
    const qint64 uid = m_state->user() ? m_state->user()->id : -1;
    const qint64 eid = m_state->enemy() ? m_state->enemy()->id : -1;
    m_strip->setValues(int(issues.size()), int(m_state->progress().value(uid, 0)), int(m_state->progress().value(eid, 0)));

    // The stack lives as long as its controller: no rebuild while playing.
    bool stackArrives = false;
    // A stack is made only for a battle that is under way. This also covers the run after
    // swipeControllerReplaced, which sets m_stack back to null.
    if (!m_stack && m_state->started() && !m_state->finished()) {
        stackArrives = true;
        m_stack = new BattleCardStack(m_battle);
        m_stackGeneration = m_state->swipeControllerGeneration();
        QList<QWidget *> cards;
        for (const ExamIssue &issue : issues) {
            // The card asks the stack to swipe and does not report to m_state itself; here the
            // state hears of an answer through the swiped signal alone. The check is needed
            // because m_stack may have been cleared since the card was made.
            cards << new BattleStatementCard(issue, [this](bool left) {
                if (m_stack)
                    m_stack->swipe(left);
            });
        }
        m_stack->setCards(cards);
        // The state takes the answer first, so the rebuild that follows reads the new current
        // index and colours.
        connect(m_stack, &BattleCardStack::swiped, this, [this](int index, bool left) {
            m_state->cardSwiped(index, left);
            rebuild();
        });
        connect(m_stack, &BattleCardStack::dragDirectionChanged, this, [this](int d) { m_state->setDragDirection(d); });
        connect(m_stack, &BattleCardStack::ended, this, [this] { m_state->cardsEnded(); });
        m_stack->setMinimumHeight(420);
        m_battleColumn->addWidget(m_stack, 1);
    }
    if (m_stack) {
        m_stack->setVisible(!m_state->finished());
        for (int i = 0; i < m_stack->count(); ++i) {
            // The cast holds because setCards() above is given nothing but BattleStatementCard
            // objects.
            auto *card = static_cast<BattleStatementCard *>(m_stack->card(i));
            // Only the current card shows the state's live colours and highlights. The others go
            // back to plain green and red, so a card that was just swiped does not keep its
            // highlight.
            if (i == m_state->currentIndex())
                card->setHalves(m_state->trueColor(), m_state->falseColor(), m_state->trueHighlighted(), m_state->falseHighlighted());
            else
                card->setHalves(kGreen400, kRed400, false, false);
            // Limits the keys to the current card, so a key press cannot answer one lying beneath
            // it.
            card->setKeysActive(i == m_state->currentIndex());
        }
        // The battle's first card takes the keyboard as it arrives, and keeps it after a swipe.
        QWidget *focus = QApplication::focusWidget();
        // May be null, for example when the index is past the last card, so it is tested before
        // use.
        auto *current = static_cast<BattleStatementCard *>(m_stack->card(m_state->currentIndex()));
        // A new stack claims the focus unless it is inside an overlay such as an open dialog. On
        // later runs the card takes it only if nothing has it, its holder is hidden, or the stack
        // itself holds it.
        const bool wanted = (stackArrives && !OverlayRoute::of(focus)) || !focus || !focus->isVisible() || focus == m_stack;
        // Does nothing if the focus is already inside the current card, so moving between its two
        // halves by keyboard is not undone by a rebuild.
        if (current && !m_stack->isHidden() && wanted && !current->isAncestorOf(focus)) {
            // A stack just made shows on the next turn; the focus waits for it.
            QTimer::singleShot(0, current->trueHalf(), [half = current->trueHalf(), stackArrives] {
                // Looked up again because the focus may have moved since the call was queued.
                // Unless the stack is new, a visible widget that has taken it meanwhile keeps it.
                QWidget *now = QApplication::focusWidget();
                if (stackArrives || !now || !now->isVisible() || qobject_cast<BattleCardStack *>(now))
                    half->setFocus(Qt::OtherFocusReason);
            });
        }
    }

    const bool waiting = phase == QuizBattlePhase::Waiting;
    // Built on the first wait only; after that the view is kept and just shown or hidden by the
    // phase.
    if (waiting && !m_waitingView) {
        m_waitingView = new QWidget(m_battle);
        m_waitingView->setObjectName(QStringLiteral("waitingView"));
        auto *v = new QVBoxLayout(m_waitingView);
        v->setSpacing(12);
        v->addStretch(1);
        v->addWidget(new SvgPicture(QStringLiteral("onboarding-study.svg"), QStringLiteral("onboarding-study-dark.svg"), 220, m_waitingView), 0, Qt::AlignHCenter);
        auto *title = new TextLabel(QStringLiteral("Ожидание соперника"), fonts::text(20, 700), [this] { return Theme::of(this)->colors().text; }, m_waitingView);
        title->setAlignment(Qt::AlignCenter);
        v->addWidget(title);
        auto *text = new TextLabel(QStringLiteral("Вы решили все вопросы. Ваш соперник должен успеть за отведенное время, при его успехе будут сравнены ваши ошибки"),
                                   fonts::text(15), [this] { return Theme::of(this)->colors().textMuted; }, m_waitingView);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        v->addWidget(text);
        v->addStretch(1);
        m_battleColumn->addWidget(m_waitingView, 1);
    }
    if (m_waitingView)
        m_waitingView->setVisible(waiting);

    const std::optional<QuizBattleResult> &result = m_state->battleResult();
    // m_resultView doubles as the "already shown" mark: the collapse starts once and the view is
    // built once, so later changes to the result would not appear.
    if (result && !m_resultView) {
        if (m_stack)
            m_stack->hide();
        // Shrinks the strip from 44 to 0 in half a second through its maximum height, so the
        // layout closes the gap gradually. The box is its parent and its receiver, so the
        // animation cannot outlive what it changes.
        auto *collapse = new QVariantAnimation(m_stripBox);
        collapse->setDuration(500);
        collapse->setStartValue(44);
        collapse->setEndValue(0);
        connect(collapse, &QVariantAnimation::valueChanged, m_stripBox, [box = m_stripBox](const QVariant &v) { box->setMaximumHeight(v.toInt()); });
        collapse->start(QAbstractAnimation::DeleteWhenStopped);

        m_resultView = new QWidget(m_battle);
        m_resultView->setObjectName(QStringLiteral("resultView"));
        auto *v = new QVBoxLayout(m_resultView);
        v->setSpacing(10);
        const std::optional<Profile> &user = m_state->user();
        const std::optional<Profile> &enemy = m_state->enemy();
        QString outcome;
        QColor colour;
        // A winner of 0 means a draw; otherwise it is a profile id. With user 7, rival 9 and
        // winner 9 the text is the red "Вы проиграли!". An absent user also ends in that last
        // branch.
        if (result->winner == 0) {
            outcome = QStringLiteral("Ничья");
        } else if (user && result->winner == user->id) {
            outcome = QStringLiteral("Вы победили!");
            colour = kGreen400;
        } else {
            outcome = QStringLiteral("Вы проиграли!");
            colour = kRed400;
        }
        // A draw leaves `colour` invalid, and the label then asks the theme for its text colour on
        // each call, so it follows a theme change.
        auto *line = new TextLabel(outcome, fonts::text(26, 700), [this, colour] { return colour.isValid() ? colour : Theme::of(this)->colors().text; }, m_resultView);
        line->setObjectName(QStringLiteral("outcome"));
        line->setAlignment(Qt::AlignCenter);
        v->addWidget(line);
        auto *description = new TextLabel(result->description, fonts::text(15), [this] { return Theme::of(this)->colors().textMuted; }, m_resultView);
        description->setObjectName(QStringLiteral("resultDescription"));
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignCenter);
        v->addWidget(description);
        auto *panels = new QHBoxLayout;
        // Keeps "no answers known" (nullopt) apart from an answer list that is present but empty.
        const auto answersOf = [&](const std::optional<Profile> &p) -> std::optional<QList<qint64>> {
            if (!p || !result->answers.contains(p->id))
                return std::nullopt;
            return result->answers.value(p->id);
        };
        // Passes through the state, whose issueTappedAt signal leads to issueTapped() below.
        const auto tap = [this](int i) { m_state->issueTapped(i); };
        // The fifth argument marks the winner's panel by comparing ids; it is false when the
        // profile is missing.
        panels->addWidget(new QuizUserPanel(QString(), user, false, false, user && result->winner == user->id, answersOf(user), tap, m_resultView), 1, Qt::AlignTop);
        panels->addWidget(new QuizUserPanel(QString(), enemy, false, false, enemy && result->winner == enemy->id, answersOf(enemy), tap, m_resultView), 1, Qt::AlignTop);
        v->addLayout(panels);
        v->addStretch(1);
        auto *scroll = new QScrollArea(m_battle);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_resultView);
        // This has to come after setWidget(), which turns on the background fill of the widget it
        // takes. With both fills off, the page's own background shows through.
        scroll->viewport()->setAutoFillBackground(false);
        m_resultView->setAutoFillBackground(false);
        m_battleColumn->addWidget(scroll, 1);
    }
}

// Chooses what stands at the bottom: the back button after the result, nothing during play, and
// otherwise the ready button with a text that follows the connection.
void QuizBattleLobby::buildFloating(QuizBattlePhase phase)
{
    auto *layout = static_cast<QVBoxLayout *>(m_floating->layout());
    if (phase == QuizBattlePhase::Result) {
        // The button and its delay are set up once. Later rebuilds skip this, so they neither hide
        // the button again nor restart the timer.
        if (!m_back) {
            clearLayout(layout);
            // The ready button sat in the layout just cleared, so its pointer must not be used
            // again; build() still passes it to the tab order code.
            m_floatingButton = nullptr;
            PrimaryButtonOptions o;
            o.title = QStringLiteral("Вернуть в начало");
            o.height = 52;
            m_back = new PrimaryButton([this] { leave(); }, o, m_floating);
            m_back->setObjectName(QStringLiteral("backToStart"));
            m_back->hide();
            layout->addWidget(m_back);
            m_backDelay->start(kBackButtonDelayMs);
        }
        m_floating->show();
        return;
    }
    if (phase == QuizBattlePhase::Playing || phase == QuizBattlePhase::Waiting) {
        m_floating->hide();
        return;
    }
    m_floating->show();
    PrimaryButtonOptions o;
    o.height = 52;
    o.iconAfter = true;
    std::function<void()> action;
    // The start count shows as a disabled loading button with the seconds in its title. `action`
    // stays empty here.
    if (phase == QuizBattlePhase::Starting) {
        o.title = QStringLiteral("Викторина начнется через ") + QStringLiteral(" (") + QString::number(m_state->onStartSeconds())
                  + QStringLiteral(" сек)");
        o.isLoading = true;
        o.isEnabled = false;
    } else {
        o.color = kGreen400;
        action = [this] { m_state->sendReady(); };
        // The order of the tests matters: the ready flags mean something only once both profiles
        // are there, so a missing user and then a missing rival are dealt with first.
        if (!m_state->user()) {
            o.title = QStringLiteral("Подключение");
            o.isLoading = true;
            o.isEnabled = false;
            o.icon = Icons::rounded(0xF0C6);
        } else if (!m_state->enemy()) {
            o.title = QStringLiteral("Поиск соперника");
            o.isLoading = true;
            o.isEnabled = false;
            o.icon = Icons::rounded(0xF0C6);
        } else if (m_state->ready()) {
            o.title = QStringLiteral("Ожидание соперника");
            o.isEnabled = false;
            // The waiting icon is dropped once the rival is ready too.
            if (!m_state->enemyReady())
                o.icon = Icons::rounded(0xE766);
        } else if (m_state->enemyReady()) {
            o.title = QStringLiteral("Начать викторину");
        } else {
            o.title = QStringLiteral("Готов!");
        }
    }
    // The same button is reused from tick to tick, which keeps its focus and its place in the tab
    // order; only its options and action change.
    if (!m_floatingButton) {
        clearLayout(layout);
        m_floatingButton = new PrimaryButton({}, o, m_floating);
        m_floatingButton->setObjectName(QStringLiteral("readyButton"));
        layout->addWidget(m_floatingButton);
    } else {
        m_floatingButton->setOptions(o);
    }
    // Set on each run because the phase may have changed: in Starting an empty function replaces
    // the earlier sendReady(), so a press does nothing.
    m_floatingButton->setOnPressed(action ? action : std::function<void()>([] {}));
}

// Shows the warning about losing by leaving early, with one button that really leaves. Closing the
// dialog in another way changes nothing here.
void QuizBattleLobby::confirmExit()
{
    auto *text = new TextLabel(QStringLiteral("Если вы выйдете из Викторины раньше времени не закончив ответы на все вопросы, то победа будет присуждена вашему сопернику."),
                               fonts::text(15), [] { return Theme::instance()->colors().text; });
    text->setWordWrap(true);
    PrimaryButtonOptions o;
    o.title = QStringLiteral("Подтвердить выход");
    o.color = kRed400;
    o.textColor = QColor(Qt::white);
    o.height = 48;
    // The dialog is not part of this widget, so the page may be gone when the button is pressed;
    // the QPointer then reads as null.
    QPointer<QuizBattleLobby> self(this);
    // The button must exist before the dialog, yet has to close it. The shared holder is empty
    // when the lambda copies it and receives the route from showVeloraDialog() afterwards.
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    auto *confirm = new PrimaryButton([self, route] {
        // The dialog is closed before leave() pops the page, so that it does not stay behind over
        // the screen underneath.
        if (*route)
            (*route)->close();
        if (self)
            self->leave();
    }, o);
    confirm->setObjectName(QStringLiteral("confirmExit"));
    VeloraDialogOptions options;
    options.actions = {confirm};
    *route = showVeloraDialog(text, this, QStringLiteral("Выход из Викторины"), options);
}

// Opens a dialog with the question at `index` in issues(): picture if there is one, statement,
// correct answer and comment. An index outside the list is ignored.
void QuizBattleLobby::issueTapped(int index)
{
    const QList<ExamIssue> &issues = m_state->issues();
    if (index < 0 || index >= issues.size())
        return;
    const ExamIssue &issue = issues.at(index);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("questionView"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    if (QWidget *picture = statementPicture(issue, content))
        v->addWidget(picture);
    auto *title = new TextLabel(issue.title, fonts::text(16, 500), [content] { return Theme::of(content)->colors().text; }, content);
    title->setWordWrap(true);
    v->addWidget(title);
    v->addWidget(new Divider({}, content));
    auto *label = new TextLabel(QStringLiteral("Правильный ответ:"), fonts::text(14), [content] { return Theme::of(content)->colors().textMuted; }, content);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    QString answer = QStringLiteral("???");
    QColor colour = QColor(Qt::gray);
    if (issue.correctAnswers.size() == 1) {
        const bool isTrue = issue.correctAnswers.first() == 0;
        answer = isTrue ? QStringLiteral("Верно") : QStringLiteral("Неверно");
        colour = isTrue ? kGreen400 : kRed400;
    }
    auto *answerLabel = new TextLabel(answer, fonts::text(18, 700), [colour] { return colour; }, content);
    answerLabel->setObjectName(QStringLiteral("correctAnswer"));
    answerLabel->setAlignment(Qt::AlignCenter);
    v->addWidget(answerLabel);
    v->addWidget(new Divider({}, content));
    auto *box = new CommentBox(content);
    auto *bv = new QVBoxLayout(box);
    bv->setContentsMargins(12, 10, 12, 10);
    bv->addWidget(new TextLabel(QStringLiteral("Комментарий"), fonts::text(15, 700), [box] { return Theme::of(box)->colors().text; }, box));
    bv->addWidget(new HtmlContent(issue.comment, box));
    v->addWidget(box);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignCenter;
    showVeloraDialog(content, this, QStringLiteral("Просмотр вопроса"), options);
}
