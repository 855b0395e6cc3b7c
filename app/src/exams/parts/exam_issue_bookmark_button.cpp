/*
 * Shows whether a question is bookmarked and asks the service to switch it. A press leads to the
 * request or, for a guest, to the login alert, while a long press opens the help. The state in the
 * reply goes out through the callback and is not stored here, so the look set in the constructor
 * stays. One loading flag spans the request and holds back further presses.
 */
#include "src/exams/parts/exam_issue_bookmark_button.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QHBoxLayout>

namespace {
const QColor kRed = QColor::fromRgba(0xFFF44336);
}

ExamIssueBookmarkButton::ExamIssueBookmarkButton(qint64 id, bool bookmarked, std::function<void(bool)> onChange,
                                                 QWidget *parent)
    : QWidget(parent), m_id(id), m_bookmarked(bookmarked), m_onChange(std::move(onChange))
{
    // The 44 wide button plus the 3 wide margin on either side makes 50.
    setFixedWidth(50);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    const bool dark = Theme::instance()->isDark();
    PrimaryButtonOptions options;
    options.icon = Icons::rounded(bookmarked ? kBookmarked : kNotBookmarked);
    options.fillIcon = bookmarked;
    options.fill = false;
    // The theme is read once, at construction. The dark shade for the light theme has alpha 0xDE,
    // 222 of 255, so about 87% opaque black.
    options.color = bookmarked ? kRed : dark ? QColor(Qt::white) : QColor::fromRgba(0xDE000000);
    options.borderColor = QColor(Qt::transparent);
    options.width = 44;
    options.height = 44;
    options.onLongPress = [this] { showHelp(); };
    m_button = new PrimaryButton([this] { press(); }, options, this);
    m_button->setObjectName(QStringLiteral("examIssueBookmarkButton"));
    layout->addWidget(m_button);
}

void ExamIssueBookmarkButton::press()
{
    // The loading and login checks live only here: code that calls doBookmark() directly must make
    // them itself, or two switches could run at once and undo each other.
    if (m_loading)
        return;
    if (isLoggedIn())
        doBookmark();
    else
        showLoginAlert(this);
}

OverlayRoute *ExamIssueBookmarkButton::showHelp()
{
    auto *text = new TextLabel(
        QStringLiteral("Вы можете добавлять вопросы в свои закладки, которые будут доступны в вашем профиле. Так же будет "
                       "доступен тест, целиком состоящий из ваших закладок."),
        fonts::text(15), [] { return Theme::instance()->colors().text; });
    text->setWordWrap(true);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return showVeloraDialog(text, this, QStringLiteral("О закладках"), options);
}

void ExamIssueBookmarkButton::doBookmark()
{
    m_loading = true;
    m_button->setIsLoading(true);
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::bookmarkToggle})), {},
               {{QStringLiteral("issue_id"), QString::number(m_id)}})
        ->then(
            this,
            [this](const http::Response &response) {
                // An answer without the new state leaves the owner as it is.
                const QJsonValue bookmarked = response.object().value(QStringLiteral("bookmarked"));
                // Only a real JSON boolean counts: a reply of {"bookmarked": 1} or {"bookmarked":
                // null} does not reach the callback. An empty callback is allowed.
                if (bookmarked.isBool() && m_onChange)
                    m_onChange(bookmarked.toBool());
            },
            // A failed switch reports nothing: the button is usable again.
            [](const ServiceError &) {})
        ->finally(this, [this] {
            // Runs after a failure too; otherwise press() would go on returning early for the rest
            // of the button's life.
            m_loading = false;
            m_button->setIsLoading(false);
        });
}
