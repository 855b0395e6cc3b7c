/*
 * Builds the quiz's landing page: an app bar with the leaders link and an energy counter, above a
 * scrolling column of explanations and buttons. The counter fetches the energy as soon as it is
 * constructed and hands the figure to the page through a callback. The page stores it and asks for
 * a rebuild, which enables the search button and shows or hides the out-of-energy text. Coming
 * back from the lobby or the leaders page replaces the counter with a new one, and that is how the
 * figure is refreshed. Small painted helper widgets for the bar and the bubbles come first.
 */
#include "src/quiz_battle/quiz_battle_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/shared/chat_message_border.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/icons.h"
#include "src/shared/page_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/quiz_battle/classes/battle_energy.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 600;
const QColor kOrange = QColor::fromRgba(0xFFFFA726);

// A speech bubble on the chat-bubble outline holding rich text.
class Bubble : public QWidget
{
public:
    Bubble(const QString &html, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("bubble"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 14, 18, 14);
        m_label = new QLabel(html, this);
        m_label->setObjectName(QStringLiteral("bubbleText"));
        m_label->setTextFormat(Qt::RichText);
        m_label->setWordWrap(true);
        m_label->setFont(fonts::text(15));
        layout->addWidget(m_label);
        applyColour();
        // The label's palette is set by hand, so it has to be set again on each theme change.
        connect(Theme::instance(), &Theme::changed, this, [this] { applyColour(); });
    }
    QString text() const { return m_label->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::of(this)->isDark();
        const ChatMessageBorder border(ChatMessageBorder::Radii::circular(20), 1.0, true);
        // The outline is computed from the current rect at each paint, so the bubble follows its
        // text as word wrap changes the height.
        p.fillPath(border.getOuterPath(QRectF(rect())), dark ? QColor::fromRgba(0xFF2E2C37) : QColor::fromRgba(0xFFE8EDF0));
    }

private:
    void applyColour()
    {
        QPalette pal = m_label->palette();
        // QLabel draws its text with the WindowText role; spans in the HTML that name their own
        // colour keep it.
        pal.setColor(QPalette::WindowText, Theme::of(this)->colors().text);
        m_label->setPalette(pal);
        // The bubble's fill depends on the theme too, and changing the label's palette alone would
        // not repaint this widget.
        update();
    }
    QLabel *m_label;
};

// The thin white line between "Лидеры" and the counter.
class BarDivider : public QWidget
{
public:
    explicit BarDivider(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(1, 24); }

protected:
    // An alpha of 180 out of 255 is about 70% white, so the bar's colour shows through.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 255, 255, 180)); }
};

// The ring of a control on the bar's band, inside its edge.
QPainterPath barRing(const QWidget *control)
{
    QPainterPath ring;
    // Inset by one pixel on each side so the ring stays within the widget, where painting is
    // clipped: a 64 by 36 control gets a 62 by 34 ring.
    ring.addRoundedRect(QRectF(control->rect()).adjusted(1, 1, -1, -1), 6, 6);
    return ring;
}

