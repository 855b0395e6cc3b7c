#include "src/exams/exam_view.h"

#include "src/exams/exam_runner.h"
#include "src/exams/parts/exam_inavailable.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_settings_button.h"
#include "src/exams/parts/exam_timer.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/spinner.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kTimer = 61398;
constexpr int kMaxBodyWidth = 600;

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
        p.setBrush(Theme::instance()->colors().surface);
        p.drawRoundedRect(QRectF(rect()), 20, 20);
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

} // namespace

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
    build();
    m_runner->fetch();
}

ExamView::~ExamView() { m_runner->close(); }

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
    if (m_runner->exam() && m_runner->isPlain()) {
        QPointer<ExamRunner> runner = m_runner;
        m_settings = new ExamSettingsButton([runner] {
            if (runner)
                runner->onSettingsClosed();
        });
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
            auto *box = new QWidget;
            auto *l = new QVBoxLayout(box);
            l->setContentsMargins(10, 10, 10, 10);
            column->setChild(box);
        }
        m_bodyContent = column;
        m_bodyLayout->addWidget(column);
    }
    if (key != QLatin1String("cards"))
        return;

    // One card: the current question's.
    auto *box = m_bodyContent->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    auto *boxLayout = static_cast<QVBoxLayout *>(box->layout());
    const int position = m_runner->issuesStack().value(0, m_runner->currentIndex());
    const ExamIssue &issue = m_runner->issues().at(position);
    QHash<qint64, Card> kept;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        if (it.key() == issue.id)
            kept.insert(it.key(), it.value());
        else
            it->frame->deleteLater();
    }
    m_cards = kept;
    if (!m_cards.contains(issue.id)) {
        while (QLayoutItem *item = boxLayout->takeAt(0)) {
            if (item->widget())
                item->widget()->hide();
            delete item;
        }
        makeCard(position);
        boxLayout->addWidget(m_cards.value(issue.id).frame);
    } else {
        ExamIssueViewValues values;
        values.issue = issue;
        values.selectedAnswers = issue.id == m_runner->current()->id ? m_runner->selectedAnswers() : QList<qint64>();
        values.showCorrect = m_runner->showCorrect();
        values.isDone = m_runner->isDone();
        values.showComment = m_runner->showCommentFor(position);
        m_cards.value(issue.id).view->setValues(values);
    }
}

QWidget *ExamView::makeCard(int position)
{
    const ExamIssue &issue = m_runner->issues().at(position);
    auto *frame = new CardFrame;
    frame->setObjectName(QStringLiteral("card%1").arg(issue.id));
    surface::setElevation(frame, 8, QColor(0, 0, 0, 60));
    auto *frameLayout = new QVBoxLayout(frame);
    // The corners stay free so the scrolled content never covers the rounding.
    frameLayout->setContentsMargins(0, 12, 0, 12);
    auto *scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    content->setAttribute(Qt::WA_TranslucentBackground);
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
    contentLayout->addWidget(view);
    contentLayout->addStretch();
    scroll->setWidget(content);
    frameLayout->addWidget(scroll);
    m_cards.insert(issue.id, Card{frame, view});
    return frame;
}
