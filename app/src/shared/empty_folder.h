// The empty-state picture with an optional title and subtitle.
#pragma once

#include <QMargins>
#include <QWidget>

class SvgPicture;

class EmptyFolder : public QWidget
{
    Q_OBJECT
public:
    EmptyFolder(const QString &title = {}, const QString &subtitle = {}, QMargins padding = QMargins(0, 40, 0, 20),
                QWidget *parent = nullptr);
    SvgPicture *picture() const { return m_picture; }

private:
    SvgPicture *m_picture;
};

// The notice picture, 320 wide, 40 above and 20 below.
class NotifyImage : public QWidget
{
    Q_OBJECT
public:
    explicit NotifyImage(QWidget *parent = nullptr);
    SvgPicture *picture() const { return m_picture; }

private:
    SvgPicture *m_picture;
};
