#include "src/exams/exam_view.h"

#include "src/exams/exam_runner.h"
#include "src/global_keys.h"
#include "src/exams/parts/exam_inavailable.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_settings_button.h"
#include "src/exams/parts/exam_timer.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/dialogs.h"
#include "src/shared/icon_button.h"
#include "toolkit/router/router.h"
#include "src/shared/primary_button.h"
#include "toolkit/flow_layout.h"
#include "toolkit/overlay.h"
#include "toolkit/card_stack.h"
#include "toolkit/spinner.h"
#include "toolkit/timer_source.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QSet>

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kTimer = 61398;
constexpr int kMaxBodyWidth = 600;
constexpr char32_t kGrid = 0xE9B0;
constexpr char32_t kErrorIcon = 0xE000;

// A question's panel: corners of radius 20, a soft shadow, its content scrolling.
class CardFrame : public QWidget
{
public:
    explicit CardFrame(QWidget *parent = nullptr) : QWidget(parent) { Theme::watch(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A soft shadow from one small picture stretched along the edges: a blur effect, or
        // painting the rings at full size, costs a frame on every move of the stack.
        const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
        static const QPixmap tile = [] {
            const int side = 2 * (20 + kShadow) + 4;
            QPixmap pm(side, side);
            pm.fill(Qt::transparent);
            QPainter tp(&pm);
            tp.setRenderHint(QPainter::Antialiasing);
            tp.setPen(Qt::NoPen);
            const QRectF inner = QRectF(0, 0, side, side).adjusted(kShadow, kShadow, -kShadow, -kShadow);
            for (int i = kShadow; i > 0; --i) {
                tp.setBrush(QColor(0, 0, 0, 6));
                tp.drawRoundedRect(inner.adjusted(-i, -i, i, i), 20 + i, 20 + i);
            }
            return pm;
        }();
        const int m = 20 + kShadow;
        const QRect t = body.adjusted(-kShadow, -kShadow + 2, kShadow, kShadow + 2).toRect();
        const int side = tile.width();
        const int mid = side - 2 * m;
        // Corners, then the four edges; the middle lies under the card and is not drawn.
        p.drawPixmap(QRect(t.left(), t.top(), m, m), tile, QRect(0, 0, m, m));
        p.drawPixmap(QRect(t.right() - m + 1, t.top(), m, m), tile, QRect(side - m, 0, m, m));
        p.drawPixmap(QRect(t.left(), t.bottom() - m + 1, m, m), tile, QRect(0, side - m, m, m));
        p.drawPixmap(QRect(t.right() - m + 1, t.bottom() - m + 1, m, m), tile, QRect(side - m, side - m, m, m));
        p.drawPixmap(QRect(t.left() + m, t.top(), t.width() - 2 * m, kShadow), tile, QRect(m, 0, mid, kShadow));
        p.drawPixmap(QRect(t.left() + m, t.bottom() - kShadow + 1, t.width() - 2 * m, kShadow), tile,
                     QRect(m, side - kShadow, mid, kShadow));
        p.drawPixmap(QRect(t.left(), t.top() + m, kShadow, t.height() - 2 * m), tile, QRect(0, m, kShadow, mid));
        p.drawPixmap(QRect(t.right() - kShadow + 1, t.top() + m, kShadow, t.height() - 2 * m), tile,
                     QRect(side - kShadow, m, kShadow, mid));
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::instance()->colors().surface);
        p.drawRoundedRect(body, 20, 20);
    }

public:
    static constexpr int kShadow = 6;
    static constexpr int kBottomMargin = 12 + kShadow * 3 / 2;

    // The card beneath peeks out `peek` pixels lower: its content ends where the top card's does,
    // so only its empty panel shows below the top card, under the bottom button.
    void setPeek(int peek)
    {
        QMargins margins = layout()->contentsMargins();
        if (margins.bottom() == kBottomMargin + peek)
            return;
        margins.setBottom(kBottomMargin + peek);
        layout()->setContentsMargins(margins);
    }
};

// Keeps its one child at most `max` wide, centred.
class CentredColumn : public QWidget
{
public:
    CentredColumn(int max, QWidget *parent = nullptr) : QWidget(parent), m_max(max) {}
    void setChild(QWidget *child)
    {
        m_child = child;
        child->setParent(this);
        child->show();
        place();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        if (!m_child)
            return;
        const int w = std::min(width(), m_max);
        m_child->setGeometry((width() - w) / 2, 0, w, height());
    }
    int m_max;
    QPointer<QWidget> m_child;
};

