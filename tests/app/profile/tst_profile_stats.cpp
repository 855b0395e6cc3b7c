/*
 * Checks the statistics card of a profile on three levels: the functions that turn figures into
 * texts, tones and bar values, the tile widgets that show them, and the sheets the tiles open.
 * Input goes through profileWith(), so the tests also pass through the JSON decoding of Profile.
 * Rows that come as HTML are compared as text through plain(), while colours and bold are looked
 * up in the raw markup. Theme is one shared instance: animations are switched off once for the
 * run, and the test that changes the light or dark mode sets it back to light.
 */
#include "support/test_main.h"

#include "src/profile/parts/profile_more_tiles.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/parts/profile_stat_tile.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/profile/parts/profile_stats_rules.h"
#include "src/shared/alert_title.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QLayout>
#include <QTextDocument>

using namespace profile_stats;

namespace {

// The first three keys are the ones decoding insists on. The figures are inserted after them, so a
// figure with the same key replaces the base value.
Profile profileWith(const QJsonObject &figures)
{
    QJsonObject json{{"id", 5}, {"name", "Иван"}, {"image", ""}};
    for (auto it = figures.begin(); it != figures.end(); ++it)
        json.insert(it.key(), it.value());
    return Profile::fromJson(json);
}

// Lets QTextDocument interpret the markup, so tags vanish and line breaks become \n, as the
// expected texts have them. It also turns non-breaking spaces into ordinary ones, so a test
// through plain() can't tell the two apart.
QString plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

// Lets Tone be used as a column type in the test tables. The macro has to stand at global scope,
// outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(profile_stats::Tone)

class ProfileStatsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and holds for the rest of the run.
    void initTestCase() { Theme::instance()->setAnimated(false); }