// "Лидеры" with its trophy, in white.
class LeadersButton : public QWidget
{
public:
    LeadersButton(std::function<void()> onTap, QWidget *parent = nullptr) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("leadersButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(36);
        // Measured with the same font that paintEvent() uses. Of the extra 40 pixels, 30 hold the
        // icon to the left of the text and 10 stay free on the right; change these together with
        // the drawing offsets.
        setFixedWidth(QFontMetrics(fonts::text(15, 600)).horizontalAdvance(QStringLiteral("Лидеры")) + 40);
        new KeyboardTap(this, [this] {
            if (m_onTap)
                m_onTap();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(&p, QRectF(4, 0, 22, height()), Icons::rounded(0xEA23), 20, Qt::white);
        p.setPen(Qt::white);
        p.setFont(fonts::text(15, 600));
        p.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignVCenter, QStringLiteral("Лидеры"));
        if (hasFocus())
            KeyboardTap::paintFocusRing(p, this, barRing(this), Theme::instance()->colors().appBarForeground);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has moved off
        // it, so this test lets the player cancel by dragging away.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// ---- the counter ----

QuizBattleEnergyButton::QuizBattleEnergyButton(int key, EnergyChanged onEnergyChanged, QWidget *parent)
    : QWidget(parent), m_key(key), m_onEnergyChanged(std::move(onEnergyChanged)), m_ticker(new FrameTicker(this))
{
    setObjectName(QStringLiteral("energyButton"));
    setCursor(Qt::PointingHandCursor);
    new KeyboardTap(this, [this] { openDialog(); });
    // One widget makes one request, at construction. Nothing here fetches again later; a fresh
    // figure takes a new widget.
    fetch();
}

// The number is drawn from x = 30, which leaves 34 of the 64 pixels for its digits.
QSize QuizBattleEnergyButton::sizeHint() const { return QSize(64, 36); }

void QuizBattleEnergyButton::fetch()
{
    // Set before the request goes out: until it is cleared the spinner is painted in place of the
    // number and openDialog() refuses to open.
    m_loading = true;
    m_ticker->setRunning(true);
    update();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/quiz_battle"})),
              {{QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("version"), settings::appVersion()}})
        ->then(this,
               [this](const http::Response &response) {
                   try {
                       // Parsed into a local first, so a format error leaves all three fields
                       // untouched rather than half replaced.
                       const BattleEnergy read = BattleEnergy::fromJson(response.object());
                       m_energy = read.energy;
                       m_energyIsOut = read.energyIsOut;
                       m_explain = read.explain;
                   } catch (const FormatException &) {
                       return; // what was read before stays; the page hears nothing
                   }
                   if (m_onEnergyChanged)
                       m_onEnergyChanged(*m_energy, m_energyIsOut);
               },
               [](const ServiceError &) {})
        ->finally(this, [this] {
            // Success, unreadable data and a service error all end the loading state here. If no
            // energy was ever read, the counter then shows a question mark.
            m_loading = false;
            m_ticker->setRunning(false);
            update();
        });
}

void QuizBattleEnergyButton::openDialog()
{
    // The dialog has nothing to show until a fetch has brought the explanation, so a tap before
    // that is ignored.
    if (m_loading || !m_explain)
        return;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("energyDialog"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    v->addWidget(new HtmlContent(*m_explain, content));
    PrimaryButtonOptions o;
    o.title = QStringLiteral("История игр Викторины");
    o.icon = Icons::rounded(0xE8B3);
    o.height = 48;
    // The button's callback has to close a dialog that does not exist yet, so it shares this
    // holder, which is filled once showVeloraDialog() returns. The inner QPointer turns null if
    // the route is destroyed first.
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    // The page can delete this counter through replaceCounter(), so the callback must not rely on
    // a raw this.
    QPointer<QuizBattleEnergyButton> self(this);
    auto *history = new PrimaryButton([route, self] {
        // The router is taken into a local before the dialog closes, so the push after close()
        // needs nothing from the button's captures. With the counter gone the dialog still closes,
        // but no page opens.
        Router *router = self ? Router::of(self) : nullptr;
        if (*route)
            (*route)->close();
        if (router)
            router->push(QStringLiteral("/home/profile/quiz_battles"));
    }, o, content);
    history->setObjectName(QStringLiteral("historyButton"));
    v->addWidget(history);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignCenter;
    *route = showVeloraDialog(content, this, QStringLiteral("Энергия"), options);
}

void QuizBattleEnergyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn ahead of the loading branch, which returns early, so keyboard focus stays visible
    // while the spinner runs.
    if (hasFocus())
        KeyboardTap::paintFocusRing(p, this, barRing(this), Theme::instance()->colors().appBarForeground);
    if (m_loading) {
        // Half of 15 is 7.5, which centres the spinner: at 64 by 36 it starts at (24.5, 10.5).
        spinner::paint(&p, QRectF(width() / 2.0 - 7.5, height() / 2.0 - 7.5, 15, 15), Qt::white, 2);
        return;
    }
    Icons::paint(&p, QRectF(6, 0, 22, height()), Icons::rounded(0xEA0B), 22, kOrange, Icons::Options{400, true});
    p.setPen(Qt::white);
    p.setFont(fonts::text(16, 700));
    p.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignVCenter,
               m_energy ? QString::number(*m_energy) : QStringLiteral("?"));
}

void QuizBattleEnergyButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the counter cancels the tap; openDialog() makes its own checks on whether
    // there is anything to show.
    if (rect().contains(event->position().toPoint()))
        openDialog();
}

