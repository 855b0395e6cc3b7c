// The page "Изменить данные": name, phone and city with exact change tracking, the photo
// upload and deletion, the login e-mail dialog and the way to the account deletion.
#pragma once

#include "src/classes/structures.h"
#include "src/profile/parts/profile_photo_editor.h"
#include "toolkit/coalesced_rebuild.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

class AppTextInputControl;
class Avatar;
class PrimaryButton;
class ProfileCitySelector;
class ScaffoldUnifed;
class TextEditingController;
namespace http {
class Call;
}

class ProfileEdit : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileEdit(QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isDeletingPhoto() const { return m_isDeletingPhoto; }
    bool isUploadingPhoto() const { return m_isUploadingPhoto; }
    bool profileChanged() const { return m_profileChanged; }
    const std::optional<Profile> &profile() const { return m_profile; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> photoError() const { return m_photoError; }
    TextEditingController *nameController() const { return m_nameController; }
    TextEditingController *phoneController() const { return m_phoneController; }
    TextEditingController *cityController() const { return m_cityController; }
    ScaffoldUnifed *page() const { return m_page; }
    PrimaryButton *saveButton() const { return m_save; }
    PrimaryButton *uploadButton() const { return m_photo->uploadButton(); }
    PrimaryButton *deletePhotoButton() const { return m_photo->deleteButton(); }
    ProfileCitySelector *citySelector() const { return m_city; }
    Avatar *avatar() const { return m_photo->avatar(); }

    void fetch();
    void setProfileChanged();
    void submit();
    void selectImage();
    void uploadImage(const QByteArray &bytes, const QString &fileName);
    void deletePhoto();
    // The key action: the login e-mail dialog once the profile is loaded.
    void openEmailInfo();

private:
    void build();
    void pushProfileLater();
    // Watches one save: "success" shows `done` and runs `onSuccess`, anything else fills `error`;
    // `busy` drops and the page rebuilds either way. The photo upload reads the body's "error"
    // only from an HTTP or connection failure.
    void watchSave(http::Call *call, bool &busy, std::optional<QString> &error, const QString &done,
                   std::function<void(const QJsonObject &)> onSuccess, bool bodyOfAnyFailure = true);

    bool m_isLoading = false;
    bool m_isDeletingPhoto = false;
    bool m_isUploadingPhoto = false;
    bool m_profileChanged = false;
    std::optional<Profile> m_profile;
    TextEditingController *m_nameController;
    TextEditingController *m_phoneController;
    TextEditingController *m_cityController;
    std::optional<QString> m_error;
    std::optional<QString> m_photoError;

    ScaffoldUnifed *m_page;
    ProfilePhotoEditor *m_photo;
    AppTextInputControl *m_name;
    AppTextInputControl *m_phone;
    ProfileCitySelector *m_city;
    ProfileFormError *m_formError;
    PrimaryButton *m_save;
    bool m_listening = false;
    CoalescedRebuild m_rebuild;
};