    void levelTileAndSheet_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Tone>("nameTone");
        QTest::addColumn<double>("bar");
        QTest::addColumn<Tone>("barTone");
        QTest::addColumn<Tone>("figureTone");
        QTest::addColumn<int>("reached");
        // The space at the end of the name belongs to the expected text, since the comparison is
        // exact.
        QTest::newRow("0") << 0 << "0 уровень " << Tone::Body << 0.0 << Tone::Primary << Tone::Disabled << 0;
        // The bar is the level's share of five: level 3 gives 3 / 5 = 0.6. The success tone
        // appears only in the row for level 5, where the bar is full.
        QTest::newRow("3") << 3 << "3 уровень " << Tone::Body << 0.6 << Tone::Primary << Tone::Body << 3;
        QTest::newRow("5") << 5 << "5 уровень " << Tone::Success << 1.0 << Tone::Success << Tone::Success << 5;
    }
    void levelTileAndSheet()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(Tone, nameTone);
        QFETCH(double, bar);
        QFETCH(Tone, barTone);
        QFETCH(Tone, figureTone);
        QFETCH(int, reached);
        // The number of correct answers stays at 812 in all rows. That is above the 800 named for
        // level 1, yet at level 0 no row may count as reached: the level comes from level_issues
        // and isn't worked out from the answers.
        const Profile profile = profileWith({{"level_issues", level}, {"sum_answers_success", 812}});
        const Tile tile = profile_stats::levelTile(profile);
        QCOMPARE(tile.name, name);
        QCOMPARE(tile.nameTone, nameTone);
        QVERIFY(tile.bar);
        QCOMPARE(tile.bar->value, bar);
        QCOMPARE(tile.bar->color, barTone);
        QVERIFY(!tile.bar->track);
        QCOMPARE(tile.figure, QStringLiteral("812"));
        QCOMPARE(tile.figureTone, figureTone);

        const QList<LevelRow> rows = levelRows(profile);
        QCOMPARE(rows.size(), 5);
        int count = 0;
        for (const LevelRow &row : rows) {
            // A bool adds as 0 or 1, so count ends as the number of reached rows.
            count += row.reached;
            QCOMPARE(row.reached, row.level <= level);
            // Bold marks a reached level. The search is for "<b" without a closing bracket, so a
            // <br> in an unreached row would match as well and fail here.
            QCOMPARE(row.html.contains("<b"), row.reached);
        }
        QCOMPARE(count, reached);
        QCOMPARE(plain(rows.at(0).html), QStringLiteral("1 уровень \u2013 800 ответов"));
        QCOMPARE(plain(rows.at(4).html), QStringLiteral("5 уровень \u2013 7200 ответов"));
    }

    void percentageFigures_data()
    {
        QTest::addColumn<int>("percentage");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<Tone>("figureTone");
        QTest::addColumn<bool>("redTrack");
        QTest::addColumn<QString>("ratioColor");
        // Zero is a case of its own: the figure is greyed and the bar has no red track, while the
        // ratio in the sheet is still red.
        QTest::newRow("0") << 0 << "0%" << Tone::Disabled << false << "#ff5252";
        // 49 and 50 sit on either side of the colour change. From 50 on, the figure takes the body
        // tone and the ratio turns green, but the track stays red even at 100.
        QTest::newRow("49") << 49 << "49%" << Tone::Red << true << "#ff5252";
        QTest::newRow("50") << 50 << "50%" << Tone::Body << true << "#28a745";
        QTest::newRow("100") << 100 << "100%" << Tone::Body << true << "#28a745";
    }
    void percentageFigures()
    {
        QFETCH(int, percentage);
        QFETCH(QString, figure);
        QFETCH(Tone, figureTone);
        QFETCH(bool, redTrack);
        QFETCH(QString, ratioColor);
        const Profile profile = profileWith({{"answers_percentage", percentage}, {"exams_percentage", percentage}});
        // Both tiles follow the same rules for figure, tone and bar, so one loop checks them and
        // only the names are compared apart.
        for (const Tile &tile : {answersTile(profile), examsTile(profile)}) {
            QCOMPARE(tile.figure, figure);
            QCOMPARE(tile.figureTone, figureTone);
            QCOMPARE(tile.bar->value, percentage / 100.0);
            QCOMPARE(tile.bar->color, Tone::Success);
            // Comparing with an optional that holds Red means an empty track counts as "not red"
            // and is never dereferenced.
            QCOMPARE(tile.bar->track == std::optional<Tone>(Tone::Red), redTrack);
        }
        QCOMPARE(answersTile(profile).name, QStringLiteral("Вопросы"));
        QCOMPARE(examsTile(profile).name, QStringLiteral("Тесты"));
        for (const QStringList &rows : {answersSheetRows(profile), examsSheetRows(profile)}) {
            QVERIFY(plain(rows.at(1)).endsWith(QString::number(percentage) + " %"));
            // Looks for the colour directly before the figure in the markup, so the same colour
            // used elsewhere in the row is not enough to pass.
            QVERIFY(rows.at(1).contains(ratioColor + "\">" + QString::number(percentage) + " %"));
            QCOMPARE(rows.at(1).at(0), QChar(u'C')); // the Latin letter of the service's text
        }
    }

    void answersSheetPlurals_data()
    {
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("fail");
        QTest::addColumn<QString>("text");
        // The rows walk through the Russian plural forms. 1 and 21 take the singular, 3 and 22 the
        // form for two to four, 25 and 0 the plural. 11 and 111 end in 1 but take the plural too,
        // so looking at the last digit alone is not enough.
        QTest::newRow("1 and 21") << 1 << 21 << "1 правильный и 21 ошибка";
        QTest::newRow("3 and 22") << 3 << 22 << "3 правильных и 22 ошибки";
        QTest::newRow("11 and 25") << 11 << 25 << "11 правильных и 25 ошибок";
        QTest::newRow("0 and 111") << 0 << 111 << "0 правильных и 111 ошибок";
        QTest::newRow("2 and 0") << 2 << 0 << "2 правильных и 0 ошибок";
    }
    void answersSheetPlurals()
    {
        QFETCH(int, success);
        QFETCH(int, fail);
        QFETCH(QString, text);
        const QStringList rows =
            answersSheetRows(profileWith({{"sum_answers_success", success}, {"sum_answers_fail", fail}}));
        QCOMPARE(plain(rows.at(0)), QStringLiteral("Всего записано ответов:\n") + text);
    }

    void examsSheetWritesBareNumbers()
    {
        // With no figures given, both sums fall back to 0, and the row still prints them instead
        // of a "nothing yet" text.
        const QStringList rows = examsSheetRows(profileWith({}));
        QCOMPARE(plain(rows.at(0)), QStringLiteral("Всего решено тестирований:\n0 правильно и 0 неправильно"));
        QVERIFY(plain(rows.at(1)).startsWith(
            QStringLiteral("Cоотношение правильно решенных тестирований к неправильным составляет ")));
    }

    void cardFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 700 is the first width that counts as wide.
        QTest::newRow("699") << 699 << false;
        QTest::newRow("700") << 700 << true;
    }
    void cardFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QWidget window;
        window.resize(width, 600);
        auto *list = new ProfileStatsList(profileWith({{"level_issues", 2}}), &window);
        // The window has no layout, so the list doesn't follow its size and must be resized by
        // hand.
        list->resize(width, 400);
        window.show();
        // Lets pending resize and layout events run before the layout is read. The window must be
        // shown as well, because isVisible() is false for a child of a hidden window.
        QCoreApplication::processEvents();
        QCOMPARE(list->isWide(), wide);
        // narrow: a divider above the first tile
        QCOMPARE(list->layout()->itemAt(0)->widget()->isVisible(), !wide);
        // The order of the tiles is fixed here, and tappingATileOpensItsSheet() picks them by the
        // same indexes. Moving a tile means changing both tests.
        QCOMPARE(list->tiles().size(), 7);
        QVERIFY(qobject_cast<ProfileLevel *>(list->tiles().at(0)));
        QVERIFY(qobject_cast<ProfileAnswers *>(list->tiles().at(1)));
        QVERIFY(qobject_cast<ProfileExams *>(list->tiles().at(2)));
        QVERIFY(qobject_cast<ProfileDriving *>(list->tiles().at(3)));
        QVERIFY(qobject_cast<ProfileQuiz *>(list->tiles().at(4)));
        QVERIFY(qobject_cast<stats::ProfileQuizBattles *>(list->tiles().at(5)));
        QVERIFY(qobject_cast<ProfileComments *>(list->tiles().at(6)));
    }

    void tappingATileOpensItsSheet_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        // The level sheet has six text rows, one more than the five that levelRows() returns.
        QTest::newRow("level") << 0 << "Уровень" << 6;
        QTest::newRow("answers") << 1 << "Статистика вопросов" << 2;
        QTest::newRow("exams") << 2 << "Статистика тестирований" << 2;
        QTest::newRow("driving") << 3 << "Статистика вождения" << 1;
        QTest::newRow("question of the day") << 4 << "Вопросы дня" << 1;
        QTest::newRow("battles") << 5 << "Викторина" << 2;
        QTest::newRow("comments") << 6 << "Статистика комментариев" << 1;
    }
    void tappingATileOpensItsSheet()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(int, rows);
        QWidget window;
        window.resize(1000, 700);
        auto *list = new ProfileStatsList(profileWith({{"level_issues", 3}}), &window);
        window.show();
        // Calls tap() on the inner tile directly, so no mouse event, position or finished layout
        // is needed.
        list->tiles().at(index)->findChild<ProfileStatTile *>()->tap();
        // The overlay is looked up by window, and the sheet just opened is expected on top of it.
        // The pointer is checked before its use below, so a tile that opens nothing fails the test
        // instead of crashing it.
        OverlayRoute *sheet = Overlay::of(&window)->topRoute();
        QVERIFY(sheet);
        QCOMPARE(sheet->kind(), OverlayRoute::Kind::Sheet);
        QCOMPARE(sheet->findChild<AlertTitle *>()->title(), title);
        QCOMPARE(sheet->findChildren<QLabel *>("sheetRowText").size(), rows);
        // Only the sheets for level, question of the day and battles ask for controlled scrolling.
        // The other four must leave it off.
        QCOMPARE(sheet->options().scrollControlled, index == 0 || index == 4 || index == 5);
    }

    void drivingBar_data()
    {
        QTest::addColumn<QJsonValue>("stats");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("sheet");
        // The figure is greyed whenever finished is 0, whatever the maximum is.
        QTest::newRow("F 0: empty") << QJsonValue(QJsonObject{{"max", 20}, {"finished", 0}}) << 0.0 << "0/20" << true
                                    << "Проведено 0 из 20 занятий";
        QTest::newRow("F = M: full") << QJsonValue(QJsonObject{{"max", 20}, {"finished", 20}}) << 1.0 << "20/20" << false
                                     << "Проведено 20 из 20 занятий";
        // Going past the maximum fills the bar, but the figure and the sheet keep the real
        // numbers: 25 of 20.
        QTest::newRow("F > M: full") << QJsonValue(QJsonObject{{"max", 20}, {"finished", 25}}) << 1.0 << "25/20" << false
                                     << "Проведено 25 из 20 занятий";
        // The share is rounded up to whole hundredths: 10 / 30 is 0.333..., which gives 0.34. An
        // exact share such as 5 / 20 stays at 0.25.
        QTest::newRow("M 30, F 10") << QJsonValue(QJsonObject{{"max", 30}, {"finished", 10}}) << 0.34 << "10/30" << false
                                    << "Проведено 10 из 30 занятий";
        // Statistics without a maximum count against 20, whereas missing statistics, in the next
        // row, give 0/0 and a full bar.
        QTest::newRow("no max, F 5") << QJsonValue(QJsonObject{{"finished", 5}}) << 0.25 << "5/20" << false
                                     << "Проведено 5 из 20 занятий";
        QTest::newRow("no statistics: full") << QJsonValue() << 1.0 << "0/0" << true << "Проведено 0 из 0 занятий";
        QTest::newRow("M 0: full") << QJsonValue(QJsonObject{{"max", 0}, {"finished", 3}}) << 1.0 << "3/0" << false
                                   << "Проведено 3 из 0 занятий";
        QTest::newRow("M 0, F 0: full") << QJsonValue(QJsonObject{{"max", 0}, {"finished", 0}}) << 1.0 << "0/0" << true
                                        << "Проведено 0 из 0 занятий";
    }
    void drivingBar()
    {
        QFETCH(QJsonValue, stats);
        QFETCH(double, bar);
        QFETCH(QString, figure);
        QFETCH(bool, disabled);
        QFETCH(QString, sheet);
        QJsonObject json;
        // The row without statistics holds a Null value, so the key is left out entirely instead
        // of being written as null.
        if (stats.isObject())
            json.insert("driving_stats", stats);
        const DrivingLook look = drivingLook(profileWith(json));
        // A full bar may be reported as 1 or anything above it, for instance 25 / 20 = 1.25 or an
        // infinite share for a maximum of 0. Other values must match within 1e-9. A NaN from 0 / 0
        // would fail both halves.
        QVERIFY2(qAbs(look.bar - bar) < 1e-9 || (bar == 1.0 && look.bar >= 1.0), qPrintable(QString::number(look.bar)));
        QCOMPARE(look.figure, figure);
        QCOMPARE(look.figureDisabled, disabled);
        QCOMPARE(look.sheetRow, sheet);
    }

    void drivingDisabledOnlyForTheNumberOne_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("absent") << QJsonValue() << false;
    }
    void drivingDisabledOnlyForTheNumberOne()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, shown);
        QJsonObject json{{"driving_stats", QJsonObject{{"max", 20}, {"finished", 3}}}};
        // In this table Null stands for "key absent", so it is not inserted.
        if (!value.isNull())
            json.insert("driving_disabled", value);
        const Profile profile = profileWith(json);
        QWidget window;
        window.resize(1000, 700);
        auto *tile = new ProfileDriving(profile, &window);
        window.show();
        QCOMPARE(tile->findChild<QWidget *>("signUpsDisabledIcon") != nullptr, shown);
        OverlayRoute *sheet = tile->showExamsPercentage();
        QString text;
        // The separator after each label keeps the search below from matching a phrase that would
        // only arise by joining two rows.
        for (QLabel *label : sheet->findChildren<QLabel *>("sheetRowText"))
            text += plain(label->text()) + "|";
        QCOMPARE(text.contains("Запись на занятия отключена администратором"), shown);
    }

    // The red "sign-ups are off" row of the driving sheet reads as body text in both themes.
    void drivingDisabledRowReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drivingDisabledRowReadsInBothThemes()
    {
        QFETCH(bool, dark);
        // Set before the widgets are built, so that they start out in the theme under test.
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const Profile profile = profileWith({{"driving_stats", QJsonObject{{"max", 20}, {"finished", 3}}}, {"driving_disabled", 1}});
        QWidget window;
        window.resize(1000, 700);
        auto *tile = new ProfileDriving(profile, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayRoute *sheet = tile->showExamsPercentage();
        QLabel *row = nullptr;
        for (QLabel *label : sheet->findChildren<QLabel *>("sheetRowText"))
            if (plain(label->text()).contains("отключена"))
                row = label;
        QVERIFY(row);
        // Waits for the sheet to come to rest, because the contrast should be judged on its final
        // look and not on a frame in between.
        QTRY_VERIFY(!sheet->isAnimating());
        QString failure;
        // contrast::below() returns a description of the problem, or an empty string when the text
        // reads well. The check is repeated until it passes or the wait runs out, and failure
        // keeps the last description for the message.
        const bool reads = QTest::qWaitFor([&] { return (failure = contrast::below(row, plain(row->text()))).isEmpty(); });
        // Put back before the verdict: a failed QVERIFY2 returns at once, and the tests after this
        // one would run in the dark theme.
        Theme::instance()->setMode(Theme::Mode::Light);
        QVERIFY2(reads, qPrintable(failure));
    }

    // At the narrowest window no tile pushes the card past its edge; long names are cut instead.
    void theCardFitsTheNarrowestWindow_data()
    {
        QTest::addColumn<int>("comments");
        QTest::newRow("none") << 0;
        QTest::newRow("11 комментариев") << 11;
        QTest::newRow("1234 комментария") << 1234;
    }
    void theCardFitsTheNarrowestWindow()
    {
        QFETCH(int, comments);
        QJsonObject json{{"level_issues", 2}};
        // The row with 0 comments leaves the statistics out, so the tile with no comments is
        // measured too.
        if (comments > 0)
            json.insert("comments_stats", QJsonObject{{"likes", 120}, {"dislikes", 3}, {"comments", comments}});
        QWidget window;
        window.resize(320, 700);
        auto *list = new ProfileStatsList(profileWith(json), &window);
        list->resize(320, 600);
        window.show();
        QCoreApplication::processEvents();
        // The size hint is checked and not the actual width, because the list was forced to 320 by
        // hand and would report that even if its content needed more.
        QVERIFY2(list->minimumSizeHint().width() <= 320, qPrintable(QString::number(list->minimumSizeHint().width())));
        // Each tile is measured alone as well, so that the message can name the class of the one
        // that is too wide.
        for (QWidget *tile : list->tiles())
            QVERIFY2(tile->minimumSizeHint().width() <= 320, tile->metaObject()->className());
    }

    void commentsTile_data()
    {
        QTest::addColumn<QJsonValue>("stats");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("rating");
        // The rating kind travels as an int, which spares a metatype declaration for the enum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sheet");
        using R = CommentsLook::Rating;
        const auto stats = [](int likes, int dislikes, int comments) {
            return QJsonValue(QJsonObject{{"likes", likes}, {"dislikes", dislikes}, {"comments", comments}});
        };
        QTest::newRow("1") << stats(0, 0, 1) << "1 комментарий" << "0" << int(R::Neutral)
                           << "Комментарии пока не получили отзывов";
        QTest::newRow("2") << stats(1, 0, 2) << "2 комментария" << "+1" << int(R::Positive)
                           << "Комментарии получили 1 отзыв\n1 положительный";
        QTest::newRow("5") << stats(0, 2, 5) << "5 комментариев" << "-2" << int(R::Negative)
                           << "Комментарии получили 2 отзыва\n2 отрицательных";
        // The rating is likes minus dislikes, 3 - 1 = +2, while the sheet counts both as reviews,
        // 3 + 1 = 4. A positive rating carries a plus sign, and zero has no sign. In the rows with
        // only likes or only dislikes, the sheet leaves out the other half.
        QTest::newRow("11") << stats(3, 1, 11) << "11 комментариев" << "+2" << int(R::Positive)
                            << "Комментарии получили 4 отзыва\n3 положительных и 1 отрицательный";
        QTest::newRow("21") << stats(5, 0, 21) << "21 комментарий" << "+5" << int(R::Positive)
                            << "Комментарии получили 5 отзывов\n5 положительных";
        QTest::newRow("+3") << stats(4, 1, 4) << "4 комментария" << "+3" << int(R::Positive)
                            << "Комментарии получили 5 отзывов\n4 положительных и 1 отрицательный";
        QTest::newRow("none") << QJsonValue() << "Нет комментариев" << "0" << int(R::Neutral)
                              << "Нет ни одного комментария";
    }
    void commentsTile()
    {
        QFETCH(QJsonValue, stats);
        QFETCH(QString, middle);
        QFETCH(QString, rating);
        QFETCH(int, kind);
        QFETCH(QString, sheet);
        QJsonObject json;
        if (stats.isObject())
            json.insert("comments_stats", stats);
        const Profile profile = profileWith(json);
        const CommentsLook look = commentsLook(profile);
        QCOMPARE(look.middle, middle);
        // The middle text is greyed both without statistics and with a comment count of 0. The
        // type is tested first, so the key is looked up only in an object.
        QCOMPARE(look.middleDisabled, !stats.isObject() || stats["comments"].toInt() == 0);
        QCOMPARE(look.ratingText, rating);
        QCOMPARE(int(look.rating), kind);
        QCOMPARE(plain(commentsSheetRow(profile)), sheet);

        QWidget window;
        window.resize(1000, 700);
        auto *tile = new ProfileComments(profile, &window);
        window.show();
        auto *text = tile->findChild<QLabel *>("ratingText");
        // As text the rating's colours take the theme's shades that read; no rating is muted.
        const QColor expected = kind == int(CommentsLook::Rating::Positive) ? Theme::textColor(kGreen)
                                : kind == int(CommentsLook::Rating::Negative) ? Theme::textColor(kRedAccent)
                                                                             : Theme::instance()->colors().textMuted;
        QCOMPARE(text->palette().color(QPalette::WindowText), expected);
    }

    void successRates_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("f");
        QTest::addColumn<int>("rate");
        // Pins the exact rounding. 11 of 25 is 44 percent and 22 of 25 is 88, yet 43 and 87 are
        // expected here, so replacing the calculation with the integer form 100 * s / (s + f)
        // would fail these two rows.
        QTest::newRow("11 14") << 11 << 14 << 43;
        QTest::newRow("22 3") << 22 << 3 << 87;
        QTest::newRow("1 2") << 1 << 2 << 33;
        // The fraction is dropped, not rounded: 66.67 gives 66.
        QTest::newRow("2 1") << 2 << 1 << 66;
        QTest::newRow("3 0") << 3 << 0 << 100;
        QTest::newRow("0 3") << 0 << 3 << 0;
        // With no answers at all the rate is 0, so the division by a total of zero must not decide
        // the result.
        QTest::newRow("0 0") << 0 << 0 << 0;
        QTest::newRow("1 1") << 1 << 1 << 50;
    }
    void successRates()
    {
        QFETCH(int, s);
        QFETCH(int, f);
        QFETCH(int, rate);
        QCOMPARE(successRate(s, f), rate);
        QCOMPARE(plain(rateHtml(rate)), QString::number(rate) + " %");
        // Green begins at 50, the same border as for the percentages of answers and exams.
        QVERIFY(rateHtml(rate).contains(rate > 49 ? "#28a745" : "#ff5252"));
    }

    void quizSheetTexts_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("f");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("streak");
        // An empty streak text means that the streak row is not checked for this case.
        QTest::newRow("none") << 0 << 0 << 0 << "Не было еще ни одного ответа на вопрос дня" << "";
        // The comma after "ответ" belongs to the singular text only; the plural rows have none.
        // The total is 1 + 3 = 4 and the rate 25.
        QTest::newRow("1 of 4") << 1 << 3 << 1 << "1 правильный ответ, из 4 вопросов.\nУспешность составляет 25 %"
                                << "1 день подряд";
        QTest::newRow("0 of 3") << 0 << 3 << 0 << "0 правильных ответов из 3 вопросов.\nУспешность составляет 0 %"
                                << "0 дней подряд";
        // 30 of 32 is 93.75 percent, shown as 93.
        QTest::newRow("12 days") << 30 << 2 << 12 << "30 правильных ответов из 32 вопросов.\nУспешность составляет 93 %"
                                 << "12 дней подряд";
    }
    void quizSheetTexts()
    {
        QFETCH(int, s);
        QFETCH(int, f);
        QFETCH(int, longest);
        QFETCH(QString, first);
        QFETCH(QString, streak);
        // The look is filled by hand, so the texts are tested apart from the decoding of a
        // profile.
        QuizLook look;
        look.successed = s;
        look.failed = f;
        look.longest = longest;
        QCOMPARE(plain(quizSheetRow(look)), first);
        if (!streak.isEmpty()) {
            const QString row = quizStreakRow(look, QColor(0, 0, 0, 97));
            QCOMPARE(plain(row), "Самая длинная серия правильных ответов:\n" + streak);
            // The streak is bold only from one day on. The space in "<b " keeps a <br> from
            // matching.
            QCOMPARE(row.contains("<b "), longest >= 1);
        }
    }

    void quizTileAndStreakRow()
    {
        QWidget window;
        window.resize(1280, 700);
        const Profile profile = profileWith(
            {{"quiz_stats", QJsonObject{{"successed", 12}, {"failed", 3}, {"longest", 12}}}});
        auto *tile = new ProfileQuiz(profile, &window);
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(tile->tile()->tile().figure, QStringLiteral("12/15"));
        QCOMPARE(tile->iconRow()->icons().size(), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY(tile->iconRow()->isLit(i));
        QCOMPARE(tile->iconRow()->iconSize(), 31);

        const Profile none = profileWith({});
        // Added after the window was shown, so this tile stays hidden. That is enough, since only
        // its data is read.
        auto *empty = new ProfileQuiz(none, &window);
        QCOMPARE(empty->tile()->tile().figure, QStringLiteral("0/0"));
        QCOMPARE(empty->tile()->tile().figureTone, Tone::Disabled);
        QVERIFY(!empty->iconRow()->isLit(0));
    }

    void iconRowSizes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("large");
        QTest::newRow("1280") << 1280.0 << 31 << 50;
        // The large size here is a tenth of the width, 400 / 10 = 40, and likewise 15 at 150. At
        // 1280 it stops at 50. The small size doesn't go below 10.
        QTest::newRow("400") << 400.0 << 21 << 40;
        QTest::newRow("150: at least 10") << 150.0 << 10 << 15;
    }
    void iconRowSizes()
    {
        QFETCH(double, width);
        QFETCH(int, small);
        QFETCH(int, large);
        QCOMPARE(iconRowSize(width, false), small);
        QCOMPARE(iconRowSize(width, true), large);
        QWidget window;
        window.resize(int(width), 600);
        // The row itself is never resized, so its icon size has to follow the width of the window.
        auto *row = new IconRow(3, false, &window);
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(row->iconSize(), small);
    }

    void answerRows_data()
    {
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("inRow");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("badge");
        QTest::newRow("skipped 3, run 4") << 3 << 4 << "Пропущено 3 дня" << "4 подряд";
        // Both texts start at two: one skipped day gives no line, and a run of one gives no badge.
        QTest::newRow("skipped 1, run 1") << 1 << 1 << "" << "";
        QTest::newRow("skipped 2, run 2") << 2 << 2 << "Пропущено 2 дня" << "2 подряд";
        QTest::newRow("skipped 5, run 0") << 5 << 0 << "Пропущено 5 дней" << "";
    }
    void answerRows()
    {
        QFETCH(int, skipped);
        QFETCH(int, inRow);
        QFETCH(QString, line);
        QFETCH(QString, badge);
        const QuizAnswer answer = QuizAnswer::fromJson(
            QJsonObject{{"is_correct", 1}, {"quiz_date", "2024-03-05 09:00:00"}, {"skipped", skipped}, {"in_row", inRow}});
        QCOMPARE(skippedLine(answer), line);
        QCOMPARE(inRowBadge(answer), badge);
        // The character between the year and "г." is a narrow no-break space (U+202F). An ordinary
        // space there would fail the comparison.
        QCOMPARE(answerDate(answer), QStringLiteral("5 мар. 2024\u202Fг."));
        QuizAnswerRow row(answer, [] { return QColor(Qt::gray); });
        QCOMPARE(row.skippedText(), line);
        QCOMPARE(row.badgeText(), badge);
        QVERIFY(row.isCorrect());
        // the skipped-days line adds its own height
        QuizAnswerRow plainRow(QuizAnswer::fromJson(QJsonObject{{"is_correct", 0}}), [] { return QColor(Qt::gray); });
        // Works in both directions: with a line the row must be taller than the plain one, and
        // without a line it must not be, as in the row with one skipped day.
        QCOMPARE(row.height() > plainRow.height(), !line.isEmpty());
        QVERIFY(!plainRow.isCorrect());
    }

    void battleTexts_data()
    {
        QTest::addColumn<int>("wins");
        QTest::addColumn<int>("loses");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Without a win the text ignores the 4 lost games, and 0 points are reported as no answer
        // so far.
        QTest::newRow("no win") << 0 << 4 << 0 << "Пока ни одной победы в викторине" << "Пока ни одного ответа";
        // The word for games is not inflected, so one game also reads "1 игр", while the word for
        // wins does change with its number.
        QTest::newRow("1 and 0") << 1 << 0 << 30 << "1 победа, из 1 игр.\nУспешность составляет 100 %"
                                 << "Очков за правильные ответы заработано: 30";
        QTest::newRow("2 and 3") << 2 << 3 << 5 << "2 победы из 5 игр.\nУспешность составляет 40 %"
                                 << "Очков за правильные ответы заработано: 5";
    }
    void battleTexts()
    {
        QFETCH(int, wins);
        QFETCH(int, loses);
        QFETCH(int, points);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const Profile profile =
            profileWith({{"quiz_battle_wins", wins}, {"quiz_battle_loses", loses}, {"quiz_battle_points", points}});
        QCOMPARE(plain(battlesWinsRow(profile)), first);
        QCOMPARE(plain(battlesPointsRow(profile)), second);
        // 2 wins of 5 games are 40 percent, below 50, so the rate is red.
        if (wins == 2)
            QVERIFY(battlesWinsRow(profile).contains("#ff5252"));
    }
};

VELORA_TEST_MAIN(ProfileStatsTest)
#include "tst_profile_stats.moc"