// The body of the cards: the stack with the bottom button over its lower edge.
class StackBox : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (onResize)
            onResize();
    }
};

// The translucent bar that fills "Далее" while the automatic move waits; taps pass through.
class AutoNextBar : public QWidget
{
public:
    AutoNextBar(ExamRunner *runner, QWidget *parent) : QWidget(parent), m_runner(runner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_ticker = TimerSource::periodic(16, this);
        connect(m_ticker, &SourceTimer::timeout, this, [this] {
            update();
            // Nothing moves once the automatic move is gone; a new one shows the bar again.
            if (!filling())
                m_ticker->stop();
        });
    }
    // How far the bar is filled, 0 to 1.
    double fraction() const
    {
        SourceTimer *timer = m_runner ? m_runner->autoNextTimer() : nullptr;
        if (!timer || !timer->isActive())
            return 0;
        return std::clamp(1.0 - timer->remaining() / double(timer->interval()), 0.0, 1.0);
    }

    bool filling() const
    {
        SourceTimer *timer = m_runner ? m_runner->autoNextTimer() : nullptr;
        return timer && timer->isActive();
    }

protected:
    // The ticker wakes the program 60 times a second, so it runs only while the bar is seen filling.
    void showEvent(QShowEvent *) override
    {
        if (filling())
            m_ticker->start();
    }
    void hideEvent(QHideEvent *) override { m_ticker->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(clip);
        p.fillRect(QRectF(0, 0, width() * fraction(), height()), QColor(255, 255, 255, 70));
    }

private:
    QPointer<ExamRunner> m_runner;
    SourceTimer *m_ticker;
};

} // namespace

FailureBadge::FailureBadge(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setFixedHeight(26);
    m_animation->setDuration(500);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    hide();
}

void FailureBadge::setCount(int count)
{
    m_count = count;
    setFixedWidth(count > 0 ? 44 + 8 * int(QString::number(count).size()) : 0);
    setVisible(count > 0);
    update();
}

void FailureBadge::play()
{
    m_animation->stop();
    m_animation->start();
}

void FailureBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toDouble() : 1.0;
    // Fades in over the first 350 ms while it shrinks from twice its size with a bounce.
    const double fade = std::min(1.0, t * 500.0 / 350.0);
    const double scale = 1.0 + QEasingCurve(QEasingCurve::OutBounce).valueForProgress(1.0 - t);
    p.setOpacity(fade);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF pill = QRectF(rect()).adjusted(2, 1, -2, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFFE53935));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    Icons::paint(&p, QRectF(pill.left() + 4, pill.top(), 20, pill.height()), Icons::outlined(kErrorIcon), 16, Qt::white);
    p.setPen(Qt::white);
    p.setFont(fonts::text(13, 600));
    p.drawText(pill.adjusted(24, 0, -6, 0), Qt::AlignCenter, QString::number(m_count));
}

ExtraBadge::ExtraBadge(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setFixedSize(0, 26);
    m_animation->setDuration(500);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // Widens to 44 in the first 250 ms.
        setFixedWidth(int(44 * std::min(1.0, v.toDouble() * 2.0)));
        update();
    });
}

void ExtraBadge::setCount(int count)
{
    if (count == m_count)
        return;
    const bool arriving = m_count == 0 && count > 0;
    m_count = count;
    if (arriving)
        m_animation->start();
    else
        setFixedWidth(count > 0 ? 44 : 0);
    update();
}

QString ExtraBadge::text() const { return QStringLiteral("+") + QString::number(m_count); }

void ExtraBadge::paintEvent(QPaintEvent *)
{
    if (m_count <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toDouble() : 1.0;
    const double scale = 1.0 + QEasingCurve(QEasingCurve::OutBounce).valueForProgress(1.0 - t);
    p.setOpacity(std::min(1.0, t * 500.0 / 350.0));
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF pill = QRectF(rect()).adjusted(2, 1, -2, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFFFFA726));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setPen(QColor::fromRgba(0xDE000000));
    p.setFont(fonts::text(13, 700));
    p.drawText(pill, Qt::AlignCenter, text());
}

