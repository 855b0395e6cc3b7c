#include "src/login/email_reset_password.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/code_field.h"
#include "toolkit/overlay.h"
#include "toolkit/text_controller.h"

#include <QJsonObject>
#include <QVBoxLayout>

namespace {
int g_tickMs = 1000;
const QString kSendFallback = QStringLiteral("Неизвестная ошибка, не удалось отправить код");
const QString kVerifyFallback = QStringLiteral("Неизвестная ошибка, не удалось подтвердить код");

QWidget *column(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return w;
}

TextLabel *label(const QString &text)
{
    auto *l = new TextLabel(text, fonts::text(14, 600), [] { return Theme::instance()->colors().text; });
    l->setWordWrap(true);
    return l;
}

PrimaryButton *wideButton(const QString &title, std::function<void()> onPressed)
{
    PrimaryButtonOptions options;
    options.title = title;
    auto *button = new PrimaryButton(std::move(onPressed), options);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}
} // namespace

void EmailResetPassword::setTickIntervalForTests(int ms) { g_tickMs = ms; }

EmailResetPassword::EmailResetPassword(const QString &email, QWidget *parent)
    : QWidget(parent), m_email(email), m_codeController(new TextEditingController(this)),
      m_passwordController(new TextEditingController(this)), m_passwordRepeatController(new TextEditingController(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_view1 = column(this);
    m_view1->layout()->addWidget(new ErrorContainer(
        QStringLiteral("Прежде чем продолжить, вы должны получить код подтверждения на электронный адрес ") + breakableAnywhere(m_email),
        true));
    m_requestErrorBox = new ErrorContainer(QString());
    m_view1->layout()->addWidget(m_requestErrorBox);
    m_requestButton = wideButton(QStringLiteral("Отправить код"), [this] { request(); });
    m_view1->layout()->addWidget(m_requestButton);
    layout->addWidget(m_view1);

    m_view2 = column(this);
    m_view2->layout()->addWidget(new ErrorContainer(
        QStringLiteral("На ваш электронный адрес было отправлено сообщение с кодом подтверждения, введите его здесь:"),
        true));
    m_codeField = new CodeField(6);
    connect(m_codeField, &CodeField::textChanged, m_codeController, &TextEditingController::setText);
    connect(m_codeField, &CodeField::completed, this, [this] {
        m_codeField->clearFocus();
        verify();
    });
    m_view2->layout()->addWidget(m_codeField);
    static_cast<QVBoxLayout *>(m_view2->layout())->setAlignment(m_codeField, Qt::AlignHCenter);
    m_verifyErrorBox = new ErrorContainer(QString());
    m_view2->layout()->addWidget(m_verifyErrorBox);
    m_verifyButton = wideButton(QStringLiteral("Проверить код"), [this] { verify(); });
    m_view2->layout()->addWidget(m_verifyButton);
    layout->addWidget(m_view2);

    m_view3 = column(this);
    m_view3->layout()->addWidget(new ErrorContainer(
        QStringLiteral("Код успешно подтвержден!\nНовый пароль должен быть от 6 до 32 символов, содержать только "
                       "латинские символы и хотя бы одну цифру"),
        true));
    m_submitErrorBox = new ErrorContainer(QString());
    m_view3->layout()->addWidget(m_submitErrorBox);
    m_view3->layout()->addWidget(label(QStringLiteral("Пароль (от 6 до 20 символов)")));
    m_view3->layout()->addWidget(
        new AppTextInputControl(m_passwordController, QStringLiteral("..."), TextInputType::text, true));
    m_view3->layout()->addWidget(label(QStringLiteral("Повторите пароль")));
    m_view3->layout()->addWidget(
        new AppTextInputControl(m_passwordRepeatController, QStringLiteral("..."), TextInputType::text, true));
    m_submitButton = wideButton(QStringLiteral("Сохранить пароль"), [this] { submit(); });
    m_view3->layout()->addWidget(m_submitButton);
    layout->addWidget(m_view3);

    connect(&m_timer, &QTimer::timeout, this, &EmailResetPassword::tick);
    startTimer();
}

void EmailResetPassword::startTimer()
{
    // One timer: a restart replaces the running count-down.
    m_secondsLeft = 5;
    m_timer.start(g_tickMs);
    build();
}

void EmailResetPassword::tick()
{
    if (m_secondsLeft != 0)
        --m_secondsLeft;
    else
        m_timer.stop();
    build();
}

QString EmailResetPassword::withCountdown(const QString &title) const
{
    if (!countdownRunning())
        return title;
    return title + QStringLiteral(" (") + QString::number(m_secondsLeft) + QStringLiteral(" сек)");
}

void EmailResetPassword::post(const QString &path, const QJsonObject &body, const QString &fallback,
                              std::function<void()> onSuccess, std::function<void(const QString &)> onError,
                              std::function<void()> done)
{
    DioClient::get(this)
        ->post(serviceUrl(path), body)
        ->then(this,
               [onSuccess](const http::Response &response) {
                   if (response.object().value(QLatin1String("status")).toString() != QLatin1String("success"))
                       throw ServiceError::format(error_texts::unrecognised);
                   onSuccess();
               },
               [onError, fallback](const ServiceError &error) {
                   const QString text = errorText(error, ErrorVariant::PasswordReset, fallback);
                   if (!text.isEmpty())
                       onError(text);
               })
        ->finally(this, std::move(done));
}

void EmailResetPassword::request()
{
    if (m_requestLoading || countdownRunning())
        return;
    m_requestError.reset();
    m_requestLoading = true;
    build();
    post(servicePath({endpoint::authEmail, "reset/request"}), QJsonObject{{QStringLiteral("email"), m_email}}, kSendFallback,
         [this] { m_codeSent = true; }, [this](const QString &text) { m_requestError = text; },
         [this] {
             m_requestLoading = false;
             build();
         });
}

void EmailResetPassword::verify()
{
    if (m_verifyLoading)
        return;
    m_verifyError.reset();
    m_verifyLoading = true;
    build();
    post(servicePath({endpoint::authEmail, "reset/verify"}),
         QJsonObject{{QStringLiteral("email"), m_email}, {QStringLiteral("code"), m_codeController->text()}}, kVerifyFallback,
         [this] { m_codeVerified = true; }, [this](const QString &text) { m_verifyError = text; },
         [this] {
             m_verifyLoading = false;
             startTimer();
         });
}

void EmailResetPassword::submit()
{
    if (m_submitLoading)
        return;
    m_submitError.reset();
    m_submitLoading = true;
    build();
    post(servicePath({endpoint::authEmail, "reset/submit"}),
         QJsonObject{{QStringLiteral("email"), m_email},
                     {QStringLiteral("code"), m_codeController->text()},
                     {QStringLiteral("password"), m_passwordController->text()},
                     {QStringLiteral("password_confirmation"), m_passwordRepeatController->text()}},
         kVerifyFallback,
         [this] {
             showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Пароль успешно сброшен!"));
             if (OverlayRoute *route = OverlayRoute::of(this))
                 route->close();
         },
         [this](const QString &text) { m_submitError = text; },
         [this] {
             m_submitLoading = false;
             build();
         });
}

QString EmailResetPassword::shownError() const
{
    for (ErrorContainer *box : {m_requestErrorBox, m_verifyErrorBox, m_submitErrorBox})
        if (box->isVisibleTo(this) && box->parentWidget()->isVisibleTo(this))
            return box->message();
    return QString();
}

void EmailResetPassword::build()
{
    m_view1->setVisible(!m_codeSent);
    m_view2->setVisible(m_codeSent && !m_codeVerified);
    m_view3->setVisible(m_codeVerified);

    auto showError = [](ErrorContainer *box, const std::optional<QString> &text) {
        box->setMessage(text.value_or(QString()));
        box->setVisible(text.has_value());
    };
    showError(m_requestErrorBox, m_requestError);
    showError(m_verifyErrorBox, m_verifyError);
    showError(m_submitErrorBox, m_submitError);

    m_requestButton->setTitle(withCountdown(QStringLiteral("Отправить код")));
    m_requestButton->setIsEnabled(!countdownRunning());
    m_requestButton->setIsLoading(m_requestLoading);
    m_verifyButton->setTitle(withCountdown(QStringLiteral("Проверить код")));
    m_verifyButton->setIsEnabled(!countdownRunning());
    m_verifyButton->setIsLoading(m_verifyLoading);
    m_codeField->setEnabled(!m_verifyLoading);
    m_submitButton->setIsLoading(m_submitLoading);
    adjustSize();
}
