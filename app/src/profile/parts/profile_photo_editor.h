// What the profile editors share: the photo block (the picture, "Загрузить фото" and the confirmed
// "Удалить фото", with the photo's own error) and the slot that shows a form's error.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class Avatar;
class PrimaryButton;
class QHBoxLayout;
class QVBoxLayout;

// An error box 8 px below the field above it, or nothing.
class ProfileFormError : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileFormError(QWidget *parent = nullptr);
    void setError(const std::optional<QString> &error);

private:
    QVBoxLayout *m_layout;
};

class ProfilePhotoEditor : public QWidget
{
    Q_OBJECT
public:
    ProfilePhotoEditor(std::function<void()> onUpload, std::function<void()> onDelete, QWidget *parent = nullptr);

    // The picture of `image`; a new one only when the image changed.
    void showImage(const QString &image);
    // A shimmer in the picture's place while nothing is loaded.
    void showPlaceholder();
    void setError(const std::optional<QString> &error) { m_error->setError(error); }

    PrimaryButton *uploadButton() const { return m_upload; }
    PrimaryButton *deleteButton() const { return m_delete; }
    Avatar *avatar() const { return m_avatar; }

    // The image picker over `owner`'s window; `upload` gets the chosen file unless `owner` has closed.
    static void pickImage(QWidget *owner, std::function<void(const QByteArray &bytes, const QString &fileName)> upload);
    // A file name for the upload form's header: quotes and line breaks would end the header early.
    static QString safeFileName(QString name);

private:
    QHBoxLayout *m_photo;
    Avatar *m_avatar = nullptr;
    QWidget *m_placeholder = nullptr;
    PrimaryButton *m_upload;
    PrimaryButton *m_delete;
    ProfileFormError *m_error;
};
