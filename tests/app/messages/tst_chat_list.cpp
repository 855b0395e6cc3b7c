/*
 * Drives the chat list and chat search pages through a real router against an in-process fake
 * service, then checks the rows shown, the queries sent and the pages opened. contact() and
 * pageOf() make the service's answers, open() shows a page that asks for them, and the helpers
 * read back widgets, queries and opened paths. Timers are manual here, so a search leaves only
 * when a test advances the time or presses Enter. Answers arrive through the event loop, which is
 * why results are awaited with the QTRY macros before the next step.
 */
#include "support/test_main.h"

#include "app/messages/messages_test_router.h"
#include "src/messages/messages_index_view.h"
#include "src/messages/messages_search_view.h"
#include "src/messages/parts/chat_message.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kContacts = "/api/mobile/v2/messaging/contacts";
const QString kSearch = "/api/mobile/v2/messaging/contacts/search";

// One chat row as the service sends it. The index drives the ids, so contact(1) has chat_id 401
// and last_id 9001, and a test can tell from an id which row it sees. The unread count is a raw
// JSON value because tests also pass it as text, null or a fraction.
QJsonObject contact(int i, QJsonValue unread = 0)
{
    return {{"chat_id", 400 + i}, {"chat_name", QStringLiteral("Контакт %1").arg(i)}, {"chat_image", ""}, {"permission_level", 0},
            {"last_id", 9000 + i}, {"last_message", "Привет"}, {"last_is_outgoing", 0}, {"last_date", "2024-03-01 08:05:00"},
            {"unread_count", unread}};
}

