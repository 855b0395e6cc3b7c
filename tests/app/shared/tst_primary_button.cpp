/*
 * Exercises PrimaryButton through simulated mouse and keyboard input and through the pixels it
 * paints: when its action runs, how the confirmation dialog opens and closes, and whether the
 * title and the focus ring can be seen in each state. Tests get their button from button(), which
 * wires it to the two counters, or place one in a holder widget of their own to paint it over a
 * chosen background. init() makes a new window and zeroes the counters before each test, and
 * cleanup() deletes the window with all its children. Long presses run on a manual timer source
 * set once at the start, so longPress() has to supply the hold itself.
 */
#include "support/long_press_hold.h"
#include "support/test_main.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "toolkit/long_press.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QLineEdit>

class PrimaryButtonTest : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    // The test object is shared by all test functions, so these counts would carry over if init()
    // did not reset them.
    int m_pressed = 0;
    int m_longPressed = 0;

    // Builds a button whose press and long press only count. A caller's own onLongPress is kept;
    // the counter fills in when there is none. The button belongs to m_window, so this works only
    // between init() and cleanup(), and the test must not delete it.
    PrimaryButton *button(PrimaryButtonOptions options)
    {
        options.onLongPress = options.onLongPress ? options.onLongPress : [this] { ++m_longPressed; };
        auto *b = new PrimaryButton([this] { ++m_pressed; }, options, m_window);
        b->setGeometry(20, 20, 200, 48);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        b->show();
        return b;
    }

    // Press, hold and release all happen at the widget's centre, so the release lands where a
    // plain click would end. That lets a test tell whether the button also takes it for a tap.
    void longPress(QWidget *w)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
        holdForLongPress();
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    }

