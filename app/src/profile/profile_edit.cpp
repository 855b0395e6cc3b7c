/*
 * Shows the form for a user's own data, loads it and sends changes back. State lives in members:
 * the loaded profile, a busy flag for the form and for each photo action, and an error text for
 * the form and for the photo. An action changes these first and then calls build(), which copies
 * them into the widgets. The form's save, the photo upload and the photo removal share watchSave()
 * for their outcome, and changes count against the profile as loaded.
 */
#include "src/profile/profile_edit.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/profile/parts/profile_city_selector.h"
#include "src/profile/parts/profile_email_info_modal.h"
#include "src/profile/parts/profile_photo_editor.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QDebug>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kKey = 0xE73C;
constexpr char32_t kDelete = 0xE92E;
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
} // namespace

// Each text controller is made before its field and shared with it, so fetch() fills the form and
// submit() reads it through the controllers, without touching the fields.
ProfileEdit::ProfileEdit(QWidget *parent)
    : QWidget(parent), m_nameController(new TextEditingController(this)), m_phoneController(new TextEditingController(this)),
      m_cityController(new TextEditingController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Handed over as a callback, not a colour, so the theme is asked when the icon needs it.
    const auto barColor = [this] { return Theme::of(this)->colors().appBarForeground; };
    auto *key = new IconButton(Icons::rounded(kKey), 24, barColor, [this] { openEmailInfo(); });
    key->setObjectName(QStringLiteral("keyAction"));
    auto *remove = new IconButton(Icons::rounded(kDelete), 24, barColor,
                                  [this] { Router::of(this)->push(QStringLiteral("/delete_account")); });
    remove->setObjectName(QStringLiteral("deleteAccountAction"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    m_photo = new ProfilePhotoEditor([this] { selectImage(); }, [this] { deletePhoto(); });
    column->addWidget(m_photo);
    column->addWidget(new Divider);

    const auto caption = [this](const QString &text) {
        return new TextLabel(text, fonts::text(14, 600), [this] { return Theme::of(this)->colors().text; });
    };
    column->addWidget(caption(QStringLiteral("Фамилия, имя и отчество")));
    m_name = new AppTextInputControl(m_nameController, QString(), TextInputType::name);
    m_name->field()->setMaxLength(100);
    column->addWidget(m_name);
    column->addWidget(caption(QStringLiteral("Контактный телефон")));
    m_phone = new AppTextInputControl(m_phoneController, QString(), TextInputType::phone);
    m_phone->field()->setMaxLength(100);
    column->addWidget(m_phone);
    column->addWidget(caption(QStringLiteral("Город")));
    m_city = new ProfileCitySelector(true, m_cityController);
    column->addWidget(m_city);
    m_formError = new ProfileFormError;
    column->addWidget(m_formError);
    PrimaryButtonOptions save;
    save.title = QStringLiteral("Сохранить");
    save.height = 52;
    m_save = new PrimaryButton([this] { submit(); }, save);
    column->addWidget(m_save);
    // Enter in the last field saves, as the button does; the first field takes the keyboard.
    connect(m_city->field()->field(), &QLineEdit::returnPressed, this, [this] { submit(); });
    // Put off until the event loop runs, when the constructor has finished and the field sits in
    // the page. The field is the timer's context object, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, m_name->field(), [field = m_name->field()] { field->setFocus(Qt::OtherFocusReason); });
    column->addStretch();

    ScaffoldUnifedOptions options;
    options.actions = {key, remove};
    options.disablePadding = true;
    m_page = new ScaffoldUnifed({content}, new RefreshController(this), QStringLiteral("Изменить данные"), options);
    layout->addWidget(m_page);
    // Has to follow the creation of the widgets, since build() writes to the photo editor, the
    // fields, the error line and the save button. fetch() calls build() again at once to show the
    // loading state.
    build();
    fetch();
}

// Uses the same m_isLoading as submit(), so nothing can be saved while the form loads. If the
// request fails, m_profile stays as it was; after a failed first load the photo buttons remain
// disabled, and typing doesn't mark the form as changed because no listener is connected.
void ProfileEdit::fetch()
{
    m_error.reset();
    m_isLoading = true;
    build();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::profile})), {{QStringLiteral("mini"), QStringLiteral("true")}})
        ->then(
            this,
            [this](const http::Response &response) {
                // Set before the fields, because setProfileChanged() compares them with m_profile.
                m_profile = Profile::fromJson(response.object().value(QLatin1String("profile")).toObject());
                m_nameController->setText(m_profile->name);
                m_phoneController->setText(m_profile->phone);
                m_cityController->setText(m_profile->city);
                // Listeners only now: filling the fields is no change.
                if (!m_listening) {
                    // The flag keeps a repeated load from connecting the same slots twice, which
                    // would run setProfileChanged() twice for one edit.
                    m_listening = true;
                    for (TextEditingController *c : {m_nameController, m_phoneController, m_cityController})
                        connect(c, &TextEditingController::textChanged, this, &ProfileEdit::setProfileChanged);
                }
            },
            [this](const ServiceError &error) {
                const QString body = error.bodyError();
                m_error = body.isEmpty() ? error_texts::unknown : body;
            })
        ->finally(this, [this] {
            // Cleared in one place for both outcomes, and before build(), which would otherwise
            // draw the loading state again.
            m_isLoading = false;
            build();
        });
}

