// The user's picture in a squircle: the no-photo picture, or a network image through the disk cache.
#pragma once

#include <QWidget>

class NetworkImage;

class Avatar : public QWidget
{
    Q_OBJECT
public:
    Avatar(const QString &image, int size, qreal radius = 12, QWidget *parent = nullptr);
    void setImage(const QString &image);
    // True while the no-photo picture stands in for the user's.
    bool showsNoPhoto() const { return m_image.size() < 2; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_image;
    int m_size;
    qreal m_radius;
    NetworkImage *m_network = nullptr;
};
