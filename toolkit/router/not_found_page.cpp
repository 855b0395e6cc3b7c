/*
 * Builds a centred page with a title, the unmatched path and a button that leads to the start
 * page. The path is kept for path() and can be selected with the mouse, so a user can copy it.
 */
#include "toolkit/router/not_found_page.h"

#include "toolkit/router/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NotFoundPage::NotFoundPage(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    setObjectName(QStringLiteral("notFoundPage"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("Страница не найдена"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *address = new QLabel(path, this);
    address->setAlignment(Qt::AlignCenter);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(address);
    auto *back = new QPushButton(QStringLiteral("На главную"), this);
    // The router is looked up at the click, when the page already has its place in the window;
    // without a router the button does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Router *router = Router::of(this))
            router->push(QStringLiteral("/"));
    });
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
}
