/*
 * Fills the root widget with a single label that shows one centred word.
 */
#include "src/velora_app.h"

#include <QLabel>
#include <QVBoxLayout>

VeloraApp::VeloraApp(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Велора"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
