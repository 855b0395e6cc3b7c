/*
 * Runs the runner's start-up code over fakes for the console, the process services and the window
 * layer, then compares the recorded calls with the expected ones, since their order is what
 * matters. RunRunner() finds the services and the layer through setters, so a test installs them
 * before the call and removes them after it. The controller comes from a factory that the test
 * passes in, which can hand over one without an engine. A separate table covers the conversion of
 * argv to UTF-8 strings.
 */
#include "support/test_main.h"

#include "runner/core/runner_main.h"

#include <QStringList>

using namespace runner;

namespace {

class FakeConsole : public Console
{
public:
    // By default there is no parent console and no debugger and every operation succeeds, so a
    // test sets only what differs.
    bool parent = false, debugger = false, canAllocate = true, stdoutReopens = true, stderrReopens = true;
    QStringList calls;
    bool attachToParent() override
    {
        calls << "attach";
        return parent;
    }
    // Answers without recording, so the expected lists say nothing about when the debugger is
    // asked for.
    bool debuggerPresent() override { return debugger; }
    bool allocate() override
    {
        calls << "allocate";
        return canAllocate;
    }
    bool reopenStdout() override
    {
        calls << "reopen stdout";
        return stdoutReopens;
    }
    bool reopenStderr() override
    {
        calls << "reopen stderr";
        return stderrReopens;
    }
    void duplicateStdoutOnto(int d) override { calls << QStringLiteral("dup onto %1").arg(d); }
    void resynchronise() override { calls << "resync"; }
};

class FakeServices : public ProcessServices
{
public:
    // The console keeps its own list of calls. Its order relative to the COM and loop calls is
    // therefore not checked.
    FakeConsole fakeConsole;
    QStringList calls;
    Console &console() override { return fakeConsole; }
    void comInitialize() override { calls << "co init"; }
    void comUninitialize() override { calls << "co uninit"; }
    int runMessageLoop() override
    {
        // Returns at once, so RunRunner() moves on to its clean-up without real messages.
        calls << "loop";
        return 0;
    }
};

// A layer whose windows exist and do nothing.
class QuietPlatform : public Platform
{
public:
    bool registerWindowClass(const WindowClass &c) override
    {
        // Kept because createWindow() and destroyWindow() have to deliver their messages
        // themselves.
        procedure = c.procedure;
        return true;
    }
    void unregisterWindowClass(const std::u16string &) override {}
    // 96 dpi is scale 1, so the requested size is used unchanged.
    int monitorDpiFromPoint(Point) override { return 96; }
    NativeHandle createWindow(const std::u16string &, const std::u16string &, Rect, void *param) override
    {
        // Sent before the handle is returned, as the system does. The caller's pointer travels in
        // createParam, and this message is where the procedure can tie it to the window.
        WindowMessage create;
        create.kind = MessageKind::NcCreate;
        create.createParam = param;
        procedure(&window, create);
        // The address of a member serves as a handle that is not null. Nothing reads the int
        // behind it.
        return &window;
    }
    void destroyWindow(NativeHandle w) override
    {
        WindowMessage destroy;
        destroy.kind = MessageKind::Destroy;
        procedure(w, destroy);
    }
    MessageResult defaultProcedure(NativeHandle, const WindowMessage &) override { return 0; }
    // One slot for all handles is enough, because a test opens a single window on this layer.
    void setUserData(NativeHandle, void *d) override { data = d; }
    void *userData(NativeHandle) override { return data; }
    void enableNonClientDpiScaling(NativeHandle) override {}
    bool showNormal(NativeHandle) override { return false; }
    void setWindowPos(NativeHandle, Rect) override {}
    void moveWindow(NativeHandle, Rect, bool) override {}
    void setParent(NativeHandle, NativeHandle) override {}
    void setFocus(NativeHandle) override {}
    // The controller is sized from the client area, so this is the source of the 1280x720 expected
    // below.
    Rect clientRect(NativeHandle) override { return {0, 0, 1280, 720}; }
    std::optional<std::uint32_t> readAppsUseLightTheme() override { return std::nullopt; }
    void setDarkTitleBar(NativeHandle, bool) override {}
    void postQuit(int) override {}
    int window = 0;
    void *data = nullptr;
    WindowProcedure procedure = nullptr;
};

class StubEngine : public Engine
{
public:
    PluginRegistrar *registrarForPlugin(const char *) override { return nullptr; }
    void reloadSystemFonts() override {}
};

// With `ok` false both the engine and the view are null, which is how a failed engine start looks
// to the window.
class StubController : public ViewController
{
public:
    explicit StubController(bool ok) : m_ok(ok) {}
    Engine *engine() override { return m_ok ? &m_engine : nullptr; }
    NativeHandle view() override { return m_ok ? &m_view : nullptr; }
    std::optional<MessageResult> handleTopLevelMessage(NativeHandle, const WindowMessage &) override { return {}; }
    void forceRedraw() override {}
    EngineProject project;

private:
    bool m_ok;
    StubEngine m_engine;
    int m_view = 0;
};

} // namespace

