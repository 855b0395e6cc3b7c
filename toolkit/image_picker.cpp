#include "toolkit/image_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class DialogPicker : public ImagePicker
{
public:
    void pickImage(QWidget *parent, Done done) override
    {
        const QString path = QFileDialog::getOpenFileName(
            parent, QStringLiteral("Выберите фото"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStringLiteral("Изображения (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)"));
        if (path.isEmpty()) {
            done(std::nullopt);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            done(std::nullopt);
            return;
        }
        done(PickedImage{file.readAll(), QFileInfo(path).fileName()});
    }
};

ImagePicker *g_current = nullptr;

} // namespace

ImagePicker &ImagePicker::current()
{
    static DialogPicker dialog;
    return g_current ? *g_current : dialog;
}

void ImagePicker::setCurrent(ImagePicker *picker)
{
    g_current = picker;
}
