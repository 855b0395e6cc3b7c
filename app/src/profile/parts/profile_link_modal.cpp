/*
 * Links and unlinks outside logins for the signed-in profile. The base class draws the dialog from
 * three values, the linked id, the error and the loading flag, and sends the requests; the two
 * subclasses supply the texts, the sign-in and the entries of the linked form. Linking runs from
 * confirmConnect() through the outside sign-in to attach(), unlinking from confirmUnconnect()
 * through a second dialog to unconnect(). Both end in succeed(), which closes the dialog and
 * refreshes the owner, or in a redraw with the error. Sign-in goes through one shared
 * ExternalSignIn object, which the destructor cancels.
 */
#include "src/profile/parts/profile_link_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/profile/parts/profile_rows.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/external_sign_in.h"
#include "toolkit/launcher.h"
#include "toolkit/overlay.h"
#include "src/classes/app_settings.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// kLink marks both the connect entry and the message after linking; kUnlink does the same for
// unlinking.
constexpr char32_t kLink = 0xE250;
constexpr char32_t kOpenInNew = 0xE89E;
constexpr char32_t kUnlink = 0xE16F;
// The unlink entry passes this through Theme::textColor, while the confirm button takes it as it
// is, with white text.
const QColor kRed = QColor::fromRgba(0xFFEF5350);
} // namespace

ProfileLinkModal::ProfileLinkModal(std::optional<qint64> linkedUserId, std::function<void()> refresh, Texts texts,
                                   QWidget *parent)
    : QWidget(parent), m_linkedUserId(linkedUserId), m_refresh(std::move(refresh)), m_texts(std::move(texts)),
      m_layout(new QVBoxLayout(this)), m_rebuild(this, [this] { build(); })
{
    // build() is not called here: it can reach the pure virtual linkedEntries(), which has no
    // override while the base is being constructed. The subclass constructors call it instead.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

ProfileLinkModal::~ProfileLinkModal()
{
    // Closing the dialog ends a sign-in still waiting in the browser.
    ExternalSignIn::current().cancel();
}

// Makes a new icon per call, because build() clears the old entries. The tint holds a copy of the
// colour rather than a pointer to the dialog.
QWidget *ProfileLinkModal::serviceIcon() const
{
    auto *icon = new SvgPicture(m_texts.icon, m_texts.icon, 24);
    const QColor color = m_texts.color;
    icon->setTint([color] { return color; });
    return icon;
}

// Used for sign-in failures, where no request is running, so it redraws at once and leaves the
// loading flag alone.
void ProfileLinkModal::setError(const QString &error)
{
    m_error = error;
    build();
}

void ProfileLinkModal::build()
{
    // The whole content is made anew on each call, so no widget from an earlier build may be kept
    // by pointer.
    clearLayout(m_layout);
    const auto text = [this] { return Theme::of(this)->colors().text; };
    if (m_error) {
        auto *box = new QWidget;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 12, 16, 12);
        boxLayout->addWidget(new ErrorContainer(*m_error));
        m_layout->addWidget(box);
        m_layout->addWidget(new Divider);
    }
    // What counts is whether an id is present, not its value: an id of 0 is still a linked
    // account. The id does not change while the dialog is open; a new state reaches the user
    // through the refresh after closing.
    if (!m_linkedUserId) {
        m_layout->addWidget(new ProfileModalEntry(serviceIcon(), m_texts.connect, text, Icons::rounded(kLink),
                                                  [this] { confirmConnect(); }));
    } else {
        for (QWidget *entry : linkedEntries())
            m_layout->addWidget(entry);
        m_layout->addWidget(new Divider);
        m_layout->addWidget(new ProfileModalEntry(nullptr, m_texts.unlink, [] { return Theme::textColor(kRed); },
                                                  Icons::rounded(kUnlink), [this] { confirmUnconnect(); }));
    }
    // The entries above stay in place during a request. It is the loading guard in attach() and
    // unconnect() that stops a second one.
    if (m_isLoading) {
        auto *box = new QWidget;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 12, 16, 12);
        boxLayout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Подождите")));
        m_layout->addWidget(box);
    }
}

