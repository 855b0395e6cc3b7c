/*
 * Lets a school's administrator change one user's name, phone, number of lessons, driving pause
 * and photo. The constructor creates the widgets once and calls fetch(), which fills the text
 * controllers and m_profile; after that build() only switches visibility, busy marks and messages.
 * Changes go out through send(), which is given a busy flag and an error slot to manage. Loading
 * and saving share m_loading and m_error, while uploading and deleting a photo have a flag each
 * and share m_photoError.
 */
#include "src/school/admin/school_admin_user_edit.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/profile/parts/profile_email_info_modal.h"
#include "src/profile/parts/profile_photo_editor.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kKey = 0xE73C;

// An answer that arrives is not enough: its body must carry the status "success". A missing
// status, or one that is not a string, reads as empty text and counts as failure.
bool succeeded(const http::Response &response)
{
    return response.object().value(QLatin1String("status")).toString() == QLatin1String("success");
}
} // namespace

// The widgets live as long as the page, so a rebuild never replaces a field in which someone is
// typing. The callback of m_rebuild uses widgets made in the body below, so build() must not run
// before they all exist.
SchoolAdminUserEdit::SchoolAdminUserEdit(const QString &userId, QWidget *parent)
    : QWidget(parent), m_userId(userId), m_nameController(new TextEditingController(this)),
      m_phoneController(new TextEditingController(this)), m_lessonsController(new TextEditingController(this)),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("schoolAdminUserEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *key = new IconButton(Icons::rounded(kKey), 24, [this] { return Theme::of(this)->colors().appBarForeground; },
                               [this] { openEmailInfo(); });
    key->setObjectName(QStringLiteral("keyAction"));

    m_loadErrorBox = new QWidget;
    auto *loadErrorLayout = new QVBoxLayout(m_loadErrorBox);
    loadErrorLayout->setContentsMargins(0, 0, 0, 0);
    m_loadError = new ErrorContainer(QString());
    loadErrorLayout->addWidget(m_loadError);
    m_spinner = new LoadingIndicator;

    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(12);
    m_photo = new ProfilePhotoEditor([this] { selectImage(); }, [this] { deletePhoto(); });
    column->addWidget(m_photo);
    column->addWidget(new Divider);

    const auto caption = [this](const QString &text) {
        return new TextLabel(text, fonts::text(14, 600), [this] { return Theme::of(this)->colors().text; });
    };
    column->addWidget(caption(QStringLiteral("Фамилия, имя и отчество")));
    m_name = new AppTextInputControl(m_nameController, QStringLiteral("Например: Иванов Иван Иванович"), TextInputType::name);
    column->addWidget(m_name);
    // The form's first field takes the keyboard when the page opens.
    QTimer::singleShot(0, m_name->field(), [field = m_name->field()] { field->setFocus(Qt::OtherFocusReason); });
    column->addWidget(caption(QStringLiteral("Контактный телефон")));
    m_phone = new AppTextInputControl(m_phoneController, QStringLiteral("Например: +79001230000"), TextInputType::phone);
    column->addWidget(m_phone);
    column->addWidget(caption(QStringLiteral("Занятий вождения")));
    // A hint of the keyboard only: the field takes any text and the service judges it.
    m_lessons = new AppTextInputControl(m_lessonsController, QStringLiteral("20"), TextInputType::number);
    column->addWidget(m_lessons);

    auto *switchRow = new QWidget;
    switchRow->setObjectName(QStringLiteral("drivingSwitchRow"));
    auto *row = new QHBoxLayout(switchRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(QStringLiteral("Приостановить вождение"), fonts::text(15, 600),
                                   [this] { return Theme::of(this)->colors().text; }));
    auto *note = new TextLabel(QStringLiteral("Ученик будет видеть информацию о том, что вождение приостановлено и не сможет "
                                              "сам записываться на занятия"),
                               fonts::text(13), [this] { return Theme::of(this)->colors().textMuted; });
    note->setWordWrap(true);
    texts->addWidget(note);
    row->addLayout(texts, 1);
    // Only the form changes; "Сохранить" sends it.
    m_switch = new AppSwitch(false, [this](bool on) { m_drivingDisabled = on; });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addWidget(switchRow);
    column->addWidget(new Divider);

    m_formError = new ProfileFormError;
    column->addWidget(m_formError);
    PrimaryButtonOptions save;
    save.title = QStringLiteral("Сохранить");
    save.height = 52;
    m_save = new PrimaryButton([this] { submit(); }, save);
    m_save->setObjectName(QStringLiteral("userEditSave"));
    column->addWidget(m_save);

    ScaffoldUnifedOptions options;
    options.actions = {key};
    options.titleSpacing = 0;
    // All three bodies are handed over at once; build() shows at most one of them.
    m_page = new ScaffoldUnifed({m_loadErrorBox, m_spinner, m_form}, new RefreshController(this),
                                QStringLiteral("Изменить пользователя"), options);
    layout->addWidget(m_page);
    // Called directly so that the form is hidden from the start; the rebuild requested by fetch()
    // then shows the spinner.
    build();
    fetch();
}

