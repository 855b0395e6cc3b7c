// The editor of one school user, "Изменить пользователя": the photo (each change sent at once),
// name, phone, driving lessons allotted and the driving suspension (sent with "Сохранить"), and
// the user's account dialog with its password.
#pragma once

#include "src/profile/classes/profile.h"
#include "src/profile/parts/profile_photo_editor.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <functional>
#include <optional>

enum class ErrorVariant;
namespace http {
class Call;
struct Response;
}

class AppSwitch;
class AppTextInputControl;
class Avatar;
class ErrorContainer;
class PrimaryButton;
class ScaffoldUnifed;
class TextEditingController;

class SchoolAdminUserEdit : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolAdminUserEdit(const QString &userId, QWidget *parent = nullptr);

    QString userId() const { return m_userId; }
    void fetch();
    void submit();
    void selectImage();
    void uploadImage(const QByteArray &bytes, const QString &fileName);
    void deletePhoto();
    // The key action: the user's account dialog once the profile is loaded.
    void openEmailInfo();

    bool isLoading() const { return m_loading; }
    bool isDeletingPhoto() const { return m_deletingPhoto; }
    bool isUploadingPhoto() const { return m_uploadingPhoto; }
    bool drivingDisabled() const { return m_drivingDisabled; }
    const std::optional<Profile> &profile() const { return m_profile; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> photoError() const { return m_photoError; }
    TextEditingController *nameController() const { return m_nameController; }
    TextEditingController *phoneController() const { return m_phoneController; }
    TextEditingController *lessonsController() const { return m_lessonsController; }
    ScaffoldUnifed *page() const { return m_page; }
    QWidget *form() const { return m_form; }
    bool showsSpinner() const;
    // The failed first load's box below the app bar.
    ErrorContainer *loadError() const { return m_loadError; }
    PrimaryButton *saveButton() const { return m_save; }
    PrimaryButton *uploadButton() const { return m_photo->uploadButton(); }
    PrimaryButton *deletePhotoButton() const { return m_photo->deleteButton(); }
    AppSwitch *drivingSwitch() const { return m_switch; }
    Avatar *avatar() const { return m_photo->avatar(); }

private:
    void build();
    QString userPath() const;
    // A change sent with the page's `busy` flag and `error`; `done` runs on "status": "success".
    void send(const std::function<http::Call *()> &request, bool &busy, std::optional<QString> &error,
              ErrorVariant failure, const std::function<void(const http::Response &)> &done);

    QString m_userId;
    bool m_loading = false;
    bool m_deletingPhoto = false;
    bool m_uploadingPhoto = false;
    bool m_drivingDisabled = false;
    std::optional<Profile> m_profile;
    std::optional<QString> m_error;
    std::optional<QString> m_photoError;
    TextEditingController *m_nameController;
    TextEditingController *m_phoneController;
    TextEditingController *m_lessonsController;

    ScaffoldUnifed *m_page;
    QWidget *m_loadErrorBox;
    ErrorContainer *m_loadError;
    QWidget *m_spinner;
    QWidget *m_form;
    ProfilePhotoEditor *m_photo;
    AppTextInputControl *m_name;
    AppTextInputControl *m_phone;
    AppTextInputControl *m_lessons;
    AppSwitch *m_switch;
    ProfileFormError *m_formError;
    PrimaryButton *m_save;
    CoalescedRebuild m_rebuild;
};
