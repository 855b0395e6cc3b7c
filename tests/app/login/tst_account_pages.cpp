/*
 * Tests the blocked-account page, the account deletion page and the service text page against a
 * fake service, mostly without the full app. A typical test registers an answer, starts the action
 * on a view, waits for its loading flag to drop, then checks the request body, the stores and the
 * text shown. The default and guest stores are process-wide, so they are reset and seeded again
 * before each test and each data row. Theme and service are set up once for the whole run.
 */
#include "support/test_main.h"

#include "src/login/blocked_view.h"
#include "src/login/delete_account_view.h"
#include "src/login/parts/account_page.h"
#include "src/shared/page_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>

namespace {
KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }
KeyValueStore &guest() { return KeyValueStore::get(QStringLiteral("GuestStorage")); }

// The image is left empty and the permission level is 0, so callers vary only the id and the name.
QJsonObject profileJson(int id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"permission_level", 0}};
}

// The text of the window's snack bar, if one is shown.
QString snackText(QWidget *window)
{
    // No bar gives an empty string, so a contains() check on the result fails cleanly instead of
    // following a null pointer. Several labels are joined with spaces.
    QWidget *bar = Overlay::of(window)->currentSnackBar();
    if (!bar)
        return QString();
    QStringList texts;
    for (QLabel *label : bar->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(' ');
}
} // namespace