ExamView::ExamView(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId, QWidget *parent)
    : QWidget(parent), m_id(id), m_trial(trial), m_inner(inner), m_categoryId(categoryId),
      m_runner(new ExamRunner(id, trial, inner, categoryId, this)), m_rebuild(this, [this] { build(); }),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ExamView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_appBar = new AppBar(QString(), this);
    auto *noBack = new QWidget;
    noBack->setFixedWidth(12);
    m_appBar->setLeading(noBack);
    m_layout->addWidget(m_appBar);
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_body, 1);
    Theme::watch(this);
    connect(m_runner, &ExamRunner::changed, this, [this] { m_rebuild.request(); });
    connect(m_runner, &ExamRunner::failedCountChanged, this, [this] {
        build();
        if (m_badge)
            m_badge->play();
    });
    connect(m_runner, &ExamRunner::showResultsRequested, this, [this] { showResults(); });
    connect(m_runner, &ExamRunner::guestResultRequested, this, [this] { showGuestResult(); });
    connect(m_runner, &ExamRunner::snackRequested, this, [this](bool failure, const QString &text) {
        showSnackbar(this, failure ? snack::failure() : snack::warning(), failure ? snack::failureIcon() : snack::warningIcon(),
                     text);
    });
    connect(m_runner, &ExamRunner::swipeLeftRequested, this, [this] {
        if (m_stack)
            m_stack->swipe(CardStack::Direction::Left);
    });
    build();
    m_runner->fetch();
    examRunKey.attach(this);
}

ExamView::~ExamView()
{
    examRunKey.detach(this);
    m_runner->close();
}

void ExamView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool notice = m_runner->noIssues() || m_runner->forbidden() || m_runner->notFound();
    p.fillRect(rect(), notice ? Theme::instance()->colors().background : Theme::instance()->colors().appBar);
}

QString ExamView::titleText() const
{
    if (m_timer)
        return m_timer->text();
    if (m_staticTime)
        return m_staticTime->text();
    if (m_runner->isLoading())
        return QString();
    return m_runner->exam() ? QString() : QStringLiteral("...");
}

ExamIssueViewV2 *ExamView::currentCard() const
{
    const ExamIssue *issue = m_runner->current();
    if (!issue)
        return nullptr;
    const auto it = m_cards.find(issue->id);
    return it == m_cards.end() ? nullptr : it->view;
}

void ExamView::build()
{
    if (m_runner->isClosed())
        return;
    const bool unavailable = m_runner->noIssues() || m_runner->forbidden() || m_runner->notFound();
    m_appBar->setVisible(!unavailable);
    if (!unavailable)
        buildTitle();
    buildBody();
}

void ExamView::buildTitle()
{
    // The title keeps its count-down across rebuilds; only a change of what it shows replaces it.
    QString key;
    const int time = m_runner->examTime();
    if (m_runner->isLoading())
        key = QStringLiteral("loading");
    else if (!m_runner->exam())
        key = QStringLiteral("none");
    else if (m_runner->extraIssuesCount() > 0)
        key = QStringLiteral("elapsedExtraTime");
    else if (time > 0)
        key = QStringLiteral("elapsedTime");
    else
        key = QStringLiteral("untimed");
    if (key != m_titleKey) {
        m_titleKey = key;
        m_timer = nullptr;
        m_staticTime = nullptr;
        QWidget *title = nullptr;
        if (key == QLatin1String("loading")) {
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new Spinner(20, 2, [] { return QColor(Qt::white); }));
            row->addStretch();
            title = box;
        } else if (key == QLatin1String("none")) {
            auto *label = new TextLabel(QStringLiteral("..."), fonts::montserrat(17, 600), [] { return QColor(Qt::white); });
            title = label;
        } else if (key == QLatin1String("untimed")) {
            // A run without a time limit shows the clock standing still and never times out.
            m_staticTime = new ExamTimerRow(Icons::rounded(kTimer), ExamTimer::format(0));
            title = m_staticTime;
        } else {
            const bool extra = key == QLatin1String("elapsedExtraTime");
            QPointer<ExamRunner> runner = m_runner;
            m_timer = new ExamTimer(
                Icons::rounded(kTimer), extra ? m_runner->extraIssuesCount() : time,
                [runner] { return !runner || runner->isDone() || runner->isClosed(); },
                [runner] {
                    if (runner)
                        runner->onFinishTimer();
                },
                [runner, extra](const QString &text) {
                    if (!runner)
                        return;
                    if (extra)
                        runner->setElapsedExtra(text);
                    else
                        runner->setElapsed(text);
                });
            m_timer->setObjectName(key);
            title = m_timer;
        }
        if (m_titleWidget)
            m_titleWidget->deleteLater();
        m_titleWidget = title;
        m_appBar->setTitleWidget(title);
    }

    QList<QWidget *> actions;
    m_settings = nullptr;
    m_counter = nullptr;
    if (m_runner->exam() && m_runner->showCorrect()) {
        if (!m_badge) {
            m_badge = new FailureBadge;
            m_badge->setObjectName(QStringLiteral("examFailureBadge"));
        }
        m_badge->setCount(m_runner->failedCount());
        actions << m_badge;
    } else if (m_badge) {
        m_badge->deleteLater();
        m_badge = nullptr;
    }
    if (m_runner->exam()) {
        PrimaryButtonOptions options;
        options.title = QString::number(m_runner->answeredCount()) + QStringLiteral(" / ")
                        + QString::number(m_runner->issues().size());
        options.titleSize = 15;
        options.fill = false;
        options.color = m_runner->listEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 150);
        options.borderColor = QColor(Qt::transparent);
        if (m_runner->listEnabled()) {
            options.icon = Icons::rounded(kGrid);
            options.iconAfter = true;
        }
        options.isEnabled = m_runner->listEnabled();
        options.height = 34;
        m_counter = new PrimaryButton([this] { showIssues(); }, options);
        m_counter->setObjectName(QStringLiteral("examCounter"));
        actions << m_counter;
    }
    if (m_runner->exam() && m_runner->isGibdd()) {
        if (!m_extraBadge) {
            m_extraBadge = new ExtraBadge;
            m_extraBadge->setObjectName(QStringLiteral("examExtraBadge"));
        }
        m_extraBadge->setCount(m_runner->extraIssuesCount());
        actions << m_extraBadge;
    }
    if (m_runner->exam() && m_runner->isPlain()) {
        // Kept across rebuilds: its open sheet reports the close to it.
        if (!m_settingsKept) {
            QPointer<ExamRunner> runner = m_runner;
            m_settingsKept = new ExamSettingsButton([runner] {
                if (runner)
                    runner->onSettingsClosed();
            });
        }
        m_settings = m_settingsKept;
        actions << m_settings;
    }
    m_appBar->setActions(actions);
}

