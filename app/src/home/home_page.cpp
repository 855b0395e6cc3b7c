#include "src/home/home_page.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(GlobalKey<HomePage> &key, QWidget *parent) : QWidget(parent), m_key(key)
{
    m_key.attach(this);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Главная"), this));
    layout->addStretch();
}

HomePage::~HomePage() { m_key.detach(this); }

void HomePage::fetch() { ++m_fetchCount; }
