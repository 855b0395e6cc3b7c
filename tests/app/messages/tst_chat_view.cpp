/*
 * Runs the chat page against a fake service and checks both what it shows and what it posts. The
 * tests go from the rules of ChatThread, without widgets, to a single bubble drawn from one
 * message, and then to the whole page opened through a router. The page tests share one
 * conversation that the fake service reads at the moment of a request, so a test changes it inside
 * a POST handler and the page's next refresh brings the change in. The usual order is to fill the
 * conversation, call serve(), open() the page, wait for its bubbles and settle() it before acting.
 * App timers stand still until a test advances them, while the waits of Qt Test run on real time.
 */
#include "support/long_press_hold.h"
#include "support/test_main.h"

#include "app/messages/messages_test_router.h"
#include "src/messages/messages_chat_view.h"
#include "src/messages/parts/chat_input_field.h"
#include "src/messages/parts/chat_thread.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/full_screen_page.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "support/contrast.h"
#include "support/fake_image_picker.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"
#include "support/typing.h"
#include "toolkit/key_value_store.h"
#include "toolkit/long_press.h"
#include "toolkit/network_image.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Ends with a slash, since a chat id is put straight after it and "/mark", "/send" or "/delete"
// after the id.
const QString kChat = "/api/mobile/v2/messaging/chat/";
const QString kUpload = "/api/mobile/v2/messaging/upload";
// The exact text matters, down to the single quotes and the order of the attributes: the upload
// test compares the posted message with it. The src is the preview shown in the bubble,
// data-original the picture a click opens.
const QString kTag = "<img class='chat-message-image' data-original='/u/a.jpg' src='/u/a_s.jpg'>";

// Content is tested with isNull(), not isEmpty(): leaving the argument out gives "Сообщение 5" for
// id 5, while a non-null empty string would stay empty.
QJsonObject message(int id, const QString &createdAt, bool outgoing, bool received = true, const QString &content = QString())
{
    // The two flags travel as the numbers 1 and 0, not as JSON booleans, so a ChatMessage made
    // from this also exercises that form.
    return {{"id", id},
            {"content", content.isNull() ? QStringLiteral("Сообщение %1").arg(id) : content},
            {"created_at", createdAt},
            {"received", received ? 1 : 0},
            {"is_outgoing", outgoing ? 1 : 0}};
}

// Goes through fromJson() so that the tests without widgets read messages from the same JSON shape
// as the page tests serve.
ChatMessage record(int id, const QString &createdAt, bool outgoing, bool received = true, const QString &content = QString())
{
    return ChatMessage::fromJson(message(id, createdAt, outgoing, received, content));
}

// A conversation the fake service holds: newest first by offset, as the service pages it.
struct Conversation
{
    QList<QJsonObject> messages; // oldest first
    // A QJsonValue rather than an object, because one test serves null here to get a conversation
    // without a contact.
    QJsonValue contact = QJsonObject{{"id", 401}, {"name", "Кузнецова Мария"}, {"image", ""}};
    // Sent as it stands and not counted from the messages: a test that wants a badge has to set it
    // along with its unread messages.
    int unread = 0;

    // Walks back from the newest message. With 25 held, offset=20 and limit=10 start at index 4
    // and give ids 5 to 1, five messages instead of ten. An offset at or past the end starts below
    // zero and gives an empty list, and so does a request without a limit, which reads as 0.
    FakeResponse page(const FakeRequest &r) const
    {
        const int offset = r.queryValue("offset").toInt();
        const int limit = r.queryValue("limit").toInt();
        QJsonArray out;
        for (int i = int(messages.size()) - 1 - offset; i >= 0 && out.size() < limit; --i)
            out.append(messages[i]);
        // The total is the size of the whole conversation, whatever part of it this answer
        // carries.
        return FakeResponse::json(
            {{"messages", out}, {"contact", contact}, {"total", int(messages.size())}, {"unread", unread}});
    }
};

// Message i is dated i * 10 minutes after 06:00 UTC, so id 1 is at 06:10 and id 6 at 07:00. With
// the default step the even ids are outgoing and the odd ones incoming. They are built as
// received, so nothing is left to mark until a test replaces one. The step is a divisor and must
// not be zero.
Conversation numbered(int count, int outgoingEvery = 2)
{
    Conversation c;
    const QDateTime start(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC);
    for (int i = 1; i <= count; ++i)
        c.messages.append(message(i, start.addSecs(i * 600).toString("yyyy-MM-dd HH:mm:ss"), i % outgoingEvery == 0));
    return c;
}

// The page rebuilds its rows on a selection, so the pressed bubble may be gone at the release.
void longPress(QWidget *target)
{
    // QPointer turns null when its widget is destroyed, which is what the check before the release
    // relies on; a plain pointer would dangle there.
    QPointer<QWidget> pressed(target);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(10, 10));
    holdForLongPress();
    if (pressed)
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and once per data row where a slot has a
// partner ending in _data. The service object lives as long as the class, so handlers and requests
// pass from one test to the next unless init() clears them.
class ChatViewTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Handlers capture this and read the member when a request comes in, so a change made after
    // serve() shows in the next answer without registering anything again.
    Conversation m_chat;

    // The caller keeps the returned router alive for as long as it uses the page, since the page
    // belongs to it. The id is captured by value, so the page builder does not depend on the route
    // data still being there when it runs.
    std::unique_ptr<Router> open(const QString &chatId)
    {
        return messages_test::openAt("/messages/" + chatId, [](RouteMap &map) {
            map.add("/messages/:chat_id", [](const RouteData &d) {
                const QString id = d.param("chat_id");
                return Page::plain("chat", [id](QWidget *p) { return new MessagesChatView(id, p); });
            });
        });
    }
    // The cast gives null when the router's current page is of another class.
    static MessagesChatView *view(Router *router) { return qobject_cast<MessagesChatView *>(router->currentPage()); }
    // Can be called again in the middle of a test: the failure test does so to put the working
    // answer back after a broken one.
    void serve(const QString &chatId = "401")
    {
        m_service.on("GET", kChat + chatId, [this](const FakeRequest &r) { return m_chat.page(r); });
    }
    QString lastQuery(const QString &chatId = "401") { return messages_test::lastQuery(m_service, kChat + chatId); }
    // Counts the bubble widgets that exist, not the messages held: a long conversation has far
    // fewer bubbles than messages. Rows replaced by a rebuild can still be found until their
    // deferred deletion runs.
    static int bubbles(QWidget *w) { return int(w->findChildren<QWidget *>("chatBubble").size()); }
    // Finds the bubble through its row's name, which carries the message id, and gives null when
    // that row is not built. A selection or a refresh may replace the row, so the tests look the
    // bubble up again after such a step instead of keeping the pointer.
    static ChatBubble *bubbleOf(QWidget *w, int id)
    {
        QWidget *row = w->findChild<QWidget *>(QStringLiteral("chatRow%1").arg(id));
        return row ? row->findChild<ChatBubble *>("chatBubble") : nullptr;
    }
    // Loaded and idle, with the first frame behind it.
    static void settle(MessagesChatView *v)
    {
        // The four flags are read in one condition because one job leads to another: an upload is
        // followed by a send and a send by a refresh, so a single flag going down does not mean
        // the page is idle.
        QTRY_VERIFY(!v->isLoading() && !v->isSending() && !v->isUploading() && !v->isDeleting());
        // The order counts: queued work runs first and may replace rows, and only then are the
        // replaced ones destroyed. processEvents() by itself can leave deleteLater() requests
        // waiting, and a later findChild() could then return a stale row.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the rows a rebuild replaced
    }

