/*
 * Opens the runner's windows over a fake layer that logs calls as text and passes messages
 * straight to the registered window procedure. A test typically opens a window, drops the opening
 * calls with take(), sends a message and compares what was logged since. init() installs a new
 * layer, so window ids start at 1 in each test. Windows are locals of the test and must be gone
 * before cleanup() deletes the layer they call. The factory leaves a raw pointer to the
 * controller, through which the test scripts its answers.
 */
#include "support/test_main.h"

#include "runner/core/engine_host_window.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>

using namespace runner;

namespace {

// Records every call and delivers messages to the class's procedure as the system would.
class FakePlatform : public Platform
{
public:
    int dpi = 96;
    // Empty means that the setting cannot be read.
    std::optional<std::uint32_t> lightTheme;
    QStringList calls;
    int registrations = 0;
    // Only counted, never logged, so closing a window adds no such entry to the compared lists.
    int unregistrations = 0;

    // Handles are small numbers cast to pointers, which lets the log name them: 1 for the first
    // window, 900 for the controller's view.
    NativeHandle handle(int id) { return reinterpret_cast<NativeHandle>(std::intptr_t(id)); }
    int id(NativeHandle window) { return int(reinterpret_cast<std::intptr_t>(window)); }
    // Gives position and size, not edges: {20, 30, 1940, 1110} becomes "20,30 1920x1080".
    static QString rect(Rect r) { return QStringLiteral("%1,%2 %3x%4").arg(r.left).arg(r.top).arg(r.width()).arg(r.height()); }

    // Needs a registered class, since the procedure is null until then.
    MessageResult send(NativeHandle window, WindowMessage message) { return m_procedure(window, message); }
    MessageResult send(NativeHandle window, MessageKind kind)
    {
        WindowMessage message;
        message.kind = kind;
        return send(window, message);
    }
    // Uses count(), because operator[] would add the window it was asked about.
    bool alive(NativeHandle window) { return m_windows.count(id(window)) != 0; }
    // Only changes what clientRect() answers. No message goes out, so the test sends Size itself.
    // Pass a live window, as an unknown id would be added and then count as alive.
    void setClient(NativeHandle window, Rect r) { m_windows[id(window)].client = r; }

    bool registerWindowClass(const WindowClass &c) override
    {
        ++registrations;
        m_procedure = c.procedure;
        calls << QStringLiteral("register icon %1").arg(c.iconResource);
        return true;
    }
    void unregisterWindowClass(const std::u16string &) override { ++unregistrations; }
    int monitorDpiFromPoint(Point) override { return dpi; }
    NativeHandle createWindow(const std::u16string &, const std::u16string &title, Rect frame, void *param) override
    {
        // Ids are not reused, so the handle of a destroyed window stays dead.
        NativeHandle window = handle(++m_next);
        // The entry has to be there before NcCreate is sent. The procedure stores its pointer
        // through setUserData() during that message, and assigning the entry afterwards would wipe
        // it. The client area is 30 lower than the frame, so 1280x720 leaves 1280x690.
        m_windows[m_next] = {nullptr, {0, 0, frame.width(), frame.height() - 30}};
        calls << QStringLiteral("create %1 %2").arg(QString::fromStdU16String(title), rect(frame));
        WindowMessage create;
        create.kind = MessageKind::NcCreate;
        create.createParam = param;
        send(window, create);
        return window;
    }
    void destroyWindow(NativeHandle window) override
    {
        // A second destroy of the same window is neither logged nor delivered.
        if (!alive(window))
            return;
        calls << QStringLiteral("destroy %1").arg(id(window));
        // Sent while the entry still exists, so that userData() can lead the procedure to its
        // object. Erasing first would make it return null.
        send(window, MessageKind::Destroy);
        m_windows.erase(id(window));
    }
    MessageResult defaultProcedure(NativeHandle, const WindowMessage &m) override
    {
        // Left out so that opening a window does not log a default call.
        if (m.kind != MessageKind::NcCreate)
            calls << QStringLiteral("default %1").arg(int(m.kind));
        return 0;
    }
    void setUserData(NativeHandle w, void *d) override { m_windows[id(w)].data = d; }
    void *userData(NativeHandle w) override { return alive(w) ? m_windows[id(w)].data : nullptr; }
    void enableNonClientDpiScaling(NativeHandle) override {}
    bool showNormal(NativeHandle w) override
    {
        calls << QStringLiteral("show %1").arg(id(w));
        return false;
    }
    void setWindowPos(NativeHandle w, Rect f) override { calls << QStringLiteral("position %1 %2").arg(id(w)).arg(rect(f)); }
    void moveWindow(NativeHandle w, Rect a, bool) override { calls << QStringLiteral("move %1 %2").arg(id(w)).arg(rect(a)); }
    void setParent(NativeHandle c, NativeHandle p) override { calls << QStringLiteral("parent %1 %2").arg(id(c)).arg(id(p)); }
    void setFocus(NativeHandle w) override { calls << QStringLiteral("focus %1").arg(id(w)); }
    Rect clientRect(NativeHandle w) override { return alive(w) ? m_windows[id(w)].client : Rect{}; }
    std::optional<std::uint32_t> readAppsUseLightTheme() override { return lightTheme; }
    void setDarkTitleBar(NativeHandle w, bool dark) override
    {
        calls << QStringLiteral("dark %1 %2").arg(id(w)).arg(dark ? "on" : "off");
    }
    void postQuit(int code) override { calls << QStringLiteral("quit %1").arg(code); }

