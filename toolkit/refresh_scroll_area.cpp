/*
 * Wraps content in a scroll area that can be pulled at one edge to refresh and loads more at the
 * other. Mouse drags and wheel turns build up a pull distance; releasing it past the trigger
 * distance runs the refresh callback, as do the shortcuts and the controller's request signal. The
 * controller holds the refresh and load states, and its change signal makes the area redraw its
 * footer and its round mark or text header. Owners report the end of their work through the
 * controller, because a running refresh or load blocks the next one. Reversed mode swaps the two
 * edges and keeps the scroll position measured from the bottom.
 */
#include "toolkit/refresh_scroll_area.h"

#include "toolkit/spinner.h"
#include "toolkit/timer_source.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

void RefreshController::requestRefresh() { emit refreshRequested(); }

void RefreshController::beginRefresh()
{
    m_refreshing = true;
    emit stateChanged();
}

void RefreshController::refreshCompleted()
{
    // Both flags must be set before the signal goes out: the scroll area reads them inside its
    // slot to choose between the done and failed texts.
    m_refreshing = false;
    m_failed = false;
    // Loading more starts only from Idle, so a finished refresh reopens a list that had ended or
    // failed. A load still in progress keeps its state and is ended by its own call.
    if (m_load == LoadState::NoMore || m_load == LoadState::Failed)
        m_load = LoadState::Idle;
    emit stateChanged();
}

void RefreshController::refreshFailed()
{
    // The load state is left as it was, so a list that had reached NoMore stays there after a
    // failed refresh.
    m_refreshing = false;
    m_failed = true;
    emit stateChanged();
}

void RefreshController::beginLoading()
{
    m_load = LoadState::Loading;
    emit stateChanged();
}

void RefreshController::loadComplete()
{
    m_load = LoadState::Idle;
    emit stateChanged();
}

void RefreshController::loadNoData()
{
    m_load = LoadState::NoMore;
    emit stateChanged();
}

namespace {

// The round mark that slides in over the content while pulling and refreshing.
class PullIndicator : public QWidget
{
public:
    explicit PullIndicator(QWidget *parent) : QWidget(parent), m_ticker(new FrameTicker(this))
    {
        setFixedSize(44, 44);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setProgress(qreal progress, bool spinning)
    {
        m_progress = progress;
        // The ticker runs only while the mark is both spinning and visible. placeIndicator calls
        // this before show(), so on first appearance it is showEvent that starts the ticker, from
        // the stored m_spinning.
        m_ticker->setRunning(spinning && isVisible());
        m_spinning = spinning;
        update();
    }
    QColor background = Qt::white;
    QColor arc = QColor(0, 152, 184);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(QRectF(2, 3, 40, 40));
        p.setBrush(background);
        p.drawEllipse(QRectF(2, 2, 40, 40));
        const QRectF box(12, 12, 20, 20);
        if (m_spinning) {
            spinner::paint(&p, box, arc, 2.5);
        } else {
            QPen pen(arc, 2.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree, with 90 degrees at twelve o'clock
            // and negative spans running clockwise. A progress of 0.5 gives a span of -2400, which
            // is 150 degrees; a full pull stops at 300, leaving a gap in the ring.
            p.drawArc(box, 90 * 16, int(-m_progress * 300 * 16));
        }
    }
    void showEvent(QShowEvent *) override { m_ticker->setRunning(m_spinning); }
    void hideEvent(QHideEvent *) override { m_ticker->setRunning(false); }

private:
    FrameTicker *m_ticker;
    qreal m_progress = 0;
    bool m_spinning = false;
};

// The header with a text: a pill that slides in from the pulled edge.
class TextHeader : public QWidget
{
public:
    explicit TextHeader(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(36);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(14);
        setFont(f);
    }
    void setText(const QString &text)
    {
        m_text = text;
        // The extra 40 pixels leave 20 on each side of the centred text, room for the rounded
        // ends. The width changes with the text, so placeIndicator sets the text before it centres
        // the header.
        setFixedWidth(fontMetrics().horizontalAdvance(text) + 40);
        update();
    }
    QString text() const { return m_text; }
    QColor background = Qt::white;
    QColor foreground = QColor(128, 128, 128);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 30));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), 17, 17);
        p.setBrush(background);
        // The 36 pixel height less one pixel at top and bottom leaves 34, so a radius of 17 makes
        // the ends full half circles.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 17, 17);
        p.setPen(foreground);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Walks up the parent chain, and counts the ancestor itself as inside. A null object gives false.
bool isInside(const QObject *object, const QWidget *ancestor)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

} // namespace

