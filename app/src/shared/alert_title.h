// The title row of dialogs: the title, extra actions and a close button, over a thin divider.
#pragma once

#include <QList>
#include <QWidget>

class IconButton;
class TextLabel;

class AlertTitle : public QWidget
{
    Q_OBJECT
public:
    explicit AlertTitle(const QString &title, QList<QWidget *> actions = {}, bool disableEllipsis = false,
                        QWidget *parent = nullptr);
    QString title() const;
    IconButton *closeButton() const { return m_close; }

    // The title text style of dialogs and notices: "Montserrat" 16, weight 600.
    static QFont titleFont(int size = 16);

private:
    TextLabel *m_title;
    IconButton *m_close;
};
