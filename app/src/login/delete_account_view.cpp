/*
 * Asks for a confirmation and then deletes the account on the server. After a successful answer
 * deleteAccount() erases the local default store, shows a notice and empties the router's stack;
 * after a failure the store stays as it was and the page shows the error. As in the blocked page,
 * m_loading and m_errorText are the whole state, and build() carries them into the widgets.
 */
#include "src/login/delete_account_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/login/parts/account_page.h"
#include "src/shared/dialogs.h"
#include "src/shared/primary_button.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kDelete = 0xE872;
// Opaque red: alpha FF, then 244, 67 and 54.
const QColor kRed = QColor::fromRgba(0xFFF44336);
} // namespace

DeleteAccountView::DeleteAccountView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new AccountPage(QStringLiteral("Удалить учетную запись"),
                             QStringLiteral("Вы собираетесь удалить\nвашу учетную запись"),
                             QStringLiteral("В случае удаления профиля будет удалена вся связанная с ним статистика и "
                                            "данные для входа.\nВосстановить данные будет невозможно."),
                             this);
    layout->addWidget(m_page);

    PrimaryButtonOptions options;
    options.title = QStringLiteral("Удалить");
    options.icon = Icons::rounded(kDelete);
    options.fillIcon = true;
    options.color = kRed;
    options.height = 60;
    options.confirmationButtonText = QStringLiteral("Удалить навсегда");
    options.confirmationAlertTitle = QStringLiteral("Подтвердите действие");
    options.confirmationAlertText = QStringLiteral("Я понимаю, что подтвердив удаление, я потеряю возможность входить в "
                                                   "систему, а так же будет удалена вся статистика");
    options.confirmationButtonColor = kRed;
    // The confirmation belongs to the button's options; deleteAccount() sends the request without
    // asking.
    m_delete = new PrimaryButton([this] { deleteAccount(); }, options);
    m_page->setPinnedButton(m_delete);
    // Needs m_page and m_delete, so it runs after both are created.
    build();
}

void DeleteAccountView::deleteAccount()
{
    // The old message goes before the request starts, and build() shows the cleared and busy state
    // at once.
    m_errorText.reset();
    m_loading = true;
    build();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::profile, "delete"})), QJsonObject{{QStringLiteral("confirmation"), 1}})
        ->then(this,
               [this](const http::Response &response) {
                   // A missing or non-string status reads as an empty string and is refused too.
                   // The throw comes before erase(), so an unclear answer does not cost the user
                   // the stored session.
                   if (response.object().value(QLatin1String("status")).toString() != QLatin1String("success"))
                       throw ServiceError::format(error_texts::unrecognised);
                   // The sign-in pages keep the token and profile in this same store.
                   KeyValueStore::get(store_keys::defaultStore).erase();
                   showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Аккаунт удален!"));
                   // No route satisfies the predicate, so the popping does not stop at a page of
                   // the deleted account.
                   if (Router *router = Router::of(this))
                       router->popUntil([](const RouteData &) { return false; });
               },
               [this](const ServiceError &error) {
                   // The :: selects the free function, which the member errorText() would
                   // otherwise hide. For an empty text the page shows no error.
                   const QString text = ::errorText(error, ErrorVariant::Account);
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            m_loading = false;
            build();
        });
}

void DeleteAccountView::build()
{
    m_page->setErrorText(m_errorText.value_or(QString()));
    m_delete->setIsLoading(m_loading);
}
