/*
 * Takes an e-mail address through sign-in or registration in one modal. check() asks the server
 * about the address and sets m_state, and build() shows the step for that state: a password, a
 * question whether to register, or a code with a name. These steps lead to login(), check(true)
 * and confirm(), which all post to the same endpoint and differ in the fields they send. login()
 * and confirm() store the session and then call m_onLogin. The three requests share m_loading, so
 * one runs at a time, and each change of state ends in rebuild().
 */
#include "src/login/email_login_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/login/email_reset_password.h"
#include "src/profile/classes/profile.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/tap_area.h"
#include "toolkit/code_field.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/spinner.h"
#include "toolkit/text_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr char32_t kArrowForward = 0xE5C8;

QColor textColor() { return Theme::instance()->colors().text; }

// textColor is handed over as a function, so the label can ask for the theme's colour again
// instead of keeping the one from its creation.
TextLabel *centred(const QString &text, int size = 15, int weight = 400)
{
    auto *label = new TextLabel(text, fonts::text(size, weight), textColor);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

PrimaryButton *textButton(const QString &title, std::function<void()> onPressed)
{
    PrimaryButtonOptions options;
    options.title = title;
    options.fill = false;
    // Read once at creation; a button made here gets a new theme's colour when its step is built
    // again.
    options.color = Theme::instance()->colors().textButton;
    return new PrimaryButton(std::move(onPressed), options);
}

PrimaryButton *arrowButton(std::function<void()> onPressed)
{
    PrimaryButtonOptions options;
    options.icon = Icons::rounded(kArrowForward);
    options.width = 56;
    options.height = 56;
    return new PrimaryButton(std::move(onPressed), options);
}

// The rounded box the password field sits in; greyed while a request runs.
class FieldBox : public QFrame
{
public:
    explicit FieldBox(QWidget *parent = nullptr) : QFrame(parent) { Theme::watch(this); }
    // A plain flag that triggers no repaint, so it is set right after construction, before the box
    // is first painted.
    bool greyed = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the one-pixel border whole: in a box 100 wide the path runs
        // from 0.5 to 99.5, and the pen covers 0 to 100. Without it, half of the line would fall
        // outside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const ThemeColors &c = Theme::instance()->colors();
        p.fillPath(path, greyed ? c.disabled.lighter(170) : c.surface);
        p.setPen(QPen(c.divider, 1));
        p.drawPath(path);
    }
};
} // namespace

// The three text controllers are children of the modal and not of a step. The steps are thrown
// away at each build, and what the user has typed survives in the controllers.
EmailLoginModal::EmailLoginModal(const QString &email, std::function<void(bool)> onLogin, QWidget *parent)
    : QWidget(parent), m_email(email), m_onLogin(std::move(onLogin)),
      m_store(&KeyValueStore::get(store_keys::defaultStore)), m_passwordController(new TextEditingController(this)),
      m_codeController(new TextEditingController(this)), m_nameController(new TextEditingController(this))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    // check() raises m_loading before it returns, so the build() after it already draws the busy
    // state. The layout has to exist by then.
    check();
    build();
}

// Callbacks use this instead of build(). build() deletes the current step at once, and the eye
// button's callback, for one, runs inside that step: a direct call would delete the button in the
// middle of its own click.
void EmailLoginModal::rebuild()
{
    m_rebuild.request();
}

