// The frame of the two lesson pages: a title bar with a back arrow over a scrolling body.
#pragma once

#include <QWidget>

class AppBar;
class QScrollArea;
class QVBoxLayout;

class LessonPageFrame : public QWidget
{
    Q_OBJECT
public:
    explicit LessonPageFrame(const QString &title, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Replaces the body (the old one is deleted); `maxWidth` 0 lets it fill the page.
    void setBody(QWidget *body, int maxWidth = 0);
    QWidget *body() const { return m_body; }

private:
    AppBar *m_appBar;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
};
