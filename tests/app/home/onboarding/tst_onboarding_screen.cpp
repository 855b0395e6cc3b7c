/*
 * Checks which onboarding pages a role gets, how the user moves between them, where the keyboard
 * focus lands, how the pages follow the theme and where the sign-in and guest buttons lead.
 * Carousel, dots and bottom button reflect one current page, so the tests move it through one of
 * them and read the result from the others. The role comes from the profile in the store, which
 * has to be written before the screen is built. The theme is one shared object, so a mode set in
 * one test would reach the next without the reset in init().
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/home/onboarding/onboarding_screen.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/carousel.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

// Writes the same learner each time and varies the permission level alone. A test that skips this
// call runs as a guest, since init() empties the store.
void signIn(int level)
{
    store().write("token", "t");
    store().write("profile", QString(R"({"id":5,"name":"Ученик","image":"","permission_level":%1})").arg(level));
}

QStringList titles(const OnboardingScreen &s)
{
    QStringList out;
    for (const OnboardingData &d : s.pages())
        out << d.title;
    return out;
}

} // namespace

class TestOnboardingScreen : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void init()
    {
        store_fixture::reset();
        m_service.clear();
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{{"progress", QJsonObject{}}});
        // Without animation the state can be read soon after a change, and the light mode undoes
        // what a failed dark test may have left behind.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void pagesFollowTheRole_data()
    {
        QTest::addColumn<int>("level"); // -2: guest
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("driving");
        QTest::addColumn<QString>("last");
        // The guest has a sixth page, about the account, which signed-in users do not get.
        QTest::newRow("guest") << -2 << 6 << "Запись к инструктору" << "Учетная запись";
        QTest::newRow("demo") << -1 << 5 << "Запись к инструктору" << "Статистика и рейтинги";
        QTest::newRow("learner") << 0 << 5 << "Запись к инструктору" << "Статистика и рейтинги";
        // From level 1 the driving page carries the instructor's title; -1 and 0 share the
        // learner's.
        QTest::newRow("instructor") << 1 << 5 << "Запись на вождение" << "Статистика и рейтинги";
        QTest::newRow("administrator") << 3 << 5 << "Запись на вождение" << "Статистика и рейтинги";
    }
    void pagesFollowTheRole()
    {
        QFETCH(int, level);
        // -2 is a marker of this table and is not written to the store, while -1 is a real level
        // and signs in.
        if (level > -2)
            signIn(level);
        OnboardingScreen screen;
        QTEST(int(screen.pages().size()), "count");
        // The driving page is the fourth for every role in the table; the role changes its title,
        // not its place.
        QTEST(screen.pages()[3].title, "driving");
        QTEST(screen.pages().last().title, "last");
        QCOMPARE(screen.pages().first().extraControls.size(), 1);
        // Carousel and dots must match the page list in number, or a dot would point at no page.
        QCOMPARE(screen.carousel()->count(), screen.pages().size());
        QCOMPARE(screen.dots()->count(), screen.pages().size());
    }

    void theBottomButtonClosesOnTheLastPageOnly()
    {
        // Nobody is signed in here, so there are six pages and the last index is 5.
        OnboardingScreen screen;
        screen.resize(800, 700);
        screen.show();
        QCOMPARE(screen.bottomButtonText(), QString("Далее"));
        screen.next();
        QTRY_COMPARE(screen.currentPage(), 1);
        screen.carousel()->animateToPage(99, 0); // clamped to the last page
        QTRY_COMPARE(screen.currentPage(), 5);
        QCOMPARE(screen.bottomButtonText(), QString("Закрыть"));
        // The colour changes together with the label, so both are checked on the last page and
        // again after going back.
        QCOMPARE(screen.bottomButton()->options().color, Theme::instance()->colors().text);
        // Back to an earlier page: "Далее" again.
        screen.carousel()->animateToPage(4, OnboardingScreen::kMoveMs);
        QTRY_COMPARE(screen.currentPage(), 4);
        QCOMPARE(screen.bottomButtonText(), QString("Далее"));
        QCOMPARE(screen.bottomButton()->options().color, QColor::fromRgba(0xFF0098B8));
        QCOMPARE(screen.carousel()->easingCurve().type(), QEasingCurve::InCubic);
    }

    void theArrowKeysMoveThePages()
    {
        OnboardingScreen screen;
        screen.resize(800, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QWidget *focused = QApplication::focusWidget();
        // The focus may be on the screen or on a control inside it; the arrow keys have to work
        // from either.
        QVERIFY(focused == &screen || screen.isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Right);
        QTRY_COMPARE(screen.currentPage(), 1);
        // The focus is looked up again before the next key, because a page change may have moved
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(screen.currentPage(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTRY_COMPARE(screen.currentPage(), 1);
        // From the bottom button too.
        screen.bottomButton()->setFocus();
        QTest::keyClick(screen.bottomButton(), Qt::Key_Left);
        QTRY_COMPARE(screen.currentPage(), 0);
        QTest::keyClick(screen.bottomButton(), Qt::Key_Left); // no page before the first
        // Nothing should change here, so there is no state to wait for; handling the pending
        // events gives a wrong move the chance to show.
        QCoreApplication::processEvents();
        QCOMPARE(screen.currentPage(), 0);
    }

    // The page arrives with the keyboard on a control that shows it, and Tab never rests on the
    // page itself, where nothing would show.
    void theKeyboardArrivesOnAControlThatShowsIt()
    {
        // The screen sits inside a host window, so the focus has to reach a control within a
        // nested widget and not the window itself.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *screen = new OnboardingScreen(&window);
        layout->addWidget(screen);
        window.resize(800, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        PrimaryButton *bottom = screen->bottomButton();
        QTRY_COMPARE(QApplication::focusWidget(), bottom);
        // The area is 3 pixels wider on each side, so that a focus mark drawn just outside the
        // button is compared too.
        const QRect area = QRect(bottom->mapTo(&window, QPoint(0, 0)), bottom->size()).adjusted(-3, -3, 3, 3);
        QCoreApplication::processEvents();
        const QImage focused = window.grab(area).toImage();
        // Taking the focus off the button and grabbing the same area again leaves the focus mark
        // as the expected difference; equal images would mean that the user cannot see where the
        // keyboard is.
        window.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(window.grab(area).toImage() != focused);

        for (int i = 0; i < 8; ++i) {
            // The key goes to the native window and not to a widget, so Tab passes through Qt's
            // own focus handling.
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != screen);
        }
        bottom->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        QTRY_COMPARE(screen->currentPage(), 1);
    }

    void theCloseButtonReadsAsUsableInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theCloseButtonReadsAsUsableInBothThemes()
    {
        QFETCH(bool, dark);
        // The mode is set before the screen is built, so its first paint already uses the theme
        // under test.
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        OnboardingScreen screen;
        screen.resize(800, 700);
        screen.show();
        screen.carousel()->animateToPage(99, 0);
        QTRY_COMPARE(screen.bottomButtonText(), QString("Закрыть"));
        // The label's darkest (light theme) or brightest (dark theme) pixel stands well apart
        // from the page: the disabled grey did not.
        const QImage shot = screen.grab(QRect(screen.bottomButton()->mapTo(&screen, QPoint(0, 0)), screen.bottomButton()->size())).toImage();
        // A pixel near the button's corner stands for the page colour, which holds as long as no
        // label or border is drawn there.
        const QColor page = shot.pixelColor(2, 2);
        int contrast = 0;
        // The scan keeps the largest grey difference from the page, which works for dark text on
        // light and for light on dark. On a white page (255) black text gives 255, while a middle
        // grey of 128 gives 127 and fails the limit of 150.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                contrast = qMax(contrast, qAbs(qGray(shot.pixel(x, y)) - qGray(page.rgb())));
        QVERIFY2(contrast > 150, qPrintable(QString::number(contrast)));
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void aDotTapMovesToItsPage()
    {
        OnboardingScreen screen;
        screen.resize(800, 700);
        screen.show();
        // Emitting the signal replaces a real tap, so this tests the way from the dots to the
        // screen and the carousel, and back to the dots' own mark.
        emit screen.dots()->dotTapped(3);
        QTRY_COMPARE(screen.currentPage(), 3);
        QTRY_COMPARE(screen.carousel()->currentIndex(), 3);
        QCOMPARE(screen.dots()->current(), 3);
    }

    void theDarkThemeUsesTheDarkPictures()
    {
        Theme::instance()->setMode(Theme::Mode::Dark);
        OnboardingScreen screen;
        const auto pictures = screen.findChildren<SvgPicture *>("onboardingPicture");
        // A guest has six pages, with one picture on each.
        QCOMPARE(pictures.size(), 6);
        for (SvgPicture *p : pictures) {
            QVERIFY2(p->assetName().endsWith("-dark.svg"), qPrintable(p->assetName()));
            // The name alone proves little; the file must also be in the resources, or the page
            // would have nothing to draw.
            QVERIFY(QFile::exists(":/assets/icons/" + p->assetName()));
        }
        // The loop below uses the pointers found before the switch, so the pictures have to change
        // their asset in place. A screen that rebuilt its pages here would leave the pointers
        // dangling.
        Theme::instance()->setMode(Theme::Mode::Light);
        for (SvgPicture *p : pictures) {
            QVERIFY(!p->assetName().endsWith("-dark.svg"));
            QVERIFY(QFile::exists(":/assets/icons/" + p->assetName()));
        }
    }

    void signingInLeavesTheOnboardingBelowTheLoginPage()
    {
        AppWindow app;
        app.open(QStringLiteral("/"), {900, 700});
        // The library page lies under the onboarding, so the pop at the end can tell whether the
        // onboarding has really left the stack.
        app->router()->push("/library");
        app->router()->push("/onboarding");
        // The router's page may be the screen itself or a page that contains it, and either is
        // accepted.
        QTRY_VERIFY(app->router()->currentPage() && app->router()->currentPage()->findChild<OnboardingScreen *>()
                    || qobject_cast<OnboardingScreen *>(app->router()->currentPage()));
        auto *screen = app->findChild<OnboardingScreen *>();
        QVERIFY(screen);
        screen->findChild<PrimaryButton *>("onboardingSignIn")->press();
        QTRY_COMPARE(app->router()->currentPath(), QString("/login"));
        QVERIFY(!app->router()->rootStackPaths().contains("/onboarding"));
        // Going back from the login page skips the onboarding and lands on the page opened before
        // it.
        app->router()->pop();
        QTRY_COMPARE(app->router()->currentPath(), QString("/library"));
    }

    void continuingAsAGuestCloses()
    {
        AppWindow app;
        app.open(QStringLiteral("/"), {900, 700});
        app->router()->push("/onboarding");
        QTRY_VERIFY(app->findChild<OnboardingScreen *>());
        app->findChild<OnboardingScreen *>()->findChild<PrimaryButton *>("onboardingGuest")->press();
        // Closing uncovers the root page, which was opened as "/" and reports its path as "/home".
        QTRY_COMPARE(app->router()->currentPath(), QString("/home"));
    }
};

VELORA_TEST_MAIN(TestOnboardingScreen)
#include "tst_onboarding_screen.moc"