void ExamView::buildBody()
{
    QString key;
    if (m_runner->noIssues() || m_runner->forbidden() || m_runner->notFound())
        key = QStringLiteral("notice");
    else if (m_runner->issues().isEmpty())
        key = QStringLiteral("loading");
    else
        key = QStringLiteral("cards");

    if (key != m_bodyKey) {
        m_bodyKey = key;
        if (m_bodyContent) {
            m_bodyLayout->removeWidget(m_bodyContent);
            m_bodyContent->deleteLater();
        }
        m_cards.clear();
        m_notice = nullptr;
        m_stack = nullptr;
        m_stackBox = nullptr;
        m_button = nullptr;
        m_progress = nullptr;
        auto *column = new CentredColumn(kMaxBodyWidth);
        if (key == QLatin1String("notice")) {
            m_notice = new ExamInavailable(m_runner->id(), m_runner->forbidden(), m_runner->notFound(),
                                           m_runner->errorText());
            column->setChild(m_notice);
        } else if (key == QLatin1String("loading")) {
            auto *box = new QWidget;
            auto *l = new QVBoxLayout(box);
            l->addStretch();
            l->addWidget(new LoadingIndicator(QColor(Qt::white)), 0, Qt::AlignHCenter);
            l->addStretch();
            column->setChild(box);
        } else {
            m_stackBox = new StackBox;
            CardStack::Options options;
            m_stack = new CardStack(options, m_stackBox);
            m_stack->setObjectName(QStringLiteral("examCardStack"));
            QPointer<ExamRunner> runner = m_runner;
            m_stack->onDirectionChange = [runner](const QString &h, const QString &v) {
                qInfo().noquote() << h + QStringLiteral(" -> ") + v;
                if (runner)
                    runner->onDragDirection(h);
            };
            m_stack->onSwipe = [this](CardStack::Direction d) {
                m_runner->onSwiped(d == CardStack::Direction::Left);
                // The new list is in place before the stack shows its top card again.
                build();
                return false;
            };
            m_button = new PrimaryButton([] {}, {}, m_stackBox);
            m_button->setObjectName(QStringLiteral("examBottomButton"));
            m_button->hide();
            m_progress = new AutoNextBar(m_runner, m_stackBox);
            m_progress->hide();
            static_cast<StackBox *>(m_stackBox)->onResize = [this] {
                m_stack->setGeometry(m_stackBox->rect().adjusted(10, 10, -10, 0));
                placeButton();
            };
            column->setChild(m_stackBox);
        }
        m_bodyContent = column;
        m_bodyLayout->addWidget(column);
    }
    if (key != QLatin1String("cards"))
        return;
    buildCards();
}

