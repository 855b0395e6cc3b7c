// Picking a picture from disk: an open-file dialog for images behind an interface that tests
// replace. The file is read whole, as it is (no recompression).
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
    QString fileName; // the name without its folder
};

class ImagePicker
{
public:
    using Done = std::function<void(const std::optional<PickedImage> &)>;
    virtual ~ImagePicker() = default;
    // `done` gets the file, or none when the user picked nothing or it cannot be read.
    virtual void pickImage(QWidget *parent, Done done) = 0;

    // The open-file dialog unless a test set another (not owned).
    static ImagePicker &current();
    static void setCurrent(ImagePicker *picker);
};
