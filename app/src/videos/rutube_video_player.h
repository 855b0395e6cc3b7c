// The web player: the service's embed page for a video in an in-app web view.
#pragma once

#include <QString>
#include <QWidget>

class WebView;

class RutubeVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit RutubeVideoPlayer(const QString &embedUrl, QWidget *parent = nullptr);

    QString embedUrl() const { return m_embedUrl; }
    WebView *webView() const { return m_webView; }

private:
    void build();

    QString m_embedUrl;
    WebView *m_webView = nullptr;
};
