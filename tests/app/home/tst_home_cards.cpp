/*
 * Exercises the cards of the home page by building them directly, feeding them events or stored
 * values, and reading back their state, texts, navigation or painted pixels. The card tests
 * compare a live widget with the fixed frames that PlayCardFrame::target() returns, while the
 * contrast and ring tests grab the widget into an image and measure it. School cards take their
 * input from the default key-value store, so a test fills the store before it constructs the
 * block. Store, theme and clock are shared by the whole process; init() resets the first two and
 * cleanup() the third, which keeps the tests independent of their order.
 */
#include "support/test_main.h"

#include <cmath>

#include "src/home/parts/home_tile.h"
#include "src/home/parts/play_card_state.h"
#include "src/home/parts/quiz_battle_block.h"
#include "src/home/parts/school_block.h"
#include "src/school/parts/school_banner.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/manual_animations.h"
#include "support/recording_navigation.h"
#include "support/ring_pixels.h"
#include "support/store_fixture.h"
#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"
#include "toolkit/timer_source.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPainter>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

// Puts a token and a profile in the store; a test that wants a guest leaves this call out. The
// level lands in the JSON as a bare number, not as a quoted string.
void signIn(int level)
{
    store().write("token", "t");
    store().write("profile", QString(R"({"id":5,"name":"Ученик","image":"","permission_level":%1})").arg(level));
}

// The winner alone carries a city, and an empty one is passed to test the fallback text. The
// creation time is fixed, so tests that print an age must fix the clock as well.
QuizBattleResultDB battle(const QString &city)
{
    return QuizBattleResultDB::fromJSON(QJsonObject{
        {"winner", QJsonObject{{"id", 1}, {"name", "Анна Петрова"}, {"image", ""}, {"city", city}}},
        {"loser", QJsonObject{{"id", 2}, {"name", "Олег Смирнов"}, {"image", ""}}},
        {"winner_points", 9},
        {"loser_points", 6},
        {"created_at", "2024-03-05 10:00:00"},
    });
}

// Passing Undefined leaves the key out of the JSON, which is a different input from an empty
// string; the data rows further down use both forms of a missing logo.
DrivingSchool school(qint64 id, const QJsonValue &logo, const QJsonValue &usersCount = QJsonValue::Undefined)
{
    QJsonObject json{{"id", id}, {"title", "Велора Центр"}};
    if (!logo.isUndefined())
        json["logo"] = logo;
    if (!usersCount.isUndefined())
        json["users_count"] = usersCount;
    return DrivingSchool::fromJson(json);
}

// The store holds the school as compact JSON text, so it goes through toJson() here and is parsed
// again by whoever reads the key.
void storeSchool(const DrivingSchool &s)
{
    store().write("school", QString::fromUtf8(QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact)));
}

// Collects the figures by object name, in the order of the widget tree. Comparisons with a list
// therefore depend on the order in which the banner creates its labels.
QStringList figureValues(QWidget *banner)
{
    QStringList out;
    for (QLabel *l : banner->findChildren<QLabel *>("figureValue"))
        out << l->text();
    return out;
}