// ---- the page ----

QuizBattleView::QuizBattleView(QWidget *parent) : QWidget(parent), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("QuizBattleView"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Викторина"), this);
    // A fixed place in the bar for the counter, so replaceCounter() can swap the widget without
    // setting the bar's actions again.
    auto *slot = new QWidget;
    m_counterSlot = new QHBoxLayout(slot);
    m_counterSlot->setContentsMargins(0, 0, 0, 0);
    bar->setActions({new LeadersButton([this] { openLeaders(); }), new BarDivider, slot});
    outer->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(body);
    content->setObjectName(QStringLiteral("landingContent"));
    // On a wider window the column stops at this width and sits in the middle; on a narrower one
    // it shrinks with the window.
    content->setMaximumWidth(kContentWidth);
    row->addWidget(content, 1);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 20, 0, 30);
    m_column->setSpacing(14);

    m_column->addWidget(SvgPicture::withHeight(QStringLiteral("onboarding-ratings.svg"), QStringLiteral("onboarding-ratings-dark.svg"), 150, content), 0, Qt::AlignHCenter);
    auto *title = new TextLabel(QStringLiteral("Викторина"), fonts::text(26, 700), [this] { return Theme::of(this)->colors().text; }, content);
    title->setAlignment(Qt::AlignCenter);
    m_column->addWidget(title);
    auto *beta = new TextLabel(QStringLiteral("Бета-версия"), fonts::text(14, 600), [] { return Theme::textColor(QColor::fromRgba(0xFFEF5350)); }, content);
    beta->setObjectName(QStringLiteral("beta"));
    beta->setAlignment(Qt::AlignCenter);
    m_column->addWidget(beta);
    auto *first = new Bubble(QStringLiteral("Хорошо ли вы знаете ПДД? У вас есть шанс это доказать в соревновании с другим человеком онлайн!"), content);
    auto *second = new Bubble(
        // pre-wrap keeps the double spaces around the coloured word.
        QStringLiteral("<span style=\"white-space:pre-wrap\">Правила простые: 10 утверждений, в которых нужно выбрать только "
                       "<span style=\"color:#66BB6A; font-weight:600\"> верно </span> или "
                       "<span style=\"color:#EF5350; font-weight:600\">неверно</span>.<br><br>"
                       "Побеждает тот, кто в отведенное время дал больше правильных ответов. Нажмите "
                       "<span style=\"font-weight:600\">Найти соперника</span> чтобы начать соревноваться и зарабатывать очки!</span>"),
        content);
    m_column->addWidget(first);
    m_column->addWidget(second);
    PrimaryButtonOptions find;
    find.title = QStringLiteral("Найти соперника");
    find.icon = Icons::rounded(0xF106);
    find.iconAfter = true;
    find.height = 60;
    // Disabled until an energy figure above zero has arrived; build() is what switches it on.
    find.isEnabled = false;
    m_find = new PrimaryButton([this] { findRival(); }, find, content);
    m_find->setObjectName(QStringLiteral("findRival"));
    m_column->addWidget(m_find);
    // Keeps the out-of-energy box at this position in the column while build() empties and refills
    // it.
    m_errorSlot = new QWidget(content);
    m_errorSlot->setLayout(new QVBoxLayout);
    m_errorSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_errorSlot);
    PrimaryButtonOptions rules;
    rules.title = QStringLiteral("Узнать о правилах и вопросах");
    rules.height = 60;
    rules.fill = false;
    rules.textColor = QColor::fromRgba(0xFF0098B8);
    auto *rulesButton = new PrimaryButton([this] { openRules(); }, rules, content);
    rulesButton->setObjectName(QStringLiteral("rulesButton"));
    m_column->addWidget(rulesButton);
    m_column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Auto-fill paints with the palette's Window role, so the colour is put there now and again on
    // each theme change.
    const auto paintBackground = [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::of(this)->colors().background);
        setPalette(pal);
    };
    paintBackground();
    connect(Theme::instance(), &Theme::changed, this, paintBackground);
    // These two calls come last because they use m_counterSlot, m_find, m_errorSlot and m_column
    // without null checks. build() sets the first state directly, before any energy is known.
    replaceCounter();
    build();
}

