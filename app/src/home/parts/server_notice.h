// One of the service's notices on the home page: a red-tinted card that fades in and shimmers once.
#pragma once

#include <QWidget>

class QVariantAnimation;
class TextLabel;

class ServerNotice : public QWidget
{
    Q_OBJECT
public:
    explicit ServerNotice(const QString &message, QWidget *parent = nullptr);
    QString message() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TextLabel *m_text;
    qreal m_fade = 0;
    qreal m_sweep = -1; // shimmer phase 0..1 while it runs, else -1
    QVariantAnimation *m_animation;
};