// WCAG relative luminance: each sRGB channel is made linear, then weighted by how bright the eye
// finds it. The weights add up to 1, so black gives 0 and white gives 1.
double relativeLuminance(const QColor &c)
{
    // Very dark values use the straight part of the sRGB curve and the rest the power part; a
    // channel of 0.5 becomes about 0.214.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

// Qt Test runs the private slots as test cases. A slot with a companion of the same name plus
// _data runs once for each row, with init() and cleanup() around every run.
class TestHomeCards : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        store_fixture::reset();
        // Concerns the theme and not the card's own move: the hover test still expects the card to
        // be animating with this switched off.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
    }
    // The reset sits here and not at the end of a test because a failed check returns from its
    // slot early, while cleanup() still runs.
    void cleanup() { Clock::reset(); }

    // Pins the frames between which the card moves. target() takes the active flag first and the
    // dark flag second. The fourth number of a layer is its height and the fifth its opacity, so
    // the halfway check expects (110 + 115) / 2 = 112.5 for the male layer.
    void playCardTargetsFollowTheTable()
    {
        const PlayCardFrame idle = PlayCardFrame::target(false, false);
        QCOMPARE(idle.city, (PlayCardLayer{0, 0, 0, 70, 0.25}));
        QCOMPARE(idle.maleShadow, (PlayCardLayer{22, 0, 0, 100, 0.25}));
        QCOMPARE(idle.male, (PlayCardLayer{15, 0, 0, 110, 1}));
        // The female layers mirror the male ones by swapping the first two numbers: 22, 0 becomes
        // 0, 22. A change to one side needs the same change on the other.
        QCOMPARE(idle.femaleShadow, (PlayCardLayer{0, 22, 0, 100, 0.25}));
        QCOMPARE(idle.female, (PlayCardLayer{0, 15, 0, 110, 1}));
        const PlayCardFrame active = PlayCardFrame::target(true, false);
        QCOMPARE(active.city, (PlayCardLayer{-80, -80, -20, 70, 1.0}));
        QCOMPARE(active.maleShadow, (PlayCardLayer{-15, 0, -10, 120, 1}));
        QCOMPARE(active.male, (PlayCardLayer{0, 0, -5, 115, 1}));
        QCOMPARE(active.femaleShadow, (PlayCardLayer{0, -15, -10, 120, 1}));
        QCOMPARE(active.female, (PlayCardLayer{0, 0, -5, 115, 1}));
        QCOMPARE(active.headerForeground, QColor(Qt::white));
        QCOMPARE(idle.headerForeground, QColor::fromRgba(0xFF15748C));
        // The dark theme: the city stays fainter, the header white.
        QCOMPARE(PlayCardFrame::target(false, true).city.opacity, 0.35);
        QCOMPARE(PlayCardFrame::target(true, true).city.opacity, 0.5);
        QCOMPARE(PlayCardFrame::target(false, true).headerForeground, QColor(Qt::white));
        // Half way is half way.
        QCOMPARE(PlayCardFrame::lerp(idle, active, 0.5).male.height, 112.5);
    }

    void anyOfHoverFocusAndPressMakesTheCardActive_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("none") << false << false << false << false << false;
        QTest::newRow("hover") << true << false << false << true << true;
        // Focus is the odd one out: it makes the card active without highlighting it, whereas
        // hover and press do both.
        QTest::newRow("focus") << false << true << false << true << false;
        QTest::newRow("press") << false << false << true << true << true;
    }
    void anyOfHoverFocusAndPressMakesTheCardActive()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, focused);
        QFETCH(bool, pressed);
        PlayCardStates s;
        s.setHovered(hovered);
        s.setFocused(focused);
        s.setPressed(pressed);
        // QTEST compares against the named column of the current row, which is why the two
        // expected values are not fetched above.
        QTEST(s.active(), "active");
        QTEST(s.highlighted(), "highlighted");
    }

    void hoverMovesTheCardAndLeavingReturnsIt()
    {
        QuizBattleBlock block(std::nullopt, std::nullopt);
        block.resize(400, 260);
        block.show();
        PlayCard *card = block.playCard();
        // The event is sent straight to the card, so the test does not depend on where the real
        // pointer is. The three points are the local, scene and global positions.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(card, &enter);
        QVERIFY(card->isAnimating());
        // Polls while the event loop runs, so the animation can play to its end; a plain QCOMPARE
        // would see a frame near the start.
        QTRY_COMPARE(card->frame(), PlayCardFrame::target(true, false));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leave);
        // If the card stayed active, the idle frame would not be reached and the next line would
        // just time out. The message tells whether focus or the pointer state is to blame.
        QVERIFY2(!card->states().active(), card->states().focused() ? "focused" : "hovered/pressed");
        QTRY_COMPARE(card->frame(), PlayCardFrame::target(false, false));
        // Keyboard focus counts as active too.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        // Sending the event runs the card's focus handling without giving it real keyboard focus,
        // so the window need not be active here.
        QCoreApplication::sendEvent(card, &focusIn);
        QTRY_COMPARE(card->frame(), PlayCardFrame::target(true, false));
    }

    void theHeaderStaysReadableWhenTheCardIsActive_data()
    {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("dark");
        QTest::newRow("focus, light") << false << false;
        QTest::newRow("hover, light") << true << false;
        QTest::newRow("focus, dark") << false << true;
        QTest::newRow("hover, dark") << true << true;
    }
    void theHeaderStaysReadableWhenTheCardIsActive()
    {
        QFETCH(bool, hover);
        QFETCH(bool, dark);
        // The mode is set before the block is built, so the card starts out in the theme under
        // test.
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QuizBattleBlock block(std::nullopt, 2);
        block.resize(400, 260);
        block.show();
        PlayCard *card = block.playCard();
        if (hover) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QCoreApplication::sendEvent(card, &enter);
        } else {
            QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(card, &focusIn);
        }
        // The picture must be taken after the move has ended, since a frame on the way could show
        // other colours behind the title.
        QTRY_COMPARE(card->frame(), PlayCardFrame::target(true, dark));
        // The title's strip: its lightest and darkest pixels are the text and what lies behind it.
        const QImage picture = card->grab().toImage();
        // grab() returns device pixels while the strip is given in logical ones. At a ratio of 2,
        // rows 12 to 31 become rows 24 to 63.
        const qreal ratio = picture.devicePixelRatio();
        // Both start at the opposite extreme, so the first pixel read replaces them.
        double lightest = 0, darkest = 1;
        for (int y = int(12 * ratio); y < int(32 * ratio); ++y) {
            for (int x = int(50 * ratio); x < int(200 * ratio); ++x) {
                const double l = relativeLuminance(picture.pixelColor(x, y));
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        }
        // WCAG contrast ratio, where 4.5 is the minimum for normal text. White text on a
        // background of luminance 0.18 gives 1.05 / 0.23, about 4.57, and just passes.
        const double contrast = (lightest + 0.05) / (darkest + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
    }

    // The sweep and a user both look at once: the players' move has not begun then.
    void theCardShowsARingAsSoonAsTheKeyboardReachesIt_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theCardShowsARingAsSoonAsTheKeyboardReachesIt()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QWidget window;
        // The block is a child of a plain window so that focus can rest outside the card before
        // Tab moves it in.
        auto *block = new QuizBattleBlock(std::nullopt, 2, &window);
        block->resize(400, 260);
        window.resize(420, 280);
        window.show();
        window.activateWindow();
        // Key presses reach the focus widget only in an active window, so the Tab loop below
        // relies on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        PlayCard *card = block->playCard();
        // The card's left edge, where its border is straight.
        const auto ringPixels = [card] {
            const QImage picture = card->grab().toImage();
            const qreal ratio = picture.devicePixelRatio();
            // Samples a strip 4 px wide and 80 px high in logical units, starting 60 px down,
            // which keeps clear of the rounded corners.
            return ring_pixels::count(picture, QRect(0, int(60 * ratio), int(4 * ratio), int(80 * ratio)));
        };
        // Parks the focus on the window itself, which gives the count of zero a known starting
        // state.
        window.setFocus(Qt::OtherFocusReason);
        QCOMPARE(ringPixels(), 0);
        // Tries up to four Tabs and stops once the card has focus, so a few other focus stops
        // ahead of it do not break the test.
        for (int i = 0; i < 4 && !card->hasFocus(); ++i)
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(card->hasFocus());
        // Counted with no wait, because the ring has to be there before the move gets going. A
        // line one pixel wide along the 80 rows already gives 80 at a ratio of 1.
        QVERIFY2(ringPixels() >= 80, qPrintable(QString::number(ringPixels())));
        window.setFocus(Qt::OtherFocusReason);
        QCOMPARE(ringPixels(), 0);
    }

    // The painted texts of the home page's cards read in both themes: the battle card's "Играть!"
    // on its pill, and (below) a tile's progress figure.
    void paintedLabelsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void paintedLabelsRead()
    {
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QuizBattleBlock block(std::nullopt, 2);
        block.resize(400, 260);
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        PlayCard *card = block.playCard();
        QImage picture = card->grab().toImage();
        qreal dpr = picture.devicePixelRatio();
        // The pill spans the middle of the card, 120 px in from each side.
        const int pillTop = int((card->height() - 60 - 40) * dpr);
        // Starts 10 px inside the pill at either end, so its rounded ends stay out of the
        // measurement. On a card 400 px wide that is x 130 to 270, over 36 rows beginning 100 px
        // above the bottom edge.
        const qreal play = contrast::textContrast(picture, QRect(int(130 * dpr), pillTop, int((card->width() - 260) * dpr), int(36 * dpr)));
        QVERIFY2(play >= 4.5, qPrintable(QStringLiteral("«Играть!» %1:1").arg(play, 0, 'f', 2)));
    }
    // Qt Test looks the rows up by slot name, so this forwards to reuse the light and dark rows.
    void tileFiguresRead_data() { paintedLabelsRead_data(); }
    void tileFiguresRead()
    {
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // The tile's entrance: its delay on the timer source, its short fade on driven animations.
        ManualAnimations animations;
        // Must come before the tile is built, so that a timer started by the tile waits for
        // advance().
        TimerSource::useManual();
        // The key has to match the one given in the tile data below, and the value must be stored
        // before the tile reads it.
        KeyValueStore::get("default").write("exams_progress", 46);
        HomeTileData data{QStringLiteral("Тесты"), QStringLiteral("/testings"), QStringLiteral("exams"),
                          QStringLiteral("exams_progress"), QString()};
        HomeTile tile(data, 1);
        tile.resize(180, 90);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QCOMPARE(tile.progressText(), QStringLiteral("46%"));
        // Moves the manual clock well past the entrance delay; the fade itself is then stepped by
        // the loop below. Real timers come back right after, so that later tests do not run on a
        // stopped source.
        TimerSource::advance(2000);
        TimerSource::useReal();
        QVERIFY(tile.fadeStarted());
        for (int frame = 0; frame < 25; ++frame) { // a started animation joins the driver on a later turn
            QCoreApplication::processEvents();
            animations.step(ManualAnimations::kFrameMs);
        }
        const QImage picture = tile.grab().toImage();
        const qreal dpr = picture.devicePixelRatio();
        // The figure sits at the top right: x 120 to 172 of a tile 180 px wide, y 8 to 32.
        const qreal figure = contrast::textContrast(picture, QRect(int(120 * dpr), int(8 * dpr), int(52 * dpr), int(24 * dpr)));
        // Light mode returns before the check, since a failing QVERIFY2 leaves the slot at once.
        Theme::instance()->setMode(Theme::Mode::Light);
        QVERIFY2(figure >= 4.5, qPrintable(QStringLiteral("«46%» %1:1").arg(figure, 0, 'f', 2)));
    }

    void pressingChangesTheBorderAndATapOpensTheBattles()
    {
        // Created before the taps so that the pushes they cause are recorded.
        RecordingNavigation navigation;
        QuizBattleBlock block(battle("Казань"), 3);
        block.resize(400, 300);
        block.show();
        PlayCard *card = block.playCard();
        QCOMPARE(card->borderColor(), QColor::fromRgba(0xFFBDBDBD));
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(card->states().pressed());
        QCOMPARE(card->borderColor(), QColor::fromRgba(0xFF15748C));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(!card->states().pressed());
        // The recorded paths accumulate, so the second comparison below lists this path again
        // ahead of the new one.
        QCOMPARE(navigation.pushedPaths(), QStringList{"/quiz_battle"});
        block.lastBattleButton()->tap();
        QCOMPARE(navigation.pushedPaths(), (QStringList{"/quiz_battle", "/quiz_battle/leaders"}));
    }

    void theCardShowsTodaysCountAndTheLastWinner()
    {
        // Five minutes after the creation time in battle(), which is where the age in the place
        // lines comes from.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 5), Qt::UTC));
        // With no count the card shows "0", and with no battle there is no button for the last
        // winner.
        QuizBattleBlock none(std::nullopt, std::nullopt);
        QCOMPARE(none.playCard()->countText(), QString("0"));
        QVERIFY(!none.lastBattleButton());

        QuizBattleBlock withCity(battle("Казань"), 4);
        QCOMPARE(withCity.playCard()->countText(), QString("4"));
        QCOMPARE(withCity.lastBattleButton()->placeLine(), QString("Казань, 5 минут назад"));
        QCOMPARE(withCity.lastBattleButton()->nameLine(), QString("Анна Петрова"));
        QuizBattleBlock noCity(battle(""), 0);
        QCOMPARE(noCity.lastBattleButton()->placeLine(), QString("Город не указан, 5 минут назад"));
    }

    void theDarkThemeGreysThePlayersAndUsesTheDarkCity()
    {
        // Both themes paint without a miss: the pictures exist under both names.
        for (const bool dark : {false, true}) {
            Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
            // Painting into a transparent image without a widget means that an opaque pixel can
            // come only from the card's own drawing.
            QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            paintPlayCard(&p, image.size(), 1.0, PlayCardFrame::target(false, dark), "3", false, Qt::gray, dark);
            p.end();
            // The male player stands near the bottom left: no colour in the dark theme.
            const QColor c = image.pixelColor(60, 170);
            // Proves that a picture was drawn at this point; a missing one would leave the pixel
            // transparent. The dark check after it then accepts near-greys: 120, 118, 115 passes,
            // while 90, 100, 120 fails on the last pair.
            QVERIFY(c.alpha() > 0);
            if (dark)
                QVERIFY2(qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12, qPrintable(c.name()));
        }
        QVERIFY(QFile::exists(":/assets/icons/city-bg-big-dark.svg"));
        QVERIFY(QFile::exists(":/assets/icons/city-bg-big-light.svg"));
    }

    void theHomeSchoolCardFollowsTheSchoolAndTheLevel_data()
    {
        QTest::addColumn<int>("level"); // -2: guest
        QTest::addColumn<QJsonValue>("logo");
        QTest::addColumn<QJsonValue>("users");
        QTest::addColumn<bool>("leftAligned");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("learner, logo") << 0 << QJsonValue("https://x/logo.png") << QJsonValue(240) << true << QStringList{};
        QTest::newRow("guest") << -2 << QJsonValue("https://x/logo.png") << QJsonValue(240) << true << QStringList{};
        QTest::newRow("demo") << -1 << QJsonValue(QJsonValue::Undefined) << QJsonValue(240) << false << QStringList{};
        // An empty logo string counts as no logo, so the title is centred just as when the key is
        // missing.
        QTest::newRow("instructor, empty logo") << 1 << QJsonValue("") << QJsonValue(240) << false << QStringList{};
        QTest::newRow("methodist") << 2 << QJsonValue(QJsonValue::Undefined) << QJsonValue(240) << false << QStringList{"240"};
        // A missing count still gives a figure, "0", at a level that shows figures; lower levels
        // get an empty list even with a count of 240.
        QTest::newRow("administrator, no count") << 3 << QJsonValue("https://x/logo.png") << QJsonValue(QJsonValue::Undefined)
                                                 << true << QStringList{"0"};
    }
    void theHomeSchoolCardFollowsTheSchoolAndTheLevel()
    {
        QFETCH(int, level);
        QFETCH(QJsonValue, logo);
        QFETCH(QJsonValue, users);
        // At -2 nothing is written and the user stays a guest. The demo level, -1, does sign in.
        if (level > -2)
            signIn(level);
        // The school must be stored before the block is built, because a later store change does
        // not rebuild the card.
        storeSchool(school(7, logo, users));
        SchoolBlock block;
        QVERIFY(block.banner());
        QTEST(block.banner()->hasLogo(), "leftAligned");
        QFETCH(bool, leftAligned);
        // The mask drops the vertical flags, so just the horizontal placement is compared.
        QCOMPARE(block.banner()->title()->alignment() & Qt::AlignHorizontal_Mask,
                 leftAligned ? Qt::AlignLeft : Qt::AlignHCenter);
        QTEST(figureValues(block.banner()), "figures");
    }

    void schoolCardsOpenTheirPages()
    {
        RecordingNavigation navigation;
        signIn(3);
        storeSchool(school(7, QJsonValue::Undefined));
        SchoolBlock home;
        home.banner()->tap();
        SchoolBlockCustom leader(school(7, QJsonValue::Undefined), 12, 340, 55);
        QCOMPARE(figureValues(leader.banner()), (QStringList{"12", "340", "55"}));
        // The figures let taps through to the card.
        QVERIFY(leader.banner()->figures()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The block needs a size and a layout before the centre of the figures can be mapped to a
        // point on the banner.
        leader.resize(400, 100);
        leader.show();
        QWidget *figure = leader.banner()->figures();
        // The click is addressed to the banner itself, so the attribute check above is what covers
        // taps that land on the figures.
        QTest::mouseClick(leader.banner(), Qt::LeftButton, {}, figure->mapTo(leader.banner(), figure->rect().center()));
        QCOMPARE(navigation.pushedPaths(), (QStringList{"/home/school", "/quiz_battle/leaders/schools/7"}));
    }

    void theHiddenSchoolHasNoCard()
    {
        // Signed in at the level that normally shows figures, so the missing card is due to the
        // school's id and not to the user's rights.
        signIn(3);
        storeSchool(school(2115, QJsonValue::Undefined));
        SchoolBlock block;
        QVERIFY(!block.banner());
        QCOMPARE(block.height(), 0);
    }

    void aStoreChangeUpdatesTheFieldNotTheCard()
    {
        signIn(0);
        storeSchool(school(7, QJsonValue::Undefined));
        SchoolBlock block;
        // Keeps the address to tell a kept card from a rebuilt one: the store change must leave it
        // alone, and an explicit build() must replace it.
        SchoolBanner *before = block.banner();
        storeSchool(school(8, QJsonValue::Undefined));
        QCOMPARE(block.school()->id, 8);
        QCOMPARE(block.banner(), before);
        block.build();
        QVERIFY(block.banner() != before);
    }

    void aTitleKeepsToThreeLines()
    {
        DrivingSchool s = school(7, QJsonValue::Undefined);
        // Thirty repeats make 300 characters, far too many for three lines at width 200, so the
        // last line has to end in an ellipsis.
        s.title = QString("Автошкола ").repeated(30);
        SchoolBanner banner(s, 3, nullptr, {});
        const QStringList lines = banner.title()->lines(200);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
    }
};

VELORA_TEST_MAIN(TestHomeCards)
#include "tst_home_cards.moc"
