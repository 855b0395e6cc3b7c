// The battle's player panels, score bar, progress cars and confetti, offscreen.
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/profile/classes/profile.h"
#include "src/quiz_battle/parts/confetti_sample.h"
#include "src/quiz_battle/parts/quiz_battle_progress.h"
#include "src/quiz_battle/parts/quiz_user_panel.h"
#include "src/quiz_battle/parts/quiz_user_rival_stats.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/timer_source.h"

#include <QDir>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The counts suit the plural checks: 11 wins read "11 побед" and 21 points read "21 очко". The
// city is a parameter so that a test can leave it blank.
Profile person(qint64 id, const QString &city = QStringLiteral("Казань"))
{
    Profile p;
    p.id = id;
    p.name = QStringLiteral("Анна Соколова");
    p.city = city;
    p.levelIssues = 3;
    p.quizBattleWins = 11;
    p.quizBattlePoints = 21;
    p.permissionLevel = 0;
    return p;
}

// The profile is stored as compact JSON text under "profile". The panel needs it to tell the
// player's own side from the rival's.
void storeProfile(qint64 id)
{
    KeyValueStore::get("default").write("profile", QString::fromUtf8(QJsonDocument(person(id).toJson()).toJson(QJsonDocument::Compact)));
}

// Collects the labels below root at any depth, but not root itself. A TextLabel gives its
// fullText(), a plain QLabel its text().
QStringList texts(const QWidget *root)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const auto *themed = qobject_cast<const TextLabel *>(label);
        out << (themed ? themed->fullText() : label->text());
    }
    return out;
}

} // namespace