private slots:
    // The expected times and day labels are written for UTC+3, so the machine's own zone must not
    // decide them.
    void initTestCase() { useMoscow(); }
    void init()
    {
        m_service.clear();
        m_chat = Conversation();
        // The token is written only after this reset, so that each test begins with the same
        // stored state.
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        KeyValueStore::get("default").write("token", QStringLiteral("secret"));
        // Time for the app's timers now moves only through advance(). That lets a test stop at 999
        // ms and look before the last millisecond.
        TimerSource::useManual();
        // The ":id" part matches whatever chat is opened, so a test that does not care about these
        // calls still gets a success. A handler a test registers for "401/mark" or "401/send"
        // answers in place of these.
        m_service.onJson("POST", kChat + ":id/mark", {{"status", "success"}, {"unread", 0}});
        m_service.onJson("POST", kChat + ":id/send", {{"status", "success"}});
        m_service.onJson("POST", kChat + ":id/delete", {{"status", "success"}});
    }
    void cleanup()
    {
        // A test's router is a local of the test function, so its page is already destroyed when
        // this runs, and the wait below is for what closed pages leave behind.
        TimerSource::useReal();
        QVERIFY(FakeService::waitForClientsToSettle());
    }

    // --- the rules, without widgets ---

    void pagesAskForTheNextTenOrRefreshWhatIsHeld_data()
    {
        // The rule behind the rows: the next page starts at the number held and asks for 10, while
        // a full refresh starts at 0 and asks for the larger of 10 and the number held. So 20 held
        // gives offset 20 and limit 10, and a refresh of 3 held gives offset 0 and limit 10.
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("fullRefresh");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("limit");
        QTest::newRow("first page") << 0 << false << 0 << 10;
        QTest::newRow("older page") << 20 << false << 20 << 10;
        QTest::newRow("refresh of 30 held") << 30 << true << 0 << 30;
        QTest::newRow("refresh of a few still asks 10") << 3 << true << 0 << 10;
        QTest::newRow("refresh of an empty conversation asks 10") << 0 << true << 0 << 10;
    }
    void pagesAskForTheNextTenOrRefreshWhatIsHeld()
    {
        QFETCH(int, held);
        QFETCH(bool, fullRefresh);
        QFETCH(int, offset);
        QFETCH(int, limit);
        ChatThread thread;
        QList<ChatMessage> page;
        for (int i = 0; i < held; ++i)
            page.append(record(i + 1, "2024-03-01 08:00:00", false));
        // Applied as a refresh, so the thread holds exactly these messages. With held at 0 this
        // applies an empty page, which must leave the first query at offset 0.
        thread.apply(page, true);
        // The extra parentheses keep the comma inside the braces from being read as another macro
        // argument.
        QCOMPARE(thread.nextQuery(fullRefresh), (ChatThread::PageQuery{offset, limit}));
    }

    void messagesKeepTimeOrderAndGroupByLocalDay()
    {
        ChatThread thread;
        // 21:30 UTC is already the next day in Moscow (UTC+3).
        thread.apply({record(3, "2024-03-01 21:30:00", false), record(2, "2024-03-01 12:00:00", true)}, false);
        // The second batch brings one message older and one newer than those held, so simply
        // putting it in front or behind would fail the order check. 23:00 UTC on 29 February is
        // 02:00 on 1 March in Moscow, which places id 1 in the first group.
        thread.apply({record(1, "2024-02-29 23:00:00", false), record(4, "2024-03-02 07:00:00", true)}, false);
        QList<qint64> order;
        for (const ChatMessage &m : thread.messages())
            order << m.id;
        QCOMPARE(order, (QList<qint64>{1, 2, 3, 4}));
        const auto groups = thread.dayGroups();
        QCOMPARE(groups.size(), 2);
        // The character before "г." is a narrow no-break space (U+202F); an ordinary space would
        // not compare equal.
        QCOMPARE(groups[0].label, QStringLiteral("1 мар. 2024\u202Fг."));
        QCOMPARE(groups[0].messages.size(), 2); // 02:00 and 15:00 local on 1 March
        QCOMPARE(groups[1].label, QStringLiteral("2 мар. 2024\u202Fг."));
        // Id 3 falls at 00:30 and id 4 at 10:00 local on 2 March. Grouped by the UTC date, id 3
        // would have joined the day before.
        QCOMPARE(groups[1].messages.size(), 2);

        thread.apply({record(9, "2024-03-05 08:00:00", false)}, true); // a refresh replaces
        QCOMPARE(thread.held(), 1);
        QCOMPARE(thread.dayGroups().size(), 1);
    }

    void unreadAreIncomingNotYetReceivedAndOnlyOwnMessagesSelect()
    {
        ChatThread thread;
        // One message of each kind: 6 is outgoing and not yet read by the partner, 7 and 9 are
        // incoming and unread, 8 is incoming and already received. Only 7 and 9 may count as
        // unread.
        thread.apply({record(6, "2024-03-01 08:00:00", true, false), record(7, "2024-03-01 08:01:00", false, false),
                      record(8, "2024-03-01 08:02:00", false, true), record(9, "2024-03-01 08:03:00", false, false)},
                     true);
        QCOMPARE(thread.unreadIds(), (QList<qint64>{7, 9}));
        thread.markReceived({7, 9});
        QVERIFY(thread.unreadIds().isEmpty());
        QVERIFY(!thread.messages()[0].received); // an outgoing one is the partner's to read

        // The result tells whether the selection changed: false for the incoming id 7, which is
        // refused, and true for the outgoing id 6 both when it is added and when it is taken out
        // again.
        QVERIFY(!thread.toggleSelected(thread.messages()[1]));
        QVERIFY(!thread.hasSelection());
        QVERIFY(thread.toggleSelected(thread.messages()[0]));
        QCOMPARE(thread.selectedIds(), QList<qint64>{6});
        QVERIFY(thread.toggleSelected(thread.messages()[0]));
        QVERIFY(!thread.hasSelection());
    }

    // --- the bubble ---

    // The rows are built after the input bar: Tab still reads the conversation first and the bar
    // below it last (its field, then the buttons at its right end).
    void tabReadsTheConversationBeforeTheBarBelowIt()
    {
        m_chat = numbered(6);
        // Dated 08:00 UTC, an hour after the last numbered message, so the picture sits at the
        // bottom of the conversation, next to the bar in the Tab order.
        m_chat.messages.append(message(7, "2024-03-01 08:00:00", false, true, kTag));
        serve();
        auto router = open("401");
        MessagesChatView *v = view(router.get());
        settle(v);
        router->activateWindow();
        // Keyboard focus is given only inside an active window, so the focus checks below would
        // time out without this.
        QVERIFY(QTest::qWaitForWindowActive(router.get()));
        auto *attach = v->findChild<QWidget *>("chatAttach");
        QVERIFY(attach && attach->isVisible());
        QVERIFY(v->findChild<NetworkImage *>());
        // Used only for the failure text: it names the widget that got the focus as
        // class#objectName, or "none".
        const auto named = [](QWidget *w) {
            return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName() : QStringLiteral("none");
        };
        attach->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(attach->hasFocus());
        QTest::keyClick(attach, Qt::Key_Tab);
        // The bar ends the page (the send button shows only with a text): Tab goes round to the top.
        QWidget *after = QApplication::focusWidget();
        QVERIFY2(after && (after->objectName() == QLatin1String("chatSend") || after->objectName() == QLatin1String("appBarBack")),
                 qPrintable(named(after)));
        // Back from the field: the conversation's last picture, above the bar.
        v->field()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(v->field()->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(v->field(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *before = QApplication::focusWidget();
        // The focus may rest on the picture itself or on a widget around it; either one counts as
        // the picture.
        QVERIFY2(before && (qobject_cast<NetworkImage *>(before) || before->findChild<NetworkImage *>()), qPrintable(named(before)));
    }

    void theBubbleShowsLocalTimeReadMarkAndOnlyServicePictures_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("picture");
        QTest::newRow("text") << "Привет" << false;
        QTest::newRow("image tag") << kTag << true;
        // The words around the tag are dropped, and the bubble shows the picture alone.
        QTest::newRow("tag with other text shows the image alone") << "смотри " + kTag << true;
        // Only the single-quoted form of the tag counts as a picture. This one stays text and is
        // shown exactly as written.
        QTest::newRow("double quotes") << "<img class=\"chat-message-image\" data-original=\"/u/a.jpg\" src=\"/u/a_s.jpg\">" << false;
        // Put straight after the service's address, a value beginning with @ would turn that
        // address into the user part of the URL and make what follows the host. Such a value must
        // therefore stay text.
        QTest::newRow("another host") << "<img class='chat-message-image' data-original='@evil.example/a.jpg' src='@evil.example/a.jpg'>" << false;
        // A value beginning with two slashes names its own host and takes only the scheme from the
        // base, so it is no path on the service either.
        QTest::newRow("protocol-relative") << "<img class='chat-message-image' data-original='//evil.example/a.jpg' src='//evil.example/a.jpg'>" << false;
    }
    void theBubbleShowsLocalTimeReadMarkAndOnlyServicePictures()
    {
        QFETCH(QString, content);
        QFETCH(bool, picture);
        const ChatMessage m = record(5, "2024-03-01 08:05:00", false, true, content);
        QString opened;
        // The bubble has no parent here, so the unique_ptr owns it. The 500 is the width limit
        // checked at the end, and the callback gets the address of the picture that was clicked.
        std::unique_ptr<ChatBubble> bubble(m.getWidget(false, false, 500, false, [&](const QString &a) { opened = a; }));
        // 08:05 UTC is 11:05 in Moscow.
        QCOMPARE(bubble->timeText(), QStringLiteral("11:05"));
        QVERIFY(bubble->showsReadMark()); // received: the double check, in the theme's colour on an incoming one
        QCOMPARE(bubble->readMarkColor(), Theme::instance()->colors().text);
        // Checked on its own, because the comparison above would also hold if the theme's text
        // colour were white.
        QVERIFY(bubble->readMarkColor() != QColor(Qt::white));
        QCOMPARE(bubble->textColor(), QColor(Qt::black));
        auto *image = bubble->image();
        QCOMPARE(bool(image), picture);
        if (!picture) {
            // The tag variants that are refused must come out as plain text, character for
            // character, with no part of the markup interpreted.
            QCOMPARE(bubble->text(), content);
            return;
        }
        // The two addresses must differ: the bubble loads the preview from src, while the click
        // below hands over data-original. Both paths get the service's base address in front.
        QCOMPARE(image->url().toString(), m_service.baseUrl() + "/u/a_s.jpg");
        QTest::mouseClick(image, Qt::LeftButton);
        QCOMPARE(opened, m_service.baseUrl() + "/u/a.jpg");
        QVERIFY(bubble->maximumWidth() <= 500);
    }

    // White text on a sent bubble reads as body text in both themes (the accent's own shade gave 3:1).
    void aSentBubbleReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aSentBubbleReadsInBothThemes()
    {
        QFETCH(bool, dark);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // The theme is shared by the tests that follow, and a failed check returns from the
        // function early, so the light mode is put back by a guard and not by a last line.
        const auto light = qScopeGuard([] { Theme::instance()->setMode(Theme::Mode::Light); });
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        // The page gets the theme's own background, so the bubble is drawn over the colour it has
        // in use.
        palette.setColor(QPalette::Window, Theme::instance()->colors().background);
        page.setPalette(palette);
        const ChatMessage m = record(7, "2024-03-01 08:05:00", true, false, QStringLiteral("Здравствуйте, когда занятие?"));
        ChatBubble *bubble = m.getWidget(dark, true, 400, false);
        // From here the page owns the bubble and destroys it when it goes out of scope, so no
        // other owner may be kept.
        bubble->setParent(&page);
        // The height depends on how the text wraps, so the width is settled first and the height
        // asked for that width. The page then leaves 10 pixels around the bubble on each side.
        const int width = bubble->sizeHint().width();
        bubble->setGeometry(10, 10, width, bubble->heightForWidth(width));
        page.resize(width + 20, bubble->height() + 20);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage shot = page.grab().toImage();
        const QRect text = bubble->geometry().adjusted(12, 6, -12, -6); // the text and the time, clear of the corners
        QRgb fill = 0;
        const qreal best = contrast::textContrast(shot, text, &fill);
        // 4.5:1 is the WCAG AA minimum for text of ordinary size. The fill colour found on the way
        // serves only the failure text.
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(best, 0, 'f', 2).arg(QColor(fill).name())));
    }

    void aSentMessageReadsFromTheLeftOfItsBubble()
    {
        // Two lines, the second far shorter: its text starts at the bubble's left, not its right
        // (both begin with an upright stem, whose pixels are pure white).
        const ChatMessage m = record(6, "2024-03-01 08:05:00", true, false,
                                     QStringLiteral("Первая строка\nНет"));
        std::unique_ptr<ChatBubble> bubble(m.getWidget(false, true, 400, false));
        // Without a layout around it the bubble is sized by hand: its preferred width, then the
        // height for that width.
        bubble->resize(bubble->sizeHint().width(), bubble->heightForWidth(bubble->sizeHint().width()));
        const QImage image = bubble->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Bands of rows holding white text pixels: the two lines, then the time.
        const auto white = [&](int x, int y) {
            const QRgb c = image.pixel(x, y);
            return qAlpha(c) > 250 && qRed(c) > 252 && qGreen(c) > 252 && qBlue(c) > 252; // not the page's near-white
        };
        QList<QPair<int, int>> bands; // first row, leftmost white pixel; a gap of 3 rows ends a band
        // Far enough above the image that the first white row, even row 0, counts as a new band.
        // That matters because the other branch uses bands.last(), which must not be called on an
        // empty list.
        int lastWhiteRow = -10;
        for (int y = 0; y < image.height(); ++y) {
            int left = -1;
            // The scan of a row stops at its first white pixel, so left holds the leftmost one, or
            // -1 for a row without text.
            for (int x = 0; x < image.width() && left < 0; ++x)
                if (white(x, y))
                    left = x;
            if (left < 0)
                continue;
            // With the last white row at 10, row 13 still belongs to the same band, while row 14
            // leaves three blank rows between and opens a new one. Within a band the smallest left
            // edge is kept.
            if (y - lastWhiteRow > 3)
                bands.append({y, left});
            else
                bands.last().second = qMin(bands.last().second, left);
            lastWhiteRow = y;
        }
        QVERIFY2(bands.size() >= 3, qPrintable(QStringLiteral("%1 bands in %2x%3").arg(bands.size()).arg(image.width()).arg(image.height())));
        const int leftmost = bands[1].second;
        // The image is measured in device pixels, so the tolerance of 2 logical pixels is scaled
        // by the device pixel ratio: 4 pixels on a screen with ratio 2.
        QVERIFY2(qAbs(leftmost - bands[0].second) <= 2 * image.devicePixelRatio(), qPrintable(QStringLiteral("second line starts at %1, the first at %2").arg(leftmost).arg(bands[0].second)));
    }

    // --- the page ---

    void twentyFiveMessagesLoadFromTheBottomTenAtATime()
    {
        m_chat = numbered(25);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 10);
        QCOMPARE(lastQuery(), QStringLiteral("offset=0&limit=10"));
        QVERIFY(v->findChild<QWidget *>("chatOlder")->isVisible());
        // The placeholders above the loaded messages stand for the older ones still to come, and
        // the first is drawn as an outgoing message.
        QCOMPARE(v->findChild<QWidget *>("chatOlder")->findChildren<MessageShimmerPlaceholder *>().size(), 2);
        QVERIFY(v->findChild<QWidget *>("chatOlder")->findChildren<MessageShimmerPlaceholder *>()[0]->outgoing());
        QCOMPARE(v->findChild<TextLabel *>("chatName")->fullText(), QStringLiteral("Кузнецова Мария"));
        RefreshScrollArea *area = v->page()->scrollArea();
        // Two loads: from 10 bubbles to 20, then from 20 to the full 25, where the last page
        // brings only five.
        for (int expected : {20, 25}) {
            settle(v);
            // Scrolled to the top, the placeholders come into view and load the older ones.
            area->verticalScrollBar()->setValue(0);
            // Picks a message held before this load: id 16 on the first pass, the oldest of 16 to
            // 25, and id 11 on the second, when 6 to 25 are held.
            QWidget *top = bubbleOf(v, 26 - expected + 10);
            // Taken right after the scroll, before the event loop has run again to bring in the
            // answer, so this is the position before the older rows arrive.
            const int before = top->mapTo(area->viewport(), QPoint()).y();
            // When the whole content fits in the view, setting the scroll value to 0 changes
            // nothing, so one wheel notch upwards is sent to ask for the older messages instead.
            if (area->verticalScrollBar()->maximum() == 0) {
                QWheelEvent wheel(QPointF(50, 50), area->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(area->viewport(), &wheel);
            }
            QTRY_COMPARE(bubbles(v), expected);
            settle(v);
            // Older messages come in above: what was in view stays where it was.
            QTRY_COMPARE(bubbleOf(v, 26 - expected + 10)->mapTo(area->viewport(), QPoint()).y(), before);
        }
        // The last request still asks for a full ten, although only five messages are left.
        QCOMPARE(lastQuery(), QStringLiteral("offset=20&limit=10"));
        settle(v);
        QVERIFY(!v->findChild<QWidget *>("chatOlder")->isVisible());
        QVERIFY(!area->canLoadMore());
        // Oldest at the top, and the newest message right above the input.
        QWidget *first = bubbleOf(v, 1);
        QWidget *last = bubbleOf(v, 25);
        QVERIFY(first->mapTo(v, QPoint()).y() < last->mapTo(v, QPoint()).y());
    }

    void unreadMessagesAreMarkedASecondAfterTheFirstFrame()
    {
        m_chat = numbered(10);
        // The replacements keep the times numbered() gave these ids, so the order does not change.
        // Id 6 is an outgoing message the partner has not read, there to show that it is not
        // marked along with 7 and 9.
        m_chat.messages[6 - 1] = message(6, "2024-03-01 07:00:00", true, false);
        m_chat.messages[7 - 1] = message(7, "2024-03-01 07:10:00", false, false);
        m_chat.messages[9 - 1] = message(9, "2024-03-01 07:30:00", false, false);
        m_chat.unread = 2;
        serve();
        // The answer's 4 differs from the 2 served with the messages and from the 0 of the default
        // answer, so the check below passes only if the page takes the count from this answer.
        m_service.onJson("POST", kChat + "401/mark", {{"status", "success"}, {"unread", 4}});
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 10);
        settle(v);
        QCOMPARE(v->findChild<QWidget *>("chatUnreadBadge") != nullptr, true);
        QVERIFY(!bubbleOf(v, 7)->showsReadMark());
        // Stops one millisecond short of the second: nothing may have been posted yet. The single
        // millisecond that follows must bring exactly one request.
        TimerSource::advance(999);
        QCoreApplication::processEvents();
        QVERIFY(m_service.requestsTo(kChat + "401/mark").isEmpty());
        TimerSource::advance(1);
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/mark").size(), 1);
        QCOMPARE(m_service.requestsTo(kChat + "401/mark")[0].jsonObject(), (QJsonObject{{"ids", QJsonArray{7, 9}}}));
        QTRY_COMPARE(v->unread(), 4);
        // The row may be rebuilt while this waits, so the bubble is looked up on each try and
        // checked for null before it is asked.
        QTRY_VERIFY(bubbleOf(v, 7) && bubbleOf(v, 7)->showsReadMark());
        QVERIFY(bubbleOf(v, 9)->showsReadMark());
        QVERIFY(!bubbleOf(v, 6)->showsReadMark());
        QTRY_COMPARE(static_cast<QWidget *>(v->findChild<QWidget *>("chatUnreadBadge")) != nullptr, true);
    }

    void aPageClosedBeforeTheSecondMarksNothing()
    {
        m_chat = numbered(4);
        // Gives the page something to mark; with everything received, the absence of a request
        // would prove nothing.
        m_chat.messages[0] = message(1, "2024-03-01 06:10:00", false, false);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 4);
        settle(v);
        QPointer<MessagesChatView> page(v);
        router->pop();
        // Waits for the page to be destroyed, not merely left, because the clock must move past
        // the second after the page has gone.
        QTRY_VERIFY(!page);
        TimerSource::advance(2000);
        // A request posted by mistake would need real time to reach the service, so the check does
        // not come straight after the clock moves.
        QTest::qWait(50);
        QVERIFY(m_service.requestsTo(kChat + "401/mark").isEmpty());
    }

    void theNotificationsHaveNoInputButAreStillRead()
    {
        m_chat = numbered(3);
        // An unread incoming message, so that the page has an id to post once the second has
        // passed.
        m_chat.messages[2] = message(3, "2024-03-01 06:30:00", false, false);
        serve("3539");
        auto router = open("3539");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 3);
        settle(v);
        // With chat 3539 the page hides both the field and the attach button, yet the mark request
        // below goes out as in any other conversation.
        QVERIFY(!v->field()->isVisible());
        QVERIFY(!v->findChild<IconButton *>("chatAttach")->isVisible());
        TimerSource::advance(1000);
        QTRY_COMPARE(m_service.requestsTo(kChat + "3539/mark").size(), 1);
    }

    void aSendRefreshesWhatIsHeld()
    {
        LogCapture log;
        m_chat = numbered(30);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 10);
        for (int i = 0; i < 2; ++i) {
            // Each extra page is asked for from an idle view: 10 bubbles become 20 on the first
            // pass and 30 on the second.
            settle(v);
            v->fetch();
            QTRY_COMPARE(bubbles(v), 20 + 10 * i);
        }
        settle(v);
        QVERIFY(v->findChild<IconButton *>("chatAttach")->isVisible());
        // Text in the field swaps the buttons: send appears and attach goes.
        v->field()->insert("Здравствуйте");
        QTRY_VERIFY(v->findChild<IconButton *>("chatSend")->isVisible());
        QVERIFY(!v->findChild<IconButton *>("chatAttach")->isVisible());
        // The handler adds the message before it answers, so the refresh that follows the send
        // already finds 31 messages.
        m_service.on("POST", kChat + "401/send", [this](const FakeRequest &r) {
            m_chat.messages.append(message(31, "2024-03-02 09:00:00", true, false, r.jsonObject().value("content").toString()));
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        QTest::keyClick(v->field(), Qt::Key_Return);
        // The flag must be up as soon as the key press returns, before the event loop has carried
        // the request anywhere.
        QVERIFY(v->isSending());
        QTRY_VERIFY(v->field()->isReadOnly());
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 1);
        QCOMPARE(m_service.requestsTo(kChat + "401/send")[0].jsonObject(), (QJsonObject{{"content", "Здравствуйте"}}));
        // The page held 30, so it refreshes those 30 in one request from offset 0 instead of
        // starting again with ten.
        QTRY_COMPARE(lastQuery(), QStringLiteral("offset=0&limit=30"));
        QVERIFY(log.lines().contains("sending: Здравствуйте"));
        settle(v);
        QCOMPARE(v->field()->text(), QString());
        QVERIFY(!v->field()->isReadOnly());
        QVERIFY(bubbleOf(v, 31));
        // Of the 31 messages the newest 30 come back, ids 2 to 31: the new one is in, the oldest
        // drops out, and the count stays.
        QCOMPARE(bubbles(v), 30);

        QTest::keyClick(v->field(), Qt::Key_Return); // an empty field sends nothing
        QTest::qWait(50);
        QCOMPARE(m_service.requestsTo(kChat + "401/send").size(), 1);
    }

    // The refusal shows in red just above the input, stays through a load of older messages and
    // goes with the next send.
    void aRefusedSendShowsBesideTheInputUntilTheNextSend()
    {
        m_chat = numbered(30);
        serve();
        auto router = open("401");
        // A fixed size, since the helper below measures distances and reads pixels in the router's
        // window.
        router->resize(800, 600);
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 10);
        settle(v);
        m_service.onResponse("POST", kChat + "401/send", FakeResponse::error(400, "Отправка запрещена"));
        v->field()->setText("Здравствуйте");
        QTest::keyClick(v->field(), Qt::Key_Return);
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 1);
        settle(v);
        // The red box with the text, seen in the pixels just above the input.
        const auto redJustAboveTheInput = [&] {
            const QPoint field = v->field()->mapTo(router.get(), QPoint());
            for (ErrorContainer *box : v->findChildren<ErrorContainer *>()) {
                if (!box->isVisible() || box->message() != QStringLiteral("Отправка запрещена"))
                    continue;
                const QRect boxRect(box->mapTo(router.get(), QPoint()), box->size());
                // The box must end above the field's top edge, with a gap of at most 20 pixels; an
                // error shown at the top of the page is passed over.
                if (boxRect.bottom() > field.y() || field.y() - boxRect.bottom() > 20)
                    continue;
                const QImage shot = router->grab().toImage();
                // Reads a point 4 pixels in from the left edge at half height, to hit the fill and
                // not the text. The grab is in device pixels, hence the factor. A difference under
                // 8 per channel still counts as the same colour.
                const QColor seen = shot.pixelColor(QPoint(boxRect.left() + 4, boxRect.center().y()) * shot.devicePixelRatio());
                const QColor red = box->colors().background;
                if (qAbs(seen.red() - red.red()) < 8 && qAbs(seen.green() - red.green()) < 8
                    && qAbs(seen.blue() - red.blue()) < 8)
                    return true;
            }
            return false;
        };
        QVERIFY(redJustAboveTheInput());
        // The refused text stays in the field, and the second Return below sends it again without
        // retyping.
        QCOMPARE(v->field()->text(), QStringLiteral("Здравствуйте"));

        v->fetch(); // older messages
        QTRY_COMPARE(bubbles(v), 20);
        settle(v);
        QVERIFY(redJustAboveTheInput());

        m_service.onJson("POST", kChat + "401/send", {{"status", "success"}});
        QTest::keyClick(v->field(), Qt::Key_Return);
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 2);
        settle(v);
        QVERIFY(!redJustAboveTheInput());
        // The refusal has to be gone from the whole page, not only from its place above the input.
        for (ErrorContainer *box : v->findChildren<ErrorContainer *>())
            QVERIFY(!box->isVisible());
    }

    void aConversationIsTypedInLinesAndSentTwiceFromTheKeyboard()
    {
        m_chat = numbered(3);
        serve();
        // Shared ownership, because the handler stays registered until the next init() clears the
        // service, after this function's locals are gone.
        auto sent = std::make_shared<int>(0);
        m_service.on("POST", kChat + "401/send", [this, sent](const FakeRequest &r) {
            ++*sent;
            // The counter also makes the ids, 41 and 42, so the two sent messages do not collide
            // with each other or with 1 to 3.
            m_chat.messages.append(message(40 + *sent, "2024-03-02 09:00:00", true, false, r.jsonObject().value("content").toString()));
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        auto router = open("401");
        router->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(router.get()));
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 3);
        settle(v);
        // The input holds the keyboard on arrival; every key below goes where the keyboard is.
        QTRY_COMPARE(QApplication::focusWidget(), v->field());
        // The target is looked up for each call instead of naming the field, so a lost focus would
        // show as text or keys that never arrive.
        const auto type = [](const QString &text) { typing::typeText(QApplication::focusWidget(), text); };
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); };
        // Measured while the field is empty, to compare with its height at three lines and again
        // after the send.
        const int oneLine = v->field()->height();
        type("Первая");
        key(Qt::Key_Return, Qt::ShiftModifier);
        type("вторая");
        key(Qt::Key_Return, Qt::ShiftModifier);
        type("третья");
        QCOMPARE(v->field()->text(), QStringLiteral("Первая\nвторая\nтретья"));
        QVERIFY(v->field()->height() > oneLine); // the field grows with its lines
        // Shift+Return has only broken the line twice; the plain Return below is the first key
        // that sends.
        QCOMPARE(*sent, 0);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 1);
        QCOMPARE(m_service.requestsTo(kChat + "401/send")[0].jsonObject(),
                 (QJsonObject{{"content", QStringLiteral("Первая\nвторая\nтретья")}}));
        QTRY_VERIFY(!v->isSending());
        settle(v);
        QCOMPARE(QApplication::focusWidget(), v->field());
        QCOMPARE(v->field()->text(), QString());
        QCOMPARE(v->field()->height(), oneLine);
        type("Ещё");
        key(Qt::Key_Return);
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 2);
        QCOMPARE(m_service.requestsTo(kChat + "401/send")[1].jsonObject(), (QJsonObject{{"content", QStringLiteral("Ещё")}}));
        QTRY_VERIFY(!v->isSending());
        settle(v);
        QCOMPARE(QApplication::focusWidget(), v->field());
        QVERIFY(v->isVisible()); // Enter never went back to the list
    }

    void theFirstMessageOfAnEmptyConversationShows()
    {
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        // The conversation is still the empty one from init(), so the page shows its empty state
        // and no rows.
        QTRY_VERIFY(v->findChild<EmptyFolder *>());
        settle(v);
        m_service.on("POST", kChat + "401/send", [this](const FakeRequest &r) {
            m_chat.messages.append(message(1, "2024-03-02 09:00:00", true, false, r.jsonObject().value("content").toString()));
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        v->field()->setText("Первое");
        v->findChild<IconButton *>("chatSend")->click();
        QTRY_VERIFY(bubbleOf(v, 1));
        // Nothing was held before the send, so the refresh falls back to the minimum of ten.
        QCOMPARE(lastQuery(), QStringLiteral("offset=0&limit=10"));
        QTRY_VERIFY(!v->findChild<EmptyFolder *>());
    }

    void failuresEndEveryFlagWithTheirText_data()
    {
        // The first column picks the action to break, the second the service's answer, the third
        // the words the user must see. A known code such as invalid_credentials is translated, the
        // service's own sentence passes through unchanged, and an answer that gives no reason,
        // such as HTML or a dropped connection, ends in "Неизвестная ошибка".
        QTest::addColumn<QString>("what");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused send") << "send" << FakeResponse::error(400, "invalid_credentials") << "Неправильный логин или пароль";
        QTest::newRow("send with the service's text") << "send" << FakeResponse::error(500, "Сервис занят") << "Сервис занят";
        QTest::newRow("send answered with html") << "send" << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("send not successful") << "send" << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        QTest::newRow("send dropped") << "send" << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("fetch answered with html") << "fetch" << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("fetch with the service's text") << "fetch" << FakeResponse::error(404, "Переписка не найдена") << "Переписка не найдена";
        QTest::newRow("delete refused") << "delete" << FakeResponse::error(400, "invalid_credentials") << "Неправильный логин или пароль";
        QTest::newRow("delete answered with html") << "delete" << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("upload answered with html") << "upload" << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("upload failed") << "upload"
                                       << FakeResponse::json(QJsonObject{{"result", QJsonObject{{"status", "failed"}, {"error", "Файл слишком большой"}}}})
                                       << "Файл слишком большой";
        QTest::newRow("upload with another status") << "upload"
                                                    << FakeResponse::json(QJsonObject{{"result", QJsonObject{{"status", "later"}}}})
                                                    << "Неизвестная ошибка";
    }
    void failuresEndEveryFlagWithTheirText()
    {
        QFETCH(QString, what);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        FakeImagePicker picker;
        // Handed over at the next click on attach, so the upload rows need no dialog.
        picker.next = PickedImage{QByteArray("\x89PNG", 4), "road.png"};
        m_chat = numbered(4);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 4);
        settle(v);
        v->field()->setText("черновик");
        if (what == "send") {
            m_service.onResponse("POST", kChat + "401/send", answer);
            QTest::keyClick(v->field(), Qt::Key_Return);
        } else if (what == "fetch") {
            // Registered only now, after the first load succeeded, so the error belongs to this
            // refresh and not to opening the page.
            m_service.onResponse("GET", kChat + "401", answer);
            v->fetch(true);
        } else if (what == "delete") {
            m_service.onResponse("POST", kChat + "401/delete", answer);
            // Id 2 is outgoing in a numbered conversation; an incoming one could not be selected
            // and there would be nothing to delete.
            longPress(bubbleOf(v, 2));
            QTRY_VERIFY(v->thread().hasSelection());
            QTRY_VERIFY(v->findChild<PrimaryButton *>("chatDeleteSelection")->isVisible());
            v->findChild<PrimaryButton *>("chatDeleteSelection")->press();
            QTRY_VERIFY(router->findChild<PrimaryButton *>("chatDeleteConfirm"));
            router->findChild<PrimaryButton *>("chatDeleteConfirm")->press();
            QVERIFY(v->isDeleting());
        } else {
            // The draft has to go first, because the attach button is hidden while the field holds
            // text. That is also why the upload rows are left out of the draft check below.
            v->field()->clear();
            m_service.onResponse("POST", kUpload, answer);
            QTRY_VERIFY(v->findChild<IconButton *>("chatAttach")->isVisible());
            v->findChild<IconButton *>("chatAttach")->click();
            QVERIFY(v->isUploading());
        }
        // A send's failure (an upload's too) shows beside the input, the others in the page.
        const bool sending = what == "send" || what == "upload";
        QTRY_VERIFY((sending ? v->sendError() : v->error()).has_value());
        settle(v);
        QCOMPARE(*(sending ? v->sendError() : v->error()), text);
        // The other place must stay empty, so that one failure is not reported twice.
        QVERIFY(!(sending ? v->error() : v->sendError()));
        if (sending) {
            QTRY_VERIFY(v->findChild<ErrorContainer *>("chatSendError")->isVisible());
            QCOMPARE(v->findChild<ErrorContainer *>("chatSendError")->message(), text);
        } else {
            QTRY_VERIFY(v->findChild<ErrorContainer *>());
            QCOMPARE(v->findChild<ErrorContainer *>()->message(), text);
        }
        QVERIFY(!v->field()->isReadOnly());
        if (what != "upload")
            QCOMPARE(v->field()->text(), QStringLiteral("черновик")); // nothing typed is lost
        // The confirmation closes after a failure as well, leaving the error in the page behind
        // it.
        if (what == "delete")
            QTRY_VERIFY(!router->findChild<PrimaryButton *>("chatDeleteConfirm"));
        // An upload that failed has no picture to refer to, so no message may follow it.
        if (what == "upload")
            QVERIFY(m_service.requestsTo(kChat + "401/send").isEmpty());
        if (what == "fetch") { // the loading flag does not block the next fetch
            serve();
            v->fetch(true);
            QTRY_VERIFY(!v->error());
            settle(v);
        }
    }

    void aPickedPictureIsUploadedAndSentAsItsTag()
    {
        FakeImagePicker picker;
        LogCapture log;
        m_chat.contact = QJsonValue::Null;
        serve();
        m_service.onResponse("POST", kUpload,
                             FakeResponse::json(QJsonObject{{"result", QJsonObject{{"status", "success"}, {"file", "/u/a.jpg"}, {"preview", "/u/a_s.jpg"}}}}));
        m_service.on("POST", kChat + "401/send", [this](const FakeRequest &r) {
            m_chat.messages.append(message(1, "2024-03-02 09:00:00", true, false, r.jsonObject().value("content").toString()));
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        auto router = open("401");
        auto *v = view(router.get());
        settle(v);
        QCOMPARE(v->findChild<TextLabel *>("chatName")->fullText(), QStringLiteral("Не найдено"));
        // Called directly, past the button, to show that the method itself checks for a contact
        // before it opens a picker.
        v->selectImage(); // no contact yet: attach does nothing
        QCOMPARE(picker.opened, 0);

        m_chat.contact = QJsonObject{{"id", 401}, {"name", "Кузнецова Мария"}, {"image", ""}};
        v->fetch(true);
        QTRY_VERIFY(v->contact());
        settle(v);
        v->findChild<IconButton *>("chatAttach")->click(); // cancelled: nothing is posted
        QCOMPARE(picker.opened, 1);
        QTest::qWait(50);
        QVERIFY(m_service.requestsTo(kUpload).isEmpty());
        QVERIFY(!v->isUploading());

        // The length is given outright: 3 leading bytes and 8 for " picture" make 11.
        picker.next = PickedImage{QByteArray("\xFF\xD8\xFF picture", 11), "road.jpg"};
        v->findChild<IconButton *>("chatAttach")->click();
        QVERIFY(v->isUploading());
        QTRY_COMPARE(v->field()->placeholderText(), QStringLiteral("Загрузка изображения..."));
        QVERIFY(v->field()->isReadOnly());
        QVERIFY(v->findChild<QWidget *>("chatSpinner")->isVisible());
        // Nothing is pressed in between: a successful upload leads straight to the send.
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/send").size(), 1);
        const FakeRequest upload = m_service.requestsTo(kUpload).at(0);
        QVERIFY(upload.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(upload.body.contains("name=\"file\"; filename=\"road.jpg\""));
        QVERIFY(upload.body.contains("\xFF\xD8\xFF picture"));
        // The tag is built from the upload's answer, with "file" as data-original and "preview" as
        // src.
        QCOMPARE(m_service.requestsTo(kChat + "401/send")[0].jsonObject().value("content").toString(), kTag);
        QTRY_VERIFY(bubbleOf(v, 1));
        settle(v);
        auto *image = bubbleOf(v, 1)->image();
        QVERIFY(image);
        QCOMPARE(image->url().toString(), m_service.baseUrl() + "/u/a_s.jpg");
        // QJsonObject keeps its keys sorted, so "status" comes last in the log although the answer
        // was written with it first.
        QVERIFY(log.lines().contains(R"({"file":"/u/a.jpg","preview":"/u/a_s.jpg","status":"success"})"));

        QTest::mouseClick(image, Qt::LeftButton);
        // Looked up under the router because the viewer opens in an overlay and is not a child of
        // the chat page.
        QTRY_VERIFY(router->findChild<FullScreenPage *>("chatImageViewer"));
        auto *viewer = router->findChild<FullScreenPage *>("chatImageViewer");
        QCOMPARE(Overlay::of(v)->topRoute()->options().barrierColor, QColor(0, 0, 0, 222));
        // Asks for the full picture, where the bubble had loaded only the preview.
        QTRY_VERIFY(!m_service.requestsTo("/u/a.jpg").isEmpty());
        viewer->closeButton()->click();
        QTRY_VERIFY(!router->findChild<FullScreenPage *>("chatImageViewer"));
    }

    void picturesAreCheckedBeforeTheyAreRead_data()
    {
        QTest::addColumn<QByteArray>("head");
        // The values of a row must have exactly the column's type, which is why even the zeros
        // below are written as 0ll.
        QTest::addColumn<qint64>("size"); // 0: just the head
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QByteArray>("sentType");
        // 200 << 20 is 209715200 bytes. The head is that of a real PNG, so the size alone can be
        // the reason for the refusal.
        QTest::newRow("a 200 MB file")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) << (200ll << 20) << "film.png"
            << "Файл слишком большой: можно выбрать изображение не больше 10 МБ" << QByteArray();
        // The name says .png but the content does not, and the content decides.
        QTest::newRow("a text named like a picture")
            << QByteArray("just some notes") << 0ll << "notes.png"
            << "Файл не является изображением: выберите PNG, JPEG, GIF, WebP, BMP или HEIC" << QByteArray();
        // An empty refusal means the picture is accepted. The type posted comes from the content,
        // image/jpeg, and not from the .png in the name.
        QTest::newRow("a JPEG named .png goes as what it is")
            << QByteArray("\xFF\xD8\xFF\xE0 picture") << 0ll << "road.png" << QString() << QByteArray("image/jpeg");
    }

    void picturesAreCheckedBeforeTheyAreRead()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QByteArray, sentType);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(head) == head.size());
            if (size)
                QVERIFY(file.resize(size)); // sparse: no disk or memory spent
        }
        serve();
        // An accepted picture gets this failed answer, which ends the test at the upload without a
        // message being sent.
        m_service.onResponse("POST", kUpload, FakeResponse::json(QJsonObject{{"result", QJsonObject{{"status", "failed"}}}}));
        auto router = open("401");
        auto *v = view(router.get());
        // Attach does nothing without a contact, so the click below has to wait for it.
        QTRY_VERIFY(v->contact());
        settle(v);
        // The picker reads the chosen file as the real one does; only Qt's own dialog is left out
        // (under load its file model lags behind a chosen path).
        FakeImagePicker picker;
        picker.next = ImagePicker::readFile(path);
        v->findChild<IconButton *>("chatAttach")->click();
        QCOMPARE(picker.opened, 1);
        if (refusal.isEmpty()) {
            QTRY_COMPARE(m_service.requestsTo(kUpload).size(), 1);
            // The part inside the multipart body has its own Content-Type, and that one is checked
            // here, not the request's header.
            QVERIFY(m_service.requestsTo(kUpload).first().body.contains("Content-Type: " + sentType));
            settle(v);
            return;
        }
        // A refused file is reported in a snack bar over the page, before an upload starts.
        QWidget *snack = Overlay::of(v)->currentSnackBar();
        QVERIFY(snack);
        QCOMPARE(snack->findChild<TextLabel *>("snackText")->fullText(), refusal);
        QVERIFY(!v->isUploading());
        QTest::qWait(50);
        QVERIFY(m_service.requestsTo(kUpload).isEmpty());
    }

    void ownMessagesAreSelectedByLongPressAndDeleted()
    {
        m_chat = numbered(6);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 6);
        settle(v);
        // Both gestures are made before one check, since neither may leave anything selected.
        longPress(bubbleOf(v, 1)); // incoming: never selected
        QTest::mouseClick(bubbleOf(v, 2), Qt::LeftButton); // unselected: a tap does nothing
        QCoreApplication::processEvents();
        QVERIFY(!v->thread().hasSelection());

        longPress(bubbleOf(v, 2));
        QTRY_VERIFY(v->findChild<QWidget *>("chatRow2")->findChild<IconButton *>("chatCheck"));
        // The bubble is looked up after the first selection has shown its check mark, because
        // selecting rebuilds the rows.
        longPress(bubbleOf(v, 4));
        QTRY_COMPARE(v->thread().selectedIds(), (QList<qint64>{2, 4}));
        QTRY_VERIFY(v->findChild<PrimaryButton *>("chatDeleteSelection") && v->findChild<PrimaryButton *>("chatDeleteSelection")->isVisible());
        // While something is selected, the delete and cancel buttons take the place of the input.
        QVERIFY(!v->field()->isVisible());
        longPress(bubbleOf(v, 6));
        QTRY_COMPARE(v->thread().selectedIds().size(), 3);
        settle(v);
        QTest::mouseClick(bubbleOf(v, 6), Qt::LeftButton); // a tap on a selected one deselects it
        QTRY_COMPARE(v->thread().selectedIds(), (QList<qint64>{2, 4}));
        settle(v);
        longPress(bubbleOf(v, 6));
        QTRY_COMPARE(v->thread().selectedIds().size(), 3);
        settle(v);
        v->findChild<QWidget *>("chatRow6")->findChild<IconButton *>("chatCheck")->click(); // and so does its check
        QTRY_COMPARE(v->thread().selectedIds(), (QList<qint64>{2, 4}));

        m_service.on("POST", kChat + "401/delete", [this](const FakeRequest &) {
            // Index 3 is id 4 and index 1 is id 2. The higher one goes first: removing index 1
            // first would move id 5 into index 3 and delete the wrong message.
            m_chat.messages.removeAt(3);
            m_chat.messages.removeAt(1);
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        v->findChild<PrimaryButton *>("chatDeleteSelection")->press();
        QTRY_VERIFY(router->findChild<QWidget *>("chatDeleteDialog"));
        auto *confirm = router->findChild<PrimaryButton *>("chatDeleteConfirm");
        QCOMPARE(confirm->options().title, QStringLiteral("Удалить"));
        confirm->press();
        // The button is blocked as soon as it is pressed, so a second press cannot post the same
        // deletion again.
        QVERIFY(!confirm->isUsable());
        QTRY_COMPARE(m_service.requestsTo(kChat + "401/delete").size(), 1);
        QCOMPARE(m_service.requestsTo(kChat + "401/delete")[0].jsonObject(), (QJsonObject{{"ids", QJsonArray{2, 4}}}));
        QTRY_VERIFY(!router->findChild<QWidget *>("chatDeleteDialog"));
        QTRY_COMPARE(bubbles(v), 4);
        settle(v);
        QVERIFY(!v->thread().hasSelection());
        QVERIFY(v->field()->isVisible());

        longPress(bubbleOf(v, 6)); // "Отмена" empties the selection
        QTRY_VERIFY(v->thread().hasSelection());
        v->findChild<PrimaryButton *>("chatCancelSelection")->press();
        QTRY_VERIFY(!v->thread().hasSelection());
    }

    // A long conversation builds the rows near the view; each is placed at the height its own
    // widget asks for, and the oldest are built and drawn once scrolled to.
    void aLongConversationBuildsTheRowsInViewAndTheRestOnTheWay()
    {
        m_chat = numbered(300);
        // Long texts that wrap and pictures are mixed in, so that the rows have different heights
        // and a guessed height would put them in the wrong place. Where the two steps meet, at
        // index 70, the picture is set last and stays.
        for (int i = 0; i < 300; i += 7)
            m_chat.messages[i]["content"] = QStringLiteral("Длинное сообщение, которое не помещается в одну строку пузыря "
                                                           "и переносится на следующие.\nИ ещё строка.");
        for (int i = 4; i < 300; i += 11)
            m_chat.messages[i]["content"] = kTag;
        // Ignores offset and limit and returns the whole conversation at once, so the page holds
        // 300 messages without fetching thirty pages.
        m_service.on("GET", kChat + "401", [this](const FakeRequest &) {
            QJsonArray out;
            for (int i = int(m_chat.messages.size()) - 1; i >= 0; --i)
                out.append(m_chat.messages[i]);
            return FakeResponse::json({{"messages", out}, {"contact", m_chat.contact}, {"total", 300}, {"unread", 0}});
        });
        m_service.onResponse("GET", "/u/a_s.jpg", FakeResponse::error(404, "not_found"));
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(v->thread().held(), 300);
        settle(v);
        QTRY_VERIFY(bubbleOf(v, 300));
        // The view opens at the newest message: id 300 is built, id 1 is held by the thread but
        // has no widget yet.
        QVERIFY(!bubbleOf(v, 1));
        QVERIFY(bubbles(v) < 100);

        RefreshScrollArea *area = v->page()->scrollArea();
        const auto checkPlaced = [&] {
            // Looked up each time: a rebuild may make the column anew.
            QWidget *days = nullptr;
            QTRY_VERIFY((days = v->findChild<QWidget *>("chatDays")));
            QList<QWidget *> rows;
            // Direct children only, since the widgets inside a row would otherwise be measured as
            // rows.
            for (QWidget *row : days->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (row->isVisible())
                    rows.append(row);
            QVERIFY(rows.size() > 3);
            // The children come in the order they were created, which need not be their order on
            // screen.
            std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i]->hasHeightForWidth())
                    QCOMPARE(rows[i]->height(), rows[i]->heightForWidth(rows[i]->width()));
                // Two neighbouring message rows must touch, with neither gap nor overlap.
                // QRect::bottom() is the last row of pixels inside the widget, so the next one
                // begins at bottom() + 1. Pairs with a day label are left out.
                if (i > 0 && rows[i - 1]->objectName() != QLatin1String("chatDay") && rows[i]->objectName() != QLatin1String("chatDay"))
                    QCOMPARE(rows[i]->y(), rows[i - 1]->geometry().bottom() + 1);
            }
        };
        checkPlaced();

        // Selecting works on a built row.
        longPress(bubbleOf(v, 300));
        QTRY_VERIFY(v->findChild<QWidget *>("chatRow300") && v->findChild<QWidget *>("chatRow300")->findChild<IconButton *>("chatCheck"));
        v->findChild<PrimaryButton *>("chatCancelSelection")->press();
        QTRY_VERIFY(!v->thread().hasSelection());
        settle(v);

        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rows far from the view are given up again: after the jump to the top the newest one no
        // longer exists.
        QVERIFY(!bubbleOf(v, 300));
        ChatBubble *oldest = bubbleOf(v, 2); // an own one: a strong fill
        QVERIFY(oldest && oldest->isVisible());
        checkPlaced();
        // Half way across and 4 pixels below the top edge, a spot inside the bubble that should
        // show its fill and not its text.
        const QPoint spot = oldest->mapTo(area->viewport(), QPoint(oldest->width() / 2, 4));
        QVERIFY(area->viewport()->rect().contains(spot));
        const QColor drawn = area->viewport()->grab().toImage().pixelColor(spot * area->viewport()->devicePixelRatioF());
        // An own bubble is filled with a strong blue, so blue must exceed red by more than 80. The
        // pale page around it would not pass, which proves the row was painted and not only
        // created.
        QVERIFY2(drawn.blue() > drawn.red() + 80, qPrintable(drawn.name()));
    }

    void aLongPasteIsCutTo512()
    {
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        settle(v);
        QApplication::clipboard()->setText(QString(600, QLatin1Char('a')));
        v->field()->setFocus();
        v->field()->paste();
        // Of the 600 pasted letters the first 512 stay; the paste is cut, not refused.
        QCOMPARE(v->field()->text().size(), 512);
    }

    void thePullAtTheBottomRefreshesWithItsTexts()
    {
        m_chat = numbered(3);
        serve();
        auto router = open("401");
        auto *v = view(router.get());
        QTRY_COMPARE(bubbles(v), 3);
        settle(v);
        RefreshScrollArea *area = v->page()->scrollArea();
        QWidget *viewport = area->viewport();
        // One wheel notch down. Three messages leave the view nothing to scroll, so each notch
        // pulls at the bottom edge instead.
        auto wheelDown = [&] {
            QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        };
        wheelDown();
        // One notch starts the pull without reaching the point of refresh; after the third the
        // text asks to let go.
        QCOMPARE(area->headerText(), QStringLiteral("Обновить"));
        wheelDown();
        wheelDown();
        QCOMPARE(area->headerText(), QStringLiteral("Отпустите чтобы обновить"));
        // The answer is held back for 200 ms, so that the text shown during the refresh lasts long
        // enough to be seen.
        m_service.on("GET", kChat + "401", [this](const FakeRequest &r) { return m_chat.page(r).delayed(200); });
        QTRY_COMPARE(area->headerText(), QStringLiteral("Обновление..."));
        QTRY_VERIFY(!v->isLoading());
        // This text goes away by an app timer, and that clock stands still here, so it cannot
        // vanish before the check. Advancing by 600 ms clears it.
        QCOMPARE(area->headerText(), QStringLiteral("Обновлено"));
        TimerSource::advance(600);
        QCOMPARE(area->headerText(), QString());

        m_service.onResponse("GET", kChat + "401", FakeResponse::html(502));
        v->page()->scrollArea()->triggerRefresh();
        QTRY_VERIFY(!v->isLoading());
        QCOMPARE(area->headerText(), QStringLiteral("Не удалось обновить"));
        // The failed request was a full refresh from the newest message and not a load of older
        // ones.
        QCOMPARE(m_service.requestsTo(kChat + "401").last().queryValue("offset"), QStringLiteral("0"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included at
// the end, after the class is complete.
VELORA_TEST_MAIN(ChatViewTest)
#include "tst_chat_view.moc"
