/*
 * Sends key presses to a running app window and checks where the keyboard focus, the selected tab,
 * the route and the dialogs end up. Each test opens the window with start(), acts through press()
 * or tabTo(), which let events run after the key, and reads the result from the router, the
 * overlay or QApplication::focusWidget(). The window is dropped after each test, while the fake
 * service stays for the whole class.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/main_with_tabs/exit_confirmation.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/my_observer.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/messages/messages_search_view.h"
#include "src/shared/dialogs.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/typing.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QLabel>
#include <QLineEdit>

// The desktop's keys for the app's touch actions: tabs by Tab, Space and Ctrl, Backspace and
// Ctrl+F, dialogs that keep Tab to themselves, and the question before the window closes in a battle.
class TestDesktopKeys : public QObject
{
    Q_OBJECT

    FakeService m_service; // the pages load from it (unanswered paths get 404)
    // Declared after m_service and so destroyed before it: no page outlives the service it sends
    // requests to.
    AppWindow m_app;

    // Waits for an active window, not just an exposed one, since QApplication::focusWidget()
    // depends on activation and nearly every check here reads it.
    void start(const QString &path = "/")
    {
        m_app.open(path, {1000, 700}, AppWindow::Settle::active);
        settle();
    }
    static void settle()
    {
        // One round may queue work for the next, such as a deferred layout or focus change, hence
        // several. This does not wait for timers; checks that may take longer use the QTRY_
        // macros.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    Router *router() { return m_app->router(); }
    int tabIndex() { return router()->tabState()->index(); }
    // The key goes where the keyboard is, as a user's would.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With no focus widget the key goes to the window itself, so window-wide shortcuts can
        // still be tried.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_app.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }
    // Tab until the keyboard is on a widget named `name`; false after `limit` presses.
    bool tabTo(const QString &name, int limit = 60)
    {
        // Presses before it looks, so a widget that already has the keyboard does not count; the
        // search moves on to the next one of that name.
        for (int i = 0; i < limit; ++i) {
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name)
                return true;
        }
        return false;
    }

private slots:
    // The two flags live outside this class and outlast the window, so a test that ended with a
    // dialog open would pass its state to the next. The service needs no clearing, as no test here
    // registers an answer.
    void init()
    {
        store_fixture::reset();
        openBottomSheets = 0;
        exitDialogShown = false;
    }
    void cleanup() { m_app.reset(); }

    void everyTabIsReachedByTabAndSpace()
    {
        start();
        QVERIFY(tabTo("tabItem"));
        const int count = int(m_app->findChild<HomePageTabs *>()->items().size());
        QCOMPARE(count, 4); // a guest's
        // Tab moves the focus and Space selects, so item i must give index i. With four items the
        // loop presses Space four times and Tab three times.
        for (int i = 0; i < count; ++i) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tabItem"));
            press(Qt::Key_Space);
            QCOMPARE(tabIndex(), i);
            // The keyboard stays on the bar's selected item when the bar is built again.
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tabItem"));
            // After the last item there is no further one to step to.
            if (i + 1 < count)
                press(Qt::Key_Tab);
        }
    }

    void ctrlKeysSwitchTabs()
    {
        start();
        // The digit counts from one and the index from zero: Ctrl+3 gives index 2. The steps build
        // on each other: 2, 3, round to 0, back to 3, still 3 after Ctrl+9, then 0.
        press(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(tabIndex(), 2);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabIndex(), 3);
        press(Qt::Key_Tab, Qt::ControlModifier); // round to the first
        QCOMPARE(tabIndex(), 0);
        // Qt reports Shift+Tab as Key_Backtab with Shift still held, so both are sent.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabIndex(), 3);
        press(Qt::Key_9, Qt::ControlModifier); // no ninth tab
        QCOMPARE(tabIndex(), 3);
        press(Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(tabIndex(), 0);
    }

    void backspaceGoesBackOutsideTextFields()
    {
        start();
        router()->push("/messages/search");
        settle();
        auto *search = m_app->findChild<QLineEdit *>("chatSearchField");
        QVERIFY(search);
        // The field takes the focus some time after the page opens. Without this wait press()
        // could send Backspace to another widget and leave the page.
        QTRY_COMPARE(QApplication::focusWidget(), search);
        typing::typeText(search, QStringLiteral("Анна"));
        press(Qt::Key_Backspace);
        // In the field Backspace deletes one letter, and the route must stay as it was.
        QCOMPARE(search->text(), QStringLiteral("Анн"));
        QCOMPARE(router()->currentPath(), QStringLiteral("/messages/search"));
        // Ctrl+F comes back to the field from anywhere on the page.
        search->clearFocus();
        QTest::keyClick(m_app.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), search);
        search->clearFocus();
        // The same key with the focus out of the field is a step back. It leads to /messages,
        // although the test itself pushed only the search page.
        QTest::keyClick(m_app.get(), Qt::Key_Backspace);
        settle();
        QCOMPARE(router()->currentPath(), QStringLiteral("/messages"));
    }

    void theFirstTabAfterAPageChangeLandsOnAVisibleStop_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a tab") << "/library";
        QTest::newRow("a page over the tabs") << "/messages/search";
        QTest::newRow("back home") << "/home";
    }
    void theFirstTabAfterAPageChangeLandsOnAVisibleStop()
    {
        QFETCH(QString, path);
        start();
        // An extra page comes first, so that each row, "/home" included, is a real page change
        // with earlier content to leave behind.
        router()->push("/testings");
        settle();
        router()->push(path);
        settle();
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Names the focused widget by class, object name and parent class, so a failure tells
        // where Tab landed.
        const QString where = QString::fromLatin1(focus->metaObject()->className()) + " " + focus->objectName() + " in "
                              + QString::fromLatin1(focus->parentWidget() ? focus->parentWidget()->metaObject()->className() : "");
        // isVisible() alone also holds for a widget clipped away entirely by its parents, so the
        // visible region is checked as well, and the size rules out stops only a pixel or two
        // across.
        QVERIFY2(focus->isVisible() && !focus->visibleRegion().isEmpty() && focus->width() > 2 && focus->height() > 2,
                 qPrintable(where));
    }

    void aDialogKeepsTabAndGivesTheKeyboardBack()
    {
        start();
        QVERIFY(tabTo("tabItem"));
        // Kept as a pointer: at the end this very widget must have the focus again, not merely one
        // of the same name.
        QWidget *opener = QApplication::focusWidget();
        PrimaryButtonOptions one, two;
        one.title = QStringLiteral("Первая");
        two.title = QStringLiteral("Вторая");
        auto *first = new PrimaryButton([] {}, one);
        auto *second = new PrimaryButton([] {}, two);
        VeloraDialogOptions options;
        options.actions = {first, second};
        OverlayRoute *route = showVeloraDialog(new QLabel(QStringLiteral("Текст")), m_app.get(), QStringLiteral("Вопрос"), options);
        settle();
        QVERIFY(route->isAncestorOf(QApplication::focusWidget()));
        // Six presses, more than the two buttons passed in, so that the focus is also watched once
        // it has gone past the last of them.
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(route->isAncestorOf(QApplication::focusWidget()), "Tab left the dialog");
        }
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(route->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(Overlay::of(m_app.get())->routes().size(), 1); // no second dialog opened behind it
        press(Qt::Key_Escape);
        // The route may take a moment to go after Escape, and the focus is compared only once it
        // is gone.
        QTRY_VERIFY(!Overlay::of(m_app.get())->topRoute());
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    // With the keyboard on none of the dialogs' controls (the window holds it, as when the focused
    // control went away), Tab goes into the newest dialog, not to the page or the dialog under it.
    void tabFromNowhereGoesIntoTheNewestDialog()
    {
        start();
        // Opens a dialog with a single button and returns its route, against which the focus is
        // later checked.
        const auto dialog = [this](const QString &title) {
            PrimaryButtonOptions o;
            o.title = title;
            VeloraDialogOptions options;
            options.actions = {new PrimaryButton([] {}, o)};
            return showVeloraDialog(new QLabel(QStringLiteral("Текст")), m_app.get(), title, options);
        };
        OverlayRoute *lower = dialog(QStringLiteral("Первый"));
        settle();
        OverlayRoute *upper = dialog(QStringLiteral("Второй"));
        QTRY_VERIFY(upper->isAncestorOf(QApplication::focusWidget()));
        // The lower dialog must still be showing, or the test would not prove that Tab passes it
        // by.
        QVERIFY(lower->isVisible());
        for (int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
            // Done anew for each direction, because the Tab round leaves the focus inside the
            // upper dialog. The first press then starts from the window and the other three from
            // within.
            m_app->setFocus(Qt::OtherFocusReason);
            settle();
            for (int i = 0; i < 4; ++i) {
                press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                // The focus may be null when this fails, so the message has a word for that case.
                QVERIFY2(upper->isAncestorOf(QApplication::focusWidget()),
                         QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nowhere");
            }
        }
    }

    void closingTheWindowInABattleAsksFirst()
    {
        start();
        // The guard is set up by hand here; the other tests in this class run without it.
        new WindowCloseGuard(m_app.get());
        router()->push("/quiz_battle/lobby");
        settle();
        // close() returns false when the window refuses the close event, which here means the
        // question is being asked.
        QVERIFY(!m_app->close());
        settle();
        OverlayRoute *question = Overlay::of(m_app.get())->topRoute();
        QVERIFY(question);
        QCOMPARE(question->findChild<TextLabel *>("exitConfirmationText")->fullText(),
                 QStringLiteral("Вы уверены, что хотите выйти?\nВы покинете текущую битву."));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stayButton"));
        // Escape counts as staying: the question goes, while window and route remain.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!Overlay::of(m_app.get())->topRoute());
        QVERIFY(m_app->isVisible());
        QCOMPARE(router()->currentPath(), QStringLiteral("/quiz_battle/lobby"));
        // A second try, to show that staying once does not use up the question. This time the
        // leave button is pressed, and the window must then really close.
        m_app->close();
        settle();
        Overlay::of(m_app.get())->topRoute()->findChild<PrimaryButton *>("leaveButton")->press();
        settle();
        QVERIFY(!m_app->isVisible());
    }
};

// As the class with Q_OBJECT is declared in this source file, its generated .moc has to be
// included below.
VELORA_TEST_MAIN(TestDesktopKeys)
#include "tst_desktop_keys.moc"