// Asks the server what to do with the address. The constructor calls it with the default argument,
// and the register button of newAccountStep() with true, which is sent as confirm_register.
void EmailLoginModal::check(bool confirmRegister)
{
    if (m_loading)
        return;
    m_errorText.reset();
    m_loading = true;
    rebuild();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::authEmail})),
               QJsonObject{{QStringLiteral("email"), m_email}, {QStringLiteral("required_confirm_register"), true}, {QStringLiteral("confirm_register"), confirmRegister}})
        ->then(this,
               [this](const http::Response &response) {
                   const QJsonObject answer = response.object();
                   const QJsonValue confirmed = answer.value(QLatin1String("confirmed"));
                   const QJsonValue exists = answer.value(QLatin1String("exists"));
                   const QJsonValue invited = answer.value(QLatin1String("invited"));
                   const QJsonValue avatar = answer.value(QLatin1String("avatar"));
                   // Both keys may be missing or null, but a value of another type is refused.
                   // These checks come before the first assignment, so a refused answer leaves
                   // m_state, m_invited and m_avatar as they were.
                   if (!invited.isUndefined() && !invited.isNull() && !invited.isString())
                       throw ServiceError::other(QStringLiteral("Ключ \"invited\" не является строкой"));
                   if (!avatar.isUndefined() && !avatar.isNull() && !avatar.isString())
                       throw ServiceError::other(QStringLiteral("Ключ \"avatar\" не является строкой"));
                   // "confirmed" is looked at first and outweighs "exists". An answer with
                   // confirmed false and exists false gives the question whether to register; with
                   // exists false alone it gives the code step, and with exists true alone the
                   // password step. A missing "confirmed" equals neither true nor false. If both
                   // keys are missing or null, the state does not change.
                   if (confirmed == QJsonValue(false))
                       m_state = EmailState::notExistsNotConfirmed;
                   else if (confirmed == QJsonValue(true))
                       m_state = EmailState::notexistsConfirmed;
                   else if (!exists.isUndefined() && !exists.isNull())
                       m_state = exists == QJsonValue(true) ? EmailState::exists : EmailState::notexists;
                   // Overwritten with each accepted answer, so a heading from an earlier check
                   // does not linger when the new answer has none.
                   m_invited = invited.isString() ? std::optional<QString>(invited.toString()) : std::nullopt;
                   m_avatar = avatar.toString();
               },
               [this](const ServiceError &error) {
                   // An empty text stands for an error that is not shown; m_errorText then stays
                   // as cleared at the start.
                   const QString text = ::errorText(error, ErrorVariant::SignIn);
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            m_loading = false;
            rebuild();
        });
}

// Shared by login() and confirm(). Everything that can be refused is checked or parsed before the
// first write, so a bad answer does not leave a new token beside an old profile. Its throws leave
// the success callback before m_onLogin is reached.
void EmailLoginModal::storeSession(const QJsonObject &answer)
{
    const QJsonValue token = answer.value(QLatin1String("token"));
    if (!token.isString())
        throw ServiceError::other(QStringLiteral("В ответе нет ключа \"token\""));
    const QJsonValue profile = answer.value(QLatin1String("profile"));
    if (!profile.isObject())
        throw ServiceError::other(QStringLiteral("В ответе нет ключа \"profile\""));
    const Profile record = Profile::fromJson(profile.toObject());
    m_store->write(store_keys::token, token.toString());
    m_store->write(store_keys::profile, record.toStoredText());
}

void EmailLoginModal::login(const QString &password)
{
    // Enter in the field and the arrow button both lead here, so this guard is what keeps a second
    // request from starting.
    if (m_loading)
        return;
    m_errorText.reset();
    m_loading = true;
    rebuild();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::authEmail})),
               QJsonObject{{QStringLiteral("email"), m_email}, {QStringLiteral("password"), password}})
        ->then(this,
               [this](const http::Response &response) {
                   // The session is stored first, so m_onLogin runs with the token and profile
                   // already in place.
                   storeSession(response.object());
                   if (m_onLogin)
                       m_onLogin(false);
               },
               [this](const ServiceError &error) {
                   // A variant of its own, so that a failure here can be worded for a password,
                   // unlike those of check() and confirm().
                   const QString text = ::errorText(error, ErrorVariant::SignInPassword);
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            m_loading = false;
            rebuild();
        });
}

// Finishes a registration with the mailed code and the name. An empty code returns without a
// message; the name is sent as typed, even when empty.
void EmailLoginModal::confirm()
{
    if (m_codeController->text().isEmpty() || m_loading)
        return;
    m_errorText.reset();
    m_loading = true;
    rebuild();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::authEmail})),
               QJsonObject{{QStringLiteral("email"), m_email}, {QStringLiteral("confirmation"), m_codeController->text()}, {QStringLiteral("name"), m_nameController->text()}})
        ->then(this,
               [this](const http::Response &response) {
                   const QJsonObject answer = response.object();
                   storeSession(answer);
                   // Just a JSON true counts as onboarding. A missing key, null or the number 1
                   // gives false.
                   if (m_onLogin)
                       m_onLogin(answer.value(QLatin1String("onboarding")) == QJsonValue(true));
               },
               [this](const ServiceError &error) {
                   const QString text = ::errorText(error, ErrorVariant::SignIn);
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            // m_state is not touched by this request, so after a failure the same step comes back
            // with the code and name still filled in and the error below them.
            m_loading = false;
            rebuild();
        });
}