    QStringList take()
    {
        // Empties the log as well, so the next take() holds only what came later.
        QStringList out = calls;
        calls.clear();
        return out;
    }

private:
    struct Window {
        void *data = nullptr;
        Rect client;
    };
    std::map<int, Window> m_windows;
    int m_next = 0;
    WindowProcedure m_procedure = nullptr;
};

struct FakeRegistrar : PluginRegistrar {
    // Points at the engine's own log, so both kinds of entry land in one list. It is set in
    // registrarForPlugin() before the registrar is handed out.
    QStringList *log;
    std::string name;
    void registerPlugin(const char *plugin) override { *log << QStringLiteral("registered %1").arg(plugin); }
};

class FakeEngine : public Engine
{
public:
    QStringList log;
    QStringList missing; // plugins the engine has no registrar for
    int fontReloads = 0;
    PluginRegistrar *registrarForPlugin(const char *name) override
    {
        // Logged before the check for missing plugins, so a plugin without a registrar still
        // counts as asked for.
        log << QStringLiteral("asked %1").arg(name);
        if (missing.contains(QString::fromLatin1(name)))
            return nullptr;
        auto &r = m_registrars[name];
        r.log = &log;
        r.name = name;
        return &r;
    }
    void reloadSystemFonts() override { ++fontReloads; }

private:
    // A std::map does not move its elements, so registrars already handed out stay valid while
    // others are added.
    std::map<std::string, FakeRegistrar> m_registrars;
};

class FakeController : public ViewController
{
public:
    FakeController(FakePlatform *layer, bool withEngine, bool withView) : m_layer(layer)
    {
        if (withEngine)
            m_engine = std::make_unique<FakeEngine>();
        // The view is only a number and has no entry among the layer's windows, so alive() is
        // false for it.
        m_view = withView ? layer->handle(900) : nullptr;
    }
    // Goes to the layer's log, which lets a test place the controller's end among the window
    // calls.
    ~FakeController() override { m_layer->calls << QStringLiteral("controller gone"); }
    Engine *engine() override { return m_engine.get(); }
    NativeHandle view() override { return m_view; }
    std::optional<MessageResult> handleTopLevelMessage(NativeHandle, const WindowMessage &m) override
    {
        // The layer's default procedure returns 0, so a result of 7 shows that the controller
        // answered.
        if (handles == m.kind)
            return 7;
        return std::nullopt;
    }
    void forceRedraw() override { m_layer->calls << QStringLiteral("redraw"); }
    FakeEngine *fakeEngine() { return m_engine.get(); }
    MessageKind handles = MessageKind::Other; // none

private:
    FakePlatform *m_layer;
    std::unique_ptr<FakeEngine> m_engine;
    NativeHandle m_view;
};

} // namespace

