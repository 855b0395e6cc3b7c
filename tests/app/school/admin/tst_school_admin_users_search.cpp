/*
 * Checks the page that searches school users by text, with a fake service in place of the network
 * and a clock that the tests move by hand. Typing starts a one-second wait and the search is sent
 * when it runs out; Enter or a direct fetch sends it at once. Answers still arrive through the
 * real event loop, so a test first advances the clock and then waits for loading to end. Requests
 * are read back as search/offset/limit to show what was sent and in which order.
 */
#include "support/test_main.h"

#include "src/school/admin/school_admin_users_search.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/empty_folder.h"
#include "src/shared/primary_button.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

// Fourteen users hold "Иванов"; any other text finds nobody.
FakeResponse matches(const FakeRequest &r)
{
    // The text has to match in full, so a search sent too early for a part of the surname would
    // come back empty. Fourteen users make one full page of ten and a second of four.
    const int total = r.queryValue("search") == QStringLiteral("Иванов") ? 14 : 0;
    const int offset = r.queryValue("offset").toInt();
    const int limit = r.queryValue("limit").toInt();
    QJsonArray list;
    for (int i = offset; i < qMin(total, offset + limit); ++i)
        list << QJsonObject{{"id", 300 + i}, {"name", QString("Иванов %1").arg(i)}, {"image", ""}, {"permission_level", 0}};
    return FakeResponse::json(QJsonObject{{"users", list}, {"total", total}});
}

// Joins the texts of all labels below the widget, so a test can look for a message without knowing
// which label holds it.
QString labels(const QWidget *root)
{
    QStringList out;
    for (const QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out.join('|');
}

} // namespace

class TestSchoolAdminUsersSearch : public QObject
{
    Q_OBJECT
    FakeService m_service;

    QList<FakeRequest> searches() const { return m_service.requestsTo("/api/mobile/v2/school/users"); }
    QString sent(int i) const
    {
        const FakeRequest r = searches().at(i);
        return QString("%1/%2/%3").arg(r.queryValue("search"), r.queryValue("offset"), r.queryValue("limit"));
    }

private slots:
    void init()
    {
        store_fixture::reset();
        m_service.clear();
        m_service.on("GET", "/api/mobile/v2/school/users", matches);
        // The one-second wait runs only when a test advances the clock.
        TimerSource::useManual();
    }
    void cleanup() { TimerSource::useReal(); }

    void typingSearchesOnceASecondAfterTheLastLetter()
    {
        LogCapture log;
        SchoolAdminUsersSearch page;
        QVERIFY(page.list()->showsEmpty());
        QVERIFY(labels(&page).contains("Здесь будут отображены все\nнайденные пользователи"));
        const QString surname = QStringLiteral("Иванов");
        // Six letters at 900 ms apart take 5400 ms in all, yet nothing is sent, because each
        // letter starts the wait again. After the last one 900 ms have passed, so 99 more reach
        // 999 and the final 1 completes the second.
        for (int i = 1; i <= surname.size(); ++i) {
            page.field()->setText(surname.left(i));
            TimerSource::advance(900);
        }
        QCOMPARE(searches().size(), 0);
        TimerSource::advance(99);
        QCOMPARE(searches().size(), 0);
        TimerSource::advance(1);
        QVERIFY(page.isLoading());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(searches().size(), 1);
        QCOMPARE(sent(0), QString("Иванов/0/10"));
        QCOMPARE(page.users().size(), 10);
        QVERIFY(log.lines().contains("_onSearchChanged И"));
        QVERIFY(log.lines().contains("_onSearchChanged Иванов"));
        // A move of the cursor is a change of the field's value too.
        log.clear();
        page.field()->setCursorPosition(0);
        QCOMPARE(log.lines(), QStringList{"_onSearchChanged Иванов"});
    }

    void clearingSendsNothingButEnterSearchesEvenEmpty()
    {
        SchoolAdminUsersSearch page;
        page.field()->setText("Иванов");
        TimerSource::advance(1000);
        QTRY_VERIFY(!page.isLoading());
        page.field()->clear();
        // Twice the wait passes, and still no request follows the clearing; the ten earlier
        // results stay.
        TimerSource::advance(2000);
        QCOMPARE(searches().size(), 1);
        QCOMPARE(page.users().size(), 10);
        // Stands for the Enter key. The old results go at once, before the answer arrives.
        emit page.field()->returnPressed();
        QVERIFY(page.users().isEmpty());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(searches().size(), 2);
        // The parameter has to be present even though its value is empty; the text built by sent()
        // could not tell the two cases apart.
        QVERIFY(searches().last().hasQueryItem("search"));
        QCOMPARE(sent(1), QString("/0/10"));
        QTRY_VERIFY(page.list()->showsEmpty());
    }