// The path is made of the profile endpoint, the service's own part and attach, so VK gives
// profile, vk, attach and Yandex gives profile, ya, attach.
void ProfileLinkModal::attach(const QString &token)
{
    if (m_isLoading)
        return; // the token is dropped
    // Set before build(), which reads the flag to add the waiting row; clearing the error in the
    // same step removes an old message.
    m_isLoading = true;
    m_error.reset();
    build();
    // The token goes to the service once and is kept nowhere.
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::profile, m_texts.pathPart, "attach"})),
               QJsonObject{{QStringLiteral("access_token"), token}})
        ->then(
            this,
            [this](const http::Response &response) {
                if (response.object().value(QLatin1String("status")).toString() == QLatin1String("success"))
                    succeed(m_texts.linked, kLink);
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::ProfileDialogs); })
        ->finally(this, [this] {
            // Also needed after a failure: the error handler only stores the text, and this
            // rebuild shows it and takes the waiting row away.
            m_isLoading = false;
            m_rebuild.request();
        });
}

// Opens a second dialog over this one, and nothing is sent until its button is pressed. Its
// colours come from Theme::instance(), so its content does not depend on the link dialog being
// alive.
void ProfileLinkModal::confirmUnconnect()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto *warning = new TextLabel(QStringLiteral("Внимание! Если вход по %1 был единственным, которым вы пользовались, "
                                                 "то вы можете навсегда потерять доступ к аккаунту!")
                                      .arg(m_texts.service),
                                  fonts::text(15), [] { return Theme::instance()->colors().text; });
    warning->setWordWrap(true);
    layout->addWidget(warning);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Отвязать");
    options.color = kRed;
    options.textColor = QColor(Qt::white);
    options.height = 48;
    // The link dialog may be gone by the time the button is pressed; the pointer is then null and
    // no request is made.
    QPointer<ProfileLinkModal> self(this);
    // Created without a callback because the callback needs the button's own pointer.
    auto *button = new PrimaryButton({}, options);
    button->setOnPressed([self, button] {
        // The route is looked up from the button, which sits in the confirmation; looking it up
        // from the link dialog would close the wrong one.
        if (OverlayRoute *route = OverlayRoute::of(button))
            route->close();
        if (self)
            self->unconnect();
    });
    layout->addWidget(button);
    showVeloraDialog(content, this, QStringLiteral("Подтвердите действие"));
}

void ProfileLinkModal::unconnect()
{
    if (m_isLoading)
        return;
    // The same steps as in attach(), but the request has no body: the path alone names the service
    // to detach.
    m_isLoading = true;
    m_error.reset();
    build();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::profile, m_texts.pathPart, "detach"})))
        ->then(
            this,
            [this](const http::Response &response) {
                if (response.object().value(QLatin1String("status")).toString() == QLatin1String("success"))
                    succeed(m_texts.unlinked, kUnlink);
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::ProfileDialogs); })
        ->finally(this, [this] {
            m_isLoading = false;
            m_rebuild.request();
        });
}

void ProfileLinkModal::succeed(const QString &text, char32_t icon)
{
    // The order matters. The message needs this dialog as its context, the callback must be copied
    // before the close, and the refresh comes last, using only the local copy.
    showSnackbar(this, snack::success(), Icons::rounded(icon), text);
    auto refresh = m_refresh; // closing deletes this dialog
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
    // Empty when the header was built without a refresh provider.
    if (refresh)
        refresh();
}

// The texts are filled in by position, in the order of the Texts fields. Most are plain strings,
// so two swapped ones would still compile.
ProfileVkInfoModal::ProfileVkInfoModal(std::optional<qint64> linkedUserId, std::function<void()> refresh,
                                       QWidget *parent)
    : ProfileLinkModal(linkedUserId, std::move(refresh),
                       {QStringLiteral("VK ID"), QStringLiteral("vk"), QStringLiteral("vk.svg"),
                        QColor::fromRgba(0xFF0277FF), QStringLiteral("Подключить VK ID"),
                        QStringLiteral("VK ID успешно привязан!"), QStringLiteral("Отвязать VK ID"),
                        QStringLiteral("VK ID успешно отвязан!")},
                       parent)
{
    // The object is now a ProfileVkInfoModal, so build() reaches its linkedEntries().
    build();
}

