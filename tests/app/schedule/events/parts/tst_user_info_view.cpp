/*
 * Checks the card that shows a user's details: the role text, the rows it offers to a given
 * viewer, and where a tap on them leads. Tests with a signed-in viewer write a token and profile
 * into the default store first, then open the card over the start page and find its parts by
 * object name in the topmost overlay route. The store and the window are shared by all tests of
 * the class, so the store is reset before each one and the window after it.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "support/fake_service.h"
#include "support/recording_launcher.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>

namespace {

// Makes a user with this id and permission level the viewer. Tests call it before open(), so the
// card is built with the viewer already in the store.
void signIn(int level, qint64 id)
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", "t");
    // The profile is stored as compact JSON text, not as an object.
    const QJsonObject profile{{"id", id}, {"name", "Сам"}, {"image", ""}, {"permission_level", level}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

// By default a person has no phone and level 0. Absent and empty differ here: std::nullopt means
// the field is missing, while an empty QString is a phone that is present but blank.
ScheduleUser person(qint64 id, std::optional<QString> phone = std::nullopt, std::optional<qint64> level = 0)
{
    ScheduleUser user;
    user.id = id;
    user.name = QStringLiteral("Анна Смирнова");
    user.phone = phone;
    user.permissionLevel = level;
    return user;
}

} // namespace

class TestUserInfoView : public QObject
{
    Q_OBJECT
    FakeService m_service;
    // Members are destroyed in reverse order, so the window goes before the service declared above
    // it.
    AppWindow m_app;

    // Starts a new window at "/", shows the card over its current page and handles pending events
    // before the lookup. The result is null if no widget named userInfoDialog exists.
    QWidget *open(const ScheduleUser &user, UserInfoOptions options = {})
    {
        m_app.open(QStringLiteral("/"), {900, 700});
        showUserInfo(user, m_app->router()->currentPage(), std::move(options));
        QCoreApplication::processEvents();
        return m_app->findChild<QWidget *>("userInfoDialog");
    }
    // Titles come from the accessible names of the rows. The list is empty both for a card without
    // rows and when no route is open.
    QStringList rows()
    {
        QStringList out;
        if (auto *route = Overlay::of(m_app.get())->topRoute())
            for (QWidget *row : route->findChildren<QWidget *>("userCardRow"))
                out << row->accessibleName();
        return out;
    }
    // Needs an open card, since the top route is used unchecked. QFAIL leaves only this helper, so
    // the calling test runs on to its next line after a missing row is recorded.
    void tapRow(const QString &title)
    {
        for (QWidget *row : Overlay::of(m_app.get())->topRoute()->findChildren<QWidget *>("userCardRow"))
            if (row->accessibleName() == title) {
                QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
                // Return at once: the click may close the card, and the remaining pointers in the
                // list would then be unsafe to read.
                return;
            }
        QFAIL("no such row");
    }
    bool saysItIsYou()
    {
        auto *route = Overlay::of(m_app.get())->topRoute();
        return route && route->findChild<QLabel *>("userIsSelf") != nullptr;
    }

private slots:
    void init() { store_fixture::reset(); }
    void cleanup() { m_app.reset(); }

    void roleTexts_data()
    {
        QTest::addColumn<int>("level"); // 99: absent
        QTest::addColumn<QString>("text");
        QTest::newRow("demo") << -1 << "Демо-ученик";
        QTest::newRow("learner") << 0 << "Ученик";
        QTest::newRow("instructor") << 1 << "Преподаватель";
        QTest::newRow("methodist") << 2 << "Методист";
        QTest::newRow("administrator") << 3 << "Администратор";
        QTest::newRow("absent") << 99 << "";
    }
    void roleTexts()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        // The int column cannot hold an absent level, so 99 is turned into std::nullopt here; -1
        // to 3 pass through as they are.
        QCOMPARE(UserInfoView::roleText(level == 99 ? std::nullopt : std::optional<qint64>(level)), text);
    }

    void ownCardSaysSoAndOpensOwnProfile()
    {
        signIn(0, 5);
        QVERIFY(open(person(5)));
        QVERIFY(saysItIsYou());
        tapRow("Открыть профиль");
        // Viewer and person share id 5, so the row leads to the viewer's own page and not to
        // /users/5.
        QCOMPARE(m_app->router()->currentPath(), QString("/home/profile"));
        QVERIFY(!m_app->router()->canPopRoot()); // the card closed
    }

    void anotherUsersProfileIsGuarded_data()
    {
        QTest::addColumn<int>("viewer");
        QTest::addColumn<QString>("landsOn");
        // The same tap is sent to /home/school for levels 0 and 1; level 2 reaches the page of
        // user 7.
        QTest::newRow("learner") << 0 << "/home/school";
        QTest::newRow("instructor") << 1 << "/home/school";
        QTest::newRow("methodist") << 2 << "/users/7";
    }
    void anotherUsersProfileIsGuarded()
    {
        QFETCH(int, viewer);
        QFETCH(QString, landsOn);
        signIn(viewer, 5);
        open(person(7));
        QVERIFY(!saysItIsYou());
        tapRow("Открыть профиль");
        QCOMPARE(m_app->router()->currentPath(), landsOn);
    }

    void phoneRowOnlyWithAPhone_data()
    {
        QTest::addColumn<QString>("phone"); // "<none>": absent
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << "<none>" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("present") << "+7 (900) 123-45-67" << true;
    }
    void phoneRowOnlyWithAPhone()
    {
        QFETCH(QString, phone);
        QFETCH(bool, shown);
        signIn(2, 5);
        open(person(7, phone == "<none>" ? std::nullopt : std::optional<QString>(phone)));
        QCOMPARE(rows().contains(phone), shown);
        // Two rows remain without a phone and a third comes with one. The count also catches a
        // blank phone row shown under some other title.
        QCOMPARE(rows().size(), shown ? 3 : 2);
    }

    void phoneRowCallsAnEncodedNumber()
    {
        RecordingLauncher launcher;
        signIn(2, 5);
        open(person(7, QStringLiteral("+7 (900) 123-45-67")));
        tapRow("+7 (900) 123-45-67");
        QCOMPARE(launcher.opened.size(), 1);
        // Spaces and brackets are percent-encoded while the plus and hyphens stay, so "+7 (900)"
        // becomes "+7%20%28900%29".
        QCOMPARE(launcher.opened[0].toString(QUrl::FullyEncoded), QString("tel:+7%20%28900%29%20123-45-67"));
        QVERIFY(m_app->router()->canPopRoot()); // the card stays open

        // The second tap runs with the launcher set not to succeed; the card has to stay open then
        // too.
        launcher.succeed = false;
        tapRow("+7 (900) 123-45-67");
        QVERIFY(m_app->router()->canPopRoot());
    }

    void messageRowClosesRunsTheCallbackAndOpensTheChat()
    {
        signIn(0, 5);
        int taps = 0;
        // The options are filled by position: a widget, the flag that hides the message row, and
        // the callback for a message tap.
        open(person(7), {nullptr, false, [&] { ++taps; }});
        tapRow("Отправить сообщение");
        QCOMPARE(taps, 1);
        QCOMPARE(m_app->router()->currentPath(), QString("/messages/7"));
        // The chat is stacked on the message list, so going back from it leads to /messages and
        // then to "/".
        QCOMPARE(m_app->router()->rootStackPaths(), (QStringList{"/", "/messages", "/messages/7"}));
    }

    void chatScreenHidesTheMessageRow()
    {
        signIn(0, 5);
        auto *preview = new QLabel("Последнее сообщение");
        open(person(7), {preview, true, {}});
        QCOMPARE(rows(), QStringList{"Открыть профиль"});
        QVERIFY(preview->isVisibleTo(m_app.get()));
    }

    void aGuestSeesNoRows()
    {
        // Nobody signs in after the reset in init(), which makes the viewer a guest.
        open(person(7));
        QVERIFY(rows().isEmpty());
        QVERIFY(!saysItIsYou());
    }

    void outsideTapAndCloseButtonClose()
    {
        signIn(0, 5);
        QWidget *dialog = open(person(7, QStringLiteral("+79001234567"), 1));
        QTest::qWait(400); // the dialog fades in
        QVERIFY(m_app->grab().save("user-card.png"));
        // The dialog widget is larger than the visible card, so a point 5 px in from its bottom
        // left corner counts as outside.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, dialog->height() - 5));
        QVERIFY(!m_app->router()->canPopRoot());

        // Shown directly because open() would start the window anew; this second card has to open
        // in the window where the first was closed.
        showUserInfo(person(7), m_app->router()->currentPage());
        QCoreApplication::processEvents();
        Overlay::of(m_app.get())->topRoute()->findChild<QToolButton *>("userCardClose")->click();
        QVERIFY(!m_app->router()->canPopRoot());
    }
};

VELORA_TEST_MAIN(TestUserInfoView)
#include "tst_user_info_view.moc"
