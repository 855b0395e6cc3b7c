// A picture loaded over the network through a disk cache, decoded at the size it is shown (a
// photo off the UI thread); the decoded pictures least recently painted are let go beyond a budget.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkDiskCache;
class QNetworkReply;
class QSvgRenderer;

namespace network_images {
// The disk cache of the process's network manager (installed on first use).
QNetworkDiskCache *diskCache();
} // namespace network_images

class NetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Contain, Cover };
    enum class State { Empty, Loading, Ready, Failed };

    explicit NetworkImage(QWidget *parent = nullptr);
    ~NetworkImage() override;

    // Only http(s) addresses load; any other (file:, data:, …) fails at once.
    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    void setFit(Fit fit);
    // Where a picture that does not fill the box sits (centred by default).
    void setAlignment(Qt::Alignment alignment);
    // Waits with the request until the picture is first painted (scrolled into view).
    void setLazy(bool lazy) { m_lazy = lazy; }
    // Smooth (squircle) corners of this radius on the drawn picture; 0 draws it square.
    void setCornerRadius(qreal radius)
    {
        m_cornerRadius = radius;
        update();
    }
    // Shown while the picture loads (owned; kept in the middle with `margin` around it).
    void setPlaceholder(QWidget *placeholder, int margin = 0);
    // Shown when loading fails (owned).
    void setErrorWidget(QWidget *widget);

    State state() const { return m_state; }
    // The picture's own size (an SVG's default size); invalid until loaded.
    QSize sourceSize() const { return m_sourceSize; }
    // Pixels of the decoded picture now held (0 until painted).
    QSize decodedSize() const { return m_scaled.size(); }

signals:
    void loaded();
    void failed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void start();
    void finish(QNetworkReply *reply);
    bool decode(const QByteArray &bytes, const QByteArray &contentType);
    void setState(State state);
    void layoutOverlays();
    QSize targetSize() const;
    void decodeAside(const QSize &pixels, qreal dpr);
    void setDecoded(const QPixmap &pixmap);
    void dropDecoded();

    QUrl m_url;
    Fit m_fit = Fit::Cover;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    State m_state = State::Empty;
    QByteArray m_bytes;
    QSize m_sourceSize;
    QSvgRenderer *m_svg = nullptr;
    QPixmap m_scaled;
    QSize m_decoding; // the size being decoded aside, if any
    int m_generation = 0; // a decode aside that finds it changed is dropped
    QPointer<QNetworkReply> m_reply;
    QWidget *m_placeholder = nullptr;
    int m_placeholderMargin = 0;
    QWidget *m_error = nullptr;
    bool m_lazy = false;
    qreal m_cornerRadius = 0;
    bool m_started = false;
};
