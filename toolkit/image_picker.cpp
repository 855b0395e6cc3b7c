/*
 * Lets the user choose an image and loads it into memory after checking size and content.
 * pickImage() blocks in the dialog and calls `done` once before it returns; readFile() does the
 * checks, since the dialog's filter looks only at file names. Callers reach the picker through
 * current(), which setCurrent() can redirect.
 */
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
        done(readFile(path));
    }
};

ImagePicker *g_current = nullptr;

} // namespace

std::optional<PickedImage> ImagePicker::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    PickedImage picked;
    picked.fileName = QFileInfo(path).fileName();
    if (file.size() > kMaxBytes) {
        picked.refusal = QStringLiteral("Файл слишком большой: можно выбрать изображение не больше 10 МБ");
        return picked;
    }
    // peek() leaves the read position at the start, so the read below still gets the whole file.
    // The signatures tested end within the first 12 bytes, so 16 are enough.
    picked.mimeType = sniffMimeType(file.peek(16));
    if (picked.mimeType.isEmpty()) {
        picked.refusal = QStringLiteral("Файл не является изображением: выберите PNG, JPEG, GIF, WebP, BMP или HEIC");
        return picked;
    }
    // One byte over the limit is asked for so that growth shows: 10485760 bytes pass, 10485761 are
    // refused.
    picked.bytes = file.read(kMaxBytes + 1);
    if (picked.bytes.size() > kMaxBytes) { // it grew after the check
        picked.bytes.clear();
        picked.refusal = QStringLiteral("Файл слишком большой: можно выбрать изображение не больше 10 МБ");
    }
    return picked;
}

QByteArray ImagePicker::sniffMimeType(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (head.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "image/gif";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "image/webp";
    if (head.startsWith("BM"))
        return "image/bmp";
    // mid() on a short head gives fewer bytes or none, so a truncated file fails these comparisons
    // without a length check.
    const QByteArray brand = head.mid(8, 4);
    if (head.mid(4, 4) == "ftyp" && (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1"))
        return "image/heic";
    return {};
}

ImagePicker &ImagePicker::current()
{
    static DialogPicker dialog;
    return g_current ? *g_current : dialog;
}

// Null brings the dialog back. Another picker must stay alive until it is replaced, because only
// its address is kept.
void ImagePicker::setCurrent(ImagePicker *picker)
{
    g_current = picker;
}
