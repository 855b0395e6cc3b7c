// One image (or any view) over a dark background with zoom and pan and a close button.
#pragma once

#include <QGraphicsView>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QGraphicsProxyWidget;
class QToolButton;

// Pans with the mouse and zooms with Ctrl+wheel or a pinch, within 0.5 to 2.0.
class ZoomPanView : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr qreal kMinScale = 0.5;
    static constexpr qreal kMaxScale = 2.0;

    explicit ZoomPanView(QWidget *parent = nullptr);
    void setChild(QWidget *child);
    QWidget *child() const;
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fit();
    QGraphicsProxyWidget *m_proxy = nullptr;
    qreal m_zoom = 1.0;
};

class FullScreenPage : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenPage(QWidget *child, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    ZoomPanView *viewer() const { return m_viewer; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZoomPanView *m_viewer;
    QToolButton *m_close;
};

// A network image that zooms itself with the wheel (as trackpad scrolling does).
class ZoomableNetworkImage : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableNetworkImage(const QUrl &url, QWidget *parent = nullptr);
    ~ZoomableNetworkImage() override;
    bool isLoaded() const { return !m_pixmap.isNull(); }
    QString errorText() const { return m_error; }
    qreal zoom() const { return m_zoom; }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_error;
    qreal m_zoom = 1.0;
    QPointer<QNetworkReply> m_reply;
};