// The widgets are built directly with fixed values, with no server or battle state behind them.
// Tests find their inner parts by object name, so renaming one such as "statsRow" or
// "answerSquare" breaks the lookups here.
class QuizBattlePartsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // An empty store means no profile is left over from an earlier test, which would change
        // which panel celebrates. Manual time lets the confetti run without real waiting.
        store_fixture::reset();
        TimerSource::useManual();
    }
    void cleanup() { TimerSource::useReal(); }

    // The user's share decides both stops. 3 to 1 is 0.75, above half, so the stops are 0.75 and
    // 1; 1 to 3 is 0.25, below half, so they are 0 and 0.25. Equal scores span the whole bar.
    void theScoreBarSplitsAtItsStops_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("enemy");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("3 to 1") << 3 << 1 << 0.75 << 1.0;
        QTest::newRow("1 to 3") << 1 << 3 << 0.0 << 0.25;
        QTest::newRow("equal") << 2 << 2 << 0.0 << 1.0;
        // Two zeros have no share to compute, so they count as equal.
        QTest::newRow("nothing each") << 0 << 0 << 0.0 << 1.0;
        // The full share of 1 would put both stops at the same place, so it is held at 0.99. The
        // next row is the mirror case, held at 0.01.
        QTest::newRow("3 to nothing") << 3 << 0 << 0.99 << 1.0;
        QTest::newRow("nothing to 2") << 0 << 2 << 0.0 << 0.01;
    }

    void theScoreBarSplitsAtItsStops()
    {
        QFETCH(int, user);
        QFETCH(int, enemy);
        QFETCH(double, from);
        QFETCH(double, to);
        QuizUserRivalStats bar(user, enemy);
        // qFuzzyCompare is unreliable when a value is 0, and several expected stops are 0. Adding
        // 1 to both sides avoids that.
        QVERIFY(qFuzzyCompare(1 + bar.stops()[0], 1 + from));
        QVERIFY(qFuzzyCompare(1 + bar.stops()[1], 1 + to));
    }

    // The position follows from the percentage: x = percentage / 50 - 1, so 0 is the left end at
    // -1, 50 the middle at 0 and 100 the right end at 1.
    void theCarsStandWhereTheAnswersPutThem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<double>("x");
        // The row expects 43 although 11 * 100 / 25 is exactly 44. Rounding, or changing
        // percentage() to whole-number arithmetic, would give 44 and fail here. From 43 the
        // position is 43 / 50 - 1 = -0.14.
        QTest::newRow("11 of 25 truncates") << 25 << 11 << 43 << -0.14;
        QTest::newRow("all of 10") << 10 << 10 << 100 << 1.0;
        QTest::newRow("none answered") << 10 << 0 << 0 << -1.0;
        // A count of zero must not be divided by. The result is 0 percent even with answers given.
        QTest::newRow("no statements") << 0 << 3 << 0 << -1.0;
    }

    void theCarsStandWhereTheAnswersPutThem()
    {
        QFETCH(int, count);
        QFETCH(int, answered);
        QFETCH(int, percentage);
        QFETCH(double, x);
        QCOMPARE(QuizBattleProgress::percentage(count, answered), percentage);
        QVERIFY(qAbs(QuizBattleProgress::carX(percentage) - x) < 1e-9);
        QuizBattleProgress strip(count, answered, 0);
        QCOMPARE(strip.height(), 44);
        QVERIFY(qAbs(strip.userX() - x) < 1e-9);
        // The rival has no answers in these rows, so its car stays at the left end whatever the
        // user's does.
        QCOMPARE(strip.enemyX(), -1.0);
    }

    // userX() is the target and jumps as soon as the values are set; shownUserX() is what is drawn
    // and slides there in 500 ms. Five of ten is 50 percent, so the user's target is 0, and two of
    // ten gives the rival 20 / 50 - 1 = -0.6.
    void aNewProgressSlidesTheCar()
    {
        QuizBattleProgress strip(10, 0, 0);
        strip.setValues(10, 5, 2);
        QCOMPARE(strip.userX(), 0.0);
        strip.setSlideTime(250);
        // Only the range is checked halfway through, so the easing curve can change without
        // breaking the test.
        QVERIFY(strip.shownUserX() > -1.0 && strip.shownUserX() < 0.0);
        strip.setSlideTime(500);
        QCOMPARE(strip.shownUserX(), 0.0);
        QVERIFY(qAbs(strip.shownEnemyX() - (-0.6)) < 1e-9);
    }

    // The star is centred on (10, 10) with an outer radius of 10 and an inner one of 10 / 2.5 = 4.
    // Outer points lie 72 degrees apart, with an inner point 36 degrees after each. The path holds
    // 11 elements: the start, four more outer points, five inner ones and the closing line.
    void aStarHasFiveOuterAndFiveInnerPoints()
    {
        const QPainterPath star = ConfettiSample::drawStar(QSizeF(20, 10));
        const double r = 10;
        QList<QPointF> expected{QPointF(20, 10)}; // the start, which is also the first outer point
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * M_PI / 5;
            // The outer point for k = 0 is the start already in the list, so adding it again would
            // shift all the points after it.
            if (k > 0)
                expected << QPointF(r + r * std::cos(a), r + r * std::sin(a));
            expected << QPointF(r + r / 2.5 * std::cos(a + M_PI / 5), r + r / 2.5 * std::sin(a + M_PI / 5));
        }
        expected << QPointF(20, 10); // closed
        QCOMPARE(star.elementCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QPointF at = star.elementAt(i);
            QVERIFY2(qAbs(at.x() - expected[i].x()) < 1e-9 && qAbs(at.y() - expected[i].y()) < 1e-9, qPrintable(QString::number(i)));
        }
    }

    void theConfettiPlaysThreeSecondsThenFallsAway()
    {
        QWidget host;
        host.resize(400, 400);
        // The host owns the confetti through Qt's parent link, so it is not deleted here.
        auto *confetti = new ConfettiSample(&host, 7);
        confetti->resize(400, 400);
        // The first emission happens on construction, before the clock has moved.
        QCOMPARE(confetti->particles().size(), ConfettiSample::kParticlesPerEmission);
        for (const auto &p : confetti->particles()) {
            QVERIFY(p.size.width() >= 20 && p.size.width() <= 30);
            QVERIFY(p.size.height() >= 10 && p.size.height() <= 15);
        }
        // One frame beyond the duration, so that a step runs after the time is up and can end the
        // emission.
        TimerSource::advance(ConfettiSample::kDurationMs + ConfettiSample::kFrameMs);
        QVERIFY(!confetti->isPlaying());
        // isPlaying() covers the emission, isRunning() the animation as a whole. The particles
        // already in the air keep falling after the emission ends, and the animation stops once
        // the last one is gone.
        TimerSource::advance(60000);
        QVERIFY(confetti->particles().isEmpty());
        QVERIFY(!confetti->isRunning());
    }

    void answersGivePointsAndColouredSquares_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("answers") << true;
        QTest::newRow("none") << false;
    }

    // Only code 1 earns a point and a correct square; 0 and 3 are both wrong. The answers 1, 0, 1,
    // 3 therefore give 2 points. Without answers the panel leaves out the points, the heading and
    // the squares.
    void answersGivePointsAndColouredSquares()
    {
        QFETCH(bool, given);
        // Declared before the panel because the callback keeps a reference to it. Locals are
        // destroyed in reverse order, so the list outlives the panel.
        QList<int> tapped;
        const std::optional<QList<qint64>> answers = given ? std::optional(QList<qint64>{1, 0, 1, 3}) : std::nullopt;
        QuizUserPanel panel("Вы", person(17), false, false, false, answers, [&](int i) { tapped << i; });
        panel.resize(240, 400);
        panel.show();
        QCOMPARE(texts(&panel).contains("Получено очков"), given);
        QCOMPARE(texts(&panel).contains("Ответы:"), given);
        const auto squares = panel.findChildren<QWidget *>("answerSquare");
        if (!given) {
            QVERIFY(squares.isEmpty());
            return;
        }
        QCOMPARE(panel.findChild<TextLabel *>("pointsCount")->fullText(), QStringLiteral("2"));
        QList<bool> colours;
        for (QWidget *s : squares)
            colours << s->property("correct").toBool();
        QCOMPARE(colours, QList<bool>({true, false, true, false}));
        // The callback receives the 0-based position of the square, so the third square reports 2.
        QTest::mouseClick(squares.at(2), Qt::LeftButton);
        QCOMPARE(tapped, QList<int>({2}));
    }

    // Russian plurals depend on the last digits: 1 and 21 take the singular, 3 the form for a few,
    // and 0 and 11 the form for many. The 11 row matters because it ends in 1 and still must not
    // take the singular.
    void theDetailsUsePluralsAndTheRole_data()
    {
        QTest::addColumn<int>("wins");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("winsText");
        QTest::addColumn<QString>("pointsText");
        QTest::addColumn<QString>("role");
        QTest::newRow("1 win, 21 points") << 1 << 21 << 0 << "1 победа" << "21 очко" << "Ученик";
        QTest::newRow("3 wins, 3 points") << 3 << 3 << -1 << "3 победы" << "3 очка" << "Демо-ученик";
        QTest::newRow("11 wins, 11 points") << 11 << 11 << 3 << "11 побед" << "11 очков" << "Администратор";
        // An unknown level gives an empty role, but the row stays in the list: the test expects
        // four rows each time.
        QTest::newRow("a level out of range") << 0 << 0 << 7 << "0 побед" << "0 очков" << "";
    }

    void theDetailsUsePluralsAndTheRole()
    {
        QFETCH(int, wins);
        QFETCH(int, points);
        QFETCH(int, level);
        QFETCH(QString, winsText);
        QFETCH(QString, pointsText);
        QFETCH(QString, role);
        // The id plays no part in the rows. The level in the first row comes from person(), where
        // levelIssues is 3.
        Profile p = person(5);
        p.quizBattleWins = wins;
        p.quizBattlePoints = points;
        p.permissionLevel = level;
        const auto rows = QuizUserPanel::detailRows(p);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], qMakePair(QStringLiteral("3 уровень"), QStringLiteral("Прогресс в Обучении")));
        QCOMPARE(rows[1], qMakePair(winsText, QStringLiteral("Победы в Викторине")));
        QCOMPARE(rows[2], qMakePair(pointsText, QStringLiteral("Правильные ответы в Викторине")));
        QCOMPARE(rows[3], qMakePair(role, QStringLiteral("Роль в ВЕЛОРА")));
    }

    void theStatsRowOpensTheDetails()
    {
        QWidget window;
        window.resize(800, 700);
        auto *layout = new QVBoxLayout(&window);
        auto *panel = new QuizUserPanel("Вы", person(17), true, true, false, std::nullopt, {}, &window);
        layout->addWidget(panel);
        window.show();
        // The click needs a window that is on screen and laid out, otherwise the row may not have
        // its final place yet.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(panel->findChild<QWidget *>("statsRow"), Qt::LeftButton);
        // The details are looked for under the window, not under the panel, since they open on top
        // of the page.
        QTRY_VERIFY(window.findChild<QWidget *>("panelDetails"));
        const QStringList shown = texts(window.findChild<QWidget *>("panelDetails"));
        QVERIFY(shown.contains("11 побед"));
        QVERIFY(shown.contains("21 очко"));
        QVERIFY(texts(&window).contains("Сведения"));
    }

    void aPanelWithoutAUserShowsThePlaceholders()
    {
        // With no user there is no avatar and no stats row to click; an 80 by 80 placeholder
        // stands in for the picture, and the caption is still shown.
        QuizUserPanel panel("Поиск..", std::nullopt, false, true, false, std::nullopt, {});
        auto *placeholder = panel.findChild<QWidget *>("panelPicturePlaceholder");
        QVERIFY(placeholder);
        QCOMPARE(placeholder->size(), QSize(80, 80));
        QVERIFY(!panel.findChild<QWidget *>("panelAvatar"));
        QVERIFY(!panel.findChild<QWidget *>("statsRow"));
        QCOMPARE(panel.findChild<TextLabel *>("panelCaption")->fullText(), QStringLiteral("Поиск.."));
    }

    void anEmptyCityReadsNotGiven()
    {
        QuizUserPanel panel("Ваш соперник", person(42, ""), false, false, false, std::nullopt, {});
        QCOMPARE(panel.findChild<TextLabel *>("panelCity")->fullText(), QStringLiteral("Город не указан"));
        // A user without a picture gets no address at all. Putting the base in front of an empty
        // path would give an address that names no picture.
        QCOMPARE(QuizUserPanel::pictureAddress(""), QString());
        QVERIFY(QuizUserPanel::pictureAddress("dev/a.png").endsWith("/dev/a.png"));
    }

    void onlyTheOwnWinningPanelCelebrates_data()
    {
        QTest::addColumn<qint64>("stored"); // 0: no profile stored
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("celebrates");
        QTest::newRow("own win") << qint64(17) << qint64(17) << true;
        QTest::newRow("the rival's win") << qint64(17) << qint64(42) << false;
        QTest::newRow("no stored profile") << qint64(0) << qint64(17) << false;
    }

    // The winner flag is set in all three rows, so the trophy shows in each. The frame and the
    // confetti also need the stored profile's id to match the panel's user, which keeps them off
    // the rival's panel and off both when no profile is stored.
    void onlyTheOwnWinningPanelCelebrates()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, shown);
        QFETCH(bool, celebrates);
        if (stored)
            storeProfile(stored);
        QuizUserPanel panel("", person(shown), false, false, true, QList<qint64>{1}, {});
        QCOMPARE(panel.celebrates(), celebrates);
        QVERIFY(panel.findChild<QWidget *>("trophyBadge"));
        QCOMPARE(panel.findChild<QWidget *>("winnerFrame") != nullptr, celebrates);
        QCOMPARE(panel.findChild<ConfettiSample *>() != nullptr, celebrates);
    }

    void screenshotsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The pictures are saved for people to look at and are not compared with a reference. The test
    // fails only if the window does not appear or the file cannot be written.
    void screenshotsInBothThemes()
    {
        QFETCH(bool, dark);
        storeProfile(17);
        // Without this the grab could catch colours halfway through the change of theme.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Theme::of(&page)->colors().background);
        page.setPalette(pal);
        page.resize(720, 700);
        auto *column = new QVBoxLayout(&page);
        auto *row = new QHBoxLayout;
        Profile rival = person(42, "");
        rival.name = QStringLiteral("Робот Вольт");
        row->addWidget(new QuizUserPanel("Вы", person(17), true, true, true, QList<qint64>{1, 0, 1, 3, 1, 1, 0, 1, 1, 1}, {}, &page));
        auto *bar = new QuizUserRivalStats(3, 5, &page);
        bar->setFixedWidth(140);
        row->addWidget(bar, 0, Qt::AlignVCenter);
        row->addWidget(new QuizUserPanel("Ваш соперник", rival, false, true, false, QList<qint64>{0, 0, 1, 3, 1, 0, 0, 1, 1, 0}, {}, &page));
        row->addWidget(new QuizUserPanel("Поиск..", std::nullopt, false, true, false, std::nullopt, {}, &page));
        column->addLayout(row);
        auto *strip = new QuizBattleProgress(10, 7, 4, &page);
        column->addWidget(strip);
        auto *confetti = new ConfettiSample(&page, 3);
        confetti->setGeometry(0, 480, 720, 220);
        // Time is manual and is not advanced here, so the confetti is moved by hand. A fixed
        // twelve steps put the particles in mid-air.
        for (int i = 0; i < 12; ++i)
            confetti->step();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        // Saving a picture does not create missing folders, so the folder has to exist first.
        QDir().mkpath(dir);
        QVERIFY(page.grab().save(dir + QStringLiteral("/battle-parts-%1.png").arg(dark ? "dark" : "light")));
        // The theme object is shared by the whole program, so the dark row has to put the light
        // mode back for whatever runs next.
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

VELORA_TEST_MAIN(QuizBattlePartsTest)
#include "tst_quiz_battle_parts.moc"