class RunnerMainTest : public QObject
{
    Q_OBJECT
private slots:
    void consoleDecision_data()
    {
        QTest::addColumn<bool>("parent");
        QTest::addColumn<bool>("debugger");
        QTest::addColumn<bool>("stdoutReopens");
        QTest::addColumn<bool>("stderrReopens");
        QTest::addColumn<QStringList>("calls");
        // A debugger is present here too, but attaching succeeded, so no console is allocated.
        QTest::newRow("started from a console") << true << true << true << true << QStringList{"attach"};
        QTest::newRow("double-clicked") << false << false << true << true << QStringList{"attach"};
        // The one combination that allocates: no console to attach to, and a debugger present. The
        // streams are reopened before the resync.
        QTest::newRow("a debugger without a console")
            << false << true << true << true << QStringList{"attach", "allocate", "reopen stdout", "reopen stderr", "resync"};
        // A failed reopen does not stop the sequence. Its fallback follows at once, with 1 and 2
        // being the descriptors of stdout and stderr.
        QTest::newRow("reopening fails")
            << false << true << false << false
            << QStringList{"attach", "allocate", "reopen stdout", "dup onto 1", "reopen stderr", "dup onto 2", "resync"};
    }
    void consoleDecision()
    {
        QFETCH(bool, parent);
        QFETCH(bool, debugger);
        QFETCH(bool, stdoutReopens);
        QFETCH(bool, stderrReopens);
        QFETCH(QStringList, calls);
        FakeConsole console;
        console.parent = parent;
        console.debugger = debugger;
        console.stdoutReopens = stdoutReopens;
        console.stderrReopens = stderrReopens;
        PrepareConsole(console);
        QCOMPARE(console.calls, calls);
    }

    void aConsoleThatCannotBeMadeStopsThere()
    {
        FakeConsole console;
        console.canAllocate = false;
        // Called directly, so "attach" is not in the list. Without a console there is nothing to
        // reopen the streams on, and the sequence ends after the refusal.
        AttachDebugConsole(console);
        QCOMPARE(console.calls, QStringList{"allocate"});
    }

    void startUpRunsInOrderAndTheFailurePathKeepsTheApartment_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("normal close") << true << 0 << QStringList{"co init", "loop", "co uninit"};
        // A failed start returns 1 after "co init" alone: neither the loop nor "co uninit"
        // follows.
        QTest::newRow("no engine") << false << 1 << QStringList{"co init"};
    }
    void startUpRunsInOrderAndTheFailurePathKeepsTheApartment()
    {
        QFETCH(bool, engine);
        QFETCH(int, exitCode);
        QFETCH(QStringList, calls);
        FakeServices services;
        QuietPlatform layer;
        setProcessServices(&services);
        setPlatform(&layer);
        EngineProject seen;
        const int rc = RunRunner({"", "x"}, [&](int w, int h, const EngineProject &project) {
            // Copied, because the reference need not outlive the call and the checks run after
            // RunRunner() has returned.
            seen = project;
            services.calls << QStringLiteral("controller %1x%2").arg(w).arg(h);
            return std::make_unique<StubController>(engine);
        });
        // Both are removed before the first check. A failing QCOMPARE leaves the function, and the
        // setters would then still point at destroyed locals.
        setProcessServices(nullptr);
        setPlatform(nullptr);
        QCOMPARE(rc, exitCode);
        // The factory call comes second in both rows, so the table leaves it out. The normal row
        // becomes "co init", "controller 1280x720", "loop", "co uninit".
        calls.insert(1, "controller 1280x720");
        QCOMPARE(services.calls, calls);
        QCOMPARE(services.fakeConsole.calls, QStringList{"attach"});
        QCOMPARE(seen.modulePath, std::string("data/app.so"));
        QCOMPARE(seen.arguments, (std::vector<std::string>{"", "x"}));
        QVERIFY(seen.entrypoint.empty());
    }

    void argumentsAreCheckedAsUtf8_data()
    {
        QTest::addColumn<QList<QByteArray>>("argv");
        QTest::addColumn<QList<QByteArray>>("expected");
        // The program name is dropped, so it alone gives an empty result.
        QTest::newRow("none") << QList<QByteArray>{"prog"} << QList<QByteArray>{};
        QTest::newRow("empty then x") << QList<QByteArray>{"prog", "", "x"} << QList<QByteArray>{"", "x"};
        QTest::newRow("cyrillic") << QList<QByteArray>{"prog", "привет"} << QList<QByteArray>{"привет"};
        // An invalid argument turns into an empty string and is not removed, so "b" stays third.
        QTest::newRow("invalid keeps its place") << QList<QByteArray>{"prog", "a", "\xff\xfe", "b"}
                                                 << QList<QByteArray>{"a", "", "b"};
        // This row and the next two are malformed in other ways and also give one empty string
        // each, not a repaired text.
        QTest::newRow("cut short") << QList<QByteArray>{"prog", "\xd0"} << QList<QByteArray>{""};
        QTest::newRow("overlong") << QList<QByteArray>{"prog", "\xc0\xaf"} << QList<QByteArray>{""};
        QTest::newRow("surrogate") << QList<QByteArray>{"prog", "\xed\xa0\x80"} << QList<QByteArray>{""};
        QTest::newRow("four bytes") << QList<QByteArray>{"prog", "\xf0\x9f\x9a\x97"} << QList<QByteArray>{"\xf0\x9f\x9a\x97"};
    }
    void argumentsAreCheckedAsUtf8()
    {
        QFETCH(QList<QByteArray>, argv);
        QFETCH(QList<QByteArray>, expected);
        std::vector<const char *> raw;
        // The pointers lead into the byte arrays of `argv`, which has to stay unchanged while
        // `raw` is in use.
        for (const QByteArray &a : argv)
            raw.push_back(a.constData());
        const std::vector<std::string> got = ArgumentsAsUtf8(int(raw.size()), raw.data());
        // Checked first, because a failure returns here and keeps the loop below from indexing
        // past `expected`.
        QCOMPARE(int(got.size()), int(expected.size()));
        for (size_t i = 0; i < got.size(); ++i)
            QCOMPARE(QByteArray::fromStdString(got[i]), expected[int(i)]);
    }
};

VELORA_TEST_MAIN(RunnerMainTest)
#include "tst_runner_main.moc"
