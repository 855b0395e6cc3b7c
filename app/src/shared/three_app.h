// A developer page with an embedded web page of the content host ("/testsome").
#pragma once

#include <QWidget>

class WebView;
class WebViewController;

class ThreeApp : public QWidget
{
    Q_OBJECT
public:
    explicit ThreeApp(QWidget *parent = nullptr);
    // Reloads the web page; does nothing before the web view exists.
    void refresh();
    WebViewController *controller() const { return m_controller; }
    WebView *webView() const { return m_webView; }

private:
    WebViewController *m_controller = nullptr;
    WebView *m_webView = nullptr;
};
