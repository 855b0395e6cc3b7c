/*
 * Fills the two changing parts of a photo form, the picture and the error below it, and wires up
 * the upload and delete buttons. Both parts are layouts that get emptied with clearLayout and
 * refilled, so pointers to their former contents have to be dropped at the same moment. Picking a
 * file is a separate static step that keeps no state: it ends in a snackbar, in a call of the
 * given upload function, or in nothing.
 */
#include "src/profile/parts/profile_photo_editor.h"

#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "toolkit/image_picker.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QColor kRed = QColor::fromRgba(0xFFEF5350);
const QColor kBlue = QColor::fromRgba(0xFF0098B8);
} // namespace

ProfileFormError::ProfileFormError(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ProfileFormError::setError(const std::optional<QString> &error)
{
    // Clearing comes first so that a new error replaces the last one instead of stacking below it.
    // Only nullopt leaves the slot empty; a present but empty string still makes a box.
    clearLayout(m_layout);
    if (!error)
        return;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    // The gap belongs to the box, not to the outer layout, so it disappears together with the
    // error.
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(new ErrorContainer(*error));
    m_layout->addWidget(box);
}

ProfilePhotoEditor::ProfilePhotoEditor(std::function<void()> onUpload, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
{
    // Spaced as the form around it, so the block reads as three of its rows.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *holder = new QWidget;
    m_photo = new QHBoxLayout(holder);
    m_photo->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 0, Qt::AlignHCenter);

    auto *photoButtons = new QWidget;
    auto *buttons = new QHBoxLayout(photoButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    PrimaryButtonOptions upload;
    upload.title = QStringLiteral("Загрузить фото");
    upload.fill = false; // text only, in the button's colour
    upload.color = kBlue;
    m_upload = new PrimaryButton(std::move(onUpload), upload);
    buttons->addWidget(m_upload);
    PrimaryButtonOptions del;
    del.title = QStringLiteral("Удалить фото");
    del.fill = false;
    del.color = kRed;
    del.confirmationButtonText = QStringLiteral("Удалить фотографию");
    del.confirmationAlertTitle = QStringLiteral("Подтвердите действие");
    del.confirmationButtonColor = kRed;
    m_delete = new PrimaryButton(std::move(onDelete), del);
    buttons->addWidget(m_delete);
    column->addWidget(photoButtons, 0, Qt::AlignHCenter);
    m_error = new ProfileFormError;
    column->addWidget(m_error);
}

void ProfilePhotoEditor::showImage(const QString &image)
{
    // The avatar carries its image string as a property, which saves a separate member. The null
    // check makes the first call build an avatar even when `image` is empty.
    if (m_avatar && m_avatar->property("image").toString() == image)
        return;
    clearLayout(m_photo);
    // The shimmer sat in the layout just cleared. A pointer left over here would make the next
    // showPlaceholder return early and show nothing.
    m_placeholder = nullptr;
    m_avatar = new Avatar(image, 120);
    m_avatar->setProperty("image", image);
    m_photo->addWidget(m_avatar);
}

void ProfilePhotoEditor::showPlaceholder()
{
    if (m_placeholder)
        return;
    m_placeholder = new TextShimmerPlaceholder(Theme::of(this)->isDark(), 120, 120);
    m_photo->addWidget(m_placeholder);
}

QString ProfilePhotoEditor::safeFileName(QString name)
{
    // Replacement is one for one, so the length stays: a"b\c.png becomes a_b_c.png. A name with no
    // characters at all turns into "photo".
    for (QChar &c : name)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("photo") : name;
}

void ProfilePhotoEditor::pickImage(QWidget *owner, std::function<void(const QByteArray &, const QString &)> upload)
{
    QPointer<QWidget> alive(owner);
    // The answer can come after `owner` is destroyed, so the callback holds a QPointer and checks
    // it first. `owner` itself must be valid at the time of the call. A refusal text is shown to
    // the user and the bytes are then not passed on.
    ImagePicker::current().pickImage(owner->window(), [alive, upload](const std::optional<PickedImage> &picked) {
        if (!alive || !picked)
            return;
        if (!picked->refusal.isEmpty())
            showSnackbar(alive, snack::failure(), snack::failureIcon(), picked->refusal);
        else
            upload(picked->bytes, picked->fileName);
    });
}