void ExamView::buildCards()
{
    // Where the keyboard was before the cards change (a rebuilt card loses its answer buttons).
    QWidget *focus = QApplication::focusWidget();
    // The cards take the keyboard as they arrive, unless a dialog or sheet holds it.
    const bool arriving = std::exchange(m_cardsArriving, false);
    const bool focusWanted = (arriving && !OverlayRoute::of(focus)) || !focus || focus == this
                             || (m_stackBox && m_stackBox->isAncestorOf(focus));
    const ExamIssue *before = m_runner->current();
    const qint64 focusIssue = before ? before->id : -1;
    auto *focusTile = qobject_cast<ExamAnswerTile *>(focus);
    const int focusAnswer = focusTile ? focusTile->index() : -1;

    // The two cards of the stack; a question's card is kept while it stays on the stack.
    const QList<int> stack = m_runner->issuesStack();
    QList<QWidget *> frames;
    QSet<qint64> shown;
    for (int position : stack) {
        const ExamIssue &issue = m_runner->issues().at(position);
        shown.insert(issue.id);
        if (!m_cards.contains(issue.id)) {
            makeCard(position);
        } else {
            const ExamIssue *current = m_runner->current();
            ExamIssueViewValues values;
            values.issue = issue;
            values.selectedAnswers = current && current->id == issue.id ? m_runner->selectedAnswers() : QList<qint64>();
            values.showCorrect = m_runner->showCorrect();
            values.isDone = m_runner->isDone();
            values.showComment = m_runner->showCommentFor(position);
            ExamIssueViewV2 *view = m_cards.value(issue.id).view;
            if (!(view->values().issue == values.issue) || view->values().selectedAnswers != values.selectedAnswers
                || view->values().showCorrect != values.showCorrect || view->values().isDone != values.isDone
                || view->values().showComment != values.showComment)
                view->setValues(values);
        }
        frames << m_cards.value(issue.id).frame;
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!shown.contains(it.key())) {
            it->frame->hide();
            it->frame->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_stack->setCards(frames);
    for (int i = 0; i < m_stack->cards().size(); ++i)
        static_cast<CardFrame *>(m_stack->cards().at(i))->setPeek(i == 0 ? 0 : m_stack->options().backCardOffset);
    const ExamIssue *current = m_runner->current();
    m_stack->setSwipingEnabled(current && (!current->answered.isEmpty() || m_runner->freeSwipe()));
    buildButton();
    keepKeyboardFocus(focusWanted, focusIssue, focusAnswer);
}

void ExamView::keepKeyboardFocus(bool wanted, qint64 issueId, int answer)
{
    if (!wanted || !isVisible() || (m_stack && m_stack->isAnimating()))
        return;
    ExamIssueViewV2 *card = currentCard();
    const bool sameIssue = card && card->values().issue.id == issueId;
    QWidget *target = nullptr;
    if (card && sameIssue && answer >= 0 && answer < card->answerTiles().size() && card->answerTiles().at(answer)->isTappable())
        target = card->answerTiles().at(answer);
    if (!target && bottomButton())
        target = bottomButton();
    if (!target && card) {
        for (ExamAnswerTile *tile : card->answerTiles()) {
            if (tile->isTappable()) {
                target = tile;
                break;
            }
        }
    }
    if (!target)
        target = this;
    if (!target->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
}

bool ExamView::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        PrimaryButton *button = bottomButton();
        if (!button || event->isAutoRepeat())
            return false;
        button->press();
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        moveByKey(key == Qt::Key_Left ? false : true);
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        ExamIssueViewV2 *card = currentCard();
        const int index = key - Qt::Key_1;
        if (!card || index >= card->answerTiles().size())
            return false;
        ExamAnswerTile *tile = card->answerTiles().at(index);
        if (!tile->isTappable())
            return false;
        tile->setFocus(Qt::OtherFocusReason);
        tile->tap();
        return true;
    }
    return false;
}

void ExamView::moveByKey(bool forward)
{
    if (!m_stack || !m_stack->isSwipingEnabled() || m_stack->isAnimating())
        return;
    // The card beneath is the one the move leads to, as a drag that way would show.
    m_runner->onDragDirection(forward ? QStringLiteral("left") : QStringLiteral("right"));
    build();
    setFocus(Qt::OtherFocusReason);
    m_stack->swipe(forward ? CardStack::Direction::Left : CardStack::Direction::Right);
}

