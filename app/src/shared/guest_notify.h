// The notice that tells a guest what signing in would give; a tap opens the sign-in.
#pragma once

#include <QWidget>
#include <functional>

class KeyboardTap;

class GuestNotify : public QWidget
{
    Q_OBJECT
public:
    explicit GuestNotify(const QString &message, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyTheme();
    std::function<void()> m_onTap;
    bool m_down = false;
    KeyboardTap *m_keys;
};
