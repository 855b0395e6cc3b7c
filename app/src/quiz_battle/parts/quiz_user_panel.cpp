/*
 * Builds the panel of one battle participant: caption, picture with badges, name and city, then
 * optionally the answers and the statistics. With no profile yet, shimmering placeholders take the
 * places of the personal parts. The constructor first settles whether this is the viewer's own
 * win, because both the frame in buildPicture and the confetti depend on it. Later input is
 * limited to taps: an answer square calls back with its index, and the statistics row opens a
 * dialog with the same figures spelled out.
 */
#include "src/quiz_battle/parts/quiz_user_panel.h"

#include "src/classes/classes.h"
#include "src/classes/picture_address.h"
#include "src/quiz_battle/parts/confetti_sample.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/avatar.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/flow_layout.h"
#include "toolkit/settings.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);
const QColor kOrange400 = QColor::fromRgba(0xFFFFA726);
constexpr char32_t kTrophy = 0xEA23;
constexpr char32_t kReady = 0xF0BE;
constexpr char32_t kPoints = 0xF09A;
constexpr char32_t kSchool = 0xE80C;
constexpr char32_t kRole = 0xF0D3;
constexpr int kPicture = 80;
// The room is used up exactly at the foot, where the winner's frame reaches 12 beyond the picture;
// the badges stick out by 10 and 7. Larger offsets would be cut off, since children are clipped to
// the block.
constexpr int kMargin = 12; // room around the picture for the frame and the badges

QColor brand() { return QColor::fromRgba(0xFF0098B8); }

// A round badge with a white icon.
class Badge : public QWidget
{
public:
    // The colour, glyph and fill are fixed at creation; the size of 30 is also used as a plain
    // number where buildPicture positions the badges.
    Badge(const QColor &color, IconData icon, bool fill, QWidget *parent) : QWidget(parent), m_color(color), m_icon(icon), m_fill(fill)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
        Icons::paint(&p, QRectF(rect()), m_icon, 18, Qt::white, Icons::Options{400, m_fill});
    }

private:
    QColor m_color;
    IconData m_icon;
    bool m_fill;
};

// The orange frame 4 beyond the picture with a white trophy at its foot.
class WinnerFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange400);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        Icons::paint(&p, QRectF(0, height() - 16, width(), 16), Icons::rounded(kTrophy), 14, Qt::white);
    }
};

// A small square of one outcome: green with a check, red with a cross.
class AnswerSquare : public QWidget
{
public:
    AnswerSquare(bool correct, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_correct(correct), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("answerSquare"));
        // The outcome is otherwise just painted; the property lets it be read from the widget.
        setProperty("correct", correct);
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_correct ? kGreen400 : kRed400);
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        Icons::paint(&p, QRectF(rect()), m_correct ? Icons::outlined(Icons::check) : Icons::rounded(Icons::close), 18,
                     Qt::white);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the square does not count, so a press can be taken back by sliding
        // off. An empty callback is allowed.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_correct;
    std::function<void()> m_onTap;
};

// The panel's lines are half as strong as the theme's divider.
Divider *faintDivider(QWidget *parent)
{
    // The theme is looked up on each call of the function, so the line takes the colour in force
    // at that moment. Halving works on the theme's own alpha: 0.2 becomes 0.1. The parent must not
    // be null, as the function uses it.
    return new Divider([parent] {
        QColor c = Theme::of(parent)->colors().divider;
        c.setAlphaF(c.alphaF() * 0.5);
        return c;
    }, parent);
}

} // namespace

// An answer is right when its value is exactly 1, and other values count as wrong: 1, 0, 1 gives 2
// points. buildAnswers applies the same test to colour the squares, so the two must change
// together.
int QuizUserPanel::points(const QList<qint64> &answers) { return int(answers.count(1)); }

QString QuizUserPanel::pictureAddress(const QString &image)
{
    // The slash is put in front here, so the stored name is expected without one. Full encoding
    // writes a space as %20, for example. An empty name gives an empty address, which is still
    // handed to the avatar.
    return image.isEmpty() ? QString() : picture_address::onService(QLatin1Char('/') + image).toString(QUrl::FullyEncoded);
}

