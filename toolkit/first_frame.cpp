#include "toolkit/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the widget until its top-level has a native window, then that window until exposed.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> work) : QObject(window), m_window(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
        watchHandle();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            watchHandle();
        else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
            QTimer::singleShot(0, this, [this] { finish(); });
        return false;
    }

private:
    void watchHandle()
    {
        QWindow *handle = m_window->window()->windowHandle();
        if (!handle || handle == m_handle)
            return;
        m_handle = handle;
        if (handle->isExposed()) {
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        handle->installEventFilter(this);
    }
    void finish()
    {
        if (!m_work)
            return;
        auto work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    std::function<void()> m_work;
};

// Watches the paints of the whole program until one is of the widget or a widget inside it: a
// widget covered by opaque children is never painted itself.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *widget, std::function<void()> work) : QObject(widget), m_widget(widget), m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_work || !watched->isWidgetType())
            return false;
        auto *painted = static_cast<QWidget *>(watched);
        if (painted != m_widget && !m_widget->isAncestorOf(painted))
            return false;
        qApp->removeEventFilter(this);
        // Once the repaint this paint belongs to has gone to the screen.
        QTimer::singleShot(0, this, [this] {
            auto work = std::move(m_work);
            m_work = nullptr;
            deleteLater();
            work();
        });
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_work;
};

} // namespace

void afterFirstPaint(QWidget *widget, std::function<void()> work)
{
    new FirstPaintWatch(widget, std::move(work));
}

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}
