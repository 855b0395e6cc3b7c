/*
 * Drives windows made of Qt widgets through the same window procedures and messages as a Win32
 * layer would. A class has to be registered first, because createWindow takes the procedure from
 * that record, builds a Frame around it and sends the creation message before handing back the
 * handle. After that, Frame::event turns selected Qt events into messages. A close request takes a
 * longer path: the procedure may pass it to defaultProcedure, which calls destroyWindow. That
 * sends the last message, marks the frame and leaves its deletion to the event loop.
 */
#include "runner/qt/qt_platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <map>

namespace runner {

namespace {

// The close request: its default handling destroys the window, as on Windows.
constexpr unsigned kCloseCode = 0x0010;

class Frame : public QWidget
{
public:
    // Deletion belongs to destroyWindow alone, so Qt must not delete the widget on close.
    explicit Frame(WindowProcedure procedure) : m_procedure(procedure) { setAttribute(Qt::WA_DeleteOnClose, false); }
    void *userData = nullptr;
    // Set once the Destroy message is out. Qt can still deliver events until the deferred
    // deletion, and this flag keeps them from the procedure.
    bool destroyed = false;

    // QWidget has more than one base class, so the handle must be made from the QObject pointer:
    // the code that reads a handle casts it back to exactly that type.
    MessageResult send(const WindowMessage &message) { return m_procedure(static_cast<QObject *>(this), message); }

protected:
    bool event(QEvent *event) override
    {
        if (destroyed)
            return QWidget::event(event);
        WindowMessage message;
        switch (event->type()) {
        case QEvent::Close:
            message.code = kCloseCode;
            // The procedure may destroy the frame inside this call. Deletion is deferred there, so
            // the object is still alive for the lines below.
            send(message);
            event->ignore(); // the frame goes through destroyWindow, not Qt's own close
            return true;
        case QEvent::Resize:
            message.kind = MessageKind::Size;
            break;
        case QEvent::WindowActivate:
            message.kind = MessageKind::Activate;
            break;
        case QEvent::ApplicationFontChange:
            message.kind = MessageKind::FontChange;
            break;
        case QEvent::ThemeChange:
            message.kind = MessageKind::ColorizationChanged;
            break;
        case QEvent::ScreenChangeInternal:
            // Qt scales for DPI itself: the suggested rectangle is the one the frame has.
            message.kind = MessageKind::DpiChanged;
            message.suggested = {x(), y(), x() + width(), y() + height()};
            break;
        default:
            return QWidget::event(event);
        }
        // Qt handles the event first and its answer is returned; the procedure's own result is
        // dropped.
        const bool handled = QWidget::event(event);
        send(message);
        return handled;
    }

private:
    WindowProcedure m_procedure;
};

// Gives nullptr for a null handle and for a widget that is not a Frame, such as an embedded view.
// The callers rely on that to skip such handles.
Frame *frameOf(NativeHandle window) { return dynamic_cast<Frame *>(static_cast<QObject *>(window)); }

// Falls back to the screen with the smallest squared distance when no screen contains the point.
// The result is nullptr only when there are no screens.
QScreen *screenNear(Point point)
{
    const QPoint p(point.x, point.y);
    if (QScreen *screen = QGuiApplication::screenAt(p))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // The distance is 0 inside the screen's span. QRect's right edge is inclusive: for a
        // screen from 0 with width 1920 it is 1919, so x = 2000 gives 81.
        const qint64 dx = p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
        const qint64 dy = p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
        // A negative best means that nothing has been measured yet. On a tie the earlier screen
        // stays.
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

class QtPlatform : public Platform
{
public:
    // A second registration under the same name replaces the first.
    bool registerWindowClass(const WindowClass &windowClass) override
    {
        m_classes[windowClass.name] = windowClass;
        return true;
    }
    // Open frames go on working, since each one holds its own copy of the procedure.
    void unregisterWindowClass(const std::u16string &name) override { m_classes.erase(name); }

    // Qt scales for DPI itself: at the screen's own scale the logical geometry stays as it is.
    int monitorDpiFromPoint(Point point) override
    {
        QScreen *screen = screenNear(point);
        // A ratio of 1.5 gives 144, and 96 stands in when there is no screen.
        return screen ? qRound(96 * screen->devicePixelRatio()) : 96;
    }

    NativeHandle createWindow(const std::u16string &className, const std::u16string &title, Rect frame,
                              void *createParam) override
    {
        const auto found = m_classes.find(className);
        if (found == m_classes.end())
            return nullptr;
        auto *widget = new Frame(found->second.procedure);
        widget->setWindowTitle(QString::fromStdU16String(title));
        if (found->second.iconResource == 101)
            widget->setWindowIcon(QIcon(QStringLiteral(":/runner/icon101.png")));
        QScreen *screen = screenNear({frame.left, frame.top});
        const double ratio = screen ? screen->devicePixelRatio() : 1.0;
        Rect logical{qRound(frame.left / ratio), qRound(frame.top / ratio), 0, 0};
        // The size is scaled on its own, not taken from a scaled right edge, so rounding of the
        // position cannot change it. At ratio 1.5 a left of 15 and a width of 1920 become 10 and
        // 1280.
        logical.right = logical.left + qRound(frame.width() / ratio);
        logical.bottom = logical.top + qRound(frame.height() / ratio);
        // At a large scale the first size can exceed the screen: the frame then shrinks onto it.
        if (screen) {
            // The far edges are summed by hand because QRect::right() is one less than left plus
            // width.
            const QRect available = screen->availableGeometry();
            logical = FitFrameIntoArea(logical, {available.left(), available.top(), available.left() + available.width(),
                                                 available.top() + available.height()});
        }
        widget->setGeometry(logical.left, logical.top, logical.width(), logical.height());
        WindowMessage create;
        create.kind = MessageKind::NcCreate;
        create.createParam = createParam;
        // Sent before the caller has the handle, so the procedure gets createParam first and can
        // tie its object to the window. The frame is still hidden here.
        widget->send(create);
        return static_cast<QObject *>(widget);
    }

    void destroyWindow(NativeHandle window) override
    {
        Frame *frame = frameOf(window);
        // A repeated call on a frame awaiting deletion does nothing.
        if (!frame || frame->destroyed)
            return;
        WindowMessage destroy;
        destroy.kind = MessageKind::Destroy;
        // The message goes out before the flag is set and the user data cleared, so the procedure
        // can still find its object.
        frame->send(destroy);
        frame->destroyed = true;
        frame->userData = nullptr;
        frame->hide();
        // This may run inside the frame's own event(), where a direct delete would pull the object
        // from under the running method.
        frame->deleteLater();
    }

    MessageResult defaultProcedure(NativeHandle window, const WindowMessage &message) override
    {
        if (message.code == kCloseCode)
            destroyWindow(window);
        return 0;
    }

    void setUserData(NativeHandle window, void *data) override
    {
        if (Frame *frame = frameOf(window))
            frame->userData = data;
    }
    void *userData(NativeHandle window) override
    {
        Frame *frame = frameOf(window);
        return frame ? frame->userData : nullptr;
    }
    void enableNonClientDpiScaling(NativeHandle) override {}

    bool showNormal(NativeHandle window) override
    {
        QWidget *widget = qtWidget(window);
        if (!widget)
            return false;
        // Read before showing, because the result reports the earlier visibility, as ShowWindow
        // does.
        const bool wasVisible = widget->isVisible();
        widget->showNormal();
        return wasVisible;
    }
    void setWindowPos(NativeHandle window, Rect frame) override
    {
        if (QWidget *widget = qtWidget(window))
            widget->setGeometry(frame.left, frame.top, frame.width(), frame.height());
    }
    void moveWindow(NativeHandle window, Rect area, bool repaint) override
    {
        QWidget *widget = qtWidget(window);
        if (!widget)
            return;
        widget->setGeometry(area.left, area.top, area.width(), area.height());
        if (repaint)
            widget->update();
    }
    void setParent(NativeHandle child, NativeHandle parent) override
    {
        QWidget *widget = qtWidget(child);
        if (!widget)
            return;
        widget->setParent(qtWidget(parent));
        // Qt hides a widget when its parent changes, so it has to be shown again.
        widget->show();
    }
    void setFocus(NativeHandle window) override
    {
        if (QWidget *widget = qtWidget(window))
            widget->setFocus();
    }
    Rect clientRect(NativeHandle window) override
    {
        QWidget *widget = qtWidget(window);
        return widget ? Rect{0, 0, widget->width(), widget->height()} : Rect{};
    }

    // No such setting here: the look follows the program's own theme.
    std::optional<std::uint32_t> readAppsUseLightTheme() override { return std::nullopt; }
    void setDarkTitleBar(NativeHandle, bool) override {}
    void postQuit(int exitCode) override
    {
        // Queued, because exit() has no effect before the event loop runs; the queued call waits
        // for the loop.
        QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    }

private:
    std::map<std::u16string, WindowClass> m_classes;
};

} // namespace

QWidget *qtWidget(NativeHandle window) { return qobject_cast<QWidget *>(static_cast<QObject *>(window)); }

Platform *nativePlatform()
{
    static QtPlatform layer;
    return &layer;
}

} // namespace runner