// Answers like a paging service: it cuts the asked window out of `total` chats. With offset=20,
// limit=10 and total 25 the loop runs from 20 to 24 and gives five rows; total 0 gives an empty
// array.
FakeResponse pageOf(const FakeRequest &r, int total)
{
    const int offset = r.queryValue("offset").toInt();
    const int limit = r.queryValue("limit").toInt();
    QJsonArray rows;
    for (int i = offset; i < qMin(offset + limit, total); ++i)
        rows.append(contact(i));
    return FakeResponse::json({{"status", "success"}, {"total", total}, {"contacts", rows}});
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, while the object
// itself lives through the whole run. Whatever a test leaves in the members must therefore be
// cleared in init().
class ChatListTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Concrete paths of the chat pages opened, in order, written by the route builder in open().
    QStringList m_pushed;

    // Routes the two real pages and puts a plain label in place of the chat itself.
    // "/messages/search" also fits the pattern "/messages/:chat_id", and the search tests rely on
    // the literal route winning. The builders capture `this`, so the returned router must not
    // outlive the test object; tests hold it in a local.
    std::unique_ptr<Router> open(const QString &path)
    {
        return messages_test::openAt(path, [this](RouteMap &map) {
            map.add("/messages", [](const RouteData &) { return Page::plain("list", [](QWidget *p) { return new MessagesIndexView(p); }); });
            map.add("/messages/search", [](const RouteData &) { return Page::plain("search", [](QWidget *p) { return new MessagesSearchView(p); }); });
            for (const QString pattern : {"/messages/:chat_id", "/messages/search/:chat_id"})
                map.add(pattern, [this](const RouteData &d) {
                    m_pushed << d.path;
                    return Page::plain("chat", [](QWidget *p) { return new QLabel("chat", p); });
                });
        });
    }
    // Null when the current page is of another type, so call it while the wanted page is on top.
    template <typename T> T *page(Router *router) { return qobject_cast<T *>(router->currentPage()); }
    QString lastQuery(const QString &path) { return messages_test::lastQuery(m_service, path); }
    // Counts row widgets at any depth under the view, not entries in the list's data. A block
    // waiting for deleteLater() still counts, so poll this after a refresh.
    int rows(QWidget *view) { return int(view->findChildren<MessagesContactBlock *>().size()); }

private slots:
    // Shown dates depend on the local zone: the badge test expects 08:05 UTC to appear as 11:05.
    void initTestCase() { useMoscow(); }
    void init()
    {
        m_service.clear();
        m_pushed.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        KeyValueStore::get("default").write("token", QStringLiteral("secret"));
        TimerSource::useManual();
    }
    // Runs after a failed test too, so manual time can't leak out of a test.
    void cleanup() { TimerSource::useReal(); }

    // The count is read from its text as a whole number; anything else shows no badge.
    void unreadCountIsAWholeNumberOrNothing_data()
    {
        QTest::addColumn<QJsonValue>("unread");
        QTest::addColumn<int>("count");
        QTest::newRow("number") << QJsonValue(3) << 3;
        QTest::newRow("text") << QJsonValue("3") << 3;
        QTest::newRow("text with spaces") << QJsonValue(" 4 ") << 4;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("word") << QJsonValue("x") << 0;
        // A fraction is refused, not cut down to 2.
        QTest::newRow("fraction") << QJsonValue(2.5) << 0;
        QTest::newRow("fraction as text") << QJsonValue("2.5") << 0;
    }
    void unreadCountIsAWholeNumberOrNothing()
    {
        QFETCH(QJsonValue, unread);
        QFETCH(int, count);
        QCOMPARE(ChatData::fromJson(contact(1, unread)).unreadCount, count);
    }

    // Covers three cases: fields that fall back when null, fields that must be present, and a
    // message that is an image.
    void chatDataReadsTheServiceFields()
    {
        ChatData d = ChatData::fromJson(contact(1, 3));
        // The service's date carries no zone and is read as UTC, whatever the local zone is.
        QCOMPARE(d.lastDate, QDateTime(QDate(2024, 3, 1), QTime(8, 5), Qt::UTC));
        QCOMPARE(d.unreadCount, 3);
        QJsonObject bare = contact(1);
        bare.insert("chat_name", QJsonValue::Null);
        bare.insert("chat_id", QJsonValue::Null);
        bare.insert("chat_image", QJsonValue::Null);
        bare.insert("permission_level", QJsonValue::Null);
        bare.insert("last_is_outgoing", true);
        d = ChatData::fromJson(bare);
        QCOMPARE(d.chatName, QStringLiteral("Нет имени"));
        QCOMPARE(d.chatId, 0);
        QCOMPARE(d.chatImage, QString());
        QVERIFY(!d.lastOutgoing); // only the number 1 means outgoing
        // Unlike the null fields above, these two have no fallback: without them parsing throws.
        for (const char *key : {"last_message", "last_id"}) {
            QJsonObject broken = contact(1);
            broken.remove(key);
            QVERIFY_THROWS_EXCEPTION(std::exception, ChatData::fromJson(broken));
        }
        QJsonObject image = contact(1);
        image.insert("last_message", "<img class='chat-message-image' data-original='/u/a.jpg' src='/u/a_s.jpg'>");
        QCOMPARE(ChatData::fromJson(image).preview(), QStringLiteral("Изображение"));
        const auto tag = ChatMessage::imageTag(image.value("last_message").toString());
        QVERIFY(tag);
        QCOMPARE(tag->preview, QStringLiteral("/u/a_s.jpg"));
        // The same tag with double quotes is not taken for an image; only the single-quoted form
        // above matches.
        QVERIFY(!ChatMessage::imageTag("<img class=\"chat-message-image\" data-original=\"/u/a.jpg\" src=\"/u/a_s.jpg\">"));
    }

    // The list grows 10, 20, 25, and the button goes once all 25 are shown. Coming back from a
    // chat asks for as many rows as were loaded, in one request, while a pull starts again from
    // the first ten.
    void twentyFiveChatsPageByTenAndComeBackWithTheirCount()
    {
        m_service.on("GET", kContacts, [](const FakeRequest &r) { return pageOf(r, 25); });
        auto router = open("/messages");
        auto *view = page<MessagesIndexView>(router.get());
        QTRY_COMPARE(rows(view), 10);
        QCOMPARE(lastQuery(kContacts), QStringLiteral("offset=0&limit=10"));
        for (int expected : {20, 25}) {
            // The rows can appear before loading has ended, so wait for the end before pressing
            // again.
            QTRY_VERIFY(!view->list()->isLoading());
            view->findChild<PrimaryButton *>("chatMore")->press();
            QTRY_COMPARE(rows(view), expected);
        }
        QTRY_VERIFY(!view->list()->isLoading());
        QVERIFY(!view->findChild<PrimaryButton *>("chatMore"));
        view->findChildren<MessagesContactBlock *>().first()->open();
        QTRY_COMPARE(m_pushed, QStringList{"/messages/400"});
        router->pop();
        QTRY_COMPARE(lastQuery(kContacts), QStringLiteral("offset=0&limit=25"));
        QTRY_VERIFY(!view->list()->isLoading());
        view->fetch(true); // a pull
        QTRY_COMPARE(lastQuery(kContacts), QStringLiteral("offset=0&limit=10"));
        QTRY_COMPARE(rows(view), 10);
    }

    // "Загрузить еще" and then a pull-down: whichever answer comes first, the page asked for
    // stays after the refreshed first rows.
    void aPullDuringLoadMoreKeepsThePage_data()
    {
        QTest::addColumn<int>("moreDelay");
        QTest::addColumn<int>("refreshDelay");
        QTest::newRow("the next page answers last") << 300 << 0;
        QTest::newRow("the refresh answers last") << 0 << 300;
    }
    void aPullDuringLoadMoreKeepsThePage()
    {
        QFETCH(int, moreDelay);
        QFETCH(int, refreshDelay);
        m_service.on("GET", kContacts, [](const FakeRequest &r) { return pageOf(r, 25); });
        auto router = open("/messages");
        auto *view = page<MessagesIndexView>(router.get());
        QTRY_COMPARE(rows(view), 10);
        QTRY_VERIFY(!view->list()->isLoading());
        // Set only after the first page is in, so the delays touch just the two racing requests.
        // The offset tells them apart: "0" is the refresh, "10" the next page.
        m_service.on("GET", kContacts, [=](const FakeRequest &r) {
            return pageOf(r, 25).delayed(r.queryValue("offset") == "0" ? refreshDelay : moreDelay);
        });
        view->findChild<PrimaryButton *>("chatMore")->press();
        view->fetch(true); // a pull
        // The first load, the next page and the refresh.
        QTRY_COMPARE(m_service.requestsTo(kContacts).size(), 3);
        QTRY_VERIFY(!view->list()->isLoading());
        QTRY_COMPARE(rows(view), 20);
        // Rows 9 and 10 are the seam between the two answers: 409 then 410 means nothing was
        // doubled or lost there.
        QCOMPARE(view->list()->rows().at(9).chatId, 409);
        QCOMPARE(view->list()->rows().at(10).chatId, 410);
        QCOMPARE(view->list()->rows().last().chatId, 419);
    }

    void noChatsAndFailures()
    {
        m_service.on("GET", kContacts, [](const FakeRequest &r) { return pageOf(r, 0); });
        auto router = open("/messages");
        auto *view = page<MessagesIndexView>(router.get());
        QTRY_VERIFY(view->findChild<EmptyFolder *>());
        QVERIFY(!view->findChild<PrimaryButton *>("chatMore"));

        m_service.on("GET", kContacts, [](const FakeRequest &r) { return pageOf(r, 12); });
        view->fetch(true);
        QTRY_COMPARE(rows(view), 10);
        // The service's own error text is shown as it is; the HTML answer further down has none to
        // read, so the general text takes its place.
        m_service.onResponse("GET", kContacts, FakeResponse::error(500, "Сервис занят"));
        view->fetch();
        QTRY_VERIFY(!view->list()->isLoading());
        QCOMPARE(view->list()->error().value_or(QString()), QStringLiteral("Сервис занят"));
        QCOMPARE(rows(view), 10); // the rows stay
        m_service.onResponse("GET", kContacts, FakeResponse::html(502));
        view->fetch();
        QTRY_VERIFY(!view->list()->isLoading());
        QCOMPARE(view->list()->error().value_or(QString()), QStringLiteral("Неизвестная ошибка"));
    }

    void badgesAndTheLongPressCard()
    {
        // This answer has no "status" field, and the list must still fill. The first count is
        // text, the second a zero that shows no badge.
        m_service.on("GET", kContacts, [](const FakeRequest &) {
            return FakeResponse::json({{"total", 2}, {"contacts", QJsonArray{contact(1, "3"), contact(2, 0)}}});
        });
        auto router = open("/messages");
        auto *view = page<MessagesIndexView>(router.get());
        QTRY_COMPARE(rows(view), 2);
        const auto blocks = view->findChildren<MessagesContactBlock *>();
        QVERIFY(blocks[0]->findChild<QWidget *>("chatUnread"));
        QVERIFY(!blocks[1]->findChild<QWidget *>("chatUnread"));
        QCOMPARE(blocks[0]->findChild<TextLabel *>("chatDate")->fullText(), QStringLiteral("1 марта 2024, 11:05"));
        blocks[0]->showCard();
        // The card is looked up from the router, as it need not be a child of the list page.
        QTRY_VERIFY(router->findChild<QWidget *>("chatLastMessage"));
        QCOMPARE(router->findChild<TextLabel *>("chatLastCaption")->fullText(), QStringLiteral("Последнее сообщение от\n1 марта 2024"));
        QVERIFY(router->findChild<QWidget *>("chatLastMessage")->findChild<QWidget *>("chatBubble"));
    }

    // One call per change of the field's value: a typed letter once, a cursor move once.
    void eachEditOfTheSearchIsHandledOnce()
    {
        LogCapture log;
        auto router = open("/messages/search");
        auto *view = page<MessagesSearchView>(router.get());
        QTRY_VERIFY(view->findChild<EmptyFolder *>());
        view->field()->setFocus();
        for (const QChar letter : QStringLiteral("Ив")) { // keyClicks takes Latin-1 only
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(view->field(), &press);
            QApplication::sendEvent(view->field(), &release);
        }
        // Left puts the cursor between the two letters and logs the unchanged text; Backspace then
        // removes the first letter and leaves "в". That gives the third and fourth lines expected
        // below.
        QTest::keyClick(view->field(), Qt::Key_Left);
        QTest::keyClick(view->field(), Qt::Key_Backspace);
        QCOMPARE(log.linesStartingWith("_onSearchChanged"),
                 (QStringList{"_onSearchChanged И", "_onSearchChanged Ив", "_onSearchChanged Ив", "_onSearchChanged в"}));
    }

    void theSearchWaitsASecondAfterTheLastChange()
    {
        LogCapture log;
        m_service.on("GET", kSearch, [](const FakeRequest &r) { return pageOf(r, 12); });
        auto router = open("/messages/search");
        auto *view = page<MessagesSearchView>(router.get());
        QTRY_VERIFY(view->findChild<EmptyFolder *>());
        QCOMPARE(m_service.requestsTo(kSearch).size(), 0);
        // Each change restarts the wait: two seconds pass in all, but only 500 ms since "Иван", so
        // nothing has been sent. The next 500 ms complete the second and send one request.
        for (const QString &typed : {"И", "Ив", "Ива", "Иван"}) {
            view->field()->setText(typed);
            TimerSource::advance(500);
        }
        QCOMPARE(m_service.requestsTo(kSearch).size(), 0);
        TimerSource::advance(500);
        QTRY_COMPARE(m_service.requestsTo(kSearch).size(), 1);
        QCOMPARE(m_service.requestsTo(kSearch).last().queryValue("search"), QStringLiteral("Иван"));
        QVERIFY(log.lines().contains("_onSearchChanged Иван"));
        QTRY_COMPARE(rows(view), 10);
        QTRY_VERIFY(!view->list()->isLoading());
        view->findChild<PrimaryButton *>("chatMore")->press();
        QTRY_COMPARE(rows(view), 12);

        view->field()->setCursorPosition(1); // a cursor move alone searches again
        TimerSource::advance(1000);
        QTRY_COMPARE(m_service.requestsTo(kSearch).size(), 3);
        QTRY_VERIFY(!view->list()->isLoading());

        view->field()->clear(); // empty: nothing is sent, the rows stay
        TimerSource::advance(2000);
        QCOMPARE(m_service.requestsTo(kSearch).size(), 3);
        QVERIFY(rows(view) > 0);
        // No time is advanced after Enter, so this request goes out without the wait.
        QTest::keyClick(view->field(), Qt::Key_Return); // Enter searches even an empty text
        QTRY_COMPARE(m_service.requestsTo(kSearch).size(), 4);
        QCOMPARE(m_service.requestsTo(kSearch).last().rawQuery.section("&v=", 0, 0), QStringLiteral("offset=0&limit=10&search="));
        QTRY_VERIFY(!view->list()->isLoading());
        view->findChildren<MessagesContactBlock *>().first()->open();
        QTRY_COMPARE(m_pushed, QStringList{"/messages/search/400"});
    }

    void aFailedOrOlderSearchIsHandled()
    {
        // The row counts differ, three for "slow" and one for "fast", so the count shows whose
        // answer is on screen. The 400 ms delay must stay shorter than the qWait at the end, or
        // the late answer would not arrive within the test.
        m_service.on("GET", kSearch, [](const FakeRequest &r) {
            if (r.queryValue("search") == "slow")
                return pageOf(r, 3).delayed(400);
            if (r.queryValue("search") == "bad")
                return FakeResponse::error(500, "Поиск недоступен");
            return pageOf(r, 1);
        });
        auto router = open("/messages/search");
        auto *view = page<MessagesSearchView>(router.get());
        view->field()->setText("bad");
        TimerSource::advance(1000);
        QTRY_VERIFY(view->list()->error());
        QCOMPARE(*view->list()->error(), QStringLiteral("Поиск недоступен"));
        QVERIFY(!view->list()->isLoading());
        QVERIFY(view->findChild<ErrorContainer *>());

        view->field()->setText("slow");
        TimerSource::advance(1000);
        // The "slow" request is already due by now, so the two searches overlap.
        view->field()->setText("fast");
        TimerSource::advance(1000);
        QTRY_VERIFY(!view->list()->isLoading());
        QTRY_COMPARE(rows(view), 1);
        QTest::qWait(500); // the older, slower answer lands and must change nothing
        QCOMPARE(rows(view), 1);
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included here, after the class.
VELORA_TEST_MAIN(ChatListTest)
#include "tst_chat_list.moc"
