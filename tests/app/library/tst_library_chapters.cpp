/*
 * Checks the rules list, the rule, sign and marking chapter pages and the chapter pop-ups: order,
 * headings, paging, empty and error states, and the request path. A case sets the fake service's
 * answers first, then makes the page, either inside the app at a library path or as a bare widget,
 * and reads the outcome from its child widgets. Loaded content is awaited with QTRY macros, and
 * checks that an error or a spinner is absent follow such a wait. One service lasts for the whole
 * class, and its log is emptied between cases.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/classes/error_text.h"
#include "src/library/parts/chapter_card.h"
#include "src/library/parts/empty_folder_caption.h"
#include "src/library/rules/pdd_rules_chapter_view.h"
#include "src/library/rules/pdd_rules_index_view.h"
#include "src/library/signs/parts/sign_entries.h"
#include "src/library/signs/pdd_marks_chapter_view.h"
#include "src/library/signs/pdd_signs_chapter_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/alert_title.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/service_picture.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "theory_fixture.h"
#include "toolkit/router/router.h"

namespace {

// Counts down from count to 1, so rows in rising order prove that the page sorts: entries(2, "2.")
// sends 2.2 and then 2.1. Entry 1 has an empty image, which gives each list one row of text alone.
QJsonArray entries(int count, const QString &prefix = "3.")
{
    QJsonArray out;
    for (int i = count; i >= 1; --i)
        out.append(QJsonObject{{"id", i}, {"num", prefix + QString::number(i)}, {"title", "Знак " + QString::number(i)},
                               {"description", "<p>Описание " + QString::number(i) + "</p>"},
                               {"image", i == 1 ? QString() : "/uploads/s/" + QString::number(i) + ".svg"}});
    return out;
}

// Tells rule headings from other labels by their leading "№". They come in the order
// findChildren() meets them, which the callers use to check the order of the rules.
QStringList ruleHeadings(QWidget *view)
{
    QStringList out;
    for (TextLabel *label : view->findChildren<TextLabel *>())
        if (label->fullText().startsWith("№"))
            out << label->fullText();
    return out;
}

// The raw paths of the chapter requests sent, in order; pictures are left out.
QStringList theoryRequests(const FakeService *service)
{
    QStringList out;
    for (const FakeRequest &request : service->requests())
        if (request.rawPath.startsWith("/api/mobile/v2/theory/"))
            out << request.rawPath;
    return out;
}

} // namespace

class TestLibraryChapters : public LibraryFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startService(); }
    void init() { resetEach(); }
    // Runs before the next init(), so the window is let go before resetEach() waits for clients
    // and empties the log.
    void cleanup() { m_app.reset(); }

    void chapterListOpensAChapter()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters",
                          QJsonObject{{"pdd", QJsonArray{QJsonObject{{"id", 1}, {"num", 1}, {"title", "Общие положения"}},
                                                         QJsonObject{{"id", 2}, {"num", 2}, {"title", "Обязанности"}}}}});
        auto *list = openPage<PddRulesIndexView>("/library/rules");
        QVERIFY(list);
        QCOMPARE(list->findChild<AppBar *>()->title(), QString("Полный текст ПДД"));
        QTRY_COMPARE(list->chapters().size(), 2);
        QTRY_COMPARE(list->findChildren<ChapterRow *>().size(), 2);
        QVERIFY(!list->findChild<ErrorContainer *>());

        // The second row holds chapter 2, whose number becomes the last part of the path.
        QTest::mouseClick(list->findChildren<ChapterRow *>().at(1), Qt::LeftButton);
        QTRY_COMPARE(m_app->router()->currentPath(), QString("/library/rules/2"));
        auto *chapter = qobject_cast<PddRulesChapterView *>(m_app->router()->currentPage());
        QVERIFY(chapter);
        // The service sent num as a number; the chapter page receives it as text from the path.
        QCOMPARE(chapter->num(), QString("2"));
    }

    void emptyChapterListShowsTheEmptyFolder()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters", QJsonObject{{"pdd", QJsonArray{}}});
        // Neither shown nor given a router: loading must start from construction alone.
        PddRulesIndexView list;
        QTRY_VERIFY(!list.isLoading());
        QTRY_VERIFY(list.findChild<EmptyFolderCaption *>());
        // An empty list is a valid answer and must not be reported as a failure.
        QVERIFY(!list.findChild<ErrorContainer *>());
        QVERIFY(!list.findChild<LoadingIndicator *>());
    }

    void chapterShowsItsRulesInNaturalOrder()
    {
        QJsonArray rules;
        // Sent out of order on purpose. Sorting as plain text would give 1.1, 1.10, 1.2; the page
        // has to compare the parts as numbers and put 1.10 last.
        for (const char *title : {"1.10", "1.2", "1.1"})
            rules.append(QJsonObject{{"title", title}, {"description", QString("<p>Пункт %1 [[z 1.1]]</p>").arg(title)}});
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters/1",
                          QJsonObject{{"chapter", QJsonObject{{"num", 1}, {"title", "Общие положения"}, {"rules", rules}}}});
        auto *chapter = openPage<PddRulesChapterView>("/library/rules/1");
        QVERIFY(chapter);
        QCOMPARE(chapter->findChild<AppBar *>()->title(), QString("Просмотр раздела"));
        QTRY_VERIFY(chapter->chapter().has_value());
        QTRY_COMPARE(ruleHeadings(chapter), QStringList({"№1.1", "№1.2", "№1.10"}));
        const auto texts = chapter->findChildren<HtmlContent *>();
        QCOMPARE(texts.size(), 3);
        // Piece 0 is the text before the mark, so the chip made from [[z 1.1]] is piece 1.
        QCOMPARE(texts.first()->paragraphs().first()[1].kind, html::PieceKind::SignChip);
        // At the default width of 1000 the card has rounded corners; the next case checks that
        // they are gone at 600.
        QVERIFY(chapter->findChild<ChapterCard *>()->isRounded());
        QVERIFY(!chapter->findChild<EmptyFolder *>());
    }

    void narrowWindowsShowTheCardEdgeToEdge()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters/1",
                          QJsonObject{{"chapter", QJsonObject{{"title", "Глава"},
                                                              {"rules", QJsonArray{QJsonObject{{"title", "1.1"}, {"description", "<p>a</p>"}}}}}}});
        auto *chapter = openPage<PddRulesChapterView>("/library/rules/1", 600);
        QVERIFY(chapter);
        QTRY_VERIFY(chapter->findChild<ChapterCard *>());
        // Gives the layout time to settle before widths are compared. The card is then looked up
        // again, so the check uses the one present after the wait.
        QTest::qWait(50);
        auto *card = chapter->findChild<ChapterCard *>();
        QVERIFY(!card->isRounded());
        QCOMPARE(card->width(), chapter->findChild<ScaffoldUnifed *>()->column()->width());
    }

    void failingChapterShowsItsError_data()
    {
        // An error sent as JSON brings its own text, which is shown unchanged. An HTML page,
        // whether sent with status 500 or 200, and a lost connection have no such text and fall
        // back to the general message.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("error page") << FakeResponse::html(500) << error_texts::unknown;
        QTest::newRow("service error") << FakeResponse::error(404, "Раздел не найден") << "Раздел не найден";
        QTest::newRow("not JSON") << FakeResponse::html(200) << error_texts::unknown;
        QTest::newRow("no answer") << FakeResponse::drop() << error_texts::unknown;
    }

    void failingChapterShowsItsError()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        m_service->onResponse("GET", "/api/mobile/v2/theory/pdd_chapters/:num", answer);
        PddRulesChapterView chapter("7");
        chapter.resize(800, 600);
        // Ten seconds instead of the default five, which leaves room for a failure that is slow to
        // be reported.
        QTRY_VERIFY_WITH_TIMEOUT(!chapter.isLoading(), 10000);
        QTRY_VERIFY(chapter.findChild<ErrorContainer *>());
        QCOMPARE(chapter.findChild<ErrorContainer *>()->message(), message);
        QVERIFY(chapter.findChild<EmptyFolder *>()); // the empty state stays above the error
        QVERIFY(!chapter.findChild<LoadingIndicator *>());
    }

    void oddChapterAnswerShowsItsDescription()
    {
        // The chapter is valid JSON but has no title. The message must name the missing key,
        // unlike the general text shown for an answer that is not JSON.
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters/:num", QJsonObject{{"chapter", QJsonObject{{"rules", QJsonArray{}}}}});
        PddRulesChapterView chapter("7");
        QTRY_VERIFY(chapter.findChild<ErrorContainer *>());
        const QString message = chapter.findChild<ErrorContainer *>()->message();
        QVERIFY2(message.contains("title"), qPrintable(message));
    }

    void chapterWithoutRulesShowsNothing()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/pdd_chapters/:num",
                          QJsonObject{{"chapter", QJsonObject{{"title", "Пусто"}, {"rules", QJsonArray{}}}}});
        PddRulesChapterView chapter("3");
        QTRY_VERIFY(chapter.chapter().has_value());
        // Absence cannot be awaited, so the page gets a moment in which anything it still wanted
        // to add would appear. A loaded chapter without rules stays blank: no card, but no empty
        // state either.
        QTest::qWait(20);
        QVERIFY(!chapter.findChild<ChapterCard *>());
        QVERIFY(!chapter.findChild<EmptyFolder *>());
        QVERIFY(!chapter.findChild<ErrorContainer *>());
        QVERIFY(!chapter.findChild<LoadingIndicator *>());
    }

    void signChapterShowsTwentyAtATime_data()
    {
        // "count" is how many signs the chapter has, "first" how many rows appear before any
        // press. 20 and 21 lie on either side of the point where the button is needed; 45 takes
        // more than one press.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::newRow("21") << 21 << 20;
        QTest::newRow("20") << 20 << 20;
        QTest::newRow("45") << 45 << 20;
    }

    void signChapterShowsTwentyAtATime()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        m_service->onJson("GET", "/api/mobile/v2/theory/signs_chapters/3",
                          QJsonObject{{"chapter", QJsonObject{{"id", 3}, {"num", "3"}, {"title", "Запрещающие знаки"},
                                                              {"signs", entries(count)}}}});
        PddSignsChapterView page("3");
        page.resize(900, 800);
        page.show();
        QTRY_VERIFY(page.body()->hasChapter());
        QTRY_COMPARE(page.findChildren<SignEntryRow *>().size(), first);
        QCOMPARE(page.findChild<AppBar *>()->title(), QString("Запрещающие знаки"));
        QList<SignEntryRow *> rows = page.findChildren<SignEntryRow *>();
        QCOMPARE(rows.first()->heading(), QString("3.1 Знак 1")); // natural order, number and title
        QCOMPARE(rows.at(9)->heading(), QString("3.10 Знак 10"));
        QVERIFY(!rows.first()->picture()); // no image, text only
        // Entry 1 has no picture, so the second row is the first that can show one.
        QCOMPARE(rows.at(1)->picture()->url().path(), QString("/uploads/s/2.svg"));

        int shown = first;
        // With 45 signs the rows go 20, 40, 45 after two presses; with 21 they go 20, 21. With 20
        // the loop is skipped, and the check below it makes sure that there is no button at all.
        while (shown < count) {
            // Looked up in each round, because a pointer from the last round may be stale once the
            // page has added rows.
            auto *more = page.findChild<PrimaryButton *>("showMore");
            QVERIFY(more);
            QCOMPARE(more->options().title, QString("Показать еще"));
            QCOMPARE(more->sizeHint().height(), 44);
            more->press();
            // The last step may be short: from 40 of 45 the sum is 60, and min() holds it at 45.
            shown = std::min(count, shown + 20);
            QTRY_COMPARE(page.findChildren<SignEntryRow *>().size(), shown);
        }
        QTest::qWait(20);
        QVERIFY(!page.findChild<PrimaryButton *>("showMore"));
    }

    void markingChapterHeadingsAndEmptyState()
    {
        // An empty number must leave the bare title as heading, with no space in front.
        QJsonArray marks{QJsonObject{{"id", 1}, {"num", ""}, {"title", "Без номера"}, {"description", "<p>т</p>"}, {"image", ""}}};
        m_service->onJson("GET", "/api/mobile/v2/theory/marks_chapters/1",
                          QJsonObject{{"chapter", QJsonObject{{"id", 1}, {"num", "1"}, {"title", "Горизонтальная"}, {"marks", marks}}}});
        m_service->onResponse("GET", "/api/mobile/v2/theory/marks_chapters/9", FakeResponse::error(404, "Нет главы"));
        {
            // The block destroys this page before the second one is made, and the request log is
            // read while it holds just this page's request.
            PddMarksChapterView page("1");
            QTRY_COMPARE(page.findChildren<SignEntryRow *>().size(), 1);
            QCOMPARE(page.findChild<SignEntryRow *>()->heading(), QString("Без номера"));
            // Only the theory paths: a picture an earlier case asked for can still land in the log.
            QCOMPARE(theoryRequests(m_service), QStringList({"/api/mobile/v2/theory/marks_chapters/1"}));
        }
        PddMarksChapterView missing("9");
        QTRY_VERIFY(missing.findChild<ErrorContainer *>());
        QCOMPARE(missing.findChild<ErrorContainer *>()->message(), QString("Нет главы"));
        // A failed load shows the empty caption together with the error, not one instead of the
        // other.
        QVERIFY(missing.findChild<EmptyFolderCaption *>());
    }

    void chapterNumberIsOnePathSegment_data()
    {
        // The number is encoded as a whole. In "1#2%41" the "#" becomes %23 and the "%" becomes
        // %25, giving 1%232%2541; passing %41 through would make the service read it as "A".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("path");
        QTest::newRow("rules: slash and query") << "rules" << "3/../x?y" << "/api/mobile/v2/theory/pdd_chapters/3%2F..%2Fx%3Fy";
        QTest::newRow("rules: fragment and percent") << "rules" << "1#2%41" << "/api/mobile/v2/theory/pdd_chapters/1%232%2541";
        QTest::newRow("signs: slash and query") << "signs" << "3/../x?y" << "/api/mobile/v2/theory/signs_chapters/3%2F..%2Fx%3Fy";
        QTest::newRow("marks: fragment and percent") << "marks" << "1#2%41" << "/api/mobile/v2/theory/marks_chapters/1%232%2541";
    }

    void chapterNumberIsOnePathSegment()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(QString, path);
        // Declared outside the branches so that the page lives until its request has arrived. The
        // three views need no common type beyond QWidget, since the check looks at the service
        // alone.
        std::unique_ptr<QWidget> page;
        if (kind == "rules")
            page = std::make_unique<PddRulesChapterView>(number);
        else if (kind == "signs")
            page = std::make_unique<PddSignsChapterView>(number);
        else
            page = std::make_unique<PddMarksChapterView>(number);
        // Comparing the whole list also shows that no second request was sent.
        QTRY_COMPARE(theoryRequests(m_service), QStringList({path}));
    }

    void chapterPopUpShowsItsTitleOnlyOnceLoaded()
    {
        // The delay leaves time to look at the pop-up before its title is known; the first check
        // for the missing AlertTitle depends on it.
        m_service->onResponse("GET", "/api/mobile/v2/theory/pdd_chapters/4",
                              FakeResponse::json(QJsonObject{{"chapter", QJsonObject{{"title", "Сигналы"},
                                  {"rules", QJsonArray{QJsonObject{{"title", "4.1"}, {"description", "<p>т</p>"}}}}}}})
                                  .delayed(300));
        m_service->onResponse("GET", "/api/mobile/v2/theory/pdd_chapters/5", FakeResponse::error(500, "Сбой"));
        PddRulesChapterModal modal("4");
        QVERIFY(modal.findChild<LoadingIndicator *>() || modal.isLoading());
        QVERIFY(!modal.findChild<AlertTitle *>());
        QTRY_VERIFY(modal.findChild<AlertTitle *>());
        QCOMPARE(modal.findChild<AlertTitle *>()->title(), QString("Сигналы"));
        QCOMPARE(ruleHeadings(&modal), QStringList({"№4.1"}));
        // In a pop-up the card has square corners, like the page in a narrow window.
        QVERIFY(!modal.findChild<ChapterCard *>()->isRounded());

        // After a failure there is no title to show, so the error and the empty state appear
        // without one.
        PddRulesChapterModal failed("5");
        QTRY_VERIFY(failed.findChild<ErrorContainer *>());
        QVERIFY(!failed.findChild<AlertTitle *>());
        QVERIFY(failed.findChild<EmptyFolder *>());

        m_service->onJson("GET", "/api/mobile/v2/theory/signs_chapters/8",
                          QJsonObject{{"chapter", QJsonObject{{"id", 8}, {"num", "8"}, {"title", "Пусто"}, {"signs", QJsonArray{}}}}});
        PddSignsChapterModal empty("8");
        QTRY_VERIFY(empty.body()->hasChapter());
        // hasChapter() may be true before the widgets are built, so the absence of the title is
        // checked a little later.
        QTest::qWait(20);
        QVERIFY(!empty.findChild<AlertTitle *>()); // no entries: not even the title
    }

    void popUpsUseTheChapterTitleAndBareHeadings()
    {
        m_service->onJson("GET", "/api/mobile/v2/theory/signs_chapters/2",
                          QJsonObject{{"chapter", QJsonObject{{"id", 2}, {"num", "2"}, {"title", "Приоритет"}, {"signs", entries(2, "2.")}}}});
        PddSignsChapterModal modal("2");
        QTRY_COMPARE(modal.findChildren<SignEntryRow *>().size(), 2);
        // The same kind of entry reads "3.1 Знак 1" on the chapter page; the pop-up leaves the
        // number out. The service sent sign 2 first, so this row also shows that pop-ups sort.
        QCOMPARE(modal.findChild<SignEntryRow *>()->heading(), QString("Знак 1"));
        QVERIFY(modal.findChild<AlertTitle *>());
    }
};

VELORA_TEST_MAIN(TestLibraryChapters)
#include "tst_library_chapters.moc"
