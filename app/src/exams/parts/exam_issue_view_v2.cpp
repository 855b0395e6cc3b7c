/*
 * Draws one test question and reports taps on its answers and bookmark through callbacks, without
 * changing the question itself. The constructor builds a header with number, title and pictures
 * once, and below it a body that setValues throws away and builds again. For each answer,
 * buildBody has answerLook pick a look from the question's state and hands it to a tile, which
 * turns it into colours through answerColors. A tap runs from the tile to selectAnswer and on to
 * the owner, and the screen changes when the owner passes new values to setValues. The picture
 * position and the vibration setting come from the key-value store.
 */
#include "src/exams/parts/exam_issue_view_v2.h"

#include "src/classes/picture_address.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/exams/parts/exam_issue_bookmark_button.h"
#include "src/exams/parts/exam_issue_comments_button.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/carousel.h"
#include "toolkit/key_value_store.h"
#include "toolkit/network_image.h"
#include "toolkit/screen_services.h"
#include "toolkit/settings.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor kTeal = QColor::fromRgba(0xFF0098B8);

// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor ignores: 0xB3FFFFFF
// stays about 70% opaque white instead of turning solid.
QColor rgba(QRgb value) { return QColor::fromRgba(value); }

// A bar 6 high filled to a fraction, on its track.
class ShareBar : public QWidget
{
public:
    ShareBar() { setFixedHeight(6); }
    // The fraction is kept as given and limited only when painting. `light` asks for a white bar,
    // meant for tiles with a coloured background; without it the bar is teal.
    void set(double fraction, bool light)
    {
        m_fraction = fraction;
        m_light = light;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::instance()->isDark();
        // The light track is used only in the light theme; in the dark theme both kinds of bar get
        // the same dark track.
        QColor track = m_light && !dark ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 30);
        const QColor bar = m_light ? QColor(Qt::white) : kTeal;
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        QRectF filled(rect());
        // Limits the fraction to 0..1 so that the filled part can't be wider than its track: 0.25
        // on a bar 200 wide fills 50.
        filled.setWidth(filled.width() * std::clamp(m_fraction, 0.0, 1.0));
        p.setBrush(bar);
        p.drawRoundedRect(filled, 3, 3);
    }

private:
    double m_fraction = 0;
    bool m_light = false;
};

// The spinner shown while a picture loads.
QWidget *pictureSpinner()
{
    return new Spinner(24, 1.5, [] { return kTeal; });
}