    void moreAndAReturnKeepTheShownCount()
    {
        SchoolAdminUsersSearch page;
        // Setting the text also starts the wait, but the clock is not moved here, so the request
        // comes from the fetch below.
        page.field()->setText("Иванов");
        page.fetch(true);
        QTRY_VERIFY(!page.isLoading());
        QTRY_VERIFY(page.list()->loadMoreButton()->parentWidget()->isVisibleTo(page.list()));
        page.list()->loadMoreButton()->press();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(sent(1), QString("Иванов/10/10"));
        QCOMPARE(page.users().size(), 14);
        QTRY_VERIFY(!page.list()->loadMoreButton()->parentWidget()->isVisibleTo(page.list()));
        // Reads everything shown again in one request: offset 0 with limit 14, not the usual ten.
        page.fetch(true, true);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(sent(2), QString("Иванов/0/14"));
        QCOMPARE(page.users().size(), 14);
        QTRY_COMPARE(page.list()->rows().size(), 14);
    }

    void aSearchWhileOneRunsIsDroppedUnlessTheTextChanged()
    {
        // The 200 ms delay keeps the first search running while the next calls are made.
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) { return matches(r).delayed(200); });
        SchoolAdminUsersSearch page;
        page.field()->setText("Иванов");
        page.fetch(true);
        page.fetch(true); // the same text: dropped
        // Asking for more during a running search is dropped as well.
        page.list()->loadMoreButton()->press();
        QTRY_VERIFY(!page.isLoading());
        // Gives a request that was held back, not dropped, time to show up in the count.
        QTest::qWait(50);
        QCOMPARE(searches().size(), 1);

        page.fetch(true);
        // The second search for the old surname is still running when the text changes, so this
        // time the next fetch is kept. The count is expected to pass through 2 before it reaches
        // 3.
        page.field()->setText("Петров");
        page.fetch(true);
        QTRY_COMPARE(searches().size(), 2);
        QTRY_COMPARE(searches().size(), 3);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(sent(2), QString("Петров/0/10"));
        QCOMPARE(page.total(), 0);
        QVERIFY(page.users().isEmpty());
    }

    void failuresShowAboveTheKeptResults_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("service error") << FakeResponse::error(500, "Поиск недоступен") << "Поиск недоступен";
        QTest::newRow("error without text") << FakeResponse::json(QJsonObject{{"status", "x"}}, 502) << "Неизвестная ошибка";
        // The reply succeeds but lacks a required key, and the error text has to name that key.
        QTest::newRow("no total") << FakeResponse::json(QJsonObject{{"users", QJsonArray()}}) << "total";
    }
    void failuresShowAboveTheKeptResults()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        SchoolAdminUsersSearch page;
        page.field()->setText("Иванов");
        page.fetch(true);
        QTRY_VERIFY(!page.isLoading());
        // Replaces the answer after a good first page, so the request for the next page fails and
        // the first ten users and their rows must remain.
        m_service.onResponse("GET", "/api/mobile/v2/school/users", answer);
        page.fetch();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY2(page.errorText().value_or("").contains(text), qPrintable(page.errorText().value_or("")));
        QCOMPARE(page.users().size(), 10);
        QTRY_COMPARE(page.list()->rows().size(), 10);
    }

    void theBarShowsASpinnerWhileSearching()
    {
        m_service.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) { return matches(r).delayed(150); });
        SchoolAdminUsersSearch page;
        // The close button and the spinner are found by object name and take each other's place,
        // so each check also relies on the other widget being gone.
        QVERIFY(page.findChild<QWidget *>("usersSearchClose"));
        page.fetch(true);
        QTRY_VERIFY(page.findChild<QWidget *>("usersSearchBusy"));
        QVERIFY(!page.findChild<QWidget *>("usersSearchClose"));
        QTRY_VERIFY(!page.isLoading());
        QTRY_VERIFY(page.findChild<QWidget *>("usersSearchClose"));
    }

    void aWaitThatEndsAfterThePageClosedDoesNothing()
    {
        // Held by a pointer so that the page can be destroyed while its wait is still pending.
        // Advancing the clock past the second then shows that the wait ended with the page: no
        // search is sent.
        auto page = std::make_unique<SchoolAdminUsersSearch>();
        page->field()->setText("Иванов");
        page.reset();
        TimerSource::advance(2000);
        QTest::qWait(50);
        QCOMPARE(searches().size(), 0);
    }
};

VELORA_TEST_MAIN(TestSchoolAdminUsersSearch)
#include "tst_school_admin_users_search.moc"
