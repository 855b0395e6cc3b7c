/*
 * Builds the widgets and rule helpers of the home screen one at a time and compares what their
 * accessors report with expected values. Input comes from two sides: keys written to the "default"
 * store before a widget is built, and values handed to constructors or setters. Delays are driven
 * by a manual timer source that is switched on before a test and off after it, so a wait of 150 ms
 * is an exact step and not a sleep. Recording helpers collect pushed routes, opened URLs and log
 * lines instead of letting them leave the test.
 */
#include "support/test_main.h"

#include "src/home/parts/app_bar_buttons.h"
#include "src/home/parts/driving_block.h"
#include "src/home/parts/home_help.h"
#include "src/home/parts/home_rules.h"
#include "src/home/parts/home_tile.h"
#include "src/schedule/calendar/event/modals/event_show_modal.h"
#include "toolkit/overlay.h"
#include "src/shared/avatar.h"
#include "src/shared/icon_button.h"
#include "src/classes/exam_records.h"
#include "support/log_capture.h"
#include "support/recording_launcher.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "src/classes/app_settings.h"
#include "toolkit/timer_source.h"

#include <QJsonObject>
#include <QLabel>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

// The profile is stored as JSON text, not as an object. The level replaces %1 without quotes and
// so stays a number: signIn(-1) gives "permission_level":-1.
void signIn(int level)
{
    store().write("token", "t");
    store().write("profile", QString(R"({"id":5,"name":"Ученик","image":"","permission_level":%1})").arg(level));
}

// Start and end get the same time, since the tests look only at the start. With withPeople false
// the driver and student keys are absent, not null.
QJsonObject lesson(qint64 id, const QString &start, bool withPeople = true)
{
    QJsonObject l{{"id", id}, {"title", "Вождение"}, {"scheduled_start", start}, {"scheduled_end", start}};
    if (withPeople) {
        l["driver"] = QJsonObject{{"id", 3}, {"name", "Игорь Петров"}, {"image", "/u/3.png"}};
        l["student"] = QJsonObject{{"id", 2}, {"name", "Анна Соколова"}, {"image", ""}};
    }
    return l;
}

// Keeps the order of cards(), so one comparison checks the number of cards and their order as well
// as the text.
QStringList titles(const DrivingBlock &block)
{
    QStringList out;
    for (DrivingCard *card : block.cards())
        out << card->title();
    return out;
}

// Walks the cards in the same order as titles(), so entry i of both lists belongs to the same
// card.
QStringList subtitles(const DrivingBlock &block)
{
    QStringList out;
    for (DrivingCard *card : block.cards())
        out << card->subtitle();
    return out;
}

} // namespace

class TestHomeParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so keys written by one row
    // cannot reach the next.
    void init()
    {
        store_fixture::reset();
        TimerSource::useManual();
    }
    // Runs after a failed test too, so manual time does not leak out of it.
    void cleanup() { TimerSource::useReal(); }

    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("margin");
        // The rows sit on both sides of each limit. At 700 the margin drops from 20 to 0, above
        // 700 the third column and the title appear, and above 1200 the layout turns wide. The
        // column is as wide as the window up to 700: 699 gives 699, 1201 gives 700.
        QTest::newRow("699") << 699 << false << 2 << false << 699 << 20;
        QTest::newRow("700") << 700 << false << 2 << false << 700 << 0;
        QTest::newRow("701") << 701 << false << 3 << true << 700 << 0;
        QTest::newRow("1200") << 1200 << false << 3 << true << 700 << 0;
        QTest::newRow("1201") << 1201 << true << 3 << true << 700 << 0;
    }
    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        const HomeLayout l = HomeLayout::forWidth(width);
        // QTEST compares with the named column of the current row, which is why only the width is
        // fetched.
        QTEST(l.wide, "wide");
        QTEST(l.gridColumns, "columns");
        QTEST(l.showTitle, "title");
        QTEST(l.columnWidth, "columnWidth");
        QTEST(l.sideMargin, "margin");
    }

    void tileFiguresComeFromTheStore_data()
    {
        QTest::addColumn<QJsonValue>("percent");
        QTest::addColumn<QJsonValue>("category");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<qint64>("categoryId");
        // Absent and null are separate rows because a stored null is still a key. Both must fall
        // back to 0% and category 23.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << "0%" << qint64(23);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << "0%" << qint64(23);
        QTest::newRow("stored") << QJsonValue(46) << QJsonValue(21) << "46%" << qint64(21);
        // An id that matches no category falls back to the first one in the table, a different
        // fallback from the 23 used when nothing is stored. The expected id is read from the
        // table, so the row survives a reordering.
        QTest::newRow("unknown category")
            << QJsonValue(7) << QJsonValue(999) << "7%" << appCategories().first().categoryId;
    }
    void tileFiguresComeFromTheStore()
    {
        QFETCH(QJsonValue, percent);
        QFETCH(QJsonValue, category);
        // Undefined marks a key that must stay unwritten; writing it would blur the difference
        // between the first two rows.
        if (!percent.isUndefined())
            store().write("progress_study_percent", percent);
        if (!category.isUndefined())
            store().write("progress_category_id", category);
        HomeTile tile(homeTiles()[0], 0);
        QTEST(tile.progressText(), "progress");
        QTEST(tile.categoryId(), "categoryId");
        QCOMPARE(tile.categoryIcon(), appCategoryFor(tile.categoryId()).icon);
        // Tiles without a progress key show no figure and their own picture.
        HomeTile plain(homeTiles()[2], 2);
        QVERIFY(plain.progressText().isEmpty());
        QCOMPARE(plain.categoryIcon(), char32_t(0));
    }

    // Tile i starts to fade at 500 + 25 * i ms: tile 0 at 500, tile 1 at 525, tile 5 at 625. Each
    // start is checked just before and at its moment.
    void tilesFadeInOneAfterAnother()
    {
        QList<HomeTile *> tiles;
        // Parent and owner of the tiles; the list only holds plain pointers to them.
        QWidget holder;
        for (int i = 0; i < homeTiles().size(); ++i)
            tiles << new HomeTile(homeTiles()[i], i, &holder);
        TimerSource::advance(499);
        QVERIFY(!tiles[0]->fadeStarted());
        TimerSource::advance(1);
        QVERIFY(tiles[0]->fadeStarted());
        QVERIFY(!tiles[1]->fadeStarted());
        TimerSource::advance(25);
        QVERIFY(tiles[1]->fadeStarted());
        // The clock now stands at 525 + 99 = 624 ms, one short of the start of tile 5.
        TimerSource::advance(99);
        QVERIFY(!tiles[5]->fadeStarted());
        TimerSource::advance(1);
        QVERIFY(tiles[5]->fadeStarted());
    }

    void aTileTapPushesEachPrefix150msLater_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QStringList>("paths");
        // The number is a position in homeTiles(), so reordering that table means changing these
        // rows. A path of two segments is pushed as two pages, the parent first, so that going
        // back from the rules leads to the library.
        QTest::newRow("rules") << 4 << QStringList{"/library", "/library/rules"};
        QTest::newRow("study") << 0 << QStringList{"/study"};
        QTest::newRow("signs") << 5 << QStringList{"/library", "/library/signs-and-marks"};
    }
    void aTileTapPushesEachPrefix150msLater()
    {
        QFETCH(int, tile);
        QFETCH(QStringList, paths);
        RecordingNavigation navigation;
        HomeTile view(homeTiles()[tile], tile);
        view.tap();
        TimerSource::advance(149);
        QVERIFY(navigation.pushedPaths().isEmpty());
        // Both prefixes arrive in this one step: the 150 ms delay applies to the tap as a whole
        // and is not added again for the second page.
        TimerSource::advance(1);
        QCOMPARE(navigation.pushedPaths(), paths);
    }

    void badgesShowPositiveCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("negative") << -3 << "";
        QTest::newRow("1") << 1 << "1";
        // Large counts are shown in full, without a cap such as "99+".
        QTest::newRow("125") << 125 << "125";
    }
    void badgesShowPositiveCounts()
    {
        QFETCH(int, count);
        // Without a session the buttons have no content, so there would be no badge to read.
        signIn(0);
        NewsButton news(count);
        TrialsButton trials(count);
        MessagesButton messages(count);
        ProfileButton profile(count);
        QTEST(news.badgeText(), "badge");
        QTEST(trials.badgeText(), "badge");
        QTEST(messages.badgeText(), "badge");
        // The profile button accepts a count but shows no badge for it, whatever the row.
        QVERIFY(profile.badgeText().isEmpty());
        if (messages.badge()) {
            // The badge lies over the button, so a click on it has to fall through to the button
            // below.
            QVERIFY(messages.badge()->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(messages.badge()->geometry().top(), 5);
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a
            // button 48 wide the last column is 47, and a gap of 5 puts the badge's right edge at
            // 42.
            QCOMPARE(messages.badge()->geometry().right(), messages.width() - 1 - 5);
        }
    }

    void buttonsShowNothingWithoutASessionAndPushTheirRoutes()
    {
        // Built before signIn(), while the store holds no token.
        NewsButton guest(4);
        QCOMPARE(guest.size(), QSize(0, 0));
        QVERIFY(!guest.button());

        signIn(0);
        RecordingNavigation navigation;
        NewsButton news(1);
        TrialsButton trials(0);
        MessagesButton messages(2);
        ProfileButton profile;
        // The clicks follow the list order, and the expected routes below must keep it. A count of
        // 0 on the trials button does not stop it from navigating.
        for (BadgeButton *b : QList<BadgeButton *>{&news, &trials, &messages, &profile})
            b->button()->click();
        QCOMPARE(navigation.pushedPaths(),
                 (QStringList{"/home/news", "/home/inner_exams", "/messages", "/home/profile"}));
    }

    void drivingCardsFollowTheMaps()
    {
        DrivingBlockValues none;
        DrivingBlock empty({}, none);
        // With neither lessons nor counts the block asks for no height, so it leaves no gap on the
        // page.
        QVERIFY(!empty.hasCards());
        QCOMPARE(empty.sizeHint().height(), 0);

        DrivingBlockValues v;
        v.studentUpcomingEvent = lesson(5001, "2024-03-07 10:00:00");
        v.studentUpcomingCount = 3;
        v.studentToScoreEvent = lesson(4990, "2024-03-01 15:00:00");
        // A card depends on its lesson, not on the count: this one appears and reads "0 занятий".
        v.studentToScoreCount = 0;
        v.driverUpcomingEvent = lesson(5002, "2024-03-08 09:30:00");
        // 21 takes the singular noun form in Russian, 3 and 22 the form for a few, and 0 the form
        // for many.
        v.driverUpcomingCount = 21;
        // The sign-ups card has no lesson of its own; a positive count alone brings it up.
        v.driverSignupsEventsCount = 1;
        DrivingBlock block({}, v);
        QCOMPARE(titles(block), (QStringList{"Следующее занятие с инструктором 7 марта 10:00", "Оцените работу инструктора",
                                             "Следующее занятие с учеником 8 марта 9:30",
                                             "Есть заявки на будущие занятия"}));
        QCOMPARE(subtitles(block), (QStringList{"Всего запланировано 3 занятия", "0 занятий ожидают оценки",
                                                "Всего запланировано 21 занятие", "1 занятие с заявками"}));
        QCOMPARE(block.studentToScoreEvent()->id, 4990);

        // A later layout hands new values: a lesson gone from the store leaves the card.
        DrivingBlockValues later;
        later.driverSignupsEventsCount = 22;
        // setValues() replaces everything and merges nothing, so the three lessons missing from
        // the new values lose their cards.
        block.setValues(later);
        QVERIFY(!block.studentUpcomingEvent());
        QCOMPARE(subtitles(block), QStringList{"22 занятия с заявками"});
    }

    void drivingCardsOpenTheirLessonsAndTheCalendar()
    {
        RecordingNavigation navigation;
        DrivingBlockValues v;
        v.studentUpcomingEvent = lesson(5001, "2024-03-07 10:00:00");
        v.studentToScoreEvent = lesson(4990, "2024-03-01 15:00:00");
        v.driverSignupsEventsCount = 2;
        DrivingBlock block({}, v);
        block.resize(800, 600);
        block.show();
        // Each lesson opens in the lesson dialog, without the open-in-page button; the sign-ups
        // card goes to the calendar.
        QList<qint64> shown;
        for (DrivingCard *card : block.cards()) {
            card->tap();
            // The sign-ups card opens no route here and skips this part. The comparison of shown
            // after the loop is what proves that both lesson cards did open a dialog.
            if (OverlayRoute *route = Overlay::of(&block)->topRoute()) {
                auto *modal = route->findChild<EventShowModal *>();
                QVERIFY(modal);
                QVERIFY(!route->findChild<IconButton *>("openLessonPage"));
                QVERIFY(route->options().barrierDismissible);
                shown << modal->event().id;
                route->close();
                // The route may take a while to go. Without this wait the next tap could find the
                // old dialog still on top.
                QTRY_VERIFY(!Overlay::of(&block)->topRoute());
            }
        }
        QCOMPARE(shown, (QList<qint64>{5001, 4990}));
        QCOMPARE(navigation.pushedPaths(), (QStringList{"/schedule/calendar?filter=signups"}));
    }

    void aLessonWithoutPeopleShowsNoPhotoAndIgnoresTheLongPress()
    {
        DrivingBlockValues v;
        v.studentUpcomingEvent = lesson(5001, "2024-03-07 10:00:00", false);
        QWidget window;
        auto *block = new DrivingBlock({}, v, &window);
        QCOMPARE(block->cards().size(), 1);
        auto *avatar = qobject_cast<Avatar *>(block->cards().first()->leading());
        // qobject_cast gives null when the leading widget is not an Avatar, so this has to come
        // before the photo check.
        QVERIFY(avatar);
        QVERIFY(avatar->showsNoPhoto());
        block->cards().first()->longPress(); // nothing to open, and no crash
    }

    void anUnreadableLessonMapIsLeftOut()
    {
        DrivingBlockValues v;
        // "вчера" cannot be read as a date, so the lesson is dropped as a whole instead of giving
        // a card without a time.
        v.studentUpcomingEvent = QJsonObject{{"id", 1}, {"scheduled_start", "вчера"}};
        DrivingBlock block({}, v);
        QVERIFY(!block.hasCards());
    }

    void theBlockGrowsIn300msAfterItIsFirstShown()
    {
        DrivingBlockValues v;
        v.driverSignupsEventsCount = 1;
        DrivingBlock block({}, v);
        block.resize(400, 100);
        block.show();
        QCOMPARE(block.revealProgress(), 0.0);
        TimerSource::advance(299);
        // Real time passes here while manual time stands at 299, so an animation started too early
        // would show up as progress.
        QTest::qWait(50);
        QCOMPARE(block.revealProgress(), 0.0);
        TimerSource::advance(1);
        // The manual timer only starts the growth; the growth itself needs the event loop, so the
        // end value is polled.
        QTRY_COMPARE(block.revealProgress(), 1.0);
    }

    void helpEntriesFollowTheRole_data()
    {
        QTest::addColumn<int>("level"); // -2: guest
        QTest::addColumn<bool>("support");
        QTest::addColumn<bool>("clients");
        QTest::newRow("guest") << -2 << false << false;
        // Support is there for any signed-in level in these rows, even -1, while the client
        // service starts at level 2.
        QTest::newRow("demo") << -1 << true << false;
        QTest::newRow("instructor") << 1 << true << false;
        QTest::newRow("methodist") << 2 << true << true;
        QTest::newRow("administrator") << 3 << true << true;
    }
    void helpEntriesFollowTheRole()
    {
        QFETCH(int, level);
        // A guest is the absence of a session, so nothing is written for -2.
        if (level > -2)
            signIn(level);
        QWidget page;
        HomeHelpContent help(&page);
        const QStringList entries = help.entryTitles();
        // Only the first entry has a fixed place; the others are checked for presence, not order.
        QCOMPARE(entries.first(), QString("Обзор возможностей"));
        QVERIFY(entries.contains("Посетить сайт"));
        QVERIFY(entries.contains("Соглашение на обработку ПД"));
        QVERIFY(entries.contains("Политика конфиденциальности"));
        QTEST(entries.contains("Техническая поддержка"), "support");
        QTEST(entries.contains("Клиентская служба"), "clients");
        QVERIFY(help.findChild<QLabel *>("helpVersion"));
        // The version is spelled out, so a new app version has to be entered here too.
        QCOMPARE(help.findChild<QLabel *>("helpVersion")->text(), QString("1.3.5+26"));
    }

    void visitSiteOpensTheServiceHost()
    {
        RecordingLauncher launcher;
        QWidget page;
        HomeHelpContent help(&page);
        help.activate("Посетить сайт");
        // Exactly one URL is expected, taken from the settings so that the test follows the
        // configured host.
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(settings::serviceBase())});

        // A system without a handler: the failure goes to the console only.
        launcher.succeed = false;
        // Capturing starts after the successful launch, so only the failed one is counted.
        LogCapture log;
        help.activate("Посетить сайт");
        QCOMPARE(log.linesStartingWith("Could not launch ").size(), 1);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in a .cpp, not in a header.
VELORA_TEST_MAIN(TestHomeParts)
#include "tst_home_parts.moc"