class RunnerWindowTest : public QObject
{
    Q_OBJECT

    FakePlatform *m_layer = nullptr;
    // Not owned: the window holds the controller, and this pointer dangles once the window lets it
    // go.
    FakeController *m_controller = nullptr;

    ViewControllerFactory factory(bool withEngine = true, bool withView = true, QStringList missing = {})
    {
        // Captures the test object and not the layer, so m_layer is read when the window asks for
        // its controller.
        return [this, withEngine, withView, missing](int w, int h, const EngineProject &) {
            m_layer->calls << QStringLiteral("controller %1x%2").arg(w).arg(h);
            auto controller = std::make_unique<FakeController>(m_layer, withEngine, withView);
            if (controller->fakeEngine())
                controller->fakeEngine()->missing = missing;
            // Taken before ownership passes to the caller.
            m_controller = controller.get();
            return controller;
        };
    }

private slots:
    void init()
    {
        m_layer = new FakePlatform;
        setPlatform(m_layer);
        m_controller = nullptr;
    }
    void cleanup()
    {
        // Unset before the delete, so that the runner is never left with a pointer to a freed
        // layer.
        setPlatform(nullptr);
        delete m_layer;
    }

    void scalesTheRequestByTheMonitorsDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("frame");
        QTest::newRow("96") << 96 << "10,10 1280x720";
        // The factor is 120 / 96 = 1.25. The origin 10 gives 12.5 and is cut to 12, while 1280x720
        // gives exactly 1600x900.
        QTest::newRow("120 truncates 12.5") << 120 << "12,12 1600x900";
        QTest::newRow("144") << 144 << "15,15 1920x1080";
    }
    void scalesTheRequestByTheMonitorsDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QString, frame);
        m_layer->dpi = dpi;
        Win32Window window;
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        QVERIFY(m_layer->take().contains(QStringLiteral("create Velora %1").arg(frame)));
    }

    void theFirstFrameFitsTheScreensAvailableArea_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("frame");
        QTest::newRow("fits: kept as asked") << "0,0 1400x900" << "10,10 1280x720";
        // The smaller of 960 / 1280 = 0.75 and 600 / 720 = 0.83 decides, giving 960x540. At left
        // 10 the frame would end at 970, so it moves to 0, while top 10 still fits.
        QTest::newRow("scale 2 on 1920x1200: shrunk keeping 16:9") << "0,0 960x600" << "0,10 960x540";
        // The size fits as it is. Left 10 would end at 1290, past 1280, so it becomes 0, and top
        // 10 lies above the area, so it becomes 32.
        QTest::newRow("scale 1.5 with a panel: shrunk and placed below it") << "0,32 1280x768" << "0,32 1280x720";
        // 800 / 1280 = 0.625 gives 800x450. The height alone would have allowed the full size.
        QTest::newRow("narrow screen: the width decides") << "0,0 800x1280" << "0,10 800x450";
        // The width fits exactly, so the only possible left edge is 1920.
        QTest::newRow("second screen to the right: moved onto it") << "1920,0 1280x1024" << "1920,10 1280x720";
        QTest::newRow("no area known: as asked") << "0,0 0x0" << "10,10 1280x720";
    }
    void theFirstFrameFitsTheScreensAvailableArea()
    {
        QFETCH(QString, area);
        QFETCH(QString, frame);
        // Splits at comma, space and x: "0,32 1280x768" gives 0, 32, 1280 and 768. Rect takes
        // edges, so the sizes are added to the origin below, giving {0, 32, 1280, 800}.
        const QStringList parts = area.split(QRegularExpression(QStringLiteral("[, x]")));
        const int left = parts.at(0).toInt(), top = parts.at(1).toInt();
        const Rect available{left, top, left + parts.at(2).toInt(), top + parts.at(3).toInt()};
        QCOMPARE(FakePlatform::rect(FitFrameIntoArea({10, 10, 1290, 730}, available)), frame);
    }

    void titleBarFollowsTheUsersTheme_data()
    {
        QTest::addColumn<int>("value"); // -1: cannot be read
        QTest::addColumn<QString>("call");
        QTest::newRow("dark apps") << 0 << "dark 1 on";
        QTest::newRow("light apps") << 1 << "dark 1 off";
        QTest::newRow("other value is light") << 2 << "dark 1 off";
        // An unreadable setting makes no call at all, which differs from choosing light.
        QTest::newRow("no value") << -1 << "";
    }
    void titleBarFollowsTheUsersTheme()
    {
        QFETCH(int, value);
        QFETCH(QString, call);
        if (value >= 0)
            m_layer->lightTheme = std::uint32_t(value);
        Win32Window window;
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        const QStringList darkCalls = m_layer->take().filter(QStringLiteral("dark "));
        QCOMPARE(darkCalls, call.isEmpty() ? QStringList() : QStringList{call});
        // The user switches the setting: the next colourisation message applies it.
        m_layer->lightTheme = 0;
        // Expected after every row, including the one without a value, so the setting is read
        // again on this message and not remembered from the opening.
        m_layer->send(window.GetHandle(), MessageKind::ColorizationChanged);
        QCOMPARE(m_layer->take().filter(QStringLiteral("dark ")), QStringList{"dark 1 on"});
    }

    void theClassLivesAsLongAsTheLastWindowObject()
    {
        auto first = std::make_unique<Win32Window>();
        QVERIFY(first->OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        NativeHandle old = first->GetHandle();
        // Opening again on the same object replaces its window but keeps the class registered.
        QVERIFY(first->OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        QVERIFY(!m_layer->alive(old)); // the second call destroyed the first window
        QCOMPARE(m_layer->registrations, 1);
        auto second = std::make_unique<Win32Window>();
        QVERIFY(second->OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        QCOMPARE(m_layer->registrations, 1);
        first.reset();
        // The second object still needs the class, so destroying the first must leave it
        // registered.
        QCOMPARE(m_layer->unregistrations, 0);
        QVERIFY(Win32Window::classRegistered());
        second.reset();
        // Only asks that unregistering happened. The exact number of calls is left open.
        QVERIFY(m_layer->unregistrations > 0);
        QVERIFY(!Win32Window::classRegistered());
    }

    void keepsTheChildOverTheClientAreaAndFocused()
    {
        EngineHostWindow window({}, factory());
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        NativeHandle frame = window.GetHandle();
        // Drops the opening calls, which include a move and a focus of the same child.
        m_layer->take();
        m_layer->setClient(frame, {0, 0, 800, 570});
        m_layer->send(frame, MessageKind::Size);
        m_layer->send(frame, MessageKind::Activate);
        WindowMessage dpi;
        dpi.kind = MessageKind::DpiChanged;
        // Edges again: 1940 - 20 by 1110 - 30 is 1920x1080. The frame takes the suggestion as it
        // is, without scaling it again.
        dpi.suggested = {20, 30, 1940, 1110};
        m_layer->send(frame, dpi);
        QCOMPARE(m_layer->take(), (QStringList{"move 900 0,0 800x570", "focus 900", "position 1 20,30 1920x1080"}));
    }

    void opensAsThePartSaysAndShowsBeforeTheFirstFrame()
    {
        EngineHostWindow window({}, factory());
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        QStringList calls = m_layer->take();
        // Theme calls are left out, so this test fixes only the order of the opening itself.
        calls.removeIf([](const QString &c) { return c.startsWith("dark"); });
        // The controller gets the client size, not the frame size, so the frame has to exist
        // first. The child is attached, sized and focused before the window shows, and the redraw
        // is asked for last.
        QCOMPARE(calls, (QStringList{"register icon 101", "create Velora 10,10 1280x720", "controller 1280x690",
                                     "parent 900 1", "move 900 0,0 1280x690", "focus 900", "show 1", "redraw"}));
    }

    void registersTheNinePluginsInOrder()
    {
        // One registrar is withheld to show that the plugins after it are still registered.
        EngineHostWindow window({}, factory(true, true, {"SecureStoragePlugin"}));
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        const QStringList log = m_controller->fakeEngine()->log;
        QStringList asked, registered;
        for (const char *name : pluginNames()) {
            asked << QStringLiteral("asked %1").arg(name);
            // The push core's registration does nothing; a missing registrar registers nothing.
            if (QString(name) != "PushCorePlugin" && QString(name) != "SecureStoragePlugin")
                registered << QStringLiteral("registered %1").arg(name);
        }
        // The two kinds are compared separately, so how they interleave is not checked.
        QCOMPARE(log.filter("asked "), asked);
        QCOMPARE(log.filter("registered "), registered);
        // The expected lists come from pluginNames() itself. The count, the first and the last
        // name are written out so that a change to that list is noticed.
        QCOMPARE(asked.size(), 9);
        QCOMPARE(asked.first(), QString("asked DesktopUpdaterPlugin"));
        QCOMPARE(asked.last(), QString("asked WindowToFrontPlugin"));
        RegisterAllPlugins(nullptr); // no engine: every registration still runs, with none
    }

    void aMessageTheControllerHandlesNeverReachesTheBase()
    {
        EngineHostWindow window({}, factory());
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        m_controller->handles = MessageKind::Size;
        m_layer->take();
        QCOMPARE(m_layer->send(window.GetHandle(), MessageKind::Size), MessageResult(7));
        // An empty log means the base neither moved the child nor called the default procedure.
        QCOMPARE(m_layer->take(), QStringList());
        // A kind the controller does not claim passes through to the default procedure, whose
        // result comes back.
        QCOMPARE(m_layer->send(window.GetHandle(), MessageKind::Other), MessageResult(0));
        QCOMPARE(m_layer->take(), QStringList{"default 0"});
    }

    void fontChangesReloadOnlyWhileTheControllerLives()
    {
        EngineHostWindow window({}, factory());
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        FakeEngine *engine = m_controller->fakeEngine();
        m_layer->send(window.GetHandle(), MessageKind::FontChange);
        QCOMPARE(engine->fontReloads, 1);
        m_layer->take();
        m_layer->send(window.GetHandle(), MessageKind::FontChange);
        QCOMPARE(engine->fontReloads, 2);
        // Reloading the fonts does not use the message up: it still reaches the default procedure.
        QVERIFY(m_layer->take().contains(QStringLiteral("default %1").arg(int(MessageKind::FontChange))));
    }

    void destroyingTheWindowReleasesTheEngineThenQuits()
    {
        EngineHostWindow window({}, factory());
        QVERIFY(window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
        window.SetQuitWhenClosed(true);
        m_layer->take();
        m_layer->destroyWindow(window.GetHandle()); // as the close button's default handling does
        // The controller goes while the window is being destroyed and before the quit is posted,
        // so the engine is released before the message loop is told to end.
        QCOMPARE(m_layer->take(), (QStringList{"destroy 1", "controller gone", "quit 0"}));
        // The window forgets its handle and controller although its object lives on.
        QCOMPARE(window.GetHandle(), nullptr);
        QCOMPARE(window.controller(), nullptr);
    }

    void noEngineOrNoViewMeansNoWindow_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("view");
        QTest::newRow("no engine") << false << true;
        QTest::newRow("no view") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void noEngineOrNoViewMeansNoWindow()
    {
        QFETCH(bool, engine);
        QFETCH(bool, view);
        {
            // The inner block ends the window's life before the checks below. A failed
            // OpenWindow() leaves the created frame hidden, and the destructor is what removes it.
            EngineHostWindow window({}, factory(engine, view));
            QVERIFY(!window.OpenWindow(u"Velora", {10, 10}, {1280, 720}));
            QVERIFY(m_layer->take().filter("show ").isEmpty());
        }
        // The hidden frame goes with the object.
        QVERIFY(!m_layer->alive(m_layer->handle(1)));
        // The class count also has to balance when opening failed, or the class would stay
        // registered for the next test.
        QVERIFY(!Win32Window::classRegistered());
    }
};

VELORA_TEST_MAIN(RunnerWindowTest)
#include "tst_runner_window.moc"