QList<QPair<QString, QString>> QuizUserPanel::detailRows(const Profile &user)
{
    // Each pair holds the title and the smaller line under it. openDetails picks the glyphs by
    // position, so the order and the number of rows here must match its array.
    return {
        {QString::number(user.levelIssues) + QStringLiteral(" уровень"), QStringLiteral("Прогресс в Обучении")},
        {declOfNum(user.quizBattleWins, {QStringLiteral("победа"), QStringLiteral("победы"), QStringLiteral("побед")}),
         QStringLiteral("Победы в Викторине")},
        {declOfNum(user.quizBattlePoints, {QStringLiteral("очко"), QStringLiteral("очка"), QStringLiteral("очков")}),
         QStringLiteral("Правильные ответы в Викторине")},
        {UserInfoView::roleText(user.permissionLevel), QStringLiteral("Роль в ВЕЛОРА")},
    };
}

QuizUserPanel::QuizUserPanel(const QString &caption, std::optional<Profile> user, bool isReady, bool showStats,
                             bool isWinner, std::optional<QList<qint64>> answers, std::function<void(int)> onAnswerTap,
                             QWidget *parent)
    : QWidget(parent), m_caption(caption), m_user(std::move(user)), m_isReady(isReady), m_showStats(showStats),
      m_isWinner(isWinner), m_answers(std::move(answers)), m_onAnswerTap(std::move(onAnswerTap))
{
    setObjectName(QStringLiteral("quizUserPanel"));
    if (m_isWinner && m_user) {
        // The win is celebrated when the winner's id equals that of the stored profile. On someone
        // else's panel, or with no stored profile, a winner gets the trophy badge but neither
        // frame nor confetti.
        const std::optional<Profile> own = profile_fetch::storedOrNone();
        m_celebrates = own && own->id == m_user->id;
    }
    const bool dark = Theme::of(this)->isDark();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Items centre one by one: an aligned column takes its size hint and cuts the answers' rows.

    auto *captionLabel = new TextLabel(m_caption, fonts::text(14, 500), [this] { return Theme::of(this)->colors().textMuted; }, this);
    captionLabel->setObjectName(QStringLiteral("panelCaption"));
    captionLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(captionLabel, 0, Qt::AlignHCenter);

    m_picture = buildPicture();
    column->addWidget(m_picture, 0, Qt::AlignHCenter);

    if (m_user) {
        auto *name = new TextLabel(m_user->name, fonts::text(16, 700), [this] { return Theme::of(this)->colors().text; }, this);
        name->setObjectName(QStringLiteral("panelName"));
        name->setElide(true);
        name->setAlignment(Qt::AlignCenter);
        // Added without an alignment, unlike the caption: the label then gets the column's full
        // width and a long name is shortened to fit. Centring the item would size it by its hint
        // instead.
        column->addWidget(name);
        auto *city = new TextLabel(m_user->city.isEmpty() ? QStringLiteral("Город не указан") : m_user->city,
                                   fonts::text(13), [this] { return Theme::of(this)->colors().textMuted; }, this);
        city->setObjectName(QStringLiteral("panelCity"));
        city->setElide(true);
        city->setAlignment(Qt::AlignCenter);
        column->addWidget(city);
    } else {
        // The placeholders stand for the name and the city, so the column keeps a similar shape
        // while the profile is awaited.
        auto *name = new TextShimmerPlaceholder(dark, 16, 110, this);
        name->setObjectName(QStringLiteral("panelNamePlaceholder"));
        column->addWidget(name, 0, Qt::AlignHCenter);
        column->addWidget(new TextShimmerPlaceholder(dark, 12, 80, this), 0, Qt::AlignHCenter);
    }

    // No list and an empty list differ: without one the block is left out, while an empty one
    // shows 0 points and no squares.
    if (m_answers)
        column->addWidget(buildAnswers());
    if (m_showStats)
        column->addWidget(buildStats());
    // Takes the spare height, so the parts above stay together at the top.
    column->addStretch(1);

    if (m_celebrates) {
        // The confetti starts running on creation but has no place in the layout; resizeEvent
        // gives it its geometry. Lowering it puts it behind the picture and the texts.
        m_confetti = new ConfettiSample(this);
        m_confetti->lower();
    }
}

