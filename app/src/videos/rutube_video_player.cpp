#include "src/videos/rutube_video_player.h"

#include "toolkit/web_view.h"

#include <QUrl>
#include <QVBoxLayout>

RutubeVideoPlayer::RutubeVideoPlayer(const QString &embedUrl, QWidget *parent) : QWidget(parent), m_embedUrl(embedUrl)
{
    build();
}

void RutubeVideoPlayer::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A desktop web view plays media inline already; navigation stays on http and https.
    m_webView = new WebView(QUrl(m_embedUrl), this);
    layout->addWidget(m_webView);
}