void ExamView::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void ExamView::buildButton()
{
    const ExamIssue *current = m_runner->current();
    QString kind;
    if (m_runner->isDone())
        kind = QStringLiteral("Результат");
    else if (current && current->answered.isEmpty() && !m_runner->selectedAnswers().isEmpty())
        kind = QStringLiteral("Подтвердить");
    else if (current && !current->answered.isEmpty())
        kind = QStringLiteral("Далее");
    if (kind.isEmpty()) {
        m_button->hide();
        m_progress->hide();
        return;
    }
    PrimaryButtonOptions options;
    options.title = kind;
    options.width = 200;
    options.height = 48;
    QPointer<ExamRunner> runner = m_runner;
    if (kind == QStringLiteral("Подтвердить")) {
        options.color = QColor::fromRgba(0xFFFFA726);
        options.textColor = QColor::fromRgba(0xDE000000);
        m_button->setOnPressed([runner] {
            if (runner)
                runner->confirmAnswers();
        });
    } else if (kind == QStringLiteral("Далее")) {
        options.icon = Icons::rounded(Icons::chevronRight);
        options.iconAfter = true;
        m_button->setOnPressed([runner] {
            if (runner)
                runner->pressNext();
        });
    } else {
        m_button->setOnPressed([this] { showResults(); });
    }
    m_button->setOptions(options);
    m_button->show();
    m_button->raise();
    m_progress->setVisible(kind == QStringLiteral("Далее") && m_runner->autoNextTimer());
    m_progress->raise();
    placeButton();
}

void ExamView::placeButton()
{
    if (!m_stackBox)
        return;
    const QRect area = m_stackBox->rect();
    const QRect button(area.center().x() - 100, area.bottom() - 6 - 48 - m_stack->options().backCardOffset + 1, 200, 48);
    m_button->setGeometry(button);
    m_progress->setGeometry(button);
}

QWidget *ExamView::makeCard(int position)
{
    const ExamIssue &issue = m_runner->issues().at(position);
    auto *frame = new CardFrame;
    frame->setObjectName(QStringLiteral("card%1").arg(issue.id));
    auto *frameLayout = new QVBoxLayout(frame);
    // The corners and the shadow stay free so the scrolled content never covers them: 12 px below
    // the top a corner of radius 20 still curves 1.7 px inwards, so the sides keep 2 px more.
    frameLayout->setContentsMargins(CardFrame::kShadow + 2, 12 + CardFrame::kShadow / 2, CardFrame::kShadow + 2,
                                    CardFrame::kBottomMargin);
    auto *scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport fills itself with the card's colour: the frame beneath it is not painted again.
    scroll->viewport()->setAutoFillBackground(true);
    const auto paintViewport = [viewport = scroll->viewport()] {
        QPalette palette = viewport->palette();
        palette.setColor(QPalette::Window, Theme::instance()->colors().surface);
        viewport->setPalette(palette);
    };
    paintViewport();
    connect(Theme::instance(), &Theme::changed, scroll->viewport(), paintViewport);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 5, 15, 60);

    ExamIssueViewValues values;
    values.issue = issue;
    const ExamIssue *current = m_runner->current();
    values.selectedAnswers = current && current->id == issue.id ? m_runner->selectedAnswers() : QList<qint64>();
    values.showCorrect = m_runner->showCorrect();
    values.isDone = m_runner->isDone();
    values.showComment = m_runner->showCommentFor(position);
    QPointer<ExamRunner> runner = m_runner;
    auto *view = new ExamIssueViewV2(
        values,
        [runner](int answer) {
            if (runner)
                runner->onAnswer(answer);
        },
        [runner](bool value) {
            if (runner)
                runner->onBookmarkChange(value);
        },
        content);
    view->setKeyHandler([this](QKeyEvent *event) { return handleKey(event); });
    contentLayout->addWidget(view);
    contentLayout->addStretch();
    scroll->setWidget(content);
    frameLayout->addWidget(scroll);
    m_cards.insert(issue.id, Card{frame, view});
    return frame;
}

ExamIssueViewV2 *ExamView::cardBeneath() const
{
    if (!m_stack || m_stack->cards().size() < 2)
        return nullptr;
    QWidget *frame = m_stack->cards().at(1);
    for (const Card &card : m_cards)
        if (card.frame == frame)
            return card.view;
    return nullptr;
}

PrimaryButton *ExamView::bottomButton() const { return m_button && !m_button->isHidden() ? m_button : nullptr; }

bool ExamView::autoNextBarShown() const { return m_progress && !m_progress->isHidden(); }