// Positions its children by hand in a block of 104 × 104, the picture of 80 plus 12 on each side.
// It reads m_celebrates, which must be settled before the call.
QWidget *QuizUserPanel::buildPicture()
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("panelPicture"));
    block->setFixedSize(kPicture + 2 * kMargin, kPicture + 2 * kMargin);
    const QRect picture(kMargin, kMargin, kPicture, kPicture);
    if (!m_user) {
        auto *placeholder = new TextShimmerPlaceholder(Theme::of(this)->isDark(), kPicture, kPicture, block);
        placeholder->setObjectName(QStringLiteral("panelPicturePlaceholder"));
        placeholder->setGeometry(picture);
        return block;
    }
    if (m_celebrates) {
        // Created before the avatar, so the avatar lies on top and just the border shows. The
        // frame is 88 × 96 at (8, 8) and ends at 104, the block's lower edge; the additional 8 at
        // the foot make room for the trophy.
        auto *frame = new WinnerFrame(block);
        frame->setObjectName(QStringLiteral("winnerFrame"));
        frame->setGeometry(picture.adjusted(-4, -4, 4, 4 + 8));
    }
    auto *avatar = new Avatar(pictureAddress(m_user->image), kPicture, 12, block);
    avatar->setObjectName(QStringLiteral("panelAvatar"));
    avatar->setGeometry(picture);
    if (m_isWinner) {
        auto *trophy = new Badge(kOrange400, Icons::rounded(kTrophy), true, block);
        trophy->setObjectName(QStringLiteral("trophyBadge"));
        // QRect::right() is one less than the real edge, hence the + 1. The badge of 30 goes to x
        // = 91 + 1 + 10 − 30 = 72 and ends at 102, 10 beyond the picture's edge at 92.
        trophy->move(picture.right() + 1 + 10 - 30, picture.top() - 10);
    }
    if (m_isReady) {
        auto *badge = new Badge(kGreen400, Icons::rounded(kReady), false, block);
        badge->setObjectName(QStringLiteral("readyBadge"));
        // Sits a little nearer to the picture, at x = 69 and y = 5. When both badges are shown
        // this one covers most of the trophy, being created later.
        badge->move(picture.right() + 1 + 7 - 30, picture.top() - 7);
    }
    return block;
}

