// An image picker for tests: answers with the file set beforehand, or with nothing (cancelled).
#pragma once

#include "toolkit/image_picker.h"

class FakeImagePicker : public ImagePicker
{
public:
    FakeImagePicker() { ImagePicker::setCurrent(this); }
    ~FakeImagePicker() override { ImagePicker::setCurrent(nullptr); }

    std::optional<PickedImage> next; // none: the user cancels
    int opened = 0;

    void pickImage(QWidget *, Done done) override
    {
        ++opened;
        done(next);
    }
};