void EmailLoginModal::openReset()
{
    VeloraDialogOptions options;
    options.animated = true;
    // A press beside the dialog does not close it, so a half-finished reset is not lost by a stray
    // click.
    options.barrierDismissible = false;
    options.alignment = Qt::AlignCenter;
    showVeloraDialog(new EmailResetPassword(m_email), this, QStringLiteral("Сбросить пароль"), options);
}

// Builds the step for an existing account. It is made anew at each rebuild, so the busy look, the
// visibility of the password and the error are simply read from the members here and need no later
// updates.
QWidget *EmailLoginModal::passwordStep()
{
    auto *step = new QWidget;
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto *avatar = new Avatar(m_avatar, 140, 12);
    surface::setElevation(avatar, 4, Theme::instance()->colors().shadow);
    layout->addWidget(avatar, 0, Qt::AlignHCenter);
    layout->addWidget(centred(breakableAnywhere(m_email), 16, 700));
    layout->addWidget(centred(QStringLiteral("Введите пароль от учетной записи")));

    auto *box = new FieldBox;
    box->greyed = m_loading;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(6);
    // While a request runs the spinner takes the place of the eye button, so the echo mode cannot
    // be switched in that time.
    if (m_loading) {
        auto *spinner = new Spinner(20, 2, [] { return Theme::instance()->colors().accent; }, box);
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    } else {
        PrimaryButtonOptions eye;
        // The icon shows what a press will do, not the present state: a hidden password gets the
        // icon for showing it.
        eye.icon = Icons::rounded(m_obscure ? Icons::visibility : Icons::visibilityOff);
        eye.fill = false;
        eye.width = 44;
        eye.height = 44;
        eye.color = Theme::instance()->colors().accent;
        row->addWidget(new PrimaryButton([this] {
            // The flag lives in the modal because the field itself is replaced by the rebuild that
            // applies the new echo mode.
            m_obscure = !m_obscure;
            rebuild();
        }, eye));
    }
    auto *field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("passwordField"));
    field->setFrame(false);
    field->setFont(fonts::text(16));
    field->setEchoMode(m_obscure ? QLineEdit::Password : QLineEdit::Normal);
    field->setPlaceholderText(m_loading ? QStringLiteral("Загрузка") : QStringLiteral("Ваш пароль"));
    field->setEnabled(!m_loading);
    // The text is restored before textChanged is connected, so filling the new field does not
    // write back into the controller. From then on each edit goes to the controller, which login()
    // is given its password from.
    field->setText(m_passwordController->text());
    // The style property takes a Unicode code point; 8226 is the round bullet.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; lineedit-password-character: 8226; }"));
    connect(field, &QLineEdit::textChanged, m_passwordController, &TextEditingController::setText);
    connect(field, &QLineEdit::returnPressed, this, [this] { login(m_passwordController->text()); });
    row->addWidget(field, 1);
    new FocusRing(field, 12, {}, box);
    PrimaryButton *arrow = arrowButton([this] { login(m_passwordController->text()); });
    arrow->setIsLoading(m_loading); // busy: a second press sends nothing
    row->addWidget(arrow);
    layout->addWidget(box);
    // The step is not in the modal's layout yet, so the focus is requested from the event loop,
    // after the field has been placed. With the field as context, the call is dropped if another
    // rebuild deletes it first. During a request the field is disabled and could not take the
    // focus.
    if (!m_loading)
        QTimer::singleShot(0, field, [field] { field->setFocus(); });

    if (m_errorText)
        layout->addWidget(new ErrorContainer(*m_errorText));
    layout->addWidget(textButton(QStringLiteral("Забыли пароль?"), [this] { openReset(); }), 0, Qt::AlignHCenter);
    return step;
}