// Reads m_answers without a check, so it may be called just when the list is present, as the
// constructor does.
QWidget *QuizUserPanel::buildAnswers()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("panelAnswers"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    const auto muted = [box] { return Theme::of(box)->colors().textMuted; };
    auto *title = new TextLabel(QStringLiteral("Получено очков"), fonts::text(13), muted, box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *pointsRow = new QWidget(box);
    auto *row = new QHBoxLayout(pointsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *icon = new IconView(Icons::outlined(kPoints), 22, [] { return kOrange400; }, pointsRow);
    icon->setFill(true);
    row->addWidget(icon);
    auto *count = new TextLabel(QString::number(points(*m_answers)), fonts::text(20, 700), [] { return kOrange400; }, pointsRow);
    count->setObjectName(QStringLiteral("pointsCount"));
    row->addWidget(count);
    column->addWidget(pointsRow, 0, Qt::AlignHCenter);
    auto *answersTitle = new TextLabel(QStringLiteral("Ответы:"), fonts::text(13), muted, box);
    answersTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(answersTitle);
    auto *squares = new QWidget(box);
    // The squares wrap onto further rows when the panel is too narrow for them, with gaps of 4.
    auto *flow = new FlowLayout(squares, 4, 4);
    for (int i = 0; i < m_answers->size(); ++i) {
        const bool correct = m_answers->at(i) == 1;
        // The index is captured by value, so each square reports its own place in the answers.
        flow->addWidget(new AnswerSquare(correct, [this, i] {
            if (m_onAnswerTap)
                m_onAnswerTap(i);
        }, squares));
    }
    column->addWidget(squares);
    return box;
}

// The divider is there in either case. Without a profile a placeholder follows and nothing can be
// tapped, so openDetails cannot be reached from here.
QWidget *QuizUserPanel::buildStats()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    column->addWidget(faintDivider(box));
    if (!m_user) {
        column->addWidget(new TextShimmerPlaceholder(Theme::of(this)->isDark(), 30, 120, box), 0, Qt::AlignHCenter);
        return box;
    }
    auto *row = new TapArea(box);
    row->setOnTap([this] { openDetails(); });
    row->setObjectName(QStringLiteral("statsRow"));
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(14);
    // Glyph and number are paired here; the first three rows of the details dialog use the same
    // glyphs in the same order.
    const std::pair<char32_t, qint64> items[] = {
        {kSchool, m_user->levelIssues}, {kTrophy, m_user->quizBattleWins}, {kPoints, m_user->quizBattlePoints}};
    for (const auto &[glyph, number] : items) {
        auto *cell = new QWidget(row);
        // The attribute covers the cell's children too, so a press on an icon or a number reaches
        // the row, which handles the tap.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(new IconView(Icons::rounded(glyph), 20, brand, cell), 0, Qt::AlignHCenter);
        auto *value = new TextLabel(QString::number(number), fonts::text(13, 600), [cell] { return Theme::of(cell)->colors().text; }, cell);
        value->setAlignment(Qt::AlignCenter);
        v->addWidget(value);
        cells->addWidget(cell);
    }
    column->addWidget(row, 0, Qt::AlignHCenter);
    return box;
}

void QuizUserPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pointer is set just for a celebrated win; other panels have nothing to do here.
    if (m_confetti) { // the blast leaves the picture's centre
        const QPoint centre = m_picture->geometry().center();
        // Half of the side equals the panel's longer edge, so the square covers the whole panel
        // wherever the picture sits. For 200 × 300 it is 600 across and reaches 300 from the
        // centre each way; what lies outside the panel is clipped.
        const int side = 2 * std::max(width(), height());
        m_confetti->setGeometry(QRect(centre - QPoint(side / 2, side / 2), QSize(side, side)));
    }
}

void QuizUserPanel::openDetails()
{
    if (!m_user)
        return;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("panelDetails"));
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // One glyph for each row of detailRows, in its order. A row added there needs a glyph here, or
    // the loop reads past the end of the array.
    const char32_t glyphs[] = {kSchool, kTrophy, kPoints, kRole};
    const auto rows = detailRows(*m_user);
    for (int i = 0; i < rows.size(); ++i) {
        // Lines go between rows, so none stands above the first or below the last.
        if (i > 0)
            list->addWidget(faintDivider(content));
        auto *row = new QWidget(content);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 10, 8, 10);
        h->setSpacing(16);
        h->addWidget(new IconView(Icons::rounded(glyphs[i]), 26, brand, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The colour is looked up through the row and not through the panel, so it depends on a
        // widget that lives in the dialog together with the label.
        auto *title = new TextLabel(rows[i].first, fonts::text(16, 600), [row] { return Theme::of(row)->colors().text; }, row);
        title->setObjectName(QStringLiteral("detailTitle"));
        texts->addWidget(title);
        texts->addWidget(new TextLabel(rows[i].second, fonts::text(13), [row] { return Theme::of(row)->colors().textMuted; }, row));
        h->addLayout(texts, 1);
        list->addWidget(row);
    }
    VeloraDialogOptions options;
    options.animated = true;
    options.alignment = Qt::AlignCenter;
    showVeloraDialog(content, this, QStringLiteral("Сведения"), options);
}
