/*
 * Builds a page with a title bar above a web view that opens /game/start under
 * settings::contentBase(). The bar's button calls refresh(), which works through m_controller;
 * that pointer stays null until the web view's created signal delivers it.
 */
#include "src/shared/three_app.h"

#include "src/classes/app_settings.h"
#include "toolkit/web_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

ThreeApp::ThreeApp(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(56);
    // The #appBar selector keeps the background to the bar itself. The label rule does not reach
    // the tool button, which therefore sets its own white.
    bar->setStyleSheet(QStringLiteral("#appBar { background: #0098B8; } QLabel { color: white; }"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 0, 8, 0);
    auto *title = new QLabel(QStringLiteral("WebGL playground"), bar);
    QFont f = title->font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    barLayout->addWidget(title);
    barLayout->addStretch();
    auto *refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; font-size: 22px; }"));
    connect(refresh, &QToolButton::clicked, this, &ThreeApp::refresh);
    barLayout->addWidget(refresh);
    layout->addWidget(bar);

    // The address is put together once, here; a content base changed later does not reach an open
    // page.
    m_webView = new WebView(QUrl(settings::contentBase() + QStringLiteral("/game/start")), this);
    m_webView->setFixedHeight(300);
    connect(m_webView, &WebView::created, this, [this](WebViewController *controller) { m_controller = controller; });
    layout->addWidget(m_webView);
    layout->addStretch();
}

void ThreeApp::refresh()
{
    if (m_controller)
        m_controller->reload();
}
