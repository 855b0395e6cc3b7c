/*
 * Drives the whole app against a running dev service and checks that controls with a tap action
 * also work from the keyboard. A table row gives the user, the path, the clicks that lead to the
 * control and a spec naming it; openAs brings the app there, tab moves the focus until it rests on
 * what find returns, and two grabs of the window, with and without focus, show the ring. Then the
 * key is pressed and the Effect picks the checks. Timers and animations are stepped by hand, so
 * settle has to run after an action before its result is read.
 */
#include "support/test_main.h"

#include "src/exams/exam_runner.h"
#include "src/exams/exam_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/profile/classes/profile.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/testings/parts/exams_sort_control.h"
#include "support/dev_service_process.h"
#include "support/fake_service.h"
#include "support/manual_animations.h"
#include "support/recording_launcher.h"
#include "support/store_fixture.h"
#include "support/window_click.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace {
// What Enter or Space on the control does, as a click would.
enum class Effect {
    Opens,    // `expect` "/…": the router goes to a path starting so; empty: a new dialog or sheet opens
    Question, // the run goes to question `expect` (1-based) and the list closes
    Sorted,   // the list is sorted by the field `expect`, and the keyboard stays on its button
    Unfolded, // the introduction unfolds and keeps the keyboard
    Launched, // an address goes to the system
};
}
// Lets a column of the test table carry the enum in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Effect)