void ProfileVkInfoModal::confirmConnect()
{
    ExternalSignIn &signIn = ExternalSignIn::current();
    // Initialised before each login, so the dialog does not rely on an earlier call elsewhere.
    signIn.vkInit();
    signIn.vkLogIn({QStringLiteral("email")}, this, [this](const VkLoginResult &result) {
        // Unavailable leaves the dialog as it was, without a message. The other outcomes either
        // set an error or hand the token to attach().
        switch (result.kind) {
        case VkLoginResult::Kind::Unavailable:
            return;
        case VkLoginResult::Kind::Error:
            setError(QStringLiteral("Ошибка: ") + result.errorDescription);
            return;
        case VkLoginResult::Kind::Cancelled:
            setError(QStringLiteral("Вход отменен"));
            return;
        case VkLoginResult::Kind::NoToken:
            setError(QStringLiteral("Токен не получен"));
            return;
        case VkLoginResult::Kind::Token:
            // A result of kind Token can still carry an empty string; it is treated like NoToken,
            // so no request is sent with it.
            if (result.accessToken.isEmpty()) {
                setError(QStringLiteral("Токен не получен"));
                return;
            }
            attach(result.accessToken);
            return;
        }
    });
}

QList<QWidget *> ProfileVkInfoModal::linkedEntries()
{
    // build() asks for these entries only when an id is present, which makes the dereference
    // valid. The copy lets the tap callback work without the dialog; an id of 42 adds "42" to the
    // end of the profile address.
    const qint64 id = *m_linkedUserId;
    return {new ProfileModalEntry(serviceIcon(), QStringLiteral("Открыть профиль"),
                                  [this] { return Theme::of(this)->colors().text; }, Icons::rounded(kOpenInNew),
                                  [id] { launcher::launchUrl(QUrl(settings::vkProfileUrl() + QString::number(id))); })};
}

ProfileYaInfoModal::ProfileYaInfoModal(std::optional<qint64> linkedUserId, std::function<void()> refresh,
                                       QWidget *parent)
    : ProfileLinkModal(linkedUserId, std::move(refresh),
                       {QStringLiteral("Яндекс"), QStringLiteral("ya"), QStringLiteral("yandex.svg"),
                        QColor::fromRgba(0xFFFC3F1D), QStringLiteral("Подключить Яндекс"),
                        QStringLiteral("Яндекс успешно привязан!"), QStringLiteral("Отвязать Яндекс"),
                        QStringLiteral("Яндекс успешно отвязан!")},
                       parent)
{
    build();
}

void ProfileYaInfoModal::confirmConnect()
{
    ExternalSignIn::current().yandexSignIn(this, [this](const YandexSignInResult &result) {
        // No result means there is nothing to report, so the dialog stays unchanged.
        if (!result)
            return;
        const QVariant token = result->value(QStringLiteral("token"));
        // A missing key gives an invalid QVariant, and a present one can still be null; both end
        // in the same error.
        if (!token.isValid() || token.isNull()) {
            setError(QStringLiteral("Ошибка получения данных от Яндекс"));
            return;
        }
        attach(token.toString());
    });
}

QList<QWidget *> ProfileYaInfoModal::linkedEntries()
{
    // With an id of 42 the row reads "Яндекс 42". It gets no trailing icon and an empty callback,
    // since it only shows the id. As with VK, the dereference relies on build() having checked the
    // id.
    return {new ProfileModalEntry(serviceIcon(), QStringLiteral("Яндекс ") + QString::number(*m_linkedUserId),
                                  [this] { return Theme::of(this)->colors().text; }, {}, {})};
}