RefreshScrollArea::RefreshScrollArea(RefreshController *controller, QWidget *parent)
    : QScrollArea(parent), m_controller(controller), m_container(new QWidget), m_wheelRelease(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own (it shows no ring): Tab goes to the controls it holds, whose
    // unused keys still scroll it; a click gives it the keyboard.
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    m_container->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes up spare height when the content is short, keeping the footer at the far
    // end. setContent inserts at index 0 and footers are appended, so the order stays content,
    // stretch, footer.
    layout->addStretch(1);

    m_standardFooter = new QWidget(m_container);
    auto *footerLayout = new QHBoxLayout(m_standardFooter);
    footerLayout->setContentsMargins(10, 10, 10, 10);
    m_footerLabel = new QLabel(m_standardFooter);
    m_footerLabel->setAlignment(Qt::AlignCenter);
    footerLayout->addWidget(m_footerLabel);
    m_standardFooter->setCursor(Qt::PointingHandCursor);
    m_standardFooter->installEventFilter(this);
    layout->addWidget(m_standardFooter);
    m_standardFooter->hide();
    setWidget(m_container);

    // The parent is the scroll area and not the container, so the mark floats over the content and
    // does not scroll with it.
    m_indicator = new PullIndicator(this);
    m_indicator->hide();

    // A wheel has no release event, so a pull made with it counts as released once 250 ms pass
    // without another turn; each turn restarts the timer.
    m_wheelRelease->setSingleShot(true);
    m_wheelRelease->setInterval(250);
    connect(m_wheelRelease, &QTimer::timeout, this, &RefreshScrollArea::releasePull);

    if (m_controller) {
        connect(m_controller, &RefreshController::refreshRequested, this, &RefreshScrollArea::triggerRefresh);
        connect(m_controller, &RefreshController::stateChanged, this, [this] {
            const bool refreshing = m_controller->isRefreshing();
            // The end of a refresh is seen as the change from refreshing to not refreshing, since
            // this signal also fires for load changes. The result timer exists whenever the header
            // texts do, as setHeaderTexts creates it.
            if (m_wasRefreshing && !refreshing && m_headerTexts) {
                m_result = m_controller->lastRefreshFailed() ? m_headerTexts->failed : m_headerTexts->done;
                m_resultTimer->start(m_headerTexts->resultMs);
            }
            m_wasRefreshing = refreshing;
            updateFooter();
            placeIndicator();
        });
    }
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_reverse)
            m_fromBottom = verticalScrollBar()->maximum() - value;
        maybeLoadMore();
    });
    // Reversed, new content above or below leaves the view where it was, counted from the end.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        // With a maximum of 1000 and a value of 900, m_fromBottom is 100; when the content grows
        // to a maximum of 1400, the value becomes 1300 and the same rows stay in view.
        if (m_reverse)
            verticalScrollBar()->setValue(max - m_fromBottom);
    });

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *refresh = new QShortcut(keys, this);
        refresh->setContext(Qt::WindowShortcut);
        connect(refresh, &QShortcut::activated, this, &RefreshScrollArea::triggerRefresh);
    }

    // Mouse events go to the child widget under the cursor, so the filter sits on the application
    // to see drags that begin on the content's own controls.
    qApp->installEventFilter(this);
}

void RefreshScrollArea::setOnRefresh(std::function<void()> onRefresh) { m_onRefresh = std::move(onRefresh); }

void RefreshScrollArea::setOnLoading(std::function<void()> onLoading)
{
    m_onLoading = std::move(onLoading);
    updateFooter();
}

