/*
 * Shows the question of the day kept in the device store and takes an answer to it. The
 * constructor makes the page frame, reads the question with initData() and fills the page with
 * build(). An option tapped on the card reaches submit(), which saves a guest's answer locally or
 * posts a signed-in user's; answered() then changes m_question and asks for a rebuild, and build()
 * updates the existing card in place. m_question ties these steps together: while it has no value,
 * the page shows an empty notice and submit() does nothing.
 */
#include "src/home/quiz/quiz_screen.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/home/quiz/quiz_block.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/scroll_page_frame.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 700;
constexpr char32_t kGroup = 0xE7EF;
} // namespace

QuizScreen::QuizScreen(QWidget *parent) : QWidget(parent), m_storage(&KeyValueStore::get(store_keys::defaultStore))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScrollPageFrame(QStringLiteral("Вопрос дня"), this);
    layout->addWidget(m_frame);
    m_appBar = m_frame->appBar();
    // build() reads m_question and puts its button into m_appBar, so both have to be set before it
    // runs.
    initData();
    build();
}

// QPointer::data() casts from QObject and so needs the complete type, which the header only
// forward-declares.
ExamIssueViewV2 *QuizScreen::card() const { return m_card.data(); }
QWidget *QuizScreen::usersButton() const { return m_usersButton.data(); }

void QuizScreen::initData()
{
    // The store holds the question as a string of JSON, not as a nested object. A missing value,
    // unparsable text, a document that is not an object, or an exception from fromJson() each
    // leave m_question empty. The reset comes first so that a repeated read cannot keep the
    // previous question.
    const QJsonValue stored = m_storage->read(store_keys::quiz);
    m_question.reset();
    if (!stored.isString())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isObject())
        return;
    try {
        m_question = QuizQuestion::fromJson(doc.object());
    } catch (const std::exception &) {
        m_question.reset();
    }
}

void QuizScreen::submit(int answer)
{
    // An answered question, or one whose answer is on its way, takes no further answer.
    if (!m_question || !m_question->issue.answered.isEmpty() || m_sending)
        return;
    if (!isLoggedIn()) {
        // A guest's answer is stored as a one-element array under a key made from the question's
        // id, and the result shows at once without a request.
        m_storage->write(store_keys::quizAnswers(m_question->id), QJsonArray{answer});
        answered(answer);
        return;
    }
    // Set before the request goes out, so a second tap during the send is turned away by the check
    // at the top. The finally step clears it after success and failure alike, which lets the user
    // answer again when a send fails.
    m_sending = true;
    DioClient::get(this)
        ->post(serviceUrl(servicePath({"api/mobile/v2/quiz"})), QJsonObject{{QStringLiteral("answer"), answer}})
        ->then(
            this,
            [this, answer](const http::Response &response) {
                const QJsonObject body = response.object();
                // A response alone does not count as accepted: without the status "success" the
                // card stays unanswered and the service's error text is shown, or the general one
                // when that is empty.
                if (body.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
                    answered(answer);
                    return;
                }
                const QString error = body.value(QStringLiteral("error")).toString();
                showSnackbar(this, snack::failure(), snack::failureIcon(), error.isEmpty() ? error_texts::unknown : error);
            },
            [this](const ServiceError &error) {
                const QString text = ::errorText(error);
                if (!text.isEmpty())
                    showSnackbar(this, snack::failure(), snack::failureIcon(), text);
            })
        ->finally(this, [this] { m_sending = false; });
}

void QuizScreen::answered(int answer)
{
    // Only this page's copy changes: the home page stores a fresh question on its next load.
    m_question->issue.answered = {answer};
    rebuild();
}

OverlayRoute *QuizScreen::showUsers()
{
    const qint64 users = m_question ? quizUsersCount(*m_question) : 0;
    // The three word forms are the Russian plurals for counts such as 1, 2 and 5, in that order.
    auto *text = new TextLabel(QStringLiteral("На данный момент ")
                                   + declOfNum(users, {QStringLiteral("пользователь"), QStringLiteral("пользователя"),
                                                       QStringLiteral("пользователей")})
                                   + QStringLiteral(" уже дали свой ответ на текущий Вопрос дня"),
                               fonts::text(15), [] { return Theme::instance()->colors().text; });
    text->setObjectName(QStringLiteral("quizUsersText"));
    text->setWordWrap(true);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignCenter;
    return showVeloraDialog(text, this, QStringLiteral("Ответы на вопросы дня"), options);
}

void QuizScreen::build()
{
    const qint64 users = m_question ? quizUsersCount(*m_question) : 0;
    // The button is made once, on the first build with a count above 0; later builds find
    // m_usersButton set and leave the title bar alone.
    if (users > 0 && !m_usersButton) {
        PrimaryButtonOptions options;
        options.title = QString::number(users);
        options.titleSize = 14;
        options.titleWeight = 600;
        options.icon = Icons::rounded(kGroup);
        options.fill = false;
        options.color = Theme::instance()->colors().appBarForeground;
        options.borderColor = QColor(Qt::transparent);
        options.height = 40;
        auto *button = new PrimaryButton([this] { showUsers(); }, options);
        button->setObjectName(QStringLiteral("quizUsersButton"));
        m_usersButton = button;
        m_appBar->setActions({button});
    }

    // Starting from the card's current values carries over what was set when it was made, such as
    // answerStats. The early return leaves the page body as it is, so the card widget survives the
    // answer.
    if (m_question && m_card) {
        // Answered: the same card shows the result, the shares and the explanation.
        ExamIssueViewValues values = m_card->values();
        values.issue = m_question->issue;
        values.showComment = !m_question->issue.answered.isEmpty();
        m_card->setValues(values);
        return;
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(15, 10, 15, 40);
    column->setSpacing(0);
    if (!m_question) {
        auto *empty = new EmptyFolder(QStringLiteral("Нет содержимого"), QString(), QMargins(0, 40, 0, 20), content);
        empty->setObjectName(QStringLiteral("quizEmpty"));
        column->addWidget(empty);
    } else {
        ExamIssueViewValues values;
        values.issue = m_question->issue;
        values.showCorrect = true;
        values.isDone = true;
        values.showComment = !m_question->issue.answered.isEmpty();
        values.answerStats = m_question->quizStats;
        // The card keeps this callback, so it checks that the page still exists before calling
        // submit().
        QPointer<QuizScreen> self(this);
        m_card = new ExamIssueViewV2(values, [self](int answer) {
            if (self)
                self->submit(answer);
        }, {}, content);
        column->addWidget(m_card);
    }
    column->addStretch(1);
    m_frame->setBody(content, kColumnWidth);
}