// Compares with the loaded values instead of just noting an edit, so typing a letter and deleting
// it again turns the save button off. The log line holds only the three flags, not the personal
// data.
void ProfileEdit::setProfileChanged()
{
    if (!m_profile)
        return;
    const bool nameChanged = m_profile->name != m_nameController->text();
    const bool phoneChanged = m_profile->phone != m_phoneController->text();
    const bool cityChanged = m_profile->city != m_cityController->text();
    qInfo().noquote() << flag(nameChanged) + QStringLiteral(" || ") + flag(phoneChanged) + QStringLiteral(" || ")
                             + flag(cityChanged);
    m_profileChanged = nameChanged || phoneChanged || cityChanged;
    m_rebuild.request();
}

// The check for a running request is needed here because Enter in the city field calls submit()
// without going through the button. All three values are sent, changed or not.
void ProfileEdit::submit()
{
    if (m_isLoading)
        return;
    m_error.reset();
    m_isLoading = true;
    build();
    // m_isLoading and m_error are passed by reference: watchSave() clears the one and fills the
    // other when the answer comes.
    watchSave(DioClient::get(this)->post(serviceUrl(servicePath({endpoint::profile})),
                                         QJsonObject{{QStringLiteral("name"), m_nameController->text()},
                                                     {QStringLiteral("phone"), m_phoneController->text()},
                                                     {QStringLiteral("city"), m_cityController->text()}}),
              m_isLoading, m_error, QStringLiteral("Данные обновлены"), [this](const QJsonObject &) { pushProfileLater(); });
}

// The common ending of the three saves. `busy` and `error` are captured by reference and written
// after this method has returned, so they must be members of this page, never locals of the
// caller. The caller resets `error` and sets `busy` before the request; a successful answer leaves
// `error` untouched.
void ProfileEdit::watchSave(http::Call *call, bool &busy, std::optional<QString> &error, const QString &done,
                            std::function<void(const QJsonObject &)> onSuccess, bool bodyOfAnyFailure)
{
    call->then(
            this,
            [this, &error, done, onSuccess](const http::Response &response) {
                // A completed request isn't yet a success: the body must also say "success" in
                // "status". A missing or non-string status turns into an empty string and so
                // counts as a failure. The early return skips only the snackbar and onSuccess; the
                // busy flag is still cleared in finally().
                const QJsonObject answer = response.object();
                if (answer.value(QLatin1String("status")).toString() != QLatin1String("success")) {
                    error = error_texts::unknown;
                    return;
                }
                showSnackbar(this, snack::success(), snack::successIcon(), done);
                onSuccess(answer);
            },
            [&error, bodyOfAnyFailure](const ServiceError &failure) {
                // Unless `bodyOfAnyFailure` is set, the error's own text is shown only for the
                // Http and Connection kinds. Other kinds, and an empty text, fall back to the
                // general message.
                const QString body = bodyOfAnyFailure || failure.is(ServiceError::Kind::Http)
                                             || failure.is(ServiceError::Kind::Connection)
                                         ? failure.bodyError()
                                         : QString();
                error = body.isEmpty() ? error_texts::unknown : body;
            })
        ->finally(this, [this, &busy] {
            busy = false;
            build();
        });
}

