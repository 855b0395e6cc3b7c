/*
 * Runs the study block page inside the whole app against a fake server, from the cards of a block
 * to the sheets, tests, lessons and videos they open. The builders at the top make the JSON of
 * elements and blocks; a test registers such an answer, opens the page by its path and then taps,
 * watching the router's path, the overlay's routes and the number of block requests. Answers have
 * to be registered before open(), because opening the page starts the load. Loading and navigation
 * take time, hence the many QTRY checks before a card is touched.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "../testings/catalogue_fixture.h"
#include "src/library/rules/pdd_rules_chapter_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/icon_button.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "src/study/parts/study_block_element_view.h"
#include "src/study/study_block_index_view.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

using namespace catalogue_fixture;

namespace {

// `solved` defaults to Undefined, not null, so that leaving it out leaves the key out of the JSON
// altogether; passing false would still write it.
QJsonObject themeElement(const QJsonValue &examId, const QJsonValue &solved = QJsonValue::Undefined)
{
    QJsonObject e{{"type", "theme"}, {"theme", QJsonObject{{"title", "Обгон"}, {"main_examtype_id", examId}}}};
    if (!solved.isUndefined())
        e["solved"] = solved;
    return e;
}

// `themesCount` and `themes` are independent, so a card can say 21 themes with an empty list.
// `solved` sits on the element itself, while `solvable` sits inside the trial.
QJsonObject trialElement(int themesCount, bool solvable, const QJsonArray &themes, bool solved = false)
{
    return {{"type", "trial"},
            {"solved", solved},
            {"trial", QJsonObject{{"id", 77}, {"themes_count", themesCount}, {"solvable", solvable}, {"themes", themes}}}};
}

QJsonObject videoElement()
{
    return {{"type", "video"}, {"video", QJsonObject{{"id", 101}, {"title", "Разбор билета"}, {"video_type", "vk_video"}}}};
}

// A theme with every kind of material.
QJsonObject richTheme()
{
    // The shapes differ on purpose to the reader: the rule is a single object, the other materials
    // are arrays, and the sign type has the string "2" as its id where the others have numbers.
    QJsonObject e = themeElement(2301);
    e["lessons"] = QJsonArray{QJsonObject{{"id", 101}, {"type_id", 1}, {"title", "Дистанция"}}};
    e["pdd_rule"] = QJsonObject{{"id", 9}, {"title", "Расположение транспортных средств"}};
    e["sign_types"] = QJsonArray{QJsonObject{{"id", "2"}, {"title", "Знаки приоритета"}}};
    e["videos"] = QJsonArray{QJsonObject{{"id", 4}, {"title", "Переключение передач"}, {"video_preview", "/p/4.svg"}}};
    return e;
}

// With `next` the answer names block 4, the one the next button should lead to from block 3;
// without it the key is absent.
QJsonObject blockAnswer(int solved, int toSolve, const QJsonArray &elements, bool next = true)
{
    QJsonObject b{{"elements", elements}, {"solved", solved}, {"to_solve", toSolve}};
    if (next)
        b["has_next"] = 4;
    return b;
}

// Gives one string per visible panel button with its texts joined, such as "Дистанция | Материал
// ОСВ", so a single comparison checks wording, number and order.
QStringList panelTitles(const QWidget *root)
{
    QStringList out;
    for (PanelButtonM *t : shown<PanelButtonM>(root))
        out << texts(t).join(" | ");
    return out;
}

} // namespace

class StudyBlockTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Declared after the service, so it is destroyed first and the app never outlives the server
    // it talks to.
    AppWindow m_app;

    // The cast gives null when the router landed on another kind of page.
    StudyBlockIndexView *open(const QString &path = "/study/23/3")
    {
        m_app.open(path, {1280, 900});
        return qobject_cast<StudyBlockIndexView *>(m_app->router()->currentPage());
    }
    Router *router() const { return m_app->router(); }
    Overlay *overlay() const { return Overlay::of(m_app.get()); }
    // Counts requests for block 3 of 23 alone, although the fake route answers any block; moving
    // on to block 4 does not raise it.
    int blockRequests() const { return int(m_service.requestsTo("/api/mobile/v2/study/23/3").size()); }
    void settle(StudyBlockIndexView *page)
    {
        QTest::qWait(30);
        QTRY_VERIFY(!page->isLoading());
    }
    // An index past the end gives null instead of failing, which lets QTRY_VERIFY(element(page,
    // 1)) wait for cards to appear. Tests look the card up again after a load rather than keep a
    // pointer that a rebuild could leave dangling.
    StudyBlockElementView *element(StudyBlockIndexView *page, int index)
    {
        auto list = shown<StudyBlockElementView>(page);
        return list.value(index);
    }

private slots:
    void init()
    {
        // The service is shared by all tests of the class, so routes and recorded requests of the
        // previous one are dropped.
        m_service.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        // Signing in comes after the store is reset, so the reset cannot undo it.
        signIn();
    }
    void cleanup() { m_app.reset(); }

    void cardsReadTheirElement_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("sheetTitle");
        QTest::newRow("theme with a test") << themeElement(2301) << "Изучение темы и тестирование" << "Обгон" << "circle" << "Обгон";
        QTest::newRow("theme solved") << themeElement(2301, true) << "Изучение темы и тестирование" << "Обгон" << "check" << "Обгон";
        // An exam id of 0 means there is no test: the first line loses its second half, and no
        // mark is shown even though the element is solved.
        QTest::newRow("theme without a test") << themeElement(0, true) << "Изучение темы" << "Обгон" << "" << "Обгон";
        // The three trial rows cover the Russian plural forms: 21 takes "тема", 12 takes "тем" and
        // 22 takes "темы". They also cover the marks for open, closed and solved.
        QTest::newRow("trial of 21") << trialElement(21, true, {}) << "Зачет" << "21 тема" << "start" << "Зачет";
        QTest::newRow("trial of 12, closed") << trialElement(12, false, {}) << "Зачет" << "12 тем" << "lock" << "Зачет";
        // Solved wins over closed: this trial is not solvable, yet it shows a check and not a
        // lock.
        QTest::newRow("trial of 22, solved") << trialElement(22, false, {}, true) << "Зачет" << "22 темы" << "check" << "Зачет";
        QTest::newRow("video") << videoElement() << "Видеоролик" << "Разбор билета" << "play" << "";
        QTest::newRow("custom block") << QJsonObject{{"type", "custom_block"}, {"title", "Повторите материалы"}} << "" << "Повторите материалы" << ""
                                      << "Блок";
        // A number stands where the theme object should be; the card must read it as a theme
        // without title or test.
        QTest::newRow("keys missing or mistyped") << QJsonObject{{"type", "theme"}, {"theme", 5}} << "Изучение темы" << "" << "" << "";
    }
    void cardsReadTheirElement()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, mark);
        QFETCH(QString, sheetTitle);
        // The card is built on its own, without app or server, since these readings depend just on
        // the JSON.
        StudyBlockElementView view(element, 23, 3);
        QCOMPARE(view.firstLine(), first);
        QCOMPARE(view.secondLine(), second);
        QCOMPARE(view.markKind(), mark);
        QCOMPARE(view.sheetTitle(), sheetTitle);
    }

    void titleBadgeAndNextBlock_data()
    {
        QTest::addColumn<int>("solved");
        QTest::addColumn<int>("toSolve");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("badge");
        // The badge is the solved share in percent: 3 of 4 is 75%.
        QTest::newRow("three of four") << 3 << 4 << true << "75%";
        QTest::newRow("all") << 4 << 4 << false << "100%";
        // The next button is expected here at 0% as well, so it follows the has_next key and not
        // the progress.
        QTest::newRow("none") << 0 << 4 << true << "0%";
    }
    void titleBadgeAndNextBlock()
    {
        QFETCH(int, solved);
        QFETCH(int, toSolve);
        QFETCH(bool, next);
        QFETCH(QString, badge);
        m_service.onJson("GET", "/api/mobile/v2/study/:c/:b", blockAnswer(solved, toSolve, {themeElement(2301)}, next));
        StudyBlockIndexView *page = open();
        QTRY_COMPARE(page->badgeText(), badge);
        // Visibility is asked relative to the page, so the answer does not depend on whether the
        // window itself is shown.
        QCOMPARE(page->nextButton()->isVisibleTo(page), next);
        if (next) {
            page->nextButton()->click();
            QTRY_COMPARE(router()->currentPath(), QString("/study/23/4"));
        }
    }

    void loadsWhenItBecomesCurrent()
    {
        // The 200 ms delay keeps a load running long enough for the test to act in the middle of
        // it.
        m_service.onResponse("GET", "/api/mobile/v2/study/:c/:b", FakeResponse::json(blockAnswer(1, 2, {richTheme()})).delayed(200));
        StudyBlockIndexView *page = open();
        QTRY_COMPARE(blockRequests(), 1);
        QTRY_VERIFY(!page->isLoading());
        // The short wait gives a surplus request time to show up; without it the count could be
        // checked too early.
        QTest::qWait(30);
        QCOMPARE(blockRequests(), 1); // the first show loads once

        router()->push("/start/2301"); // the runner, then back
        QTRY_COMPARE(router()->currentPath(), QString("/start/2301"));
        QTest::qWait(20);
        router()->popRoot();
        // Returning from the runner makes the page current again, which is the second load.
        QTRY_COMPARE(blockRequests(), 2);

        // Becoming current during a load sends nothing.
        QTRY_VERIFY(element(page, 0));
        element(page, 0)->tap();
        QTRY_VERIFY(element(page, 0)->sheet());
        // Proves that the second load is still running when the sheet closes; otherwise the check
        // below would say nothing about closing during a load.
        QVERIFY(page->isLoading());
        element(page, 0)->sheet()->close();
        QTRY_VERIFY(!page->isLoading());
        QTest::qWait(30);
        QCOMPARE(blockRequests(), 2);

        // Closing the element sheet loads again; a chapter pop-up closing back to the sheet does not.
        QTRY_VERIFY(element(page, 0));
        element(page, 0)->tap();
        QTRY_VERIFY(element(page, 0)->sheet());
        OverlayRoute *sheet = element(page, 0)->sheet();
        for (PanelButtonM *t : shown<PanelButtonM>(sheet))
            if (texts(t).contains("Раздел ПДД"))
                t->tap();
        // Two routes are the sheet and the chapter pop-up over it.
        QTRY_COMPARE(overlay()->routes().size(), 2);
        QVERIFY(overlay()->topRoute()->findChild<PddRulesChapterModal *>());
        // Closing the pop-up uncovers the sheet and not the page, so the count stays at 2 until
        // the sheet itself closes.
        overlay()->popTopRoute();
        QTest::qWait(30);
        QCOMPARE(blockRequests(), 2);
        sheet->close();
        QTRY_COMPARE(blockRequests(), 3);
    }

    void sheetOfAThemeListsItsMaterialsAndStartsItsTest()
    {
        // The opposite of richTheme(): exam id 0, marking chapters as the only material, and a
        // video list that is present but empty.
        QJsonObject noTest = themeElement(0);
        noTest["mark_types"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "Горизонтальная разметка"}}};
        noTest["videos"] = QJsonArray{};
        m_service.onJson("GET", "/api/mobile/v2/study/:c/:b", blockAnswer(1, 2, {richTheme(), noTest}));
        StudyBlockIndexView *page = open();
        QTRY_VERIFY(element(page, 1));

        element(page, 0)->tap();
        QTRY_VERIFY(element(page, 0)->sheet());
        OverlayRoute *sheet = element(page, 0)->sheet();
        QStringList shownTexts = texts(sheet);
        QVERIFY(shownTexts.contains("Материалы по теме"));
        QVERIFY(shownTexts.contains("Видеоролики ОСВ"));
        // The order is fixed as lesson, rule, signs. The video is not among them, since it is
        // shown as a card and not as a panel button.
        QCOMPARE(panelTitles(sheet), (QStringList{"Дистанция | Материал ОСВ", "Расположение транспортных средств | Раздел ПДД",
                                                  "Знаки приоритета | Дорожные знаки"}));
        auto *start = sheet->findChild<PrimaryButton *>("startButton");
        QVERIFY(start);
        QCOMPARE(start->options().title, QString("Начать тестирование"));
        start->press();
        QTRY_COMPARE(router()->currentPath(), QString("/start/2301"));
        // Starting the test must also close the sheet, or it would lie over the runner.
        QVERIFY(overlay()->routes().isEmpty());
        router()->popRoot();

        // Only marking chapters still get the heading; an empty video list gets none; no test, no button.
        QTRY_VERIFY(element(page, 1));
        element(page, 1)->tap();
        QTRY_VERIFY(element(page, 1)->sheet());
        sheet = element(page, 1)->sheet();
        QVERIFY(texts(sheet).contains("Материалы по теме"));
        QVERIFY(!texts(sheet).contains("Видеоролики ОСВ"));
        QVERIFY(!sheet->findChild<PrimaryButton *>("startButton"));
        QCOMPARE(panelTitles(sheet), QStringList{"Горизонтальная разметка | Дорожная разметка"});

        // A lesson closes the sheet and opens under the block's path.
        sheet->close();
        QTRY_VERIFY(element(page, 0));
        element(page, 0)->tap();
        QTRY_VERIFY(element(page, 0)->sheet());
        // The lesson is the first button; its path ends in the type id 1 and the lesson id 101
        // from richTheme().
        shown<PanelButtonM>(element(page, 0)->sheet()).first()->tap();
        QTRY_COMPARE(router()->currentPath(), QString("/study/23/3/lessons/1/101"));
        QVERIFY(overlay()->routes().isEmpty());
    }

    void sheetOfATrial()
    {
        // The middle theme has exam id 0, so the list below is expected to hold two buttons for
        // three themes.
        const QJsonArray themes{QJsonObject{{"title", "Тема А"}, {"main_examtype_id", 31}, {"solved", true}},
                                QJsonObject{{"title", "Без теста"}, {"main_examtype_id", 0}, {"solved", false}},
                                QJsonObject{{"title", "Тема Б"}, {"main_examtype_id", 32}, {"solved", false}}};
        m_service.onJson("GET", "/api/mobile/v2/study/:c/:b",
                         blockAnswer(0, 2, {trialElement(3, false, themes), trialElement(2, true, {})}));
        StudyBlockIndexView *page = open();
        QTRY_VERIFY(element(page, 1));
        element(page, 0)->tap();
        QTRY_VERIFY(element(page, 0)->sheet());
        OverlayRoute *sheet = element(page, 0)->sheet();
        QVERIFY(texts(sheet).contains("Решите все тестирования, входящие в зачет"));
        QCOMPARE(panelTitles(sheet), (QStringList{"Тестирование по теме | Тема А", "Тестирование по теме | Тема Б"}));
        QVERIFY(sheet->findChild<QWidget *>("themeSolved"));
        auto *start = sheet->findChild<PrimaryButton *>("startButton");
        QCOMPARE(start->options().title, QString("Начать зачет"));
        QVERIFY(!start->isUsable()); // not solvable
        // The last button is "Тема Б", whose exam id 32 becomes the path.
        shown<PanelButtonM>(sheet).last()->tap(); // its themes still start
        QTRY_COMPARE(router()->currentPath(), QString("/start/32"));
        router()->popRoot();

        QTRY_VERIFY(element(page, 1));
        element(page, 1)->tap();
        QTRY_VERIFY(element(page, 1)->sheet());
        sheet = element(page, 1)->sheet();
        // This trial is solvable but lists no themes: neither the hint nor a start button is
        // expected in its sheet.
        QVERIFY(!texts(sheet).contains("Решите все тестирования, входящие в зачет"));
        QVERIFY(!sheet->findChild<PrimaryButton *>("startButton"));
    }

    void videosOpenTheirPages()
    {
        m_service.onJson("GET", "/api/mobile/v2/study/:c/:b", blockAnswer(0, 1, {videoElement(), richTheme()}));
        StudyBlockIndexView *page = open();
        QTRY_VERIFY(element(page, 1));
        element(page, 0)->tap(); // a video element: its page, no sheet
        QTRY_COMPARE(router()->currentPath(), QString("/videos/study/101"));
        QVERIFY(overlay()->routes().isEmpty());
        router()->popRoot();

        // A video in the sheet opens over it; the sheet is back when it closes.
        QTRY_VERIFY(element(page, 1));
        element(page, 1)->tap();
        QTRY_VERIFY(element(page, 1)->sheet());
        // A guarded pointer, because the sheet has to survive a visit to another page: if it were
        // deleted meanwhile, the checks would see null instead of reading freed memory.
        QPointer<OverlayRoute> sheet = element(page, 1)->sheet();
        QWidget *card = sheet->findChild<QWidget *>("videoCard");
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_COMPARE(router()->currentPath(), QString("/videos/4"));
        QVERIFY(sheet);
        // The sheet is hidden while the video page is open, not closed, so it can return as it
        // was.
        QVERIFY(!sheet->isVisible());
        // Taken before going back, so the last check compares just what the return itself causes.
        const int before = blockRequests();
        QVERIFY(router()->pop());
        // The pointer is tested on each retry, before the sheet is asked whether it is visible.
        QTRY_VERIFY(sheet && sheet->isVisible());
        QCOMPARE(router()->currentPath(), QString("/study/23/3"));
        QTest::qWait(30);
        QCOMPARE(blockRequests(), before); // the sheet is still over the block
    }
};

VELORA_TEST_MAIN(StudyBlockTest)
#include "tst_study_block.moc"
