// A title bar over a vertically scrolling body whose content is swapped whole on a rebuild.
#pragma once

#include <QWidget>

class AppBar;
class QScrollArea;

class ScrollPageFrame : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollPageFrame(const QString &title, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Replaces the body (the old one is deleted); with `maxWidth` above 0 it is centred and at
    // most that wide, with 0 it fills the page.
    void setBody(QWidget *body, int maxWidth = 0);
    QWidget *body() const { return m_body; }

private:
    AppBar *m_appBar;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
};
