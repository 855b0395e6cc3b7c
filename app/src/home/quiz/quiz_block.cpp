/*
 * Shows the stored question of the day as a card that opens the quiz page. initData() parses the
 * store's text into m_question, at construction and whenever the store reports a change; build()
 * then makes a plain card, a picture card or nothing from it. The listener stops at the data, so
 * the card on screen changes only with the next build(). The size overrides serve the page's
 * columns, which need the height of the wrapped text.
 */
#include "src/home/quiz/quiz_block.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/picture_address.h"
#include "src/classes/store_keys.h"
#include "src/shared/clear_layout.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr char32_t kBolt = 0xEA0B;
constexpr char32_t kGroup = 0xE7EF;
constexpr char32_t kCheck = 0xE86C;
constexpr char32_t kCross = 0xE5C9;
const QColor kLightBlue = QColor::fromRgba(0xFF4FC3F7);
const QColor kGreen = QColor::fromRgba(0xFF66BB6A);
const QColor kRed = QColor::fromRgba(0xFFFF5252);

// A picture path from the service on the content host; anything else gets no picture.
QUrl contentPicture(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")))
        return {};
    return picture_address::onContent(path);
}

// The picture card: the question's first picture under black at 65 %, corners of 20.
class PictureCard : public TapArea
{
public:
    explicit PictureCard(const QUrl &picture, QWidget *parent) : TapArea(parent)
    {
        m_picture = new NetworkImage(this);
        m_picture->setFit(NetworkImage::Fit::Cover);
        // Kept hidden because children are painted after their parent: a visible picture would
        // cover the dark tint. paintEvent() draws it by hand instead.
        m_picture->hide();
        // A hidden child causes no repaint of its own, so the card has to repaint when the picture
        // arrives.
        connect(m_picture, &NetworkImage::loaded, this, qOverload<>(&QWidget::update));
        if (picture.isValid())
            m_picture->setUrl(picture);
        setPressedOverlay(QColor(255, 255, 255, 31));
    }
    NetworkImage *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints, since two painters
            // cannot be active on one widget.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QPainterPath path = squircle::path(QRectF(rect()), 20);
            p.setClipPath(path);
            // Seen while the picture loads, and for good when there is none.
            p.fillRect(rect(), QColor::fromRgba(0xFF23414D));
            if (m_picture->state() == NetworkImage::State::Ready) {
                // Drawn through a layer of its own: a child cannot paint into its parent's painter.
                QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
                // The image has a pixel for each device pixel but is painted in logical ones: at
                // ratio 2 a card of 300 x 200 uses 600 x 400 pixels.
                layer.setDevicePixelRatio(devicePixelRatioF());
                layer.fill(Qt::transparent);
                {
                    QPainter lp(&layer);
                    // No layout manages the hidden picture, so it takes the card's size right
                    // before it is rendered.
                    m_picture->resize(size());
                    m_picture->render(&lp, QPoint(), QRegion(), QWidget::DrawChildren);
                }
                p.drawImage(0, 0, layer);
            }
            p.fillRect(rect(), QColor(0, 0, 0, 166));
        }
        // Comes last so that whatever the base class draws lies above the picture.
        TapArea::paintEvent(event);
    }

private:
    NetworkImage *m_picture;
};

