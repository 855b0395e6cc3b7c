/*
 * Runs the inner exams screen of the whole app against a faked service, and checks its records,
 * badges, card texts, tile grid, loading and failure texts. The helpers build the JSON answers
 * that a test registers for the current or the past tab. Opening the page then requests them,
 * turns them into InnerExam records and shows one tile per exam, and a tapped tile opens an
 * InnerExamMenu card as an overlay route. Answers must be registered before open(), because
 * showing the page starts the first load. The tests of parsing, badges and card texts need no
 * window and feed record() directly.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "../testings/catalogue_fixture.h"
#include "src/classes/json_kit.h"
#include "src/inner_exams/inner_exams_index_view.h"
#include "src/inner_exams/parts/exam_badge.h"
#include "src/inner_exams/parts/inner_exam_menu.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/empty_folder.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QHash>
#include <QLabel>

using namespace catalogue_fixture;

namespace {

// A complete exam that parses as it stands, so a test can overwrite or remove one key and know
// what caused the change. The result defaults to the JSON value false, which is read as no result
// at all, not as a failed exam. School 12, category ABM and the id come back on a tile as "ABM
// №12-7701".
QJsonObject exam(int id, const QString &state, const QJsonArray &themes = {}, const QJsonValue &result = false)
{
    return {{"id", id}, {"driving_school_id", 12}, {"title", ""}, {"category", QJsonObject{{"id", 23}, {"title", "ABM"}}},
            {"start_date", "2024-03-05 14:30:00"}, {"end_date", "2024-03-06 18:00:00"}, {"themes", themes}, {"sets_count", 2},
            {"fails_count", 2}, {"time", 30}, {"user_result", result}, {"summary", QJsonArray{}}, {"current_state", state}};
}

QJsonArray threeThemes()
{
    return {theme(1, "Знаки", true), theme(2, "Разметка", true), theme(3, "Обгон", true)};
}

// The exam_id stays 1 whatever exam the result is put into, so the checks below do not depend on
// the two ids matching. The outcome is written under both result and status.
QJsonObject result(const QString &status, const QString &extra = QString())
{
    return {{"exam_id", 1}, {"user_id", 5}, {"result", status}, {"status", status}, {"result_date", "2024-03-05 16:10:00"},
            {"elapsed", "00:14:52"}, {"elapsed_extra", extra}};
}

InnerExam record(const QJsonObject &json) { return InnerExam::fromJson(json); }

// The timezone travels once beside the list, not in each exam; the page keeps it, and a card gets
// it as a separate argument.
QJsonObject list(const QJsonArray &exams) { return {{"exams", exams}, {"timezone", "3"}}; }

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. init() and cleanup() run around each row, so no row sees the window or
// the requests of another.
class InnerExamsTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Declared after the service, so it is destroyed before it: the window never outlives the
    // service that answers it.
    AppWindow m_app;

    // Returns null when the router's current page is of another type, for instance after a
    // redirect. The height is always 900; only the width matters to the grid tests.
    InnerExamsIndexView *open(int width = 1280)
    {
        m_app.open(QStringLiteral("/home/inner_exams"), {width, 900});
        return qobject_cast<InnerExamsIndexView *>(m_app->router()->currentPage());
    }
    // Counts the requests made since init() cleared the service, which lets a test tell one load
    // from two.
    int listRequests(const QString &tab) const { return int(m_service.requestsTo("/api/mobile/v2/inner_exams/" + tab).size()); }
    Overlay *overlay() const { return Overlay::of(m_app.get()); }

private slots:
    // The service and the store are emptied before signIn(), so that the signed-in state is set up
    // on a fresh store and is there when open() shows the page.
    void init()
    {
        m_service.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        signIn();
    }
    // Also runs after a failed check, which leaves the test function early, so the window is gone
    // before the next init() clears the service.
    void cleanup() { m_app.reset(); }

    void recordsReadStrictAndDefaultedKeys()
    {
        QJsonObject e = exam(7, "ongoing");
        // The entry holds only its sets. Both counts are absent, read as empty strings and
        // therefore compare as equal.
        e["summary"] = QJsonArray{QJsonObject{{"sets", QJsonArray{"Билет 3"}}}};
        const InnerExam read = record(e);
        QVERIFY(!read.userResult); // false: none
        QCOMPARE(read.summary.answers.size(), 1);
        QCOMPARE(read.summary.answers[0].correctAnswers, QString());
        QCOMPARE(read.summary.answers[0].answered, QString());
        QVERIFY(read.summary.answers[0].isRight()); // both empty: equal

        // A wrong type is treated more strictly than an absent count: the number 3 among the sets
        // is not converted to a string, and the whole record is refused.
        e["summary"] = QJsonArray{QJsonObject{{"sets", QJsonArray{3}}}};
        QVERIFY_THROWS_EXCEPTION(FormatException, record(e));
        QJsonObject noId = exam(7, "ongoing");
        noId.remove("id");
        QVERIFY_THROWS_EXCEPTION(FormatException, record(noId));
        QJsonObject withResult = exam(7, "finished", {}, result("success"));
        QCOMPARE(record(withResult).userResult->elapsed, QString("00:14:52"));
    }

    void badgeTable_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // A result decides the badge before the state is looked at, so this exam reads as passed
        // although it is still ongoing. The rows with false have no result and depend on the state
        // alone.
        QTest::newRow("success wins over ongoing") << QJsonValue(result("success")) << "ongoing" << "Сдано" << exam_badge::green;
        QTest::newRow("fail") << QJsonValue(result("fail")) << "finished" << "Не сдано" << exam_badge::red;
        QTest::newRow("other status") << QJsonValue(result("checking")) << "finished" << "" << exam_badge::grey;
        QTest::newRow("not started") << QJsonValue(false) << "not_started" << "Не началось" << exam_badge::orange;
        QTest::newRow("ended unsolved") << QJsonValue(false) << "finished_no_result" << "Срок истек, не сдано!" << exam_badge::red;
        QTest::newRow("ongoing") << QJsonValue(false) << "ongoing" << "Идет экзамен" << exam_badge::blue;
        // A state the code does not know gives an empty grey badge instead of an error, just like
        // an unknown result status above.
        QTest::newRow("unknown state") << QJsonValue(false) << "archived" << "" << exam_badge::grey;
    }
    void badgeTable()
    {
        // Inside this function the fetched value hides the helper function that is also called
        // result.
        QFETCH(QJsonValue, result);
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const ExamBadge badge = getExamBadge(record(exam(1, state, {}, result)));
        QCOMPARE(badge.text, text);
        QCOMPARE(badge.color, color);
    }

    void cardTexts()
    {
        QJsonObject credit = exam(9, "ongoing", threeThemes());
        credit["title"] = "A";
        const InnerExam c = record(credit);
        QCOMPARE(InnerExamMenu::titleOf(c), QString("Контрольный зачет"));
        // Two sets read as 40 questions here, but as 2 questions for the record below, which has
        // another category and no themes.
        QCOMPARE(InnerExamMenu::chips(c), (QStringList{"40 вопросов", "2 ошибки", "30 минут"}));
        // The hours are printed as they were sent: 14:30 stays 14:30, and the zone is only
        // appended, not used to convert.
        QCOMPARE(InnerExamMenu::window(c, "3"), QString("5 марта 14:30 – 6 марта 18:00  UTC+3"));
        QJsonObject small = exam(9, "ongoing");
        small["category"] = QJsonObject{{"id", 5}, {"title", "СИМ"}};
        // Without a time the chip falls back to 20 minutes instead of being left out.
        small.remove("time");
        QCOMPARE(InnerExamMenu::chips(record(small)), (QStringList{"2 вопроса", "2 ошибки", "20 минут"}));
        QCOMPARE(InnerExamMenu::titleOf(record(small)), QString("Внутренний экзамен"));
        // 999 sets replaces all three chips with a single one, and the test then shows that a
        // missing sets_count has the same effect.
        small["sets_count"] = 999;
        QCOMPARE(InnerExamMenu::chips(record(small)), QStringList{"Как в ГИБДД"});
        small.remove("sets_count");
        QCOMPARE(InnerExamMenu::chips(record(small)), QStringList{"Как в ГИБДД"});
        // The tile's period uses short month names and wider spacing and has no zone, unlike the
        // card's window text for the same record.
        QCOMPARE(InnerExamsIndexView::period(c), QString("5 мар. 14:30  –  6 мар. 18:00"));
        QCOMPARE(InnerExamsIndexView::tileTitle(c), QString("A")); // the tile keeps any title
        QCOMPARE(InnerExamsIndexView::tileTitle(record(exam(1, "ongoing", threeThemes()))), QString("Контрольный зачет"));
        // One theme is enough to turn an untitled exam into a credit.
        QCOMPARE(InnerExamsIndexView::tileTitle(record(exam(1, "ongoing", {theme(1, "Знаки", true)}))), QString("Контрольный зачет"));
        QCOMPARE(InnerExamsIndexView::tileTitle(record(exam(1, "ongoing"))), QString("Внутренний экзамен"));
    }

    void cardShowsStartOnlyWhileOngoingAndTheResult()
    {
        QJsonObject passed = exam(9, "finished", {}, result("success"));
        // The first entry has 2 correct of 2 answered and counts as right; the second has 1 of 3
        // and counts as wrong. That gives the true and false expected from the answer rows. The
        // two sets of the first entry share one row, joined by a comma.
        passed["summary"] = QJsonArray{QJsonObject{{"sets", QJsonArray{"Билет 3", "Тема"}}, {"correct_answers", "2"}, {"answered", "2"}},
                                       QJsonObject{{"sets", QJsonArray{"Билет 7"}}, {"correct_answers", "1"}, {"answered", "3"}}};
        InnerExamMenu card(record(passed), "3");
        QVERIFY(!card.findChild<PrimaryButton *>("startExam"));
        const QStringList shownTexts = texts(&card);
        // The result date pads the day to two digits, 05, while the exam window prints the same
        // day as 5.
        QVERIFY(shownTexts.contains("Сдано 05 марта 2024"));
        QVERIFY(shownTexts.contains("Время: 00:14:52"));
        QVERIFY(!shownTexts.join("|").contains("Дополнительное время: "));
        QVERIFY(shownTexts.contains("Ответы:"));
        QVERIFY(shownTexts.contains("Билет 3, Тема"));
        QList<bool> right;
        for (QWidget *row : card.findChildren<QWidget *>("answerRow"))
            right << row->property("right").toBool();
        QCOMPARE(right, (QList<bool>{true, false}));
        QCOMPARE(card.findChild<QLabel *>("examWindow")->property("plainText").toString(), QString("5 марта 14:30 – 6 марта 18:00  UTC+3"));

        InnerExamMenu failed(record(exam(9, "finished", {}, result("fail", "00:03:00"))), "");
        QVERIFY(texts(&failed).contains("Не сдано 05 марта 2024"));
        QVERIFY(texts(&failed).contains("Дополнительное время: 00:03:00"));
        QVERIFY(failed.findChild<QLabel *>("examWindow")->property("plainText").toString().endsWith("18:00"));

        // The state is passed as the failure message, so a failing run names which of the three
        // showed a start button.
        for (const char *state : {"not_started", "finished_no_result", "archived"}) {
            InnerExamMenu other(record(exam(9, state, threeThemes())), "3");
            QVERIFY2(!other.findChild<PrimaryButton *>("startExam"), state);
        }
        // Both cards are ongoing and so have the button; its wording follows the themes, credit
        // with them and exam without.
        InnerExamMenu running(record(exam(9, "ongoing", threeThemes())), "3");
        QCOMPARE(running.findChild<PrimaryButton *>("startExam")->options().title, QString("Начать зачет"));
        InnerExamMenu single(record(exam(9, "ongoing")), "3");
        QCOMPARE(single.findChild<PrimaryButton *>("startExam")->options().title, QString("Начать экзамен"));
    }

    void firstShowLoadsTheCurrentTabOnceAndReturnsLoadAgain()
    {
        m_service.onJson("GET", "/api/mobile/v2/inner_exams/current", list({exam(7701, "ongoing", threeThemes()), exam(7703, "not_started")}));
        InnerExamsIndexView *page = open();
        // The first build, before the first load: the current tab's empty notice.
        QCOMPARE(page->findChild<EmptyFolder *>("noInnerExams") != nullptr, true);
        // Checked at once and not retried, because the notice belongs to the time before the
        // answer; waiting would run the event loop and let the tiles arrive.
        QVERIFY(texts(page->findChild<EmptyFolder *>("noInnerExams")).contains("Пуст"));
        QTRY_COMPARE(page->tiles().size(), 2);
        // Gives an unwanted second request time to show up; without the pause, the count of one
        // would prove little.
        QTest::qWait(30);
        QCOMPARE(listRequests("current"), 1);
        QCOMPARE(page->timezone(), QString("3"));
        QCOMPARE(texts(page->tiles()[0]).value(0), QString("Контрольный зачет"));
        QVERIFY(texts(page->tiles()[0]).contains("5 мар. 14:30  –  6 мар. 18:00"));
        QVERIFY(texts(page->tiles()[0]).contains("ABM №12-7701"));

        // The card opens; closing it loads again.
        page->tiles()[0]->tap();
        QTRY_COMPARE(overlay()->routes().size(), 1);
        InnerExamMenu *card = overlay()->topRoute()->findChild<InnerExamMenu *>();
        QVERIFY(card);
        QTest::qWait(20);
        overlay()->popTopRoute();
        QTRY_COMPARE(listRequests("current"), 2);

        // The start button closes the card and opens the runner; coming back loads again.
        QTRY_VERIFY(!page->isLoading());
        // The tiles are asked for again after the reload has finished, since the pointers from
        // before it may no longer be those on screen.
        QTRY_COMPARE(page->tiles().size(), 2);
        page->tiles()[0]->tap();
        QTRY_COMPARE(overlay()->routes().size(), 1);
        overlay()->topRoute()->findChild<PrimaryButton *>("startExam")->press();
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/start/inner_exams/7701"));
        QVERIFY(overlay()->routes().isEmpty());
        // Closing the card through its start button must not load by itself, unlike a plain close.
        // The pause would let such a request appear, so the count stays 2 here and reaches 3 only
        // after the runner is left.
        QTest::qWait(20);
        QCOMPARE(listRequests("current"), 2);
        m_app->router()->popRoot();
        QCOMPARE(m_app->router()->currentPath(), QString("/home/inner_exams"));
        QTRY_COMPARE(listRequests("current"), 3);
    }

    void archiveChosenDuringASlowLoadLoadsAfterItWithoutTheCurrentExams()
    {
        // The delay of 300 ms keeps the first load running while the other tab is chosen.
        m_service.onResponse("GET", "/api/mobile/v2/inner_exams/current",
                             FakeResponse::json(list({exam(7701, "ongoing"), exam(7702, "ongoing")})).delayed(300));
        m_service.onJson("GET", "/api/mobile/v2/inner_exams/past", list({exam(7601, "finished", {}, result("success"))}));
        InnerExamsIndexView *page = open();
        QTRY_COMPARE(listRequests("current"), 1);
        QVERIFY(page->isLoading());
        page->tabSelected(1);
        // Choosing a tab during a load sends nothing yet; the request for the archive follows once
        // the running load has ended.
        QCOMPARE(listRequests("past"), 0);
        QTRY_COMPARE(listRequests("past"), 1);
        QTRY_VERIFY(!page->isLoading());
        QTRY_COMPARE(page->tiles().size(), 1);
        // The answer for the current tab arrives after the switch. Its exams 7701 and 7702 must
        // not be mixed into the archive, which holds 7601 alone.
        QCOMPARE(page->exams().first().id, 7601);
        for (const InnerExam &e : page->exams())
            QVERIFY(e.id != 7701 && e.id != 7702);

        // Registering the same path again replaces the earlier answer, so the refresh finds an
        // empty archive.
        m_service.onJson("GET", "/api/mobile/v2/inner_exams/past", list({}));
        page->refreshController()->requestRefresh();
        // The notice may be absent or merely hidden while the refresh runs, so its existence is
        // tested before its visibility.
        QTRY_VERIFY(page->findChild<EmptyFolder *>("noInnerExams") && page->findChild<EmptyFolder *>("noInnerExams")->isVisibleTo(page));
        QTRY_VERIFY(texts(page->findChild<EmptyFolder *>("noInnerExams")).contains("Архив пуст"));
    }

    // The page sits in the 700-wide column: the window's rule is applied to the room the grid has,
    // so the tiles fill their rows, and the tiles of one row share one height.
    void tilesFillTheColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tileWidth");
        // The column is 40 narrower than the window and at most 700 wide, with gaps of 10 between
        // tiles. A window of 650 leaves 610, so two tiles get (610 - 10) / 2 = 300; from 740 on
        // they get (700 - 10) / 2 = 345. That is why 1201 still has two columns.
        QTest::newRow("600") << 600 << 1 << 560;
        QTest::newRow("650") << 650 << 2 << 300;
        QTest::newRow("899") << 899 << 2 << 345;
        QTest::newRow("1201") << 1201 << 2 << 345;
    }
    void tilesFillTheColumn()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, tileWidth);
        // Exams 2 and 4 have the long title, so with two columns each row pairs a short tile with
        // a tall one. Without that mix, equal heights would prove nothing.
        QJsonObject longOne = exam(2, "ongoing");
        longOne["title"] = QStringLiteral("Очень длинное название экзамена, которое занимает на плитке несколько строк");
        QJsonObject longTwo = longOne;
        longTwo["id"] = 4;
        m_service.onJson("GET", "/api/mobile/v2/inner_exams/current", list({exam(1, "ongoing"), longOne, exam(3, "ongoing"), longTwo}));
        // Opened at another width and resized afterwards, so the grid has to lay out existing
        // tiles again.
        InnerExamsIndexView *page = open(1000);
        QTRY_COMPARE(page->tiles().size(), 4);
        m_app->resize(width, 900);
        QTRY_COMPARE(page->columns(), columns);
        QTRY_COMPARE(page->tiles().first()->width(), tileWidth);
        const QList<PanelButtonM *> tiles = page->tiles();
        QWidget *grid = tiles.first()->parentWidget();
        // Tiles with the same top edge form a row. The hash returns rows in no fixed order, but
        // the tiles inside a row keep the page's order, so last() is the rightmost one.
        const auto rowsOf = [&tiles] {
            QHash<int, QList<PanelButtonM *>> out;
            for (PanelButtonM *tile : tiles)
                out[tile->y()] << tile;
            return out;
        };
        // The grid lays the tiles out again once their new width is known.
        QTRY_COMPARE(rowsOf().size(), 4 / columns);
        const QHash<int, QList<PanelButtonM *>> rows = rowsOf();
        for (PanelButtonM *tile : tiles)
            QCOMPARE(tile->width(), tileWidth);
        for (const QList<PanelButtonM *> &row : std::as_const(rows)) {
            // The four tiles divide evenly by one and by two columns, so each row must be full.
            QCOMPARE(row.size(), columns);
            for (PanelButtonM *tile : row)
                QCOMPARE(tile->height(), row.first()->height());
            // A full row reaches the grid's right edge (to the rounding of the widths).
            QVERIFY2(grid->width() - (row.last()->geometry().right() + 1) < columns,
                     qPrintable(QStringLiteral("%1 empty").arg(grid->width() - row.last()->geometry().right() - 1)));
        }
    }

    void failuresShowTheirText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        // Shown when an answer arrives without an error status but cannot be read: a bad date, a
        // missing id or a body that is not JSON. One bad exam is enough to fail the whole list.
        const QString longText = "Произошла неизвестная ошибка.\nВернитесь на главную страницу и напишите в поддержку в случае повторения ошибки.";
        QJsonObject badDate = exam(1, "ongoing");
        badDate["start_date"] = "вчера";
        QJsonObject noId = exam(1, "ongoing");
        noId.remove("id");
        QTest::newRow("invalid_credentials") << FakeResponse::error(400, "invalid_credentials") << "Неправильный логин или пароль";
        // The service's own wording is not passed on; apart from the known code above, the user
        // sees a general text.
        QTest::newRow("another error") << FakeResponse::error(500, "Сервис недоступен") << "Неизвестная ошибка";
        QTest::newRow("bad date") << FakeResponse::json(list({badDate})) << longText;
        QTest::newRow("missing id") << FakeResponse::json(list({noId})) << longText;
        QTest::newRow("not JSON") << FakeResponse::html() << longText;
    }
    void failuresShowTheirText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("GET", "/api/mobile/v2/inner_exams/current", answer);
        InnerExamsIndexView *page = open();
        QTRY_VERIFY(page->findChild<TextLabel *>("innerExamsError"));
        QCOMPARE(page->findChild<TextLabel *>("innerExamsError")->fullText(), text);
        // A failure has to end both the loading state and the pull-to-refresh state, or the page
        // would keep waiting.
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->refreshController()->isRefreshing());
    }
};

// The Q_OBJECT class is defined in a source file, so its generated moc code is included at the
// end, after the class is complete.
VELORA_TEST_MAIN(InnerExamsTest)
#include "tst_inner_exams.moc"
