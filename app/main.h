// The application module's entry point.
#pragma once

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT int velora_module_main(QWidget *hostWindow, int argc, char **argv);
