/*
 * Checks the shared form fields, panel tiles, category block, avatar, switch, text button and
 * loading placeholders. Each test builds its own widgets, drives them by clicks, keys or direct
 * calls, and compares geometry, state or reported values. Numeric rules such as tile width or tick
 * position are tested through static functions, without a widget. The theme is shared by the whole
 * process, and init() sets it to light before each test because one of them leaves it dark.
 */
#include "support/test_main.h"
#include "recording_navigation.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/avatar.h"
#include "src/shared/category_block.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/text_controller.h"
#include "support/window_click.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

class FormAndPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void passwordFieldTogglesHidingAndKeepsTextAndCaret()
    {
        TextEditingController controller(QStringLiteral("secret"));
        // The last argument makes this a password field, which starts hidden and gets a toggle
        // button.
        AppTextInputControl field(&controller, QStringLiteral("Новый пароль"), TextInputType::text, true);
        field.resize(400, 56);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QVERIFY(field.obscureText());
        QCOMPARE(field.field()->echoMode(), QLineEdit::Password);
        // The right margin of 56 is the width of the toggle, so the text does not run under it. A
        // field without a toggle has 20 on both sides.
        QCOMPARE(field.layout()->contentsMargins(), QMargins(66, 16, 56, 16));
        PrimaryButton *toggle = field.toggleButton();
        QVERIFY(toggle);
        QCOMPARE(toggle->size(), QSize(56, 56));
        QCOMPARE(toggle->options().icon.codePoint, Icons::visibility);
        // The caret is put in the middle on purpose. Setting the text anew would move it to the
        // end, position 6, and the checks for 3 would show that.
        field.field()->setCursorPosition(3);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(field.field()->echoMode(), QLineEdit::Normal);
        // The icon changes along with the echo mode: visibility while the text is hidden,
        // visibilityOff while it can be read.
        QCOMPARE(toggle->options().icon.codePoint, Icons::visibilityOff);
        QCOMPARE(field.field()->text(), QStringLiteral("secret"));
        QCOMPARE(field.field()->cursorPosition(), 3);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(field.field()->echoMode(), QLineEdit::Password);
        QCOMPARE(field.field()->cursorPosition(), 3);
    }

    void plainFieldHasNoButtonAndTakesWhatIsTyped()
    {
        TextEditingController controller;
        AppTextInputControl field(&controller, QStringLiteral("Количество занятий"), TextInputType::number);
        field.resize(400, 56);
        field.show();
        QVERIFY(!field.toggleButton());
        QCOMPARE(field.layout()->contentsMargins(), QMargins(20, 16, 20, 16));
        // The number type does not filter what is typed: letters and the space reach the
        // controller as well.
        QTest::keyClicks(field.field(), QStringLiteral("12 abc"));
        QCOMPARE(controller.text(), QStringLiteral("12 abc"));
        QCOMPARE(field.field()->placeholderText(), QStringLiteral("Количество занятий"));
        // The link works both ways, so a text set on the controller must show up in the field.
        controller.setText(QStringLiteral("7"));
        QCOMPARE(field.field()->text(), QStringLiteral("7"));
    }

    void panelTileWidthFollowsTheWindow()
    {
        // One tile gets the window's width less 40. Three tiles lose 20 more before the rest is
        // shared: (1000 - 40 - 20) / 3 = 313.33.
        QCOMPARE(PanelButtonM::tileWidth(1000, 1), 960.0);
        QVERIFY(qAbs(PanelButtonM::tileWidth(1000, 3) - 313.333) < 0.01);
        QWidget window;
        window.resize(1000, 600);
        auto *tile = new PanelButtonM(QStringLiteral("Темы"), 3, {.route = QStringLiteral("/testings/23/themes")}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asks for far more width than allowed and cuts it to the tile's maximum, much as a layout
        // would. The 313 thus comes from the maximum width and not from the size hint.
        tile->resize(tile->sizeHint().expandedTo(QSize(2000, 40)).boundedTo(tile->maximumSize()));
        QCOMPARE(tile->width(), 313);
        window.resize(500, 600);
        // The tile follows its window with no call from outside. The retry leaves time for the
        // resize to get through.
        QTRY_COMPARE(tile->maximumWidth(), qRound(PanelButtonM::tileWidth(500, 3)));
    }

    void panelTileTapsFollowRouteThenAction()
    {
        RecordingNavigation navigation;
        int taps = 0;
        // Being disabled changes the look and drops the elevation to 0, but a tile with a route
        // still opens it when tapped.
        PanelButtonM disabledWithRoute(QStringLiteral("a"), 1, {.route = QStringLiteral("/study/23/1"), .enabled = false});
        QVERIFY(!disabledWithRoute.looksUsable());
        QCOMPARE(disabledWithRoute.elevation(), 0.0);
        disabledWithRoute.tap();
        QCOMPARE(navigation.pushed, QStringList{QStringLiteral("/study/23/1")});

        int backs = 0;
        // onRouteBack belongs to a route that was opened. A tap that only runs an action must
        // leave it uncalled.
        PanelButtonM withAction(QStringLiteral("b"), 1, {.onTap = [&] { ++taps; }, .onRouteBack = [&] { ++backs; }});
        QVERIFY(withAction.looksUsable());
        QCOMPARE(withAction.elevation(), 3.0);
        withAction.tap();
        QCOMPARE(taps, 1);
        QCOMPARE(backs, 0);
        QCOMPARE(navigation.pushed.size(), 1);

        // With neither a route nor an action the tile looks unusable, and a tap is quietly
        // ignored.
        PanelButtonM inert(QStringLiteral("c"), 1);
        QVERIFY(!inert.looksUsable());
        inert.tap();
        QCOMPARE(navigation.pushed.size(), 1);

        // An empty route makes this button flat. The icon is given by its bare name and gets the
        // theme's ending, so "play" becomes play-light.svg.
        PanelButtonP flat(QStringLiteral("Видео"), QString(), QStringLiteral("play"));
        QVERIFY(!flat.isRaised());
        QCOMPARE(flat.iconAsset(), QStringLiteral("play-light.svg"));
        PanelButtonP raised(QStringLiteral("Видео"), QStringLiteral("/library/videos"), QStringLiteral("play"));
        QVERIFY(raised.isRaised());
        raised.tap();
        QCOMPARE(navigation.pushed.last(), QStringLiteral("/library/videos"));
    }

    void clickOnALabelInsideATileTapsTheTile_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<bool>("addedLater");
        QTest::newRow("tap area") << "tap" << false;
        // Here the label arrives after the tile is on screen, so a tile that prepared its children
        // only once, when first shown, would miss it.
        QTest::newRow("tap area, label added once shown") << "tap" << true;
        QTest::newRow("panel tile") << "panel" << false;
    }

    void clickOnALabelInsideATileTapsTheTile()
    {
        QFETCH(QString, surface);
        QFETCH(bool, addedLater);
        QWidget window;
        window.resize(400, 300);
        auto *column = new QVBoxLayout(&window);
        int taps = 0;
        // Rich text, as the study plan's count lines are.
        const auto richLabel = [] {
            auto *label = new QLabel;
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("<span style=\"color:#28A745\">1 из 2</span> тем изучено"));
            return label;
        };
        QLabel *label = nullptr;
        QWidget *tile = nullptr;
        if (surface == "tap") {
            auto *area = new TapArea;
            area->setOnTap([&] { ++taps; });
            auto *inner = new QVBoxLayout(area);
            auto *box = new QWidget;
            auto *boxLayout = new QVBoxLayout(box);
            inner->addWidget(box);
            if (!addedLater) {
                label = richLabel();
                boxLayout->addWidget(label);
            }
            tile = area;
            column->addWidget(tile);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (addedLater) {
                label = richLabel();
                boxLayout->addWidget(label);
                // Child and layout events that are still posted must be handled before the new
                // label has a size and can be clicked.
                QCoreApplication::processEvents();
            }
        } else {
            label = richLabel();
            auto *lines = new QWidget;
            (new QVBoxLayout(lines))->addWidget(label);
            tile = new PanelButtonM(QStringLiteral("Занятие 1"), 1, {.subtitleWidget = lines, .onTap = [&] { ++taps; }});
            column->addWidget(tile);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // The click is aimed at the label, so the label needs a real size first.
        QTRY_VERIFY(label->isVisible() && label->width() > 0);
        clickInWindow(label);
        // Exactly one tap is expected: none would mean the label swallowed the click, two that it
        // was counted twice.
        QCOMPARE(taps, 1);

        // A label that shows a link keeps its clicks.
        auto *link = richLabel();
        link->setText(QStringLiteral("<a href=\"https://example.org\">ссылка</a>"));
        tile->layout()->addWidget(link);
        QTRY_VERIFY(link->isVisible());
        // With this attribute set, Qt passes mouse events to the widget beneath, and the link
        // could not be clicked. The tile must therefore tell labels with links from the others.
        QVERIFY(!link->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void panelTitleWrapsItsActionsAtTheRightEnd()
    {
        PanelTitle bare(QStringLiteral("Запись"));
        QCOMPARE(bare.findChildren<QWidget *>().size(), 1); // the title alone
        auto *a = new QWidget;
        a->setFixedSize(120, 30);
        auto *b = new QWidget;
        b->setFixedSize(120, 30);
        PanelTitle title(QStringLiteral("Запись на занятия"), {a, b});
        title.resize(600, title.sizeHint().height());
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        // The point (width, 0) of the second action is its right edge. Mapped into the title it
        // has to equal the title's width, so the actions sit flush right.
        QTRY_COMPARE(b->mapTo(&title, QPoint(b->width(), 0)).x(), title.width());
        QCOMPARE(a->y(), b->y());
        // QRect::right() lies one short of the true edge, so one more is taken off to get the real
        // gap of 5.
        QCOMPARE(b->x() - a->geometry().right() - 1, 5);
        // Too narrow for both: the second goes to a line of its own.
        title.resize(200, title.heightForWidth(200));
        // Both actions and the gap need 120 + 5 + 120 = 245, more than the 200 now given.
        QTRY_VERIFY(b->y() > a->y());
    }

    void panelTileMarks_data()
    {
        // In the number columns -1 stands for a value that is not set; panelTileMarks() then
        // leaves the option out.
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("fail");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("fill");
        QTest::newRow("progress done") << -1 << -1 << 1.0 << QString() << QStringLiteral("check") << 1.0;
        // The check mark appears only at a full 1.0. At 0.999 the tile still shows play, so a
        // nearly finished theme does not pass for a finished one.
        QTest::newRow("progress almost") << -1 << -1 << 0.999 << QString() << QStringLiteral("play") << 0.999;
        // No answers at all still count as statistics, and the share is 0 and not a division by
        // zero.
        QTest::newRow("no answers") << 0 << 0 << -1.0 << QString() << QStringLiteral("stats") << 0.0;
        // The fill is the share of right answers: 3 / (3 + 1) = 0.75.
        QTest::newRow("three of four") << 3 << 1 << -1.0 << QString() << QStringLiteral("stats") << 0.75;
        // Statistics come first, then progress, then the icon. The fill is 1 / 2 = 0.5 and the
        // progress of 0.2 is ignored.
        QTest::newRow("stats win over progress and icon") << 1 << 1 << 0.2 << QStringLiteral("book-blank-light.svg") << QStringLiteral("stats") << 0.5;
        QTest::newRow("icon only") << -1 << -1 << -1.0 << QStringLiteral("assets/icons/book-blank-light.svg") << QStringLiteral("icon") << 0.0;
        QTest::newRow("progress hides the icon") << -1 << -1 << 0.5 << QStringLiteral("book-blank-light.svg") << QStringLiteral("play") << 0.5;
    }

    void panelTileMarks()
    {
        QFETCH(int, success);
        QFETCH(int, fail);
        QFETCH(double, progress);
        QFETCH(QString, icon);
        PanelButtonMOptions o;
        if (success >= 0)
            o.stats = ExamThemeStats{success, fail};
        if (progress >= 0)
            o.progress = progress;
        o.icon = icon;
        PanelButtonM tile(QStringLiteral("Тема"), 1, o);
        QTEST(tile.markKind(), "kind");
        QFETCH(double, fill);
        QVERIFY(qAbs(tile.ringFill() - fill) < 1e-9);
    }

    void categoryScaleAndVehicle()
    {
        // The vehicle's place runs from -1 at the left end to 1 at the right. The percentages
        // tested here fit percent / 50 - 1, so 50 gives 0. A missing value counts as the start.
        QCOMPARE(CategoryBlock::vehicleAlignment(std::nullopt, false), -1.0);
        QCOMPARE(CategoryBlock::vehicleAlignment(0, false), -1.0);
        QCOMPARE(CategoryBlock::vehicleAlignment(50, false), 0.0);
        QCOMPARE(CategoryBlock::vehicleAlignment(100, false), 1.0);
        // While loading, the percentage is ignored and the vehicle waits at -2.1, beyond the left
        // end of the scale.
        QCOMPARE(CategoryBlock::vehicleAlignment(50, true), -2.1);
        QCOMPARE(CategoryBlock::scaleLabels(800), qMakePair(QStringLiteral("400"), QStringLiteral("800")));
        // The middle label is half the total in whole numbers, so 7 gives 3.
        QCOMPARE(CategoryBlock::scaleLabels(7), qMakePair(QStringLiteral("3"), QStringLiteral("7")));
        QList<int> tall;
        for (int i = 1; i <= 40; ++i)
            if (CategoryBlock::isTallTick(i))
                tall.append(i);
        // The first tick and each multiple of 5 are tall. Counting starts at 1, which is why 1 is
        // in the list and 0 is not.
        QCOMPARE(tall, (QList<int>{1, 5, 10, 15, 20, 25, 30, 35, 40}));
        // Both values fit i / 20 - 1, which puts tick 20 in the middle and tick 40 at the right
        // end.
        QCOMPARE(CategoryBlock::tickAlignment(20), 0.0);
        QCOMPARE(CategoryBlock::tickAlignment(40), 1.0);
    }

    void categoryStripCallsBackOnEveryTap()
    {
        QList<int> picked;
        ExamCategory cd;
        cd.id = 21;
        CategoryBlock block(cd, [&](int id) { picked.append(id); }, false, 40, 800);
        block.resize(600, 170);
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        // The id 21 is looked up in the strip and found in second place, as the order of ids
        // further down shows.
        QCOMPARE(block.selectedIndex(), 1);
        QCOMPARE(block.shownEntry().title, QStringLiteral("cd"));
        QVERIFY(block.stripItems()[1]->isHighlighted());
        QVERIFY(!block.stripItems()[0]->isHighlighted());
        for (CategoryStripItem *item : block.stripItems())
            QTest::mouseClick(item, Qt::LeftButton);
        // The list gives the order of the strip. The item already selected, 21, reports its tap
        // like the others.
        QCOMPARE(picked, (QList<int>{23, 21, 24, 95}));

        // While loading every item is greyed and taps still call back.
        block.setValues(cd, true, 40, 800);
        for (CategoryStripItem *item : block.stripItems())
            QVERIFY(!item->isHighlighted());
        QTest::mouseClick(block.stripItems()[1], Qt::LeftButton);
        QCOMPARE(picked.last(), 21);
        QTRY_VERIFY(block.card()->isSettled());
        // The position is read once the card has settled, because the vehicle may still be on its
        // way after setValues().
        QCOMPARE(block.card()->vehicleX(), -2.1);
        block.setValues(cd, false, 100, 800);
        QTRY_VERIFY(block.card()->isSettled());
        QCOMPARE(block.card()->vehicleX(), 1.0);
    }

    void unknownCategoryShowsTheFirstEntryAndHighlightsNothing()
    {
        ExamCategory unknown;
        unknown.id = 999;
        CategoryBlock block(unknown, {});
        // The selected index stays -1 although the card shows the first entry. Code that uses the
        // index must allow for this.
        QCOMPARE(block.selectedIndex(), -1);
        QCOMPARE(block.shownEntry().title, QStringLiteral("abm"));
        for (CategoryStripItem *item : block.stripItems())
            QVERIFY(!item->isSelected());
        // The width of 300 is kept small and the strip must still stand at its start, since there
        // is no selected item to scroll to.
        block.resize(300, 170);
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        QCoreApplication::processEvents();
        QCOMPARE(block.strip()->horizontalScrollBar()->value(), 0);
    }

    void avatarWithoutAddressShowsNoPhoto()
    {
        // An address that is empty and one that is just some text are both treated as no photo.
        for (const QString &address : {QString(), QStringLiteral("x")}) {
            QWidget holder;
            // The holder must not paint a background of its own, and only its children are drawn
            // below. Otherwise the corners would be filled and the alpha check could not see the
            // cut.
            holder.setAttribute(Qt::WA_NoSystemBackground);
            holder.resize(48, 48);
            auto *avatar = new Avatar(address, 48, 12, &holder);
            QVERIFY(avatar->showsNoPhoto());
            QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            holder.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The accent fill shows at the edge's middle, the corners are cut by the squircle.
            QCOMPARE(image.pixelColor(1, 24).rgb(), QColor::fromRgba(0xFF0098B8).rgb());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        }
        // A full web address counts as a photo at once, before anything is loaded.
        QVERIFY(!Avatar(QStringLiteral("https://localhost/a.png"), 48).showsNoPhoto());
    }

    void switchAndTextButtonFollowTheTheme()
    {
        QList<bool> reported;
        AppSwitch toggle(false, [&](bool v) { reported.append(v); });
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        // The switch keeps its own state: the second click reports false without the holder having
        // set anything in between.
        QCOMPARE(reported, (QList<bool>{true, false}));
        const QColor accent = QColor::fromRgba(0xFF0098B8);
        QCOMPARE(AppSwitch::colorsFor(false, true).track, accent);
        QCOMPARE(AppSwitch::colorsFor(false, true).thumb, QColor(Qt::white));
        QCOMPARE(AppSwitch::colorsFor(false, false).track, QColor(Qt::transparent));
        QCOMPARE(AppSwitch::colorsFor(true, true).outline, accent);
        // The first argument is the dark theme and the second whether the switch is on, so this is
        // the thumb of a dark switch that is off.
        QCOMPARE(AppSwitch::colorsFor(true, false).thumb, Theme::darkColors().divider);

        int presses = 0;
        TextButton stay(QStringLiteral("Остаться"), [&] { ++presses; }, QColor::fromRgba(0xFF0098B8));
        TextButton plain(QStringLiteral("Отмена"), {});
        // Without a colour of its own the button looks the theme's colour up anew, so the same
        // object answers differently after the switch to dark. A given colour stays as it is.
        QCOMPARE(plain.color(), Theme::lightColors().textButton);
        Theme::instance()->setMode(Theme::Mode::Dark);
        QCOMPARE(plain.color(), Theme::darkColors().textButton);
        QCOMPARE(stay.color(), QColor::fromRgba(0xFF0098B8));
        // The button is neither shown nor in a layout, so it gets its size by hand before the
        // click is aimed at it.
        stay.resize(stay.sizeHint());
        QTest::mouseClick(&stay, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void messageShimmerStandsOnTheTailSide()
    {
        MessageShimmerPlaceholder out(false, 200, 40, true);
        out.resize(500, out.height());
        // An outgoing bubble stands at the right end: 500 - 200 = 300. An incoming one starts at
        // 0.
        QCOMPARE(out.bubbleRect(), QRect(300, 0, 200, out.height()));
        QVERIFY(out.height() >= 40);
        MessageShimmerPlaceholder in(true, 200, 40, false);
        in.resize(500, in.height());
        QCOMPARE(in.bubbleRect().left(), 0);
        // A width of 0 means to fill the space there is, while 120 below is taken as a fixed
        // width.
        TextShimmerPlaceholder fill(false, 16, 0);
        QCOMPARE(fill.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        TextShimmerPlaceholder fixed(true, 16, 120);
        QCOMPARE(fixed.width(), 120);
    }
};

VELORA_TEST_MAIN(FormAndPanelsTest)
#include "tst_form_and_panels.moc"