void ProfileEdit::pushProfileLater()
{
    // Half a second later; the push closes this page (nothing happens once it has closed).
    TimerSource::callLater(500, this, [this] { Router::of(this)->push(QStringLiteral("/home/profile")); });
}

// Needs the loaded profile, whose image the upload replaces, and allows one upload at a time. The
// busy flag is set only in uploadImage(), so a picker closed without a choice leaves nothing to
// undo.
void ProfileEdit::selectImage()
{
    if (!m_profile || m_isUploadingPhoto)
        return;
    ProfilePhotoEditor::pickImage(this, [this](const QByteArray &bytes, const QString &fileName) {
        uploadImage(bytes, fileName);
    });
}

// Has its own busy flag and error text, so the fields stay usable during an upload and a failure
// shows at the photo, not under the form.
void ProfileEdit::uploadImage(const QByteArray &bytes, const QString &fileName)
{
    m_photoError.reset();
    m_isUploadingPhoto = true;
    build();
    // The form keeps its boundary in "Content-Type": the client writes the header itself.
    http::Multipart form{{QStringLiteral("file"), bytes, ProfilePhotoEditor::safeFileName(fileName), QByteArray()}};
    watchSave(DioClient::get(this)->post(serviceUrl(servicePath({endpoint::profile, "photo"})), form),
              m_isUploadingPhoto, m_photoError, QStringLiteral("Фото обновлено"),
              [this](const QJsonObject &answer) {
                  // The name from the answer goes into m_profile, and the build() at the end of
                  // watchSave() then shows the new photo. Unlike the other two saves this one
                  // stays on the page, so unsaved text in the fields is kept.
                  if (m_profile)
                      m_profile->image = answer.value(QLatin1String("file")).toString();
              },
              false);
}

// Posts to the same path as the upload; the JSON body with "delete" tells the two apart. Success
// leads away from the page through pushProfileLater(), so m_profile->image needs no clearing here.
void ProfileEdit::deletePhoto()
{
    if (m_isDeletingPhoto)
        return;
    m_photoError.reset();
    m_isDeletingPhoto = true;
    build();
    watchSave(DioClient::get(this)->post(serviceUrl(servicePath({endpoint::profile, "photo"})),
                                         QJsonObject{{QStringLiteral("delete"), true}}),
              m_isDeletingPhoto, m_photoError, QStringLiteral("Фото удалено"), [this](const QJsonObject &) { pushProfileLater(); });
}

void ProfileEdit::openEmailInfo()
{
    // The address comes from the loaded profile, so until then the key button does nothing.
    if (!m_profile)
        return;
    ProfileEmailInfoModal::open(std::nullopt, m_profile->email, this);
}

// Sets every state-dependent property on each call, whatever changed, so it can be repeated at any
// time and in any state. A new flag or error has to be read here to become visible.
void ProfileEdit::build()
{
    if (m_profile)
        m_photo->showImage(m_profile->image);
    else
        m_photo->showPlaceholder();
    m_photo->uploadButton()->setIsEnabled(m_profile.has_value());
    m_photo->uploadButton()->setIsLoading(m_isUploadingPhoto);
    // Hidden, not just disabled, when there is no photo to remove. The test of m_profile comes
    // first because the image can't be read from an empty optional.
    m_photo->deleteButton()->setVisible(m_profile && !m_profile->image.isEmpty());
    m_photo->deleteButton()->setIsEnabled(m_profile.has_value());
    m_photo->deleteButton()->setIsLoading(m_isDeletingPhoto);
    m_photo->setError(m_photoError);

    for (AppTextInputControl *field : {m_name, m_phone})
        field->setEnabled(!m_isLoading);
    // m_isLoading is also set while saving, but a line edit shows its placeholder only when empty,
    // so filled fields keep their text then.
    m_name->field()->setPlaceholderText(m_isLoading ? QStringLiteral("Загрузка")
                                                    : QStringLiteral("Например: Иванов Иван Иванович"));
    m_phone->field()->setPlaceholderText(m_isLoading ? QStringLiteral("Загрузка") : QStringLiteral("Например: +79001230000"));
    m_city->setIsLoading(m_isLoading);
    m_formError->setError(m_error);
    m_save->setIsLoading(m_isLoading);
    // Follows the comparison in setProfileChanged(), so the button stays off until a field differs
    // from the loaded profile.
    m_save->setIsEnabled(m_profileChanged);
}
