// Press and hold for widgets: Qt reports no long press for the mouse.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class SourceTimer;
class QWidget;

class LongPress : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 500;

    // Watches `target` (and is owned by it). After a long press the release is swallowed, so the
    // widget sees no click for that press.
    LongPress(QWidget *target, std::function<void()> onLongPress);

    void setCallback(std::function<void()> onLongPress) { m_callback = std::move(onLongPress); }
    bool hasCallback() const { return bool(m_callback); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
    std::function<void()> m_callback;
    SourceTimer *m_timer;
    QPoint m_pressPos;
    bool m_fired = false;
};
