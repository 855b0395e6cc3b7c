/*
 * Checks the app's dialogs, snackbars, login alert, guest notice, error box and bottom sheet as
 * the user meets them: how they look in each theme, how they close and where their buttons lead.
 * Most tests open an overlay on a window made anew for the test, wait for its animation to end,
 * then read its geometry or click in it. The theme is shared by the whole process, so init() puts
 * it back to light each time. Sign-in is checked through a recording navigation that lists the
 * pushed routes.
 */
#include "support/test_main.h"
#include "recording_navigation.h"
#include "src/shared/alert_title.h"
#include "src/shared/bottom_sheet_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QSignalSpy>

class DialogsTest : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;

    // Animation goes off before the mode changes, so the colours read right afterwards are the
    // final ones and not a blend of both themes.
    void setDark(bool dark)
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
    }

private slots:
    // Runs before each test. The click points and positions below count on this window being 1000
    // by 800.
    void init()
    {
        setDark(false);
        m_window = new QWidget;
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup() { delete m_window; }

    void undismissibleDialogSurvivesOutsideTapsButNotItsCloseButton()
    {
        VeloraDialogOptions options;
        options.barrierDismissible = false;
        // The QPointer turns null once the route is destroyed, so the same variable shows first
        // that the dialog survived and later that it is gone.
        QPointer<OverlayRoute> route = showVeloraDialog(new QLabel(QStringLiteral("Текст")), m_window, QStringLiteral("Заголовок"), options);
        QVERIFY(route);
        // Two points near opposite corners and one near the top edge, all clear of the centred
        // dialog.
        for (QPoint p : {QPoint(3, 3), QPoint(990, 790), QPoint(500, 5)})
            QTest::mouseClick(route, Qt::LeftButton, {}, p);
        // Existence alone proves too little, since a route that has begun to close may live on
        // until its animation ends.
        QVERIFY(route && !route->isClosing());
        auto *title = route->findChild<AlertTitle *>();
        QCOMPARE(title->title(), QStringLiteral("Заголовок"));
        title->closeButton()->click();
        QTRY_VERIFY(!route);
    }

    void standardDialogLooksAsAgreed()
    {
        auto *content = new QLabel(QStringLiteral("Текст"));
        OverlayRoute *route = showVeloraDialog(content, m_window, QStringLiteral("Заголовок"));
        // An alpha of 178 out of 255 is about 70 percent black; the dark theme below uses 204,
        // which is 80 percent.
        QCOMPARE(route->options().barrierColor, QColor(0, 0, 0, 178));
        QVERIFY(route->options().barrierDismissible);
        QCOMPARE(route->options().transition, OverlayRouteOptions::Transition::Fade);
        // The geometry is read after the opening animation, when the body has its final size and
        // place.
        QTRY_VERIFY(!route->isAnimating());
        QCOMPARE(content->width(), 420);
        // The content is 420 wide with a margin of 20 on each side, which makes 460. Centred in
        // 1000, that leaves 270 on the left.
        QCOMPARE(route->body()->width(), 460);
        QCOMPARE(route->body()->x(), (1000 - 460) / 2);
        route->close();

        setDark(true);
        VeloraDialogOptions animated;
        animated.animated = true;
        animated.alignment = Qt::AlignTop | Qt::AlignHCenter;
        OverlayRoute *dark = showVeloraDialog(new QLabel(QStringLiteral("x")), m_window, QStringLiteral("T"), animated);
        QCOMPARE(dark->options().barrierColor, QColor(0, 0, 0, 204));
        QCOMPARE(dark->options().transition, OverlayRouteOptions::Transition::GrowFade);
        QCOMPARE(dark->options().durationMs, 250);
        QTRY_VERIFY(!dark->isAnimating());
        // With top alignment the body keeps a margin of 20 from the window's edge.
        QCOMPARE(dark->body()->y(), 20);
    }

    void actionsSpreadOnOneLineOrStackWhenTheyDoNotFit()
    {
        auto *left = new QLabel(QStringLiteral("Отмена"));
        auto *right = new QLabel(QStringLiteral("Да"));
        OverlayRoute *route = showVeloraDialog(new QLabel(QStringLiteral("x")), m_window, QStringLiteral("T"),
                                               {.actions = {left, right}});
        QTRY_VERIFY(!route->isAnimating());
        QCOMPARE(left->y(), right->y());
        QCOMPARE(left->x(), 20);
        // QRect::right() is the last column inside the rectangle, x + width - 1. A right margin of
        // 20 in a body of 460 therefore gives 439, which is the width less 21.
        QCOMPARE(right->geometry().right(), route->body()->width() - 21);
        route->close();

        // Sixty wide letters each are too much for two labels to share the 420 of one line, so
        // they stack, both centred on the same x.
        auto *wide = new QLabel(QString(60, QChar('w')));
        auto *other = new QLabel(QString(60, QChar('w')));
        OverlayRoute *stacked = showVeloraDialog(new QLabel(QStringLiteral("x")), m_window, QStringLiteral("T"),
                                                 {.actions = {wide, other}});
        QTRY_VERIFY(!stacked->isAnimating());
        QVERIFY(other->y() > wide->y());
        QCOMPARE(wide->geometry().center().x(), other->geometry().center().x());
    }

    void twoSnackbarsLeaveOne()
    {
        showSnackbar(m_window, snack::success(), snack::successIcon(), QStringLiteral("Первое"));
        QWidget *second = showSnackbar(m_window, snack::failure(), snack::failureIcon(), QStringLiteral("Второе"));
        QCoreApplication::processEvents();
        // The first bar may need a few turns of the event loop to go, hence the retry. What counts
        // is that one text is left and that it is the newer one.
        QTRY_COMPARE(m_window->findChildren<QLabel *>(QStringLiteral("snackText")).size(), 1);
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("snackText"))->text(), QStringLiteral("Второе"));
        QCOMPARE(Overlay::of(m_window)->currentSnackBar(), second);
        second->findChild<IconButton *>(QStringLiteral("snackClose"))->click();
        // The overlay forgets the bar at once on closing, so this is checked without waiting.
        QCOMPARE(Overlay::of(m_window)->currentSnackBar(), nullptr);
    }

    void snackbarIconIsOptional_data()
    {
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("icon") << true;
        QTest::newRow("no icon") << false;
    }
    void snackbarIconIsOptional()
    {
        QFETCH(bool, withIcon);
        // A default-built IconData stands for no icon, and then no icon view may be created at
        // all.
        QWidget *bar = showSnackbar(m_window, snack::success(), withIcon ? snack::successIcon() : IconData{},
                                    QStringLiteral("Запись отменена"));
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->findChildren<IconView *>().size(), withIcon ? 1 : 0);
        const QWidget *text = bar->findChild<QLabel *>(QStringLiteral("snackText"));
        QVERIFY(text);
        // The text starts at the left margin when no icon stands before it.
        QCOMPARE(text->x() == 16, !withIcon);
    }

    void loginAlertShowsThePictureOfTheThemeOrTheHeader()
    {
        OverlayRoute *light = showLoginAlert(m_window);
        QCOMPARE(light->findChild<SvgPicture *>(QStringLiteral("loginAlertPicture"))->assetName(), QStringLiteral("empty-folder.svg"));
        QCOMPARE(light->findChild<AlertTitle *>()->title(), QStringLiteral("Вход в систему"));
        QVERIFY(light->options().alignment & Qt::AlignTop);
        light->close();
        // The picture goes by the theme in force when the alert is opened, so the theme is
        // switched between the two alerts.
        setDark(true);
        OverlayRoute *dark = showLoginAlert(m_window);
        QCOMPARE(dark->findChild<SvgPicture *>(QStringLiteral("loginAlertPicture"))->assetName(), QStringLiteral("empty-folder-dark.svg"));
        dark->close();
        auto *header = new QLabel(QStringLiteral("Результат"));
        OverlayRoute *withHeader = showLoginAlert(m_window, header);
        QVERIFY(!withHeader->findChild<SvgPicture *>(QStringLiteral("loginAlertPicture")));
        // A given header takes the picture's place and sits exactly three levels below the body.
        // Adding or removing a container between them breaks this line.
        QCOMPARE(header->parentWidget()->parentWidget()->parentWidget(), withHeader->body());
    }

    void loginAlertButtonClosesAndOpensSignIn()
    {
        RecordingNavigation navigation;
        QPointer<OverlayRoute> route = showLoginAlert(m_window);
        // The click goes to the button's place on screen, so the dialog must have stopped moving
        // first.
        QTRY_VERIFY(!route->isAnimating());
        auto *button = route->findChild<PrimaryButton *>(QStringLiteral("loginAlertButton"));
        QCOMPARE(button->options().title, QStringLiteral("Войти"));
        QCOMPARE(button->height(), 48);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(navigation.pushed, QStringList{QStringLiteral("/login")});
        // One click has two effects: the route is pushed and the alert goes away.
        QTRY_VERIFY(!route);
    }

    void guestNotifyRunsItsActionOrOpensSignIn()
    {
        RecordingNavigation navigation;
        GuestNotify plain(QStringLiteral("Войдите, чтобы сохранить результаты"));
        plain.resize(400, 80);
        QTest::mouseClick(&plain, Qt::LeftButton);
        QCOMPARE(navigation.pushed, QStringList{QStringLiteral("/login")});
        int taps = 0;
        // A given action replaces the way to sign-in. The click raises taps to 1, while the list
        // of pushed routes keeps its one entry from the plain notice.
        GuestNotify withAction(QStringLiteral("x"), [&] { ++taps; });
        withAction.resize(400, 80);
        QTest::mouseClick(&withAction, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(navigation.pushed.size(), 1);
    }

    void errorContainerPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<QColor>("foreground");
        // In light mode the box is filled and has a faint black outline. In dark mode it has no
        // fill, and the outline and text share one colour.
        QTest::newRow("light red") << false << false << QColor::fromRgba(0xFFFFCDD2) << QColor(0, 0, 0, 31) << QColor(0, 0, 0, 222);
        QTest::newRow("light orange") << false << true << QColor::fromRgba(0xFFFFE0B2) << QColor(0, 0, 0, 31) << QColor(0, 0, 0, 222);
        QTest::newRow("dark red") << true << false << QColor(Qt::transparent) << QColor::fromRgba(0xFFEF9A9A) << QColor::fromRgba(0xFFEF9A9A);
        QTest::newRow("dark orange") << true << true << QColor(Qt::transparent) << QColor::fromRgba(0xFFFFCC80) << QColor::fromRgba(0xFFFFCC80);
    }

    void errorContainerPalettes()
    {
        QFETCH(bool, dark);
        QFETCH(bool, warning);
        setDark(dark);
        ErrorContainer box(QStringLiteral("Неизвестная ошибка"), warning);
        const ErrorContainer::Colors c = box.colors();
        QTEST(c.background, "background");
        QTEST(c.outline, "outline");
        QTEST(c.foreground, "foreground");
        QCOMPARE(box.message(), QStringLiteral("Неизвестная ошибка"));
        // The painted box shows the background in its middle.
        box.resize(300, 60);
        const QImage image = box.grab().toImage();
        // The point lies half-way across but only 5 below the top, away from the centre where the
        // text could cover the background.
        const QColor middle = image.pixelColor(150, 5);
        // A fully transparent pixel has no meaningful colour, so in dark mode the alpha is
        // compared and not the rgb value.
        if (!dark)
            QCOMPARE(middle.rgb(), c.background.rgb());
        else
            QCOMPARE(middle.alpha(), 0);
    }

    void sheetTitleClosesItsSheet()
    {
        auto *content = new QWidget;
        // The title gets no callback and does not know the sheet, which is opened later. Its close
        // button has to find the sheet from where the title stands.
        auto *title = new BottomSheetTitle(QStringLiteral("Дорожный знак 1.1"), content);
        content->setFixedHeight(200);
        QPointer<OverlayRoute> sheet = showAppBottomSheet(m_window, content);
        QTRY_VERIFY(!sheet->isAnimating());
        // The sheet does not fill the window: it takes 900 of the 1000.
        QCOMPARE(sheet->body()->width(), 900);
        title->closeButton()->click();
        QTRY_VERIFY(!sheet);
    }
};

VELORA_TEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
