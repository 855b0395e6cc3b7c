/*
 * Shows the login address of an account and lets its password be changed. The first dialog copies
 * the address on a long press; its password entry closes that dialog and opens the second one,
 * handing on the same optional user id. The second dialog posts both typed values and keeps its
 * state in a loading flag and an optional error. build() draws that state: directly when a request
 * starts, and through the rebuild object when it has ended. Success closes the dialog, while a
 * service error leaves it open with the message shown.
 */
#include "src/profile/parts/profile_email_info_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/profile/parts/profile_rows.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/overlay.h"
#include "toolkit/text_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kPassword = 0xF042;

// The colour is a function that reads the theme through `owner`, so `owner` must live as long as
// the label. The callers here pass the dialog that holds the label.
TextLabel *caption(const QString &text, QWidget *owner, int size = 13, bool muted = true)
{
    return new TextLabel(text, fonts::text(size), [owner, muted] {
        return muted ? Theme::of(owner)->colors().textMuted : Theme::of(owner)->colors().text;
    });
}
} // namespace

ProfileEmailInfoModal::ProfileEmailInfoModal(std::optional<QString> userId, const QString &email, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_email(email)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_login = new QWidget;
    auto *login = new QVBoxLayout(m_login);
    login->setContentsMargins(16, 14, 16, 14);
    login->setSpacing(2);
    login->addWidget(caption(QStringLiteral("Логин/email для входа"), this));
    auto *address = caption(m_email, this, 16, false);
    // The object name lets this label be found among the other captions, which have the same type.
    address->setObjectName(QStringLiteral("loginEmail"));
    login->addWidget(address);
    login->addWidget(caption(QStringLiteral("Зажмите, чтобы скопировать"), this, 12));
    // The callback holds its own copy of the address and so does not depend on the dialog's
    // members.
    const QString copied = m_email;
    new LongPress(m_login, [copied] { QGuiApplication::clipboard()->setText(copied); });
    layout->addWidget(m_login);
    layout->addWidget(new Divider);

    m_password = new ProfileModalEntry(nullptr, QStringLiteral("Изменить пароль"),
                                       [this] { return Theme::of(this)->colors().text; }, Icons::outlined(kPassword),
                                       [this] { openPasswordDialog(); });
    layout->addWidget(m_password);
}

void ProfileEmailInfoModal::open(std::optional<QString> userId, const QString &email, const QWidget *context)
{
    VeloraDialogOptions options;
    // A default QMargins is zero on all four sides. The dividers can then reach the dialog's
    // edges, while the blocks bring their own margins of 16 and 14.
    options.contentPadding = QMargins();
    showVeloraDialog(new ProfileEmailInfoModal(std::move(userId), email), context, QStringLiteral("Учетная запись ОСВ"),
                     options);
}

void ProfileEmailInfoModal::openPasswordDialog()
{
    // This dialog closes first; the password dialog opens over the same window.
    QPointer<QWidget> window(this->window());
    // Copied before the close, because closing may delete this dialog and its members must not be
    // read afterwards.
    const std::optional<QString> userId = m_userId;
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
    // The window can disappear together with the closed dialog; the QPointer is then null and
    // there is nowhere to show the next one.
    if (!window)
        return;
    VeloraDialogOptions options;
    options.contentPadding = QMargins();
    showVeloraDialog(new ProfileSetPasswordModal(userId), window, QStringLiteral("Изменить пароль"), options);
}

// Both controllers are children of the dialog, so the typed text lives as long as it does. The
// rebuild callback runs build(), which needs m_errorBox and m_save, and these are set only in the
// body.
ProfileSetPasswordModal::ProfileSetPasswordModal(std::optional<QString> userId, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_passwordController(new TextEditingController(this)),
      m_passwordConfirmationController(new TextEditingController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(caption(QStringLiteral("Пароль (от 6 до 20 символов)"), this));
    column->addWidget(new AppTextInputControl(m_passwordController, QStringLiteral("..."), TextInputType::text, true));
    column->addWidget(caption(QStringLiteral("Повторите пароль"), this));
    column->addWidget(
        new AppTextInputControl(m_passwordConfirmationController, QStringLiteral("..."), TextInputType::text, true));
    layout->addWidget(fields);
    layout->addWidget(new Divider);
    // The error has a holder of its own, so build() can empty and refill it without recreating the
    // input fields and losing what was typed.
    auto *errorHolder = new QWidget;
    m_errorBox = new QVBoxLayout(errorHolder);
    m_errorBox->setContentsMargins(0, 0, 0, 0);
    m_errorBox->setSpacing(0);
    layout->addWidget(errorHolder);
    auto *buttonRow = new QWidget;
    auto *buttonLayout = new QVBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(16, 14, 16, 14);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Сохранить пароль");
    options.height = 48;
    m_save = new PrimaryButton([this] { savePassword(); }, options);
    buttonLayout->addWidget(m_save);
    layout->addWidget(buttonRow);
    // Must come after m_errorBox and m_save are created, since build() uses both.
    build();
}

void ProfileSetPasswordModal::savePassword()
{
    // One request at a time: a second press while the first is running does nothing.
    if (m_isLoading)
        return;
    // The old error goes and the flag is set before build(), so the same redraw removes the
    // message and shows the loading state.
    m_error.reset();
    m_isLoading = true;
    build();
    // With the user id "15" the path is made of the school users endpoint, 15 and password;
    // without an id it is the profile endpoint and password.
    const QString path = m_userId ? servicePath({endpoint::schoolUsers, *m_userId, "password"})
                                  : servicePath({endpoint::profile, "password"});
    // Sent as typed: the service checks the length and the match.
    DioClient::get(this)
        ->post(serviceUrl(path), QJsonObject{{QStringLiteral("password"), m_passwordController->text()},
                                             {QStringLiteral("password_confirmation"),
                                              m_passwordConfirmationController->text()}})
        ->then(
            this,
            [this](const http::Response &response) {
                // A missing status reads as an empty string, so it counts as no success.
                if (response.object().value(QLatin1String("status")).toString() != QLatin1String("success"))
                    return;
                // Shown before the close, while this dialog still exists to serve as the context.
                showSnackbar(this, snack::success(), Icons::rounded(kPassword), QStringLiteral("Пароль обновлен!"));
                if (OverlayRoute *route = OverlayRoute::of(this))
                    route->close();
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::ProfileDialogs); })
        ->finally(this, [this] {
            // The error handler only stores its text; the rebuild requested here is what makes it
            // visible and releases the button.
            m_isLoading = false;
            m_rebuild.request();
        });
}

void ProfileSetPasswordModal::build()
{
    // Emptied first, so repeated calls do not stack error boxes.
    clearLayout(m_errorBox);
    if (m_error) {
        auto *box = new QWidget;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 12, 16, 12);
        boxLayout->addWidget(new ErrorContainer(*m_error));
        m_errorBox->addWidget(box);
        // The divider belongs to the error: without one the holder stays empty and no second line
        // appears under the fields.
        m_errorBox->addWidget(new Divider);
    }
    m_save->setIsLoading(m_isLoading);
}