void RefreshScrollArea::setContent(QWidget *content)
{
    auto *layout = static_cast<QVBoxLayout *>(m_container->layout());
    if (m_content) {
        layout->removeWidget(m_content);
        // Deletion waits for the event loop, so a handler running inside the old content can
        // replace it.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        layout->insertWidget(0, content);
}

void RefreshScrollArea::setFooter(QWidget *footer)
{
    auto *layout = static_cast<QVBoxLayout *>(m_container->layout());
    if (m_customFooter) {
        layout->removeWidget(m_customFooter);
        m_customFooter->deleteLater();
    }
    m_customFooter = footer;
    if (footer) {
        footer->setParent(m_container);
        layout->addWidget(footer);
    }
    // A custom footer gets its visibility from updateFooter, while its text and colours stay its
    // owner's business. Passing null brings the standard footer back.
    updateFooter();
}

QWidget *RefreshScrollArea::footer() const
{
    if (!m_onLoading)
        return nullptr;
    return m_customFooter ? m_customFooter.data() : m_standardFooter;
}

void RefreshScrollArea::setReverse(bool reverse)
{
    m_reverse = reverse;
    m_fromBottom = 0;
    // Bottom to top: the content at the bottom, the load-more footer at the top.
    static_cast<QVBoxLayout *>(m_container->layout())->setDirection(reverse ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom);
    if (reverse)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void RefreshScrollArea::setHeaderTexts(const RefreshHeaderTexts &texts)
{
    m_headerTexts = texts;
    // The header and its timer are made once; later calls only swap the texts. The timer's length
    // is set again from the current texts each time a refresh ends.
    if (!m_textHeader) {
        m_textHeader = new TextHeader(this);
        m_textHeader->hide();
        m_resultTimer = TimerSource::singleShot(texts.resultMs, this);
        connect(m_resultTimer, &SourceTimer::timeout, this, [this] {
            m_result.clear();
            placeIndicator();
        });
    }
    auto *header = static_cast<TextHeader *>(m_textHeader);
    header->foreground = m_footerColor;
    placeIndicator();
}

QString RefreshScrollArea::headerText() const
{
    return m_textHeader && m_textHeader->isVisible() ? static_cast<TextHeader *>(m_textHeader)->text() : QString();
}

bool RefreshScrollArea::atRefreshEdge() const
{
    // When everything fits, minimum and maximum are equal and the view is at both edges at once,
    // so a short list can still be pulled.
    const QScrollBar *bar = verticalScrollBar();
    return m_reverse ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
}

bool RefreshScrollArea::atLoadingEdge() const
{
    const QScrollBar *bar = verticalScrollBar();
    return m_reverse ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum();
}

void RefreshScrollArea::setIndicatorColors(const QColor &background, const QColor &arc)
{
    auto *indicator = static_cast<PullIndicator *>(m_indicator);
    indicator->background = background;
    indicator->arc = arc;
    indicator->update();
    if (m_textHeader) {
        static_cast<TextHeader *>(m_textHeader)->background = background;
        m_textHeader->update();
    }
}

void RefreshScrollArea::setFooterColor(const QColor &color)
{
    m_footerColor = color;
    if (m_textHeader) {
        static_cast<TextHeader *>(m_textHeader)->foreground = color;
        m_textHeader->update();
    }
    updateFooter();
}

void RefreshScrollArea::updateFooter()
{
    const bool show = bool(m_onLoading);
    m_standardFooter->setVisible(show && !m_customFooter);
    if (m_customFooter)
        m_customFooter->setVisible(show);
    if (!show || m_customFooter)
        return;
    QString text;
    switch (m_controller ? m_controller->loadState() : RefreshController::LoadState::Idle) {
    case RefreshController::LoadState::Idle: text = QStringLiteral("↑ Загрузить еще"); break;
    case RefreshController::LoadState::Loading: text = QStringLiteral("Загрузка…"); break;
    case RefreshController::LoadState::NoMore: text = QStringLiteral("Больше ничего нет"); break;
    case RefreshController::LoadState::Failed: text = QStringLiteral("⟳ Ошибка загрузки, нажмите, чтобы повторить"); break;
    }
    m_footerLabel->setText(text);
    QPalette p = m_footerLabel->palette();
    p.setColor(QPalette::WindowText, m_footerColor);
    m_footerLabel->setPalette(p);
}

void RefreshScrollArea::triggerRefresh()
{
    if (!m_onRefresh || (m_controller && m_controller->isRefreshing()))
        return;
    // The state changes before the callback runs, so a callback that finishes at once can report
    // completion without being overwritten, and a second trigger during the refresh is turned away
    // above.
    if (m_controller)
        m_controller->beginRefresh();
    placeIndicator();
    m_onRefresh();
}

void RefreshScrollArea::maybeLoadMore()
{
    if (!m_onLoading || !m_controller)
        return;
    // Scrolling near the edge calls this repeatedly. beginLoading leaves Idle, so further calls do
    // nothing until the controller returns to Idle; NoMore therefore holds until a refresh
    // completes.
    if (m_controller->loadState() != RefreshController::LoadState::Idle || m_controller->isRefreshing())
        return;
    QScrollBar *bar = verticalScrollBar();
    const bool near = m_reverse ? bar->value() <= bar->minimum() + 40 : bar->value() >= bar->maximum() - 40;
    // With a maximum of 1000, loading starts from 960 on, or from 40 down when reversed. A maximum
    // of 0 means nothing scrolls, and then the footer click is the way to load more.
    if (bar->maximum() > 0 && near) {
        m_controller->beginLoading();
        m_onLoading();
    }
}

void RefreshScrollArea::setPull(qreal pull)
{
    m_pull = qBound<qreal>(0, pull, kTriggerDistance * 1.5);
    placeIndicator();
}

void RefreshScrollArea::releasePull()
{
    // The decision is taken before the pull is cleared, and the pull is cleared before the refresh
    // starts, so the indicator is placed for the refreshing state alone.
    const bool trigger = m_pull >= kTriggerDistance;
    m_pull = 0;
    if (trigger)
        triggerRefresh();
    placeIndicator();
}

void RefreshScrollArea::placeIndicator()
{
    auto *indicator = static_cast<PullIndicator *>(m_indicator);
    const bool refreshing = m_controller && m_controller->isRefreshing();
    if (m_headerTexts) {
        indicator->hide();
        auto *header = static_cast<TextHeader *>(m_textHeader);
        QString text;
        qreal travel = kTriggerDistance * 0.7;
        // A running refresh wins over a pull, and a pull over the last result. With no text for
        // the current state the header is hidden.
        if (refreshing)
            text = m_headerTexts->refreshing;
        else if (m_pull > 0) {
            text = m_pull >= kTriggerDistance ? m_headerTexts->armed : m_headerTexts->pull;
            travel = qMin<qreal>(m_pull, kTriggerDistance) * 0.7;
        } else
            text = m_result;
        if (text.isEmpty()) {
            header->hide();
            return;
        }
        header->setText(text);
        const int offset = int(-header->height() + travel);
        const int y = m_reverse ? height() - header->height() - offset : offset;
        header->move((width() - header->width()) / 2, y);
        header->show();
        header->raise();
        return;
    }
    if (!refreshing && m_pull <= 0) {
        indicator->hide();
        return;
    }
    const qreal travel = refreshing ? kTriggerDistance : m_pull;
    // The mark starts fully outside the edge. A pull of 20 gives an offset of -26, so 18 of its 44
    // pixels show; reversed, the same offset is mirrored to show 18 pixels at the bottom.
    const int offset = int(-44 + travel * 0.9);
    const int y = m_reverse ? height() - indicator->height() - offset : offset;
    indicator->move((width() - indicator->width()) / 2, y);
    indicator->setProgress(qMin<qreal>(1, m_pull / kTriggerDistance), refreshing);
    indicator->show();
    indicator->raise();
}

void RefreshScrollArea::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    // Towards the refresh edge: up normally, down when reversed.
    const int towardsRefresh = m_reverse ? -dy : dy;
    if (m_onRefresh && towardsRefresh > 0 && atRefreshEdge() && !(m_controller && m_controller->isRefreshing())) {
        // A usual wheel notch reports 120, which adds 40 to the pull. The event is accepted here
        // so that it does not also scroll the area or a parent.
        setPull(m_pull + towardsRefresh / 3.0);
        m_wheelRelease->start();
        event->accept();
        return;
    }
    if (towardsRefresh < 0 && atLoadingEdge()) {
        // Reversed, a short conversation has nothing to scroll: the wheel at the top still asks for more.
        if (!m_reverse)
            maybeLoadMore();
        else if (m_onLoading && m_controller && m_controller->loadState() == RefreshController::LoadState::Idle
            && !m_controller->isRefreshing()) {
            m_controller->beginLoading();
            m_onLoading();
        }
    }
    QScrollArea::wheelEvent(event);
}

bool RefreshScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_standardFooter && event->type() == QEvent::MouseButtonRelease) {
        // A click after a failure first returns the state to Idle, so the check below starts the
        // retry in the same click. During Loading or NoMore the click has no effect.
        if (m_controller && m_controller->loadState() == RefreshController::LoadState::Failed)
            m_controller->loadComplete();
        if (m_onLoading && m_controller && m_controller->loadState() == RefreshController::LoadState::Idle) {
            m_controller->beginLoading();
            m_onLoading();
        }
        return true;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // Scroll bars are not children of the viewport, so dragging them never counts as a pull.
    if (!m_onRefresh || !watched->isWidgetType() || !isInside(watched, viewport()))
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // The press is only noted and still reaches the control under it, since it may turn out to
        // be a click. Global coordinates keep the distance right whichever child receives the
        // later moves.
        if (me->button() == Qt::LeftButton && atRefreshEdge() && !(m_controller && m_controller->isRefreshing())) {
            m_dragging = true;
            m_dragPulled = false;
            m_dragStart = me->globalPosition();
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging && (me->buttons() & Qt::LeftButton)) {
            const qreal moved = me->globalPosition().y() - m_dragStart.y();
            const qreal dy = m_reverse ? -moved : moved;
            if (dy > 10) {
                m_dragPulled = true;
                // The first 10 pixels are slack for an unsteady click, and the rest is damped: a
                // drag of 60 gives a pull of 40. Consumed moves do not reach the control under the
                // cursor.
                setPull((dy - 10) * 0.8);
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging && me->button() == Qt::LeftButton) {
            m_dragging = false;
            if (m_dragPulled) {
                m_dragPulled = false;
                releasePull();
                return true; // the drag was a pull, not a click
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void RefreshScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The centring, and in reversed mode the vertical position, depend on the new size, so the
    // indicator is placed again after the base class has handled the resize.
    placeIndicator();
}