// The learner's controls with a tap action, on the dev service's pages: Tab reaches each, a ring
// shows in the pixels along its edge, and Enter or Space does what a click does.
class TestLearnerKeyboardReach : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    // Declared after the service and before the app: members are destroyed in reverse order, so
    // the app goes first, while the animations and the service it uses still exist.
    std::unique_ptr<ManualAnimations> m_animations;
    std::unique_ptr<VeloraApp> m_app;

    // Reads the profile from the dev service's own data, so the stored session agrees with the
    // user the service knows. An unreadable file or an unknown id gives an empty object, not a
    // failure.
    static QJsonObject profileOf(int userId)
    {
        QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/users.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &user : QJsonDocument::fromJson(file.readAll()).object().value("users").toArray())
            if (const QJsonObject profile = user.toObject().value("profile").toObject(); profile.value("id").toInt() == userId)
                return profile;
        return {};
    }

    bool loading() const
    {
        // A false answer here means the clients have not settled yet. The widget scan below covers
        // what a finished request leaves on screen, a spinner or a shimmer still shown.
        if (!FakeService::waitForClientsToSettle(0))
            return true;
        for (const QWidget *w : m_app->findChildren<QWidget *>())
            if ((qobject_cast<const LoadingIndicator *>(w) || qobject_cast<const TextShimmerPlaceholder *>(w)) && w->isVisible())
                return true;
        return false;
    }
    // The network is real: wait for its answers, then run timers and animations to their end.
    void settle()
    {
        // Two rounds, because the timers and animations run at the end of the first can start new
        // requests.
        for (int round = 0; round < 2; ++round) {
            // The deadline is for one round and ends the wait without failing; a page that still
            // loads after 15 seconds shows up in the caller's checks instead.
            QDeadlineTimer deadline(15000);
            while (loading() && !deadline.hasExpired()) {
                QTest::qWait(20);
                TimerSource::advance(100);
                m_animations->step(100);
            }
            // Six steps of 100 ms move manual time on by 600 ms, with events handled before each
            // step so that timers and animations just started take part.
            for (int i = 0; i < 6; ++i) {
                QCoreApplication::processEvents();
                TimerSource::advance(100);
                m_animations->step(100);
                // processEvents leaves deferred deletions alone, so they are sent explicitly;
                // otherwise widgets given to deleteLater would stay in the tree and find could
                // return them.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    QWidget *scope() const
    {
        // An open dialog or sheet hides the page from the search. One that is closing is passed
        // over, although it may still be on screen for its animation.
        if (OverlayRoute *route = Overlay::of(m_app.get())->topRoute(); route && !route->isClosing())
            return route;
        return m_app->router()->currentPage();
    }
    // The first shown widget of the scope that `spec` names: "#name", "Class" or a name pattern
    // "~regex", each with "@caption" for the one of that accessible name or ":n" for the n-th.
    // `clickable`: only one that a click at its centre reaches (not a card under another).
    QWidget *find(QString spec, bool clickable = false) const
    {
        QWidget *root = scope();
        if (!root)
            return nullptr;
        // The spec is taken apart from its end: ":n" first, then "@caption", and the rest is the
        // name. "StudyBlockElementView:2" gives skip 1 and the bare class name. A ':' or '@'
        // inside a caption or pattern would be taken as a separator.
        int skip = spec.contains(':') ? spec.section(':', 1).toInt() - 1 : 0;
        spec = spec.section(':', 0, 0);
        const QString caption = spec.contains('@') ? spec.section('@', 1) : QString();
        spec = spec.section('@', 0, 0);
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (!w->isVisible() || (!caption.isEmpty() && w->accessibleName() != caption))
                continue;
            if (clickable) {
                // childAt returns the deepest widget at the point, so a hit on a child of the
                // candidate counts as a hit on the candidate. With anything else on top the search
                // goes on to the next one.
                QWidget *hit = m_app->childAt(w->mapTo(m_app.get(), w->rect().center()));
                if (!hit || (hit != w && !w->isAncestorOf(hit)))
                    continue;
            }
            const bool match = spec.startsWith('#')   ? w->objectName() == spec.mid(1)
                               : spec.startsWith('~') ? QRegularExpression(spec.mid(1)).match(w->objectName()).hasMatch()
                                                      : QString::fromLatin1(w->metaObject()->className()) == spec;
            // The counter goes down on matches alone: with ":2" the first match sees 1 and is
            // passed, the second sees 0 and is returned.
            if (match && skip-- == 0)
                return w;
        }
        return nullptr;
    }
    // The pixels of the window where `w` lies.
    QImage look(QWidget *w) const
    {
        QCoreApplication::processEvents();
        // The window is grabbed, not the widget, so a ring drawn by a parent or by an overlay
        // above the control is in the picture too.
        return m_app->grab(QRect(w->mapTo(m_app.get(), QPoint(0, 0)), w->size())).toImage();
    }
    // How many pixels of the 4-pixel band along the edge differ between `a` and `b`.
    static int edgeChanges(const QImage &a, const QImage &b)
    {
        // Both images must have the same size, since `b` is read at the coordinates of `a`. For a
        // 100x40 control the band holds 100*40 - 92*32 = 1056 pixels, corners counted once.
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool edge = x < 4 || y < 4 || x >= a.width() - 4 || y >= a.height() - 4;
                if (edge && a.pixel(x, y) != b.pixel(x, y))
                    ++n;
            }
        return n;
    }

    // Opens the app as `user` at `path` and clicks the `open` controls in turn, as a user does.
    void openAs(int user, const QString &path, const QStringList &open)
    {
        // The session is written before the app is made, so it starts signed in. The QVERIFYs here
        // return from this helper alone, which is why callers ask currentTestFailed() afterwards.
        store_fixture::reset();
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("dev-token-%1").arg(user));
        store.write("profile", Profile::fromJson(profileOf(user)).toStoredText());
        m_app = std::make_unique<VeloraApp>(nullptr, QStringLiteral("/"));
        m_app->resize(1280, 720);
        m_app->show();
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        settle();
        m_app->router()->push(path);
        settle();
        for (const QString &step : open) {
            // Each step is looked up after the previous click has settled, since a control such as
            // the comments button may appear only then.
            QWidget *control = find(step, true);
            QVERIFY2(control, qPrintable(step));
            clickInWindow(control);
            settle();
        }
        // The pointer is parked outside the window, so that a hover effect does not change pixels
        // between the two grabs.
        QTest::mouseMove(m_app->windowHandle(), QPoint(-20, -20));
    }
    void tab()
    {
        // With nothing focused the key goes to the window, which lets Tab pick the first widget.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_app.get(), Qt::Key_Tab);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // Manual timers and animations are in place before the first app is made. Theme changes
        // are not animated, so the grabs show final colours.
        TimerSource::useManual();
        m_animations = std::make_unique<ManualAnimations>();
        Theme::instance()->setAnimated(false);
    }
    void cleanup()
    {
        // The app goes first, so the switch back to the light theme does not restyle a window that
        // is about to close.
        m_app.reset();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void tapControlsWorkFromTheKeyboard_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<bool>("dark");
        const int learner = 102, admin = 105;
        const int enter = Qt::Key_Return, space = Qt::Key_Space;
        // The twelve rows run in both themes, 24 cases in all, because a ring that shows on a
        // light surface may vanish on a dark one.
        for (const bool dark : {false, true}) {
            const auto row = [dark](const char *name, int user, const char *path, const QStringList &open, const char *target,
                                    int key, Effect effect, const char *expect) {
                QTest::addRow("%s, %s", name, dark ? "dark" : "light")
                    << user << QString::fromUtf8(path) << open << QString::fromUtf8(target) << key << effect
                    << QString::fromUtf8(expect) << dark;
            };
            row("question tile", learner, "/start/1", {"#examCounter"}, "#examIssueTile3", enter, Effect::Question, "3");
            // The pattern is anchored and asks for digits, so the field "examCommentField" and the
            // button "examCommentSend" beside the comments do not match.
            row("comment", learner, "/start/1", {"#examAnswer0", "#examIssueCommentsButton"}, "~^examComment\\d+$", space,
                Effect::Opens, "");
            row("help entry", learner, "/home", {"#homeHelp"}, "#helpEntry", enter, Effect::Opens, "/onboarding");
            row("video", learner, "/library/videos", {}, "VideoBlockView", enter, Effect::Opens, "/videos/");
            row("sort button", learner, "/testings/23/sets", {}, "ExamsSortButton", space, Effect::Sorted, "base");
            row("study introduction", learner, "/study", {}, "#studyIntroduction", enter, Effect::Unfolded, "");
            row("study element", learner, "/study/23/1", {}, "StudyBlockElementView:2", space, Effect::Opens, "");
            row("chat picture", admin, "/messages/400", {}, "#chatImage", enter, Effect::Opens, "");
            row("battle leaders", learner, "/quiz_battle", {}, "#leadersButton", enter, Effect::Opens, "/quiz_battle/leaders");
            row("battle energy", learner, "/quiz_battle", {}, "#energyButton", space, Effect::Opens, "");
            row("school contact", admin, "/home/school", {}, "#schoolRow@Контактный телефон", enter, Effect::Launched, "");
            row("school users", admin, "/home/school", {}, "#schoolUsersButton", space, Effect::Opens, "/home/school/users");
        }
    }
    void tapControlsWorkFromTheKeyboard()
    {
        QFETCH(int, user);
        QFETCH(QString, path);
        QFETCH(QStringList, open);
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(Effect, effect);
        QFETCH(QString, expect);
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // Made before the app opens and kept to the end of the test, so the Launched case can
        // count the addresses it records.
        RecordingLauncher launcher;
        openAs(user, path, open);
        if (QTest::currentTestFailed())
            return;

        // Tab from wherever the keyboard is until it lands on the control (the comments show
        // once the keyboard leaves the sheet's field).
        QPointer<QWidget> control;
        // The control is looked up again while there is none, and also when a rebuild deletes it
        // and the QPointer turns null. The limit of 120 presses ends the loop when the focus moves
        // in a circle that leaves the control out.
        for (int i = 0; i < 120; ++i) {
            if (!control)
                control = find(target);
            if (control && QApplication::focusWidget() == control)
                break;
            tab();
        }
        QVERIFY2(control, qPrintable(target + " is not shown"));
        QVERIFY2(QApplication::focusWidget() == control, "Tab never reaches the control");
        // Whatever part of the control is clipped stays in the difference: with the lowest 10 rows
        // of a 100x40 control scrolled out, a 100x10 region remains and the check fails.
        QVERIFY2((QRegion(control->rect()) - control->visibleRegion()).isEmpty(), "not scrolled into view");

        const QImage ringed = look(control);
        control->clearFocus();
        const QImage plain = look(control);
        // A ring one pixel wide changes about one perimeter of pixels, and half of that is enough
        // here: a 100x40 control has a perimeter of 280 and needs 140 changed pixels. A mark on a
        // single short side does not pass.
        const int perimeter = 2 * (control->width() + control->height());
        QVERIFY2(edgeChanges(ringed, plain) >= perimeter / 2,
                 qPrintable(QStringLiteral("%1 of %2 edge pixels change with focus").arg(edgeChanges(ringed, plain)).arg(perimeter)));
        // The focus taken away for the second grab has to return before the key is sent, with the
        // reason it had when Tab brought it.
        control->setFocus(Qt::TabFocusReason);

        // A sheet may be open already, as in the comment row, so an open route proves nothing by
        // itself; it has to differ from this one.
        OverlayRoute *before = Overlay::of(m_app.get())->topRoute();
        // Read before the key, because sorting may rebuild the button. The static_cast holds
        // because the Sorted rows name their target by this very class.
        const QString field = effect == Effect::Sorted ? static_cast<ExamsSortButton *>(control.data())->field() : QString();
        QTest::keyClick(control, Qt::Key(key));
        settle();
        switch (effect) {
        case Effect::Opens:
            if (expect.isEmpty()) {
                OverlayRoute *top = Overlay::of(m_app.get())->topRoute();
                QVERIFY2(top && top != before && !top->isClosing(), "nothing opened");
            } else {
                // The start of the path is compared, so "/videos/" accepts whichever video the
                // service lists first.
                QVERIFY2(m_app->router()->currentPath().startsWith(expect), qPrintable(m_app->router()->currentPath()));
            }
            break;
        case Effect::Question: {
            auto *view = qobject_cast<ExamView *>(m_app->router()->currentPage());
            QVERIFY(view);
            // currentIndex counts from 0: for the expected question 3 the runner must stand at 2.
            QCOMPARE(view->runner()->currentIndex() + 1, expect.toInt());
            QVERIFY2(!Overlay::of(m_app.get())->topRoute() || Overlay::of(m_app.get())->topRoute()->isClosing(),
                     "the list stays open");
            break;
        }
        case Effect::Sorted: {
            QCOMPARE(field, expect);
            // The focused widget is asked, not `control`, so a rebuilt button passes as long as it
            // has the focus and the same field.
            auto *sorted = qobject_cast<ExamsSortButton *>(QApplication::focusWidget());
            QVERIFY2(sorted, "the keyboard left the sort buttons");
            QCOMPARE(sorted->field(), expect);
            QVERIFY(sorted->isActive());
            QCOMPARE(sorted->markKind(), QStringLiteral("desc")); // the chosen order flips
            break;
        }
        case Effect::Unfolded: {
            auto *label = qobject_cast<QLabel *>(QApplication::focusWidget());
            QVERIFY2(label && label->objectName() == QLatin1String("studyIntroduction"), "the keyboard left the introduction");
            // The folding word is part of the label's text once it is unfolded.
            QVERIFY(label->text().contains(QStringLiteral("Свернуть")));
            break;
        }
        case Effect::Launched:
            QCOMPARE(launcher.opened.size(), 1);
            break;
        }
    }

    // The comment field stands above the list: Tab goes from it and its button down the comments.
    void theCommentsComeAfterTheirFieldByTab()
    {
        openAs(102, "/start/1", {"#examAnswer0", "#examIssueCommentsButton"});
        if (QTest::currentTestFailed())
            return;
        auto *field = find("#examCommentField");
        QVERIFY(field);
        // Focus is set directly, so the test does not depend on where opening the sheet left it.
        field->setFocus(Qt::OtherFocusReason);
        tab();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("examCommentSend"));
        tab();
        QWidget *first = find("~^examComment\\d+$");
        QVERIFY(first);
        QCOMPARE(QApplication::focusWidget(), first);
    }
};

VELORA_TEST_MAIN(TestLearnerKeyboardReach)
#include "tst_learner_keyboard_reach.moc"
