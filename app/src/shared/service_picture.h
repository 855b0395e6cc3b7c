// A picture of a sign, marking or rule from the service host, kept between 100 by 100 and the
// window less 200 each way, with a thin spinner while it loads.
#pragma once

#include <QUrl>
#include <QWidget>

class NetworkImage;

class ServicePicture : public QWidget
{
    Q_OBJECT
public:
    // `path` is appended to the service base; `spinnerMargin` is the space around the spinner.
    explicit ServicePicture(const QString &path, int spinnerMargin = 0, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }
    bool isLoaded() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The box for a picture of `natural` size in a window of `window` size.
    static QSize boundedSize(QSize natural, QSize window);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QUrl m_url;
    NetworkImage *m_image;
};
