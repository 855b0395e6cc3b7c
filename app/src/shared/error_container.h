// The red (or, as a warning, orange) box that shows an error message.
#pragma once

#include "src/shared/icons.h"

#include <QWidget>

class TextLabel;

class ErrorContainer : public QWidget
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor background;
        QColor outline;
        QColor foreground; // icon and text
    };
    static Colors colorsFor(bool dark, bool warning);

    explicit ErrorContainer(const QString &message, bool warning = false, IconData icon = {}, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;
    bool warning() const { return m_warning; }
    Colors colors() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_warning;
    TextLabel *m_text;
};
