#include "support/test_main.h"

#include "src/profile/parts/profile_stat_tile.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/profile/parts/profile_stats_rules.h"
#include "src/shared/alert_title.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QLayout>
#include <QTextDocument>

using namespace profile_stats;

namespace {

Profile profileWith(const QJsonObject &figures)
{
    QJsonObject json{{"id", 5}, {"name", "Иван"}, {"image", ""}};
    for (auto it = figures.begin(); it != figures.end(); ++it)
        json.insert(it.key(), it.value());
    return Profile::fromJson(json);
}

QString plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

Q_DECLARE_METATYPE(profile_stats::Tone)

class ProfileStatsTest : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("0") << 0 << "0 уровень " << Tone::Body << 0.0 << Tone::Primary << Tone::Disabled << 0;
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
            count += row.reached;
            QCOMPARE(row.reached, row.level <= level);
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
        QTest::newRow("0") << 0 << "0%" << Tone::Disabled << false << "#ff5252";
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
        for (const Tile &tile : {answersTile(profile), examsTile(profile)}) {
            QCOMPARE(tile.figure, figure);
            QCOMPARE(tile.figureTone, figureTone);
            QCOMPARE(tile.bar->value, percentage / 100.0);
            QCOMPARE(tile.bar->color, Tone::Success);
            QCOMPARE(tile.bar->track == std::optional<Tone>(Tone::Red), redTrack);
        }
        QCOMPARE(answersTile(profile).name, QStringLiteral("Вопросы"));
        QCOMPARE(examsTile(profile).name, QStringLiteral("Тесты"));
        for (const QStringList &rows : {answersSheetRows(profile), examsSheetRows(profile)}) {
            QVERIFY(plain(rows.at(1)).endsWith(QString::number(percentage) + " %"));
            QVERIFY(rows.at(1).contains(ratioColor + "\">" + QString::number(percentage) + " %"));
            QCOMPARE(rows.at(1).at(0), QChar(u'C')); // the Latin letter of the service's text
        }
    }

    void answersSheetPlurals_data()
    {
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("fail");
        QTest::addColumn<QString>("text");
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
        const QStringList rows = examsSheetRows(profileWith({}));
        QCOMPARE(plain(rows.at(0)), QStringLiteral("Всего решено тестирований:\n0 правильно и 0 неправильно"));
        QVERIFY(plain(rows.at(1)).startsWith(
            QStringLiteral("Cоотношение правильно решенных тестирований к неправильным составляет ")));
    }

    void cardFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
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
        list->resize(width, 400);
        window.show();
        QCoreApplication::processEvents();
        QCOMPARE(list->isWide(), wide);
        // narrow: a divider above the first tile
        QCOMPARE(list->layout()->itemAt(0)->widget()->isVisible(), !wide);
        QCOMPARE(list->tiles().size(), 3);
        QVERIFY(qobject_cast<ProfileLevel *>(list->tiles().at(0)));
        QVERIFY(qobject_cast<ProfileAnswers *>(list->tiles().at(1)));
        QVERIFY(qobject_cast<ProfileExams *>(list->tiles().at(2)));
    }

    void tappingATileOpensItsSheet_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        QTest::newRow("level") << 0 << "Уровень" << 6;
        QTest::newRow("answers") << 1 << "Статистика вопросов" << 2;
        QTest::newRow("exams") << 2 << "Статистика тестирований" << 2;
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
        list->tiles().at(index)->findChild<ProfileStatTile *>()->tap();
        OverlayRoute *sheet = Overlay::of(&window)->topRoute();
        QVERIFY(sheet);
        QCOMPARE(sheet->kind(), OverlayRoute::Kind::Sheet);
        QCOMPARE(sheet->findChild<AlertTitle *>()->title(), title);
        QCOMPARE(sheet->findChildren<QLabel *>("sheetRowText").size(), rows);
        QCOMPARE(sheet->options().scrollControlled, index == 0);
    }
};

VELORA_TEST_MAIN(ProfileStatsTest)
#include "tst_profile_stats.moc"