// isVisibleTo() looks only at the spinner and its parents up to the page's scaffold, so the result
// does not depend on whether the page itself is on screen.
bool SchoolAdminUserEdit::showsSpinner() const { return m_spinner->isVisibleTo(m_page); }

QString SchoolAdminUserEdit::userPath() const
{
    return servicePath({endpoint::schoolUsers, m_userId});
}

// While this runs m_loading also makes submit() return at once, so half-loaded values cannot be
// saved. Where a failure appears depends on m_profile: without one build() uses the box below the
// app bar, with one the form's own error line.
void SchoolAdminUserEdit::fetch()
{
    m_error.reset();
    m_loading = true;
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(userPath()), {{QStringLiteral("mini"), QStringLiteral("true")}})
        ->then(
            this,
            [this](const http::Response &response) {
                // The profile is read before any field is touched, so an answer without a readable
                // one leaves the form's text as it was.
                m_profile = Profile::fromJson(jsonkit::requireObject(response.object(), QStringLiteral("profile")));
                m_nameController->setText(m_profile->name);
                m_phoneController->setText(m_profile->phone);
                // A user without a limit gets an empty field, not "0".
                m_lessonsController->setText(m_profile->maxTracks ? QString::number(*m_profile->maxTracks) : QString());
                // Both are set because submit() sends the member, while the switch only displays
                // it.
                m_drivingDisabled = m_profile->drivingDisabled;
                m_switch->setValue(m_drivingDisabled);
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::SchoolUserLoad); })
        ->finally(this, [this] {
            m_loading = false;
            m_rebuild.request();
        });
}

// The flag stops a second tap during a save as well as a save during the load. The typed text
// stays in the controllers, so after a failed save nothing has to be entered again.
void SchoolAdminUserEdit::submit()
{
    if (m_loading)
        return;
    // Sent as typed: the service judges the values.
    const QJsonObject body{{QStringLiteral("name"), m_nameController->text()},
                           {QStringLiteral("phone"), m_phoneController->text()},
                           {QStringLiteral("max_tracks"), m_lessonsController->text()},
                           {QStringLiteral("driving_disabled"), m_drivingDisabled}};
    // The request is passed as a function, not as a started call, so that send() can clear the old
    // error and set the flag first. The body is captured by value and keeps what was typed at the
    // moment of the tap.
    send([this, body] { return DioClient::get(this)->post(serviceUrl(userPath()), body); }, m_loading, m_error,
         ErrorVariant::SchoolUserSave, [this](const http::Response &) {
             showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Данные обновлены"));
             // Half a second later the user's page comes back (and reloads); not once this page closed.
             TimerSource::callLater(500, this, [this] {
                 // The page on top is checked because another one may have been opened within the
                 // half second; pop() would then close that one instead.
                 Router *router = Router::of(this);
                 if (router && router->currentPage() == this)
                     router->pop();
             });
         });
}

// Needs a loaded profile and no upload under way. Nothing is sent until the picker hands over the
// bytes and the name.
void SchoolAdminUserEdit::selectImage()
{
    if (!m_profile || m_uploadingPhoto)
        return;
    ProfilePhotoEditor::pickImage(this, [this](const QByteArray &bytes, const QString &fileName) {
        uploadImage(bytes, fileName);
    });
}