namespace {

// One numbered tile of the question list.
class IssueTile : public QWidget
{
public:
    IssueTile(int number, QColor fill, QColor text, std::function<void()> onTap)
        : m_number(number), m_fill(fill), m_text(text), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        m_keys = new KeyboardTap(this, [this] { tap(); });
    }
    QColor fill() const { return m_fill; }
    QColor textColor() const { return m_text; }
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_fill.alpha() == 0 ? QPen(QColor(128, 128, 128, 90), 1) : Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (m_keys->hovered()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.fillPath(shape, KeyboardTap::hoverTint(this));
        }
        p.setPen(m_text);
        p.setFont(fonts::text(15, 600));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
        if (hasFocus())
            KeyboardTap::paintFocusRing(p, this, KeyboardTap::ringShape(this, 7));
    }
    void mouseReleaseEvent(QMouseEvent *) override { tap(); }

private:
    int m_number;
    QColor m_fill;
    QColor m_text;
    std::function<void()> m_onTap;
    KeyboardTap *m_keys;
};

// The grey handle at the top of the list sheet.
class DragHandle : public QWidget
{
public:
    DragHandle() { setFixedHeight(24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 128, 128, 120));
        p.drawRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
    }
};

} // namespace

void ExamView::showIssues()
{
    if (!m_runner->listEnabled() || m_runner->issues().isEmpty())
        return;
    const bool dark = Theme::instance()->isDark();
    const int screenWidth = window() ? window()->width() : width();
    const int tileWidth = (std::min(screenWidth, 700) - 90) / 6;
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("examIssuesSheet"));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DragHandle);
    // Six tiles a row: the tiles keep to the width they were measured for, centred in the sheet.
    auto *tiles = new QWidget;
    tiles->setFixedWidth(std::min(screenWidth, 700));
    auto *flow = new FlowLayout(tiles, 10, 10);
    flow->setContentsMargins(20, 0, 20, 20);
    const QList<ExamIssue> &issues = m_runner->issues();
    QPointer<ExamRunner> runner = m_runner;
    QPointer<QWidget> sheetGuard = sheet;
    for (int i = 0; i < issues.size(); ++i) {
        const ExamIssue &issue = issues.at(i);
        const bool isCurrent = i == m_runner->currentIndex();
        QColor fill = Qt::transparent;
        QColor text = dark ? QColor(Qt::white) : QColor::fromRgba(0xDE000000);
        if (issue.answered.isEmpty()) {
            if (isCurrent)
                fill = dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 20);
        } else if (m_runner->showCorrect()) {
            fill = issue.isSuccess() ? QColor::fromRgba(isCurrent ? 0xFF388E3C : 0xFF66BB6A)
                                     : QColor::fromRgba(isCurrent ? 0xFFC62828 : 0xFFEF5350);
            text = Qt::white;
        } else {
            text = QColor(Qt::gray);
        }
        auto *tile = new IssueTile(i + 1, fill, text, [runner, sheetGuard, i] {
            if (runner)
                runner->selectIssue(i);
            if (sheetGuard)
                if (OverlayRoute *route = OverlayRoute::of(sheetGuard))
                    route->close();
        });
        tile->setObjectName(QStringLiteral("examIssueTile%1").arg(i + 1));
        tile->setFixedSize(tileWidth, 44);
        flow->addWidget(tile);
    }
    // The sheet is sized to its content: the rows' height is known before the first layout.
    const int perRow = std::max(1, (std::min(screenWidth, 700) - 40 + 10) / (tileWidth + 10));
    const int rows = int((issues.size() + perRow - 1) / perRow);
    tiles->setFixedHeight(rows * 44 + (rows - 1) * 10 + 20);
    column->addWidget(tiles, 0, Qt::AlignHCenter);
    BottomSheetOptions options;
    options.useRootNavigator = true;
    showAppBottomSheet(this, sheet, options);
}

namespace {

constexpr char32_t kList = 0xE896;

// A white picture of the icon set, tinted.
class TintedPicture : public QWidget
{
public:
    TintedPicture(const QString &asset, int size) : m_asset(asset) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paintTintedSvg(&p, QRectF(rect()), QStringLiteral(":/assets/icons/") + m_asset, Qt::white);
    }

private:
    QString m_asset;
};

// The green or red block of a finished run.
class ResultBlock : public QWidget
{
public:
    explicit ResultBlock(bool passed) : m_passed(passed) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(m_passed ? 0xFF43A047 : 0xFFE53935));
    }

private:
    bool m_passed;
};