QWidget *pictureError()
{
    auto *label = new TextLabel(QStringLiteral("Ошибка загрузки изображения"), fonts::text(14),
                                [] { return QColor(Qt::red); });
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The explanation's box: pale yellow with a darker border in the light theme, faint in the dark.
class CommentBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::instance()->isDark();
        p.setPen(QPen(dark ? QColor(255, 255, 255, 30) : rgba(0xFFFFE082), 1));
        p.setBrush(dark ? QColor(255, 255, 255, 13) : rgba(0xFFFFF8E1));
        // A pen 1 wide is centred on its path, so the half-pixel inset puts the border on whole
        // pixels and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

// Works by elimination, so the order of the tests matters. With answer 1 committed, answer 2
// correct and showCorrect on, index 1 gives ChosenWrong, 2 gives RightNotChosen and 0 gives Faded.
// With showCorrect off, index 1 gives ChosenHidden and the others Faded.
AnswerLook answerLook(const ExamIssue &issue, int index, const QList<qint64> &selectedAnswers, bool showCorrect)
{
    const bool answered = !issue.answered.isEmpty();
    // selectedAnswers counts only before an answer is committed; after that issue.answered decides
    // alone.
    if (!answered && selectedAnswers.contains(index))
        return AnswerLook::Picked;
    // Has to come before the tests on correctAnswers: while the result is withheld, neither a
    // right nor a wrong choice may show in the colour.
    if (answered && !showCorrect)
        return issue.answered.contains(index) ? AnswerLook::ChosenHidden : AnswerLook::Faded;
    if (answered && issue.correctAnswers.contains(index))
        return issue.answered.contains(index) ? AnswerLook::ChosenRight : AnswerLook::RightNotChosen;
    if (answered && issue.answered.contains(index))
        return AnswerLook::ChosenWrong;
    if (answered)
        return AnswerLook::Faded;
    // Reached only by an unanswered question's unpicked answers, whether they are correct or not.
    return AnswerLook::Plain;
}

// Picked, RightNotChosen, ChosenRight and ChosenWrong look the same in both themes apart from what
// fillUnderText does; the other looks depend on `dark`.
QPair<QColor, QColor> answerColors(AnswerLook look, bool dark)
{
    const QColor black87 = rgba(0xDE000000);
    switch (look) {
    case AnswerLook::Plain: return dark ? qMakePair(rgba(0xFF2F2C32), QColor(Qt::white)) : qMakePair(QColor(Qt::white), black87);
    case AnswerLook::Faded:
        return dark ? qMakePair(rgba(0xFF2C2933), rgba(0xB3FFFFFF)) : qMakePair(rgba(0xB3FFFFFF), rgba(0x8A000000));
    case AnswerLook::Picked: return {rgba(0xFFFFB74D), black87};
    case AnswerLook::RightNotChosen: return {rgba(0xFFFFA726), QColor(Qt::black)};
    case AnswerLook::ChosenHidden: return {rgba(0x800098B8), dark ? rgba(0xB3FFFFFF) : black87};
    case AnswerLook::ChosenRight: return {Theme::fillUnderText(rgba(0xFF4CAF50)), QColor(Qt::white)};
    case AnswerLook::ChosenWrong: return {rgba(0xFFFF5252), QColor(Qt::black)};
    }
    // The switch has no default, so compilers can warn when a new look is added without colours.
    // This return serves values outside the enum.
    return {QColor(Qt::white), black87};
}

// Sets up an empty tile that can't be tapped, with its verdict and share row hidden; it becomes
// useful once set() has filled it.
ExamAnswerTile::ExamAnswerTile(int index, QWidget *parent) : TapArea(parent), m_index(index)
{
    setEnabledTap(false);
    setObjectName(QStringLiteral("examAnswer%1").arg(index));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    // Captures the tile and not a colour, so each call works out the text colour from the look and
    // theme of that moment.
    const auto textColor = [this] { return colors().second; };
    m_text = new TextLabel(QString(), fonts::text(15), textColor, this);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    m_verdict = new TextLabel(QString(), fonts::text(13, 700), textColor, this);
    m_verdict->setWordWrap(true);
    m_verdict->hide();
    column->addWidget(m_verdict);
    m_shareRow = new QWidget(this);
    auto *share = new QHBoxLayout(m_shareRow);
    share->setContentsMargins(0, 4, 0, 0);
    share->setSpacing(10);
    m_shareText = new TextLabel(QString(), fonts::text(13, 600), textColor, m_shareRow);
    // Created without a parent; adding it to the layout of m_shareRow makes that row its owner.
    m_bar = new ShareBar;
    share->addWidget(m_bar, 1, Qt::AlignVCenter);
    share->addWidget(m_shareText);
    m_shareRow->hide();
    column->addWidget(m_shareRow);
    // Elevation 2 drawn as a thin shade under the border: a blur effect per answer costs a frame.
    Theme::watch(this);
    // Gives the keyboard the same tap() as the mouse. It stays inactive until set() makes the tile
    // tappable.
    m_keys = new KeyboardTap(this, [this] { tap(); });
    m_keys->setActive(false);
    // Installed after the keyboard tap, so the page sees Enter before the tap does.
    installEventFilter(this);
}

// The tile filters its own key presses in three steps: the page's handler may take the key, then
// plain Up and Down move the focus, and the rest goes on to the usual handling. Returning true
// ends the processing of the key.
bool ExamAnswerTile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The handler may be empty, and calling an empty std::function would throw.
    if (m_keyHandler && m_keyHandler(key))
        return true;
    // Up and Down walk the answers; the card's scroll area would take them otherwise.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
        // Children come in the order they were created, and buildBody creates the tiles in answer
        // order, so list positions follow the screen from top to bottom. Needs a parent widget,
        // which buildBody supplies.
        const auto siblings = parentWidget()->findChildren<ExamAnswerTile *>(Qt::FindDirectChildrenOnly);
        const int step = key->key() == Qt::Key_Down ? 1 : -1;
        // Starts next to this tile and passes over tiles that take no focus, without wrapping
        // round. With three tiles, Down on position 1 tries 2; Down on position 2 starts at 3, the
        // loop doesn't run and the focus stays.
        for (int i = int(siblings.indexOf(this)) + step; i >= 0 && i < siblings.size(); i += step) {
            if (siblings.at(i)->focusPolicy() != Qt::NoFocus) {
                siblings.at(i)->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        // The key is used up even when no tile was found, so that the card doesn't start to scroll
        // at the first or last answer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPair<QColor, QColor> ExamAnswerTile::colors() const { return answerColors(m_look, Theme::instance()->isDark()); }
QString ExamAnswerTile::text() const { return m_text->fullText(); }
// Asks isHidden and not isVisible, because a label that was never hidden itself also counts as
// invisible while its window is not shown yet.
QString ExamAnswerTile::verdict() const { return m_verdict->isHidden() ? QString() : m_verdict->fullText(); }
QString ExamAnswerTile::shareText() const { return m_shareRow->isHidden() ? QString() : m_shareText->fullText(); }

// Replaces the whole state of the tile, so nothing from an earlier call remains. `share` is a pair
// of count and total, and the total must be above zero because it is a divisor; buildBody leaves
// the share out otherwise.
void ExamAnswerTile::set(const QString &text, AnswerLook look, bool tappable, const QString &verdict,
                         std::optional<QPair<qint64, qint64>> share, bool lightBar)
{
    // Stored before the labels get their colour functions, since colors() reads m_look.
    m_look = look;
    m_lightBar = lightBar;
    setEnabledTap(tappable);
    // Mouse and keyboard are switched together, so a committed question doesn't stay answerable
    // through one of them.
    m_keys->setActive(tappable);
    m_text->setText(text);
    m_text->setColor([this] { return colors().second; });
    m_verdict->setText(verdict);
    m_verdict->setVisible(!verdict.isEmpty());
    m_verdict->setColor([this] { return colors().second; });
    // m_bar is declared as a plain QWidget because ShareBar is known only in this source file; the
    // constructor never puts anything else there.
    auto *bar = static_cast<ShareBar *>(m_bar);
    if (share) {
        const auto [count, total] = *share;
        m_share = double(count) / double(total);
        // The percentage is 100 divided by total/count: 2 of 3 gives 100 / 1.5, about 66.7, shown
        // as "67% (2)". A zero count is handled apart because it would be the divisor. Each answer
        // is rounded by itself, so the figures of a question need not add up to 100.
        const double percent = count == 0 ? 0.0 : 100.0 / (double(total) / double(count));
        bar->set(m_share, lightBar);
        m_shareText->setText(QString::number(qRound(percent)) + QStringLiteral("% (") + QString::number(count)
                             + QStringLiteral(")"));
        m_shareText->setColor([this] { return colors().second; });
        m_shareRow->show();
    } else {
        // Reset so that shareFraction() doesn't keep reporting the share of an earlier call.
        m_share = 0;
        m_shareRow->hide();
    }
    update();
}

// Paints from back to front: background, press or hover tint, bottom shade, border, focus ring.
// The tints are laid over the look's colour and so must follow it.
void ExamAnswerTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto [background, text] = colors();
    p.fillRect(rect(), background);
    // Pressed wins over hovered, so the two tints never add up; a tile that can't be tapped gets
    // neither.
    if (isPressed() && isTapEnabled())
        p.fillRect(rect(), QColor(0, 0, 0, 20));
    else if (isTapEnabled() && m_keys->hovered())
        p.fillRect(rect(), KeyboardTap::hoverTint(this));
    p.fillRect(QRect(0, height() - 2, width(), 2), QColor(0, 0, 0, Theme::instance()->isDark() ? 60 : 28));
    p.setPen(QPen(Theme::instance()->isDark() ? QColor(255, 255, 255, 25) : QColor(0, 0, 0, 30), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        QPainterPath ring;
        // Inset one pixel more than the border's path, so the ring runs inside the border and
        // doesn't cover its centre line.
        ring.addRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        KeyboardTap::paintFocusRing(p, this, ring);
    }
}


// `values` is moved into m_values first, so the body of the constructor has to read m_values and
// not the parameter.
ExamIssueViewV2::ExamIssueViewV2(ExamIssueViewValues values, std::function<void(int)> onAnswer,
                                 std::function<void(bool)> onBookmarkChange, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_onAnswer(std::move(onAnswer)),
      m_onBookmarkChange(std::move(onBookmarkChange)), m_storage(&KeyValueStore::get(store_keys::defaultStore)),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("issue.content.%1").arg(m_values.issue.id));
    // The picture last looked at, read as a whole number from whatever was stored.
    m_selectedImage = int(jsonkit::parseInt(jsonkit::valueText(m_storage->read(store_keys::selectedImage))).value_or(0));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Needs the stored picture position read above, because it limits that position and opens the
    // carousel there. It also goes before buildBody so that the body is added below it.
    buildHeader();
    buildBody();
}

// Runs once per view. Its widgets belong to the view and not to m_body, so they survive each
// rebuild of the body and the carousel keeps its page and pictures.
void ExamIssueViewV2::buildHeader()
{
    const ExamIssue &issue = m_values.issue;
    auto *strip = new QWidget(this);
    // The strip has its height even without a number, so the title starts at the same place for
    // every question.
    strip->setFixedHeight(20);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->addStretch();
    if (issue.order) {
        auto *number = new TextLabel(QString::number(*issue.order), fonts::text(11, 700),
                                     [] { return Theme::instance()->colors().textMuted; }, strip);
        number->setObjectName(QStringLiteral("issueNumber"));
        stripRow->addWidget(number, 0, Qt::AlignTop);
    }
    m_column->addWidget(strip);

    auto *title = new TextLabel(issue.title, fonts::text(16, 600), [] { return Theme::instance()->colors().text; }, this);
    title->setObjectName(QStringLiteral("issueTitle"));
    title->setWordWrap(true);
    m_column->addWidget(title);
    m_column->addSpacing(15);

    // Without pictures m_carousel and m_dots stay null, and m_selectedImage keeps the stored
    // position unlimited.
    if (!issue.images.isEmpty()) {
        m_carousel = new Carousel(this);
        m_carousel->setAspectRatio(16.0 / 9.0);
        for (const QString &path : issue.images) {
            auto *picture = new NetworkImage;
            picture->setFit(NetworkImage::Fit::Contain);
            picture->setLazy(true);
            picture->setPlaceholder(pictureSpinner());
            picture->setErrorWidget(pictureError());
            picture->setUrl(picture_address::onService(path));
            m_carousel->addPage(picture);
        }
        // A stored position beyond this question's pictures opens its last one.
        m_selectedImage = std::clamp(m_selectedImage, 0, int(issue.images.size()) - 1);
        // With 5 stored and three pictures, the position becomes 2. The jump comes before the
        // connection below, so a pageChanged sent during the jump doesn't overwrite the stored
        // position.
        m_carousel->jumpToPage(m_selectedImage);
        connect(m_carousel, &Carousel::pageChanged, this, [this](int index) {
            m_selectedImage = index;
            m_storage->write(store_keys::selectedImage, index);
            // m_dots is created further down, and only for two or more pictures, so it is tested
            // at the time of each change.
            if (m_dots)
                m_dots->setCurrent(index);
        });
        m_column->addWidget(m_carousel);
        if (issue.images.size() >= 2) {
            m_dots = new CarouselDots(this);
            m_dots->setCount(int(issue.images.size()));
            // Set by hand because the jump to the opening page happened before the dots existed.
            m_dots->setCurrent(m_selectedImage);
            m_dots->setColor(Theme::instance()->isDark() ? QColor(Qt::white) : kTeal);
            connect(m_dots, &CarouselDots::dotTapped, this, [this](int index) { m_carousel->animateToPage(index, 150); });
            m_column->addSpacing(8);
            m_column->addWidget(m_dots, 0, Qt::AlignHCenter);
        }
        m_column->addSpacing(15);
    }
}

// Title, number, pictures and object name stay those of the question given to the constructor, so
// the values must belong to that same question. Widgets fetched earlier through answerTiles(),
// commentBox() or the button getters belong to the old body and must be fetched again.
void ExamIssueViewV2::setValues(ExamIssueViewValues values)
{
    m_values = std::move(values);
    buildBody();
}

// Stored as well as passed on: the present tiles get it here, and buildBody gives the stored copy
// to the tiles it creates later.
void ExamIssueViewV2::setKeyHandler(std::function<bool(QKeyEvent *)> handler)
{
    m_keyHandler = std::move(handler);
    for (ExamAnswerTile *tile : std::as_const(m_tiles))
        tile->setKeyHandler(m_keyHandler);
}

QString ExamIssueViewV2::ticketsText() const { return m_tickets ? m_tickets->fullText() : QString(); }
QString ExamIssueViewV2::hintText() const { return m_hint ? m_hint->fullText() : QString(); }

// Builds everything below the pictures from m_values alone. Called by the constructor and by each
// setValues, it replaces the body as a whole instead of updating single widgets, so no state of an
// earlier stage of the question can linger.
void ExamIssueViewV2::buildBody()
{
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // Deletion must wait: a tap runs from a tile through selectAnswer to the owner, which may
        // call setValues at once, and then that tile's code is still running. Hiding the body and
        // taking it out of the layout makes it vanish immediately all the same.
        m_body->deleteLater();
    }
    // These pointers refer to children of the body being dropped. Clearing them all also leaves
    // null those parts that this pass doesn't create, such as the bookmark button before the
    // reveal.
    m_tiles.clear();
    m_commentsButton = nullptr;
    m_bookmarkButton = nullptr;
    m_tickets = nullptr;
    m_hint = nullptr;
    m_commentBox = nullptr;

    const ExamIssue &issue = m_values.issue;
    const bool answered = !issue.answered.isEmpty();
    // A finished run reveals tickets, comments and bookmark even with showCorrect off. The answer
    // colours and verdicts below follow showCorrect alone.
    const bool reveal = m_values.showCorrect || m_values.isDone;
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    const auto muted = [] { return Theme::instance()->colors().textMuted; };
    if (reveal) {
        QStringList sets;
        // Each set gives its title, the word and the question's place in it, joined by commas; a
        // set without an order prints "null" in that place.
        for (const ExamSetRelation &set : issue.sets)
            sets << set.title + QStringLiteral(" вопрос ") + (set.order ? QString::number(*set.order) : QStringLiteral("null"));
        m_tickets = new TextLabel(sets.join(QStringLiteral(", ")), fonts::text(12, 600), muted, m_body);
        m_tickets->setElide(true);
        m_tickets->setObjectName(QStringLiteral("issueTickets"));
        left->addWidget(m_tickets);
    }
    // A finished run is tested first, since it no longer asks for a choice, whether one or several
    // answers are allowed.
    const QString hint = m_values.isDone              ? QStringLiteral("Варианты ответов")
                         : issue.hasMultipleAnswers ? QStringLiteral("Выберите один или несколько ответов")
                                                     : QStringLiteral("Выберите один ответ");
    m_hint = new TextLabel(hint, fonts::text(13), muted, m_body);
    m_hint->setObjectName(QStringLiteral("issueHint"));
    left->addWidget(m_hint);
    row->addLayout(left, 1);
    if (reveal) {
        m_commentsButton = new ExamIssueCommentsButton(issue.id, issue.commentsCount, answered, [](qint64) {}, m_body);
        row->addWidget(m_commentsButton, 0, Qt::AlignVCenter);
        // The owner's callback is optional and empty by default, so it is tested at the time of
        // the click.
        m_bookmarkButton = new ExamIssueBookmarkButton(issue.id, issue.bookmarked,
                                                       [this](bool value) {
                                                           if (m_onBookmarkChange)
                                                               m_onBookmarkChange(value);
                                                       },
                                                       m_body);
        row->addWidget(m_bookmarkButton, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    column->addSpacing(10);

    // Sum over all answers, the common divisor of the shares. Counts of 3, 1 and 0 make 4, so the
    // first tile gets the pair 3 and 4 and shows "75% (3)".
    qint64 total = 0;
    for (qint64 c : m_values.answerStats)
        total += c;
    // The position i identifies an answer throughout: correctAnswers, answered, selectedAnswers
    // and answerStats all use it, counted from zero. The answers must therefore not be sorted or
    // filtered here.
    for (int i = 0; i < issue.answers.size(); ++i) {
        auto *tile = new ExamAnswerTile(i, m_body);
        const AnswerLook look = answerLook(issue, i, m_values.selectedAnswers, m_values.showCorrect);
        QString verdict;
        std::optional<QPair<qint64, qint64>> share;
        // Three stages: committed with the result shown, committed with the result withheld, and
        // not committed yet. The tests match those in answerLook, so text and colour agree; change
        // them together.
        if (answered && m_values.showCorrect) {
            if (issue.correctAnswers.contains(i))
                verdict = issue.answered.contains(i) ? QStringLiteral("Ваш ответ правильный")
                                                     : QStringLiteral("Правильный ответ не выбран");
            else if (issue.answered.contains(i))
                verdict = QStringLiteral("Ваш ответ неправильный");
            // Shares show only when somebody answered: with no answers at all there is no fraction.
            if (total > 0 && i < m_values.answerStats.size())
                share = qMakePair(m_values.answerStats.at(i), total);
        } else if (answered) {
            // Names the choice without judging it, because the result is still withheld.
            if (issue.answered.contains(i))
                verdict = QStringLiteral("Ваш ответ");
        } else if (m_values.selectedAnswers.contains(i)) {
            verdict = QStringLiteral("Выбранный ответ");
        }
        // When shares are shown, these are exactly the tiles with a coloured look, on which a teal
        // bar would stand out less than a white one. The Faded tiles keep the teal bar.
        const bool lightBar = issue.correctAnswers.contains(i) || issue.answered.contains(i);
        // Tiles can be tapped until an answer is committed; a pick still waiting for confirmation
        // can thus be changed.
        tile->set(issue.answers.at(i).trimmed(), look, !answered, verdict, share, lightBar);
        tile->setOnTap([this, i] { selectAnswer(i); });
        tile->setKeyHandler(m_keyHandler);
        m_tiles.append(tile);
        column->addWidget(tile);
    }

    if (m_values.showComment) {
        column->addSpacing(20);
        auto *heading = new TextLabel(QStringLiteral("Комментарий:"), fonts::text(15, 600),
                                      [] { return Theme::instance()->colors().text; }, m_body);
        column->addWidget(heading);
        column->addSpacing(8);
        m_commentBox = new CommentBox(m_body);
        m_commentBox->setObjectName(QStringLiteral("issueComment"));
        auto *boxLayout = new QVBoxLayout(m_commentBox);
        boxLayout->setContentsMargins(12, 10, 12, 10);
        boxLayout->addWidget(new HtmlContent(issue.comment, m_commentBox));
        column->addWidget(m_commentBox);
    }
    m_column->addWidget(m_body);
}

// Mixes two sources: the question comes from the caller, while the picks and showCorrect come from
// this view's current values.
QPair<QColor, QColor> ExamIssueViewV2::getAnswerColor(const ExamIssue &issue, int index) const
{
    return answerColors(answerLook(issue, index, m_values.selectedAnswers, m_values.showCorrect),
                        Theme::instance()->isDark());
}

// Only reports the choice; m_values stays as it is until the owner answers with setValues. Whether
// the question is still open is not tested here, so a caller other than a tile has to consider
// that itself.
void ExamIssueViewV2::selectAnswer(int index)
{
    // Read on each tap, so a change in the settings sheet works from the next answer on. Anything
    // but a stored true, including nothing stored, means no vibration.
    const QJsonValue haptic = m_storage->read(store_keys::hapticFeedback);
    if (haptic.isBool() && haptic.toBool())
        screen::vibrate();
    // Kept as the last step, because the owner may rebuild the body from inside this call.
    if (m_onAnswer)
        m_onAnswer(index);
}