void SchoolAdminUserEdit::uploadImage(const QByteArray &bytes, const QString &fileName)
{
    // The client writes "multipart/form-data" with the form's boundary itself.
    const http::Multipart form{{QStringLiteral("file"), bytes, ProfilePhotoEditor::safeFileName(fileName), QByteArray()}};
    send([this, form] { return DioClient::get(this)->post(serviceUrl(userPath() + QStringLiteral("/photo")), form); },
         m_uploadingPhoto, m_photoError, ErrorVariant::SchoolUserLoad, [this](const http::Response &response) {
             // Read before the message is shown, so that an answer without a file name does not
             // announce success.
             const QString file = jsonkit::requireString(response.object(), QStringLiteral("file"));
             showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Фото обновлено"));
             // Changing the profile is enough: send() asks for a rebuild when the call ends, and
             // build() then shows the new picture and its delete button.
             if (m_profile)
                 m_profile->image = file;
         });
}

// Posts to the same path as the upload; the JSON body with `delete_photo` tells the two apart. As
// they share m_photoError, starting one clears the message left by the other.
void SchoolAdminUserEdit::deletePhoto()
{
    if (m_deletingPhoto)
        return;
    send(
        [this] {
            return DioClient::get(this)->post(serviceUrl(userPath() + QStringLiteral("/photo")),
                                              QJsonObject{{QStringLiteral("delete_photo"), true}});
        },
        m_deletingPhoto, m_photoError, ErrorVariant::SchoolUserSave, [this](const http::Response &) {
            showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Фото удалено"));
            // The empty image makes the next build() hide the delete button.
            if (m_profile)
                m_profile->image.clear();
        });
}

// Runs one request with its busy flag and error slot. `busy` and `error` are captured by reference
// and written after this method has returned, so a caller must pass members, never locals. For a
// save, m_loading becomes true and the button shows it; then either `done` runs or m_error gets a
// text, and the flag drops in both cases.
void SchoolAdminUserEdit::send(const std::function<http::Call *()> &request, bool &busy, std::optional<QString> &error,
                               ErrorVariant failure, const std::function<void(const http::Response &)> &done)
{
    error.reset();
    busy = true;
    m_rebuild.request();
    // `busy` and `error` are members of this page: the call's handlers end with it.
    request()
        ->then(
            this,
            [&error, done](const http::Response &response) {
                // An answer with any other status gets the general text and skips `done`. Only a
                // ServiceError is worded by the `failure` variant.
                if (!succeeded(response)) {
                    error = error_texts::unknown;
                    return;
                }
                done(response);
            },
            [&error, failure](const ServiceError &e) { error = errorText(e, failure); })
        ->finally(this, [this, &busy] {
            busy = false;
            m_rebuild.request();
        });
}

// The key button sits in the app bar, outside the form, so it can be tapped before the profile has
// loaded; there is no email to show then.
void SchoolAdminUserEdit::openEmailInfo()
{
    if (!m_profile)
        return;
    ProfileEmailInfoModal::open(m_userId, m_profile->email, this);
}

// Works from the members alone, so it can run at any time and any number of times.
void SchoolAdminUserEdit::build()
{
    // A failed first load has no form to hold its error: it shows below the app bar.
    m_loadError->setMessage(m_error.value_or(QString()));
    // After a failed first load there is no profile, m_loading is false and m_error is set, so
    // only this box shows. After a failed save the profile exists: the box stays hidden and
    // m_formError shows the same m_error.
    m_loadErrorBox->setVisible(!m_profile && !m_loading && m_error.has_value());
    // Only the first load uses the spinner; once a profile exists, m_loading shows on the save
    // button.
    m_spinner->setVisible(!m_profile && m_loading);
    m_form->setVisible(m_profile.has_value());
    // Everything below reads m_profile, which must hold a value.
    if (!m_profile)
        return;

    m_photo->showImage(m_profile->image);
    m_photo->uploadButton()->setIsLoading(m_uploadingPhoto);
    m_photo->deleteButton()->setVisible(!m_profile->image.isEmpty());
    m_photo->deleteButton()->setIsLoading(m_deletingPhoto);
    // The optional is passed on even when empty, because send() resets it before each new attempt
    // and the old message has to go.
    m_photo->setError(m_photoError);
    m_formError->setError(m_error);
    m_save->setIsLoading(m_loading);
}
