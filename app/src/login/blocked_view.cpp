/*
 * Shows a blocked user two ways on: unlinking the account from the school, or opening the school's
 * page. The unlink button leads to unlinkAccount(), which posts the request, replaces the stored
 * token and profile with those of the answer and then empties the router's stack. m_loading and
 * m_errorText hold the state of that request, and build() copies them into the widgets, so it has
 * to be called after each change to them.
 */
#include "src/login/blocked_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/login/parts/account_page.h"
#include "src/profile/classes/profile.h"
#include "src/shared/dialogs.h"
#include "src/shared/primary_button.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kLinkOff = 0xE16F;
constexpr char32_t kSchool = 0xE80C;
} // namespace

BlockedView::BlockedView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new AccountPage(QStringLiteral("Доступ приостановлен"),
                             QStringLiteral("Ваша учетная запись\nзаблокирована автошколой."),
                             QStringLiteral("Для того, чтобы узнать причины или снять блокировку, вы можете обратится в "
                                            "автошколу или открепить свой аккаунт внутри системы от автошколы. При этом "
                                            "блокировка будет снята."),
                             this);
    layout->addWidget(m_page);

    PrimaryButtonOptions unlink;
    unlink.title = QStringLiteral("Открепить аккаунт");
    unlink.icon = Icons::rounded(kLinkOff);
    unlink.fill = false;
    // The value is read as alpha, red, green, blue: FF is opaque, followed by 0, 152 and 184.
    unlink.borderColor = QColor::fromRgba(0xFF0098B8);
    unlink.textColor = QColor::fromRgba(0xFF0098B8);
    unlink.confirmationButtonText = QStringLiteral("Открепить");
    unlink.confirmationAlertTitle = QStringLiteral("Подтвердите действие");
    unlink.confirmationAlertText = QStringLiteral("Вы собираетесь открепить свою учетную запись от автошколы. После "
                                                  "этого ваша учетная запись станет самостоятельной.");
    // The question to the user lives in the button's options. unlinkAccount() is public and asks
    // nothing itself, so calling it directly sends the request at once.
    m_unlink = new PrimaryButton([this] { unlinkAccount(); }, unlink);
    m_page->addToColumn(m_unlink);

    PrimaryButtonOptions school;
    school.title = QStringLiteral("Обратится в автошколу");
    school.icon = Icons::rounded(kSchool);
    school.height = 60;
    m_school = new PrimaryButton([this] {
        if (Router *router = Router::of(this))
            router->push(QStringLiteral("/home/school"));
    }, school);
    m_page->setPinnedButton(m_school);
    // Has to come last, since build() uses the page and both buttons.
    build();
}

void BlockedView::unlinkAccount()
{
    // Clears the message of an earlier attempt, so that it does not stand on the page while the
    // new request runs.
    m_errorText.reset();
    m_loading = true;
    build();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::profile, "unlink"})), QJsonObject{{QStringLiteral("confirmation"), 1}})
        ->then(this,
               [this](const http::Response &response) {
                   const QJsonObject answer = response.object();
                   // Without a session in the answer nothing may be stored.
                   if (answer.value(QLatin1String("status")).toString() != QLatin1String("success")
                       || !answer.value(QLatin1String("token")).isString()
                       || !answer.value(QLatin1String("profile")).isObject())
                       throw ServiceError::format(error_texts::unrecognised);
                   // The profile is parsed before the first write, so a throw in fromJson() leaves
                   // the old token and profile untouched and the two do not get mixed.
                   const Profile profile = Profile::fromJson(answer.value(QLatin1String("profile")).toObject());
                   KeyValueStore &store = KeyValueStore::get(store_keys::defaultStore);
                   store.write(store_keys::token, answer.value(QLatin1String("token")).toString());
                   store.write(store_keys::profile, profile.toStoredText());
                   showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Аккаунт откреплен!"));
                   // The predicate matches no route, so no page on the stack stops the popping.
                   if (Router *router = Router::of(this))
                       router->popUntil([](const RouteData &) { return false; });
               },
               [this](const ServiceError &error) {
                   // The leading :: is needed because the member errorText() hides the free
                   // function of the same name. An empty text means there is nothing to tell, and
                   // m_errorText stays cleared.
                   const QString text = ::errorText(error, ErrorVariant::Account);
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            // Follows both outcomes, so the buttons become usable again after a failure and the
            // user can retry.
            m_loading = false;
            build();
        });
}

void BlockedView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A notice of the moment before (the sign-in's success) does not stand over the block.
    if (Overlay *overlay = Overlay::of(this))
        overlay->hideCurrentSnackBar();
}

// Brings the widgets in line with m_loading and m_errorText. It creates nothing, so it can be
// called any number of times.
void BlockedView::build()
{
    m_page->setErrorText(m_errorText.value_or(QString()));
    m_unlink->setIsLoading(m_loading);
    // The school button is disabled during the request, so the school's page cannot be pushed over
    // an unlink that is still running.
    m_school->setIsEnabled(!m_loading);
}
