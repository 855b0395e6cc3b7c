#include "src/shared/placeholder_page.h"

#include "toolkit/router/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto *notice = new QLabel(QStringLiteral("Этот раздел появится в следующей версии приложения."), this);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    layout->addStretch();
}