void QuizBattleView::replaceCounter()
{
    if (m_counter) {
        // The old counter is deleted at once, not later, so it can no longer report a figure after
        // the new one is in place.
        m_counterSlot->removeWidget(m_counter);
        delete m_counter; // its request dies with it: a late answer applies nothing
    }
    const int key = ++m_counterKey;
    m_counter = new QuizBattleEnergyButton(key, [this](qint64 energy, std::optional<QString> text) {
        // The former energy and text stay until this callback runs, so the search button keeps its
        // state while the new counter is loading, or if its fetch fails.
        m_energy = energy;
        m_energyIsOut = std::move(text);
        rebuild();
    });
    m_counterSlot->addWidget(m_counter);
}

void QuizBattleView::build()
{
    // Unknown energy counts like none: an empty value or 0 disables the button, 1 enables it.
    m_find->setIsEnabled(m_energy && *m_energy > 0);
    auto *layout = m_errorSlot->layout();
    // build() runs again after each report, so the previous box has to go first or the boxes would
    // pile up.
    clearLayout(layout, LayoutRemoval::deleteNow);
    if (m_energyIsOut) {
        auto *box = new ErrorContainer(*m_energyIsOut, false, {}, m_errorSlot);
        box->setObjectName(QStringLiteral("energyIsOut"));
        layout->addWidget(box);
    }
    // A hidden widget takes no room in the layout; an empty visible one would still add the
    // column's spacing of 14.
    m_errorSlot->setVisible(m_energyIsOut.has_value());
    applyMargins();
}

void QuizBattleView::applyMargins()
{
    // Below 600 the bubbles and buttons keep 20 from the window's edges.
    const int side = width() < kContentWidth ? 20 : 0;
    // Set on the content widget, not on the column's layout, whose own 20 above and 30 below stay
    // as they are. A width of 599 gives 20 at each side, 600 gives 0.
    m_column->parentWidget()->setContentsMargins(side, 0, side, 0);
}

void QuizBattleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The side margins depend on the page's width, so each resize has to choose them again.
    applyMargins();
}

void QuizBattleView::findRival()
{
    // Without a router the tap does nothing.
    if (Router *router = Router::of(this)) {
        // The callback runs later, when the page may already be gone, so it holds a guarded
        // pointer. Replacing the counter there fetches the energy anew.
        QPointer<QuizBattleView> self(this);
        router->push(QStringLiteral("/quiz_battle/lobby"), [self](const QVariant &) {
            if (self)
                self->replaceCounter();
        });
    }
}

void QuizBattleView::openLeaders()
{
    if (Router *router = Router::of(this)) {
        QPointer<QuizBattleView> self(this);
        // Same pattern as in findRival(): the return from the leaders page also brings a new
        // counter and a new request.
        router->push(QStringLiteral("/quiz_battle/leaders"), [self](const QVariant &) {
            if (self)
                self->replaceCounter();
        });
    }
}

void QuizBattleView::openRules()
{
    // A dialog over this page, not a route: no router is needed, and closing it leaves the counter
    // and its figure alone.
    showVeloraDialog(new PageContent(serviceUrl(servicePath({"api/mobile/v2/pages/quiz_battle"}))), this,
                     QStringLiteral("Подробнее о Викторине"));
}