private slots:
    void initTestCase() { TimerSource::useManual(); }
    void init()
    {
        // Without animation a mode change takes effect at once, so tests can compare colours right
        // after setMode(). The theme is a shared instance, and the mode is reset here because some
        // tests switch it to dark.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
        m_pressed = m_longPressed = 0;
        m_window = new QWidget;
        m_window->resize(900, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup() { delete m_window; }

    void usableButtonRunsItsActionAtOnce()
    {
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Далее");
        // Confirmation texts without a button text open no dialog.
        o.confirmationAlertTitle = QStringLiteral("Точно?");
        o.confirmationAlertText = QStringLiteral("Текст");
        PrimaryButton *b = button(o);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m_pressed, 1);
        QVERIFY(Overlay::of(m_window)->routes().isEmpty());
        // The keyboard path is checked on the same button, so the count goes from 1 to 2.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(m_pressed, 2);
    }

    void busyOrDisabledIgnoresPressesButNotLongPresses_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loading");
        QTest::newRow("busy") << true << true;
        QTest::newRow("disabled") << false << false;
        QTest::newRow("usable") << true << false;
    }

    void busyOrDisabledIgnoresPressesButNotLongPresses()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, loading);
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Сохранить");
        o.isEnabled = enabled;
        o.isLoading = loading;
        PrimaryButton *b = button(o);
        QTest::mouseClick(b, Qt::LeftButton);
        // Just the "usable" row expects 1. "busy" is enabled but loading and "disabled" is not
        // enabled, so both expect 0.
        QCOMPARE(m_pressed, enabled && !loading ? 1 : 0);
        // The long press is counted in all three rows, including those where the click was
        // ignored.
        longPress(b);
        QCOMPARE(m_longPressed, 1);
        // The release that ends a long press is not a tap.
        QCOMPARE(m_pressed, enabled && !loading ? 1 : 0);
    }

    void confirmationRunsTheActionOnlyOnConfirm()
    {
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Удалить");
        o.confirmationButtonText = QStringLiteral("Удалить навсегда");
        o.confirmationAlertText = QStringLiteral("Я понимаю");
        o.confirmationButtonColor = QColor(Qt::red);
        PrimaryButton *b = button(o);

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(m_pressed, 0);
        // A QPointer turns null when the route is deleted, and that is how the test sees that the
        // dialog has really gone.
        QPointer<OverlayRoute> route = Overlay::of(m_window)->topRoute();
        QVERIFY(route);
        // Black at alpha 178 of 255 is a barrier of about 70 percent.
        QCOMPARE(route->options().barrierColor, QColor(0, 0, 0, 178));
        // No confirmationAlertTitle was set, so this is the default title.
        QCOMPARE(route->findChild<AlertTitle *>()->title(), QStringLiteral("Подтвердите действие"));
        // The click is held back until the opening animation has ended, so it meets the dialog in
        // its final state.
        QTRY_VERIFY(!route->isAnimating());
        // Outside taps close the dialog and run nothing.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!route);
        QCOMPARE(m_pressed, 0);

        // The second opening only inspects the confirm button and is closed without using it, so
        // m_pressed is still 0 when the third one starts.
        QTest::mouseClick(b, Qt::LeftButton);
        route = Overlay::of(m_window)->topRoute();
        QTRY_VERIFY(!route->isAnimating());
        PrimaryButton *confirm = nullptr;
        // The button is found by its title. The search starts at the route, so the button that
        // opened the dialog, a child of the window, is not among the candidates.
        for (auto *candidate : route->findChildren<PrimaryButton *>()) {
            if (candidate->options().title == QStringLiteral("Удалить навсегда"))
                confirm = candidate;
        }
        QVERIFY(confirm);
        QCOMPARE(confirm->options().color, QColor(Qt::red));
        QCOMPARE(confirm->height(), 48);
        // The button is 40 pixels narrower than the dialog body: a body of 400 would give 360.
        QCOMPARE(confirm->width(), route->body()->width() - 40);
        route->close();
        QTRY_VERIFY(!route);

        // Confirm: the action runs, then the dialog closes.
        QTest::mouseClick(b, Qt::LeftButton);
        route = Overlay::of(m_window)->topRoute();
        QTRY_VERIFY(!route->isAnimating());
        for (auto *candidate : route->findChildren<PrimaryButton *>()) {
            if (candidate->options().title == QStringLiteral("Удалить навсегда"))
                QTest::mouseClick(candidate, Qt::LeftButton);
        }
        // Compared without waiting: the action has run by the time the click returns, while the
        // route may take longer to disappear.
        QCOMPARE(m_pressed, 1);
        QTRY_VERIFY(!route);
    }

    void confirmationWithoutTextShowsOnlyTitleAndButton()
    {
        PrimaryButtonOptions o;
        o.confirmationButtonText = QStringLiteral("Да");
        o.confirmationAlertTitle = QStringLiteral("Выйти?");
        PrimaryButton *b = button(o);
        // Opens the dialog directly, without a click, and returns its route.
        OverlayRoute *route = b->confim();
        auto *frame = qobject_cast<DialogFrame *>(route->body());
        QVERIFY(frame);
        // With no confirmationAlertText the frame gets no content widget at all, rather than an
        // empty one.
        QCOMPARE(frame->content(), nullptr);
        QCOMPARE(route->findChild<AlertTitle *>()->title(), QStringLiteral("Выйти?"));
        QCOMPARE(route->findChildren<PrimaryButton *>().size(), 1);
        QCOMPARE(route->findChildren<TextLabel *>().size(), 1); // the title only
    }

    void lookFollowsTheState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QColor>("background");
        QTest::newRow("filled usable") << false << true << true << QColor::fromRgba(0xFF15748C); // the deep accent under white
        // Alpha 13 of 255 is about 5 percent black, so the surface below shows through. The dark
        // row expects an opaque colour instead.
        QTest::newRow("filled disabled light") << false << true << false << QColor(0, 0, 0, 13);
        QTest::newRow("filled disabled dark") << true << true << false << QColor::fromRgba(0xFF29252D);
        QTest::newRow("unfilled") << false << false << true << QColor(Qt::transparent);
        QTest::newRow("unfilled disabled") << true << false << false << QColor(Qt::transparent);
    }

    void lookFollowsTheState()
    {
        QFETCH(bool, dark);
        QFETCH(bool, fill);
        QFETCH(bool, usable);
        QFETCH(QColor, background);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        PrimaryButtonOptions o;
        o.fill = fill;
        o.isEnabled = usable;
        // Drawn inside a parent, as on a page (the raised look draws its shadow around the button).
        QWidget holder;
        // The holder paints no background and render() draws only the children, so the image holds
        // nothing but the button on transparent pixels.
        holder.setAttribute(Qt::WA_NoSystemBackground);
        holder.resize(160, 88);
        auto *b = new PrimaryButton({}, o, &holder);
        // The button leaves 20 pixels free on each side: 20 + 120 + 20 is the holder's 160, and 20
        // + 48 + 20 its 88. The copy below cuts that margin off again.
        b->setGeometry(20, 20, 120, 48);
        QImage image(holder.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        image = image.copy(20, 20, 120, 48);
        // (60, 24) is the middle of the 120 by 48 button. The options have no title or icon that
        // could cover it.
        const QColor centre = image.pixelColor(60, 24);
        // Alpha is compared in every row, colour only where the expected background is opaque. In
        // a premultiplied image a pixel of alpha 13 has just the channel values 0 to 13 left, and
        // a fully transparent one has no colour at all.
        QCOMPARE(centre.alpha(), background.alpha());
        if (background.alpha() == 255)
            QCOMPARE(centre.rgb(), background.rgb());
    }

    // A dimmed title still says what the button will do: it reads as body text on every surface
    // of both themes (a dialog's tint above all).
    void dimmedTitleReads_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("surface");
        // Two themes by four surfaces gives eight rows, named like "dialog, dark".
        for (bool dark : {false, true})
            for (const char *surface : {"background", "surface", "dialog", "sheet"})
                QTest::addRow("%s, %s", surface, dark ? "dark" : "light") << dark << QString::fromLatin1(surface);
    }
    void dimmedTitleReads()
    {
        QFETCH(bool, dark);
        QFETCH(QString, surface);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const ThemeColors &c = Theme::instance()->colors();
        // Read after setMode(), so the colour belongs to the theme under test. A name that matches
        // none of the first three falls through to the sheet colour.
        const QColor fill = surface == QLatin1String("background") ? c.background
                            : surface == QLatin1String("surface")  ? c.surface
                            : surface == QLatin1String("dialog")   ? c.dialog
                                                                   : c.sheet;
        QWidget holder;
        holder.resize(360, 88);
        QImage image(holder.size(), QImage::Format_ARGB32);
        // The surface is painted first because a dimmed button can be translucent, and the
        // contrast then depends on what lies below it.
        image.fill(fill);
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Подтвердить отмену");
        o.color = QColor::fromRgba(0xFFFFA726);
        o.textColor = QColor::fromRgba(0xDD000000);
        o.isEnabled = false;
        auto *b = new PrimaryButton({}, o, &holder);
        b->setGeometry(20, 20, 320, 48);
        holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QRgb background = 0;
        // The button covers x 20 to 340 and y 20 to 68. The measured area stays 10 pixels inside
        // its sides and 4 inside its top and bottom, which keeps the surrounding surface out of
        // the result.
        const qreal ratio = contrast::textContrast(image, QRect(30, 24, 300, 40), &background);
        // 4.5:1 is the WCAG AA minimum for body text. On failure the message gives the ratio and
        // the background it was measured against.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2).arg(QColor(background).name())));
    }

    // Under the pointer, and while pressed, a filled button's white title still reads.
    void hoveredAndPressedTitlesRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("press");
        for (bool dark : {false, true})
            for (bool press : {false, true})
                QTest::addRow("%s, %s", press ? "pressed" : "hovered", dark ? "dark" : "light") << dark << press;
    }
    void hoveredAndPressedTitlesRead()
    {
        QFETCH(bool, dark);
        QFETCH(bool, press);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Создать");
        PrimaryButton *b = button(o);
        QTest::mouseMove(b, b->rect().center());
        // The hover state arrives through events, so it is waited for before the button is pressed
        // or grabbed.
        QTRY_VERIFY(b->underMouse());
        if (press)
            QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QRgb background = 0;
        const qreal ratio = contrast::textContrast(b->grab().toImage(), QRect(10, 6, b->width() - 20, b->height() - 12), &background);
        // The release comes before the check because a failing QVERIFY2 returns at once and would
        // leave the button held down. It falls outside the button, at (-5, -5).
        if (press)
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2).arg(QColor(background).name())));
    }

    // A dimmed button is still a Tab stop: Tab onto it must show where the focus is.
    void focusShowsInEveryState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("usable");
        QTest::newRow("filled usable") << false << true << true;
        QTest::newRow("filled disabled light") << false << true << false;
        QTest::newRow("filled disabled dark") << true << true << false;
        QTest::newRow("unfilled") << false << false << true;
    }

    void focusShowsInEveryState()
    {
        QFETCH(bool, dark);
        QFETCH(bool, fill);
        QFETCH(bool, usable);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // A starting point for the focus: it holds it while the first picture is taken, and one
        // Tab then leads to the button.
        auto *before = new QLineEdit(m_window);
        before->setGeometry(20, 100, 200, 30);
        before->show();
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Подтвердить");
        o.fill = fill;
        o.isEnabled = usable;
        PrimaryButton *b = button(o);
        QWidget::setTabOrder(before, b);
        m_window->activateWindow();
        // Keyboard focus is only given to widgets in the active window, so the test cannot go on
        // without it.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        const QImage without = b->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(b->hasFocus());
        const QImage with = b->grab().toImage();
        QVERIFY(with != without);
        // A ring, not a dotted hint: every row of the middle of its left side shows it.
        int gaps = 0;
        // With an image 48 pixels high this walks rows 16 to 31. A row counts as a gap when none
        // of its columns 1 to 6 differs between the two pictures, so a dotted line would leave
        // gaps where a solid ring leaves none.
        for (int y = with.height() / 3; y < with.height() * 2 / 3; ++y) {
            bool ring = false;
            for (int x = 1; x < 7 && !ring; ++x)
                ring = with.pixel(x, y) != without.pixel(x, y);
            gaps += ring ? 0 : 1;
        }
        QCOMPARE(gaps, 0);
    }

    void iconWithoutTitleHasNoGap()
    {
        PrimaryButtonOptions iconOnly;
        iconOnly.icon = Icons::rounded(Icons::visibility);
        PrimaryButtonOptions withTitle = iconOnly;
        withTitle.title = QStringLiteral("Ок");
        PrimaryButtonOptions busy = withTitle;
        busy.isLoading = true;
        // The size hint is read from a temporary that is never shown.
        const int plain = PrimaryButton({}, iconOnly).sizeHint().width();
        const int titled = PrimaryButton({}, withTitle).sizeHint().width();
        const int label = QFontMetrics(fonts::text(16)).horizontalAdvance(QStringLiteral("Ок")) + 1;
        // An icon of 20 plus 32 makes 52, which is below the minimum, so the width is 64. Had the
        // gap of 10 been counted it would still be 62.
        QCOMPARE(qMax(64, 20 + 32), plain);
        // With a title the gap counts: a label 30 wide gives 20 + 10 + 30 + 32 = 92.
        QCOMPARE(titled, qMax(64, 20 + 10 + label + 32));
        // Loading must not change the width, or the button would jump when work starts.
        QCOMPARE(PrimaryButton({}, busy).sizeHint().width(), titled);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class.
VELORA_TEST_MAIN(PrimaryButtonTest)
#include "tst_primary_button.moc"