class AccountPagesTest : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        Theme::instance()->setAnimated(false);
    }

    void init()
    {
        // Runs before each data row too. The two default-store values and the guest value are what
        // later checks compare with: a failed action must leave them, a deletion must remove the
        // first two and keep the third.
        store_fixture::reset();
        m_service->clear();
        store().write("token", QStringLiteral("blocked-token"));
        store().write("selected_category", 3);
        guest().write("osv_videos_watched", QStringLiteral("3,10"));
    }

    void unlinkStoresTheNewSession()
    {
        m_service->onJson("POST", "/api/mobile/v2/profile/unlink",
                          QJsonObject{{"status", "success"}, {"token", "fresh"}, {"profile", profileJson(7, "Олег")}});
        QWidget window;
        window.resize(800, 700);
        auto *view = new BlockedView(&window);
        view->resize(800, 700);
        window.show();
        view->unlinkAccount();
        // Checked straight after the call, before control goes back to the event loop, so the
        // answer cannot have been handled yet. The pressed button shows progress and the other one
        // is locked meanwhile.
        QVERIFY(view->isLoading());
        QVERIFY(view->unlinkButton()->options().isLoading);
        QVERIFY(!view->schoolButton()->options().isEnabled);
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(m_service->lastRequest().jsonObject(), (QJsonObject{{"confirmation", 1}}));
        QCOMPARE(store().read("token").toString(), QStringLiteral("fresh"));
        // The profile is kept in the store as JSON text, not as an object, so it has to be parsed
        // before its fields can be compared.
        const QJsonObject stored = QJsonDocument::fromJson(store().read("profile").toString().toUtf8()).object();
        QCOMPARE(stored.value("name").toString(), QStringLiteral("Олег"));
        QVERIFY(snackText(&window).contains(QStringLiteral("Аккаунт откреплен!")));
        // The school button was disabled during the request and must come back once it has ended.
        QVERIFY(view->schoolButton()->options().isEnabled);
    }

    // Both pages are opened over another one, yet offer no way back from their bar.
    void accountPagesShowNoBackArrow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("arrow");
        QTest::newRow("blocked") << "/blocked" << false;
        QTest::newRow("delete account") << "/delete_account" << false;
        QTest::newRow("any other page") << "/other" << true;
    }

    void accountPagesShowNoBackArrow()
    {
        QFETCH(QString, path);
        QFETCH(bool, arrow);
        // Only the four paths used here are mapped. "/other" builds a bare AppBar as its page and
        // serves as the control: it shows that an arrow does appear when a page is pushed over
        // another.
        RouteMap map;
        map.add("/", [](const RouteData &) { return Page::plain("root", [](QWidget *parent) { return new QWidget(parent); }); });
        map.add("/blocked", [](const RouteData &) {
            return Page::plain("blocked", [](QWidget *parent) { return new BlockedView(parent); });
        });
        map.add("/delete_account", [](const RouteData &) {
            return Page::plain("delete", [](QWidget *parent) { return new DeleteAccountView(parent); });
        });
        map.add("/other", [](const RouteData &) {
            return Page::plain("other", [](QWidget *parent) { return new AppBar("Другая", parent); });
        });
        Router router;
        router.setRouteMap(map);
        router.resize(800, 700);
        router.show();
        // The root page goes in first so that canPop() holds. Without a page below, a missing
        // arrow would prove nothing about the account pages.
        router.push("/");
        router.push(path);
        QCoreApplication::processEvents();
        QVERIFY(router.canPop());
        // For "/other" the bar is the page itself, while the account pages hold it as a child, so
        // both places are tried.
        auto *bar = qobject_cast<AppBar *>(router.currentPage());
        if (!bar)
            bar = router.currentPage()->findChild<AppBar *>();
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QWidget *back = bar->findChild<QWidget *>("appBarBack");
        // A back button that was never created and one that is merely hidden both count as no
        // arrow.
        QCOMPARE(back != nullptr && back->isVisible(), arrow);
    }

    void failedAccountActionsStoreNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        const QString unlink = "/api/mobile/v2/profile/unlink";
        const QString remove = "/api/mobile/v2/profile/delete";
        // The rows cover a well-formed answer with the wrong status, a success that lacks its
        // token, a service error with its own text, a dropped connection and an HTML answer. Only
        // the service error passes its text through; the others show one of two fixed texts.
        QTest::newRow("unlink not success") << unlink << FakeResponse::json(QJsonObject{{"status", "fail"}})
                                            << "Ответ сервера не распознан";
        QTest::newRow("unlink without token")
            << unlink << FakeResponse::json(QJsonObject{{"status", "success"}, {"profile", profileJson(1, "A")}})
            << "Ответ сервера не распознан";
        QTest::newRow("unlink service error") << unlink << FakeResponse::error(422, "Нельзя открепить")
                                              << "Нельзя открепить";
        QTest::newRow("unlink dropped") << unlink << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("delete not success") << remove << FakeResponse::json(QJsonObject{{"status", "error"}})
                                            << "Ответ сервера не распознан";
        QTest::newRow("delete html") << remove << FakeResponse::html(500) << "Неизвестная ошибка";
    }

    void failedAccountActionsStoreNothing()
    {
        QFETCH(QString, path);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service->onResponse("POST", path, answer);
        QWidget window;
        window.show();
        // The two views are different types, so these closures give the checks below one way to
        // ask either of them about loading and about its error.
        std::function<bool()> loading;
        std::function<QString()> shown;
        if (path.endsWith("unlink")) {
            auto *view = new BlockedView(&window);
            view->unlinkAccount();
            loading = [view] { return view->isLoading(); };
            shown = [view] { return view->findChild<AccountPage *>()->errorShown(); };
        } else {
            auto *view = new DeleteAccountView(&window);
            view->deleteAccount();
            loading = [view] { return view->isLoading(); };
            shown = [view] { return view->findChild<AccountPage *>()->errorShown(); };
        }
        QTRY_VERIFY(!loading());
        QCOMPARE(shown(), text);
        // Both values come from init(). The row without a token matters most here: its status is
        // "success", yet the session must stay as it was.
        QCOMPARE(store().read("token").toString(), QStringLiteral("blocked-token"));
        QCOMPARE(store().read("selected_category").toInt(), 3);
    }

    void deletingErasesTheDefaultStoreOnly()
    {
        m_service->onJson("POST", "/api/mobile/v2/profile/delete", QJsonObject{{"status", "success"}});
        QWidget window;
        window.resize(800, 700);
        auto *view = new DeleteAccountView(&window);
        window.show();
        // Called directly, this sends the request without the confirmation that a press on the
        // button opens first.
        view->deleteAccount();
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(m_service->lastRequest().jsonObject(), (QJsonObject{{"confirmation", 1}}));
        // The whole default store must be empty, the selected category included, not just the
        // token. The guest's value checked next lives in the other store and survives.
        QVERIFY(store().keys().isEmpty());
        QCOMPARE(guest().read("osv_videos_watched").toString(), QStringLiteral("3,10"));
        QVERIFY(snackText(&window).contains(QStringLiteral("Аккаунт удален!")));
    }

    void decliningTheConfirmationSendsNothing()
    {
        QWidget window;
        window.resize(800, 700);
        auto *view = new DeleteAccountView(&window);
        window.show();
        view->deleteButton()->press();
        OverlayRoute *confirmation = Overlay::of(&window)->topRoute();
        QVERIFY(confirmation);
        confirmation->close();
        // Gives a request sent by mistake time to reach the service; checking the count at once
        // could pass too early.
        QTest::qWait(50);
        QCOMPARE(m_service->requestCount(), 0);
    }

    void servicePageShowsItsContentOrItsError_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("content");
        QTest::newRow("page") << FakeResponse::json(QJsonObject{{"content", "<p>Текст</p>"}}) << "" << "<p>Текст</p>";
        QTest::newRow("empty page") << FakeResponse::json(QJsonObject{{"content", ""}}) << "" << "";
        // "missing:" is a marker for the test body, not a text the page shows: the error must then
        // merely mention the field name instead of matching word for word.
        QTest::newRow("no content") << FakeResponse::json(QJsonObject{{"status", "success"}})
                                    << "missing:content" << "";
        QTest::newRow("service error") << FakeResponse::error(404, "Страница не найдена") << "Страница не найдена" << "";
        QTest::newRow("html") << FakeResponse::html(200) << "Неизвестная ошибка" << "";
    }

    void servicePageShowsItsContentOrItsError()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, error);
        QFETCH(QString, content);
        // The 50 ms delay keeps the answer away while the loading state is checked.
        m_service->onResponse("GET", "/api/mobile/v2/pages/person", answer.delayed(50));
        PageContent page(m_service->baseUrl() + "/api/mobile/v2/pages/person");
        QVERIFY(page.isLoading());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(m_service->lastRequest().queryValue("v"), QStringLiteral("1.3.5+26"));
        if (error.startsWith("missing:")) {
            QVERIFY(page.errorText());
            QVERIFY2(page.errorText()->contains("content"), qPrintable(*page.errorText()));
        } else if (error.isEmpty()) {
            // The error is optional, so having none differs from having an empty one. That is how
            // the "empty page" row passes: its content is empty, yet it is no failure.
            QVERIFY(!page.errorText());
            QCOMPARE(page.content(), content);
        } else {
            QCOMPARE(page.errorText().value_or(QString()), error);
        }
    }

    // Saved into the build folder for a look, not compared.
    void screenshots()
    {
        // Relative to the working directory, so the shots land wherever the test is started from.
        QDir().mkpath("screenshots");
        for (bool dark : {false, true}) {
            Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
            BlockedView blocked;
            blocked.resize(420, 820);
            blocked.show();
            DeleteAccountView removal;
            removal.resize(420, 820);
            removal.show();
            QTest::qWait(50);
            const QString suffix = dark ? "dark" : "light";
            QVERIFY(blocked.grab().save("screenshots/blocked_view_" + suffix + ".png"));
            QVERIFY(removal.grab().save("screenshots/delete_account_view_" + suffix + ".png"));
        }
        // The theme is one shared instance, so the loop's last mode would otherwise stay dark for
        // whatever runs next.
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

VELORA_TEST_MAIN(AccountPagesTest)
#include "tst_account_pages.moc"