// Asks before an account is created for an unknown address. Nothing is registered by showing it;
// going on repeats check() with the confirmation set, and the answer decides the next step.
QWidget *EmailLoginModal::newAccountStep()
{
    auto *step = new QWidget;
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The server's "invited" text, when there is one, replaces the default heading, here and in
    // the code step.
    layout->addWidget(new EmptyFolder(m_invited.value_or(QStringLiteral("Создание новой учетной записи")), QString()));
    // The label is rich text, so the address is escaped: characters such as an angle bracket typed
    // by the user have to appear as text and not act as markup.
    auto *line = centred(QStringLiteral("Логин <b>%1</b> ранее не использовался для регистрации.").arg(breakableAnywhere(m_email).toHtmlEscaped()));
    line->setTextFormat(Qt::RichText);
    layout->addWidget(line);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1").arg(Theme::instance()->colors().divider.name()));
    layout->addWidget(divider);
    auto *hint = centred(QStringLiteral("Если вы хотите войти в уже существующий аккаунт вернитесь на шаг назад и введите "
                                        "логин (e-mail адрес) от <b>действующего</b> аккаунта."));
    hint->setTextFormat(Qt::RichText);
    layout->addWidget(hint);
    if (m_errorText)
        layout->addWidget(new ErrorContainer(*m_errorText));
    PrimaryButtonOptions next;
    next.title = QStringLiteral("Продолжить регистрацию");
    next.isLoading = m_loading;
    layout->addWidget(new PrimaryButton([this] { check(true); }, next));
    layout->addWidget(textButton(QStringLiteral("Назад"), [this] {
        // Going back closes the whole modal, since the address is fixed for its lifetime. Outside
        // an overlay route the press does nothing.
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
    }), 0, Qt::AlignHCenter);
    return step;
}

// Builds the step that ends a registration: the mailed code and the user's name, both sent by
// confirm().
QWidget *EmailLoginModal::confirmationStep()
{
    auto *step = new QWidget;
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new EmptyFolder(m_invited.value_or(QStringLiteral("Подтверждение учетной записи")),
                                      QStringLiteral("На указанный электронный адрес было отправлено письмо с "
                                                     "подтверждающим кодом, введите его в это поле:")));
    auto *code = new CodeField(4);
    // As with the password, the typed digits are put back before the signal is connected, so a
    // rebuild after a failed attempt keeps them.
    code->setText(m_codeController->text());
    code->setEnabled(!m_loading);
    connect(code, &CodeField::textChanged, m_codeController, &TextEditingController::setText);
    layout->addWidget(code, 0, Qt::AlignHCenter);
    // This control is given the controller itself, so the name needs no copying back and forth as
    // the code does.
    layout->addWidget(new AppTextInputControl(m_nameController, QStringLiteral("Имя и фамилия"), TextInputType::text, false));
    if (m_errorText)
        layout->addWidget(new ErrorContainer(*m_errorText));
    PrimaryButtonOptions next;
    next.title = QStringLiteral("Продолжить");
    next.icon = Icons::rounded(kArrowForward);
    next.iconAfter = true;
    next.isLoading = m_loading;
    layout->addWidget(new PrimaryButton([this] { confirm(); }, next));
    return step;
}

// Replaces the whole content with the step for m_state. The old widgets are deleted at once, so
// nothing may keep a pointer to a step's widget across a build, and lasting input belongs in the
// controllers or members.
void EmailLoginModal::build()
{
    clearLayout(m_layout, LayoutRemoval::deleteNow);
    // Without a default branch, a compiler that warns about unhandled enum values will point here
    // when a state is added.
    switch (m_state) {
    // The state as long as no check has been sorted into another one. If the first check fails,
    // the error is all the modal shows.
    case EmailState::unknown:
        if (m_loading)
            m_layout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Проверка адреса")), 0, Qt::AlignCenter);
        else if (m_errorText)
            m_layout->addWidget(new ErrorContainer(*m_errorText));
        break;
    case EmailState::exists: m_layout->addWidget(passwordStep()); break;
    case EmailState::notExistsNotConfirmed: m_layout->addWidget(newAccountStep()); break;
    case EmailState::notexists: m_layout->addWidget(confirmationStep()); break;
    // This state has no form of its own; an error is the one thing it can show.
    case EmailState::notexistsConfirmed:
        if (m_errorText)
            m_layout->addWidget(new ErrorContainer(*m_errorText));
        break;
    }
    // The steps differ in height, so the modal is resized after the new content is in. built()
    // follows last, and its listeners see the finished size.
    adjustSize();
    emit built();
}