// Shows `widget` after `ms`, as the block's entrances follow one another.
void enterLater(QWidget *widget, int ms)
{
    if (ms <= 0)
        return;
    widget->setVisible(false);
    QPointer<QWidget> guard = widget;
    TimerSource::callLater(ms, widget, [guard] {
        if (guard)
            guard->setVisible(true);
    });
}

// The result block: picture, outcome, time rows, result lines, close cross.
QWidget *resultBlock(const ExamRunner *runner, bool sheet)
{
    auto *block = new ResultBlock(runner->passed());
    block->setObjectName(QStringLiteral("examResultBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    auto *close = new IconButton(Icons::rounded(Icons::close), 24, [] { return QColor(Qt::white); }, {});
    close->setObjectName(QStringLiteral("examResultClose"));
    close->setOnTap([close] {
        if (OverlayRoute *route = OverlayRoute::of(close))
            route->close();
    });
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    column->addLayout(top);
    auto *picture = new TintedPicture(runner->passed() ? QStringLiteral("circle-check-thin.svg")
                                                       : QStringLiteral("circle-xmark-thin.svg"),
                                      sheet ? 48 : 50);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    QString outcome = runner->passed() ? QStringLiteral("Сдано!") : QStringLiteral("Не сдано!");
    QFont titleFont = fonts::montserrat(22, 700);
    if (sheet) {
        outcome = outcome.toUpper();
        titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    }
    auto *title = new TextLabel(outcome, titleFont, [] { return QColor(Qt::white); });
    title->setObjectName(QStringLiteral("examResultTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    const QString elapsed = runner->elapsed().value_or(QStringLiteral("00:00:00"));
    QList<QWidget *> times;
    if (sheet) {
        times << new ExamTimerRow(Icons::rounded(kTimer), elapsed);
        if (runner->elapsedExtra())
            times << new ExamTimerRow(Icons::rounded(kTimer), *runner->elapsedExtra());
    } else {
        times << new TextLabel(QStringLiteral("Время: ") + elapsed, fonts::text(15, 600), [] { return QColor(Qt::white); });
    }
    for (QWidget *row : times) {
        row->setObjectName(QStringLiteral("examResultTime"));
        column->addWidget(row, 0, Qt::AlignHCenter);
    }
    for (const QString &line : runner->messages()) {
        auto *label = new TextLabel(line, fonts::text(14), [] { return QColor(Qt::white); });
        label->setObjectName(QStringLiteral("examResultLine"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    if (!runner->messages().isEmpty())
        column->addSpacing(20);
    if (sheet) {
        enterLater(title, 100);
        for (QWidget *row : times)
            enterLater(row, 200);
        enterLater(close, 300);
    } else {
        enterLater(title, 250);
        for (QWidget *row : times)
            enterLater(row, 250);
    }
    return block;
}

// A row of the result sheet: icon and text, the whole row tappable.
QWidget *sheetRow(const QString &text, IconData icon, std::function<void()> onTap)
{
    PrimaryButtonOptions options;
    options.title = text;
    options.icon = icon;
    options.fill = false;
    options.color = Theme::instance()->colors().text;
    options.borderColor = QColor(Qt::transparent);
    options.height = 52;
    auto *row = new PrimaryButton(std::move(onTap), options);
    return row;
}

} // namespace

OverlayRoute *ExamView::showResults()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("examResultSheet"));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);
    column->addWidget(resultBlock(m_runner, true));
    QPointer<ExamView> self(this);
    QPointer<QWidget> guard = sheet;
    auto *toList = sheetRow(QStringLiteral("Назад к списку"), Icons::rounded(kList), [self, guard] {
        if (guard)
            if (OverlayRoute *route = OverlayRoute::of(guard))
                route->close();
        if (self)
            if (Router *router = Router::of(self))
                router->pop();
    });
    toList->setObjectName(QStringLiteral("examBackToList"));
    enterLater(toList, 900);
    column->addWidget(toList);
    column->addWidget(new Divider);
    auto *toRun = sheetRow(QStringLiteral("Назад к тестированию"), Icons::rounded(Icons::arrowBack), [guard] {
        if (guard)
            if (OverlayRoute *route = OverlayRoute::of(guard))
                route->close();
    });
    toRun->setObjectName(QStringLiteral("examBackToRun"));
    enterLater(toRun, 950);
    column->addWidget(toRun);
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.isDismissible = false;
    return showAppBottomSheet(this, sheet, options);
}

OverlayRoute *ExamView::showGuestResult() { return showLoginAlert(this, resultBlock(m_runner, false)); }
