// The platform layer on Qt: frames are top-level widgets, messages come from their Qt events.
#pragma once

#include "runner/core/platform.h"

class QWidget;

namespace runner {

// The frame widget of a window handle made by the Qt side; nullptr for other handles.
QWidget *qtWidget(NativeHandle window);

} // namespace runner