TextLabel *label(const QString &text, const QFont &font, std::function<QColor()> color, QWidget *parent,
                 const char *name = nullptr)
{
    auto *l = new TextLabel(text, font, std::move(color), parent);
    l->setWordWrap(true);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// A missing number counts as 0: success 12 with fail 5 gives 17, and with no fail stored 12.
qint64 quizUsersCount(const QuizQuestion &question) { return question.success.value_or(0) + question.fail.value_or(0); }

QuizBlock::QuizBlock(QWidget *parent)
    : QWidget(parent), m_storage(&KeyValueStore::get(store_keys::defaultStore)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("quizBlock"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The callback's value is ignored, as initData() reads the store itself.
    m_quizListener = m_storage->listen(store_keys::quiz, [this](const QJsonValue &) { initData(); }, this);
    initData();
    build();
}

QuizBlock::~QuizBlock()
{
    // The callback refers to this block and must not outlive it.
    if (m_quizListener >= 0)
        m_storage->unlisten(m_quizListener);
}

// A new width can change the number of lines, so the minimum height is worked out again each time.
// Without a card it is left alone, or the fixed height of 0 would be overridden.
void QuizBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The home page's columns size by the hint: the wrapped title asks for its lines here.
    if (m_card && m_layout->hasHeightForWidth())
        setMinimumHeight(m_layout->heightForWidth(width()));
}

QSize QuizBlock::sizeHint() const
{
    // As wide as the page lets it be, like the cards beside it.
    QSize hint = QWidget::sizeHint();
    // Asks for up to 420 but never less than the content's own hint: a hint of 250 gives 420 with
    // no maximum width set and 300 with a maximum of 300, while a hint of 500 stays.
    if (m_card)
        hint.setWidth(std::max(hint.width(), std::min(maximumWidth(), 420)));
    return hint;
}

void QuizBlock::initData()
{
    const QJsonValue stored = m_storage->read(store_keys::quiz);
    if (!stored.isString()) {
        m_question.reset();
        return;
    }
    // A stored text that no longer reads as a question counts as none.
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    try {
        // Text that is not JSON gives a null document, which is no object and so no question. An
        // object that lacks what a question needs can throw, which the handler below treats the
        // same way.
        m_question = doc.isObject() ? std::optional(QuizQuestion::fromJson(doc.object())) : std::nullopt;
    } catch (const std::exception &) {
        m_question.reset();
    }
}

// Without a Router nothing happens. The empty callback means that the page's result is not used.
void QuizBlock::openIssue()
{
    if (Router *router = Router::of(this))
        router->push(QStringLiteral("/quiz"), [](const QVariant &) {});
}

// May be called again at any time: the old card is cleared first, and both members that describe
// it are reset before the early return can leave them stale.
void QuizBlock::build()
{
    clearLayout(m_layout, LayoutRemoval::hideThenDeleteLater);
    m_card = nullptr;
    m_pictureCard = false;
    if (!m_question) {
        // Nothing stored: the block takes no room.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(0);
        return;
    }
    // Lifts the fixed height of 0 that a build without a question has set; otherwise the new card
    // would stay invisible.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // These references hold only during this call. The callbacks below capture neither, because
    // initData() may replace m_question while the card is still shown.
    const QuizQuestion &q = *m_question;
    const ExamIssue &issue = q.issue;
    const qint64 options = issue.answers.size();

    // The first picture decides the design. The plain card shows the title and the number of
    // options, without date, users or outcome.
    if (issue.images.isEmpty()) {
        auto *card = new TapArea(this);
        card->setObjectName(QStringLiteral("quizPlainCard"));
        const auto surface = [] { return Theme::instance()->colors().surface; };
        card->setBackground(surface(), Theme::instance()->colors().divider, 20);
        // The background is set as plain colours, so it must be set again when the theme changes.
        // With the card as context, the connection ends when the card is deleted, and rebuilds do
        // not pile up callbacks.
        connect(Theme::instance(), &Theme::changed, card,
                [card, surface] { card->setBackground(surface(), Theme::instance()->colors().divider, 20); });
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(10);
        column->addWidget(label(issue.title, fonts::text(15, 600), [] { return Theme::instance()->colors().text; }, card,
                                "quizTitle"));
        column->addWidget(new Divider(card));
        // Russian needs three forms, for counts such as 1, 2 and 5.
        column->addWidget(label(declOfNum(options, {QStringLiteral("вариант ответа"), QStringLiteral("варианта ответа"),
                                                    QStringLiteral("вариантов ответов")}),
                                fonts::text(14, 700), [] { return Theme::instance()->colors().accent; }, card,
                                "quizResult"));
        card->setOnTap([this] { openIssue(); });
        m_card = card;
    } else {
        // A path that contentPicture() turns down still leads to this card, which then shows its
        // base colour in place of the picture.
        auto *card = new PictureCard(contentPicture(issue.images.first()), this);
        card->setObjectName(QStringLiteral("quizPictureCard"));
        m_pictureCard = true;
        const auto white = [] { return QColor(Qt::white); };
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 20);
        column->setSpacing(10);

        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(new IconView(Icons::rounded(kBolt), 20, white, card));
        // The day is taken in local time: 22:30 UTC already counts as the next day at UTC+3.
        const QDate day = q.date.toLocalTime().date();
        header->addWidget(label(QStringLiteral("Вопрос дня ") + ru_date::format(day, QStringLiteral("d MMMM")),
                                fonts::text(14, 600), white, card, "quizDate"),
                          1);
        const qint64 users = quizUsersCount(q);
        // With no answers counted, both the number and its icon are left out.
        if (users > 0) {
            auto *count = new TextLabel(QString::number(users), fonts::text(14, 600), white, card);
            count->setObjectName(QStringLiteral("quizUsers"));
            header->addWidget(count);
            header->addWidget(new IconView(Icons::rounded(kGroup), 20, white, card));
        }
        column->addLayout(header);
        column->addWidget(new Divider([] { return QColor(255, 255, 255, 90); }, card));
        column->addWidget(label(issue.title, fonts::text(15, 600), white, card, "quizTitle"));

        auto *result = new QHBoxLayout;
        result->setSpacing(6);
        // Three outcomes: nothing answered yet shows the number of options, otherwise isSuccess()
        // chooses between the right and the wrong mark.
        if (issue.answered.isEmpty()) {
            result->addWidget(label(declOfNum(options, {QStringLiteral("вариант ответа"), QStringLiteral("варианта ответа"),
                                                        QStringLiteral("вариантов ответа")}),
                                    fonts::text(14, 700), [] { return kLightBlue; }, card, "quizResult"));
        } else if (issue.isSuccess()) {
            result->addWidget(new IconView(Icons::rounded(kCheck), 20, [] { return kGreen; }, card));
            result->addWidget(label(QStringLiteral("Отвечено верно!"), fonts::text(14, 700), white, card, "quizResult"), 1);
        } else {
            result->addWidget(new IconView(Icons::rounded(kCross), 20, [] { return kRed; }, card));
            result->addWidget(label(QStringLiteral("Ответ неверный"), fonts::text(14, 700), white, card, "quizResult"), 1);
        }
        column->addLayout(result);
        card->setOnTap([this] { openIssue(); });
        m_card = card;
    }
    m_layout->addWidget(m_card);
}
