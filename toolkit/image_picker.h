// Picking a picture from disk: an open-file dialog for images behind an interface that tests
// replace. The file is read whole, as it is (no recompression), once its size and its first
// bytes show a picture of at most kMaxBytes.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct PickedImage
{
    QByteArray bytes;
    QString fileName;    // the name without its folder
    QByteArray mimeType; // from the file's first bytes ("image/png", …)
    QString refusal;     // set (and nothing read) when the file was refused: the user's message
};

class ImagePicker
{
public:
    using Done = std::function<void(const std::optional<PickedImage> &)>;
    virtual ~ImagePicker() = default;
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

    // `done` gets the file, or none when the user picked nothing or it cannot be read; a file
    // too large or not a picture comes with its refusal instead of its bytes.
    virtual void pickImage(QWidget *parent, Done done) = 0;

    // The picture at `path` as pickImage reads it.
    static std::optional<PickedImage> readFile(const QString &path);
    // "image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp", "image/heic" from a
    // file's first bytes; empty when they are none of these.
    static QByteArray sniffMimeType(const QByteArray &head);

    // The open-file dialog unless a test set another (not owned).
    static ImagePicker &current();
    static void setCurrent(ImagePicker *picker);
};
