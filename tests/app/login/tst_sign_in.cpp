/*
 * Exercises signing in by address, registration by code, password reset, and the blocked and
 * deleted account paths, mostly through the whole app window. A fake account service answers by
 * looking at which fields a request carries, and single tests replace its answers before the step
 * that needs them. The window and the service are members shared by the tests: init() resets the
 * stores and the answers, cleanup() drops the window and returns to real timers. Since answers
 * arrive through the event loop, a check that depends on one waits for it or calls settle() first.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/login/blocked_view.h"
#include "src/login/delete_account_view.h"
#include "src/login/email_login_modal.h"
#include "src/login/email_reset_password.h"
#include "src/login/login_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/dialogs.h"
#include "src/shared/page_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/code_field.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>

namespace {
KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }

const QString kAuth = QStringLiteral("/api/mobile/v2/auth/email");

QJsonObject learner()
{
    return QJsonObject{{"id", 102}, {"name", "Анна Соколова"}, {"image", ""}, {"permission_level", 0}};
}

// The fake account service: one known address with its password, codes 1234 and 123456.
void serveAccounts(FakeService &service)
{
    // One path serves three kinds of request, told apart by their keys in this order: a password
    // means a login, a confirmation means a registration with its code, and neither means a first
    // check of the address. The password has to be tested first, as a body holding both would
    // count as a login.
    service.on("POST", kAuth, [](const FakeRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString email = body.value("email").toString();
        if (body.contains("password")) {
            if (email == "anna@mail.ru" && body.value("password").toString() == "secret1")
                return FakeResponse::json(QJsonObject{{"token", "t-102"}, {"profile", learner()}});
            return FakeResponse::error(401, "invalid_credentials");
        }
        if (body.contains("confirmation")) {
            if (body.value("confirmation").toString() != "1234")
                return FakeResponse::error(422, "Неверный код подтверждения");
            // The onboarding flag is what sets a registration apart from a plain login answer; the
            // registration test expects it to lead to "/onboarding".
            return FakeResponse::json(QJsonObject{{"token", "t-new"}, {"profile", learner()}, {"onboarding", true}});
        }
        if (email == "anna@mail.ru")
            return FakeResponse::json(QJsonObject{{"exists", true}});
        // An unknown address takes two checks. The first, with confirm_register false, gets
        // "confirmed": false; repeated with true it gets "exists": false, and the dialog goes on
        // to ask for the code.
        if (body.value("confirm_register").toBool())
            return FakeResponse::json(QJsonObject{{"exists", false}});
        return FakeResponse::json(QJsonObject{{"confirmed", false}});
    });
    service.on("POST", kAuth + "/reset/request", [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{"status", "success"}});
    });
    service.on("POST", kAuth + "/reset/verify", [](const FakeRequest &r) {
        return r.jsonObject().value("code").toString() == "123456" ? FakeResponse::json(QJsonObject{{"status", "success"}})
                                                                   : FakeResponse::error(422, "Неверный код");
    });
    service.on("POST", kAuth + "/reset/submit", [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{"status", "success"}});
    });
}

// Visibility is taken relative to the root, so the text can be read even from a dialog that was
// never shown on screen, while labels hidden inside it are left out.
QString allText(QWidget *root)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            texts << label->text();
    return texts.join('\n');
}

// Matches by prefix and takes the first visible hit, so "Продолжить" would also match "Продолжить
// регистрацию" if that button were up. Gives null when nothing matches, and callers press the
// result directly.
PrimaryButton *buttonTitled(QWidget *root, const QString &title)
{
    for (PrimaryButton *b : root->findChildren<PrimaryButton *>())
        if (b->options().title.startsWith(title) && b->isVisibleTo(root))
            return b;
    return nullptr;
}
} // namespace

// Answers set by one test do not reach the next, because init() clears the service and registers
// the account answers again. A test that needs other behaviour registers the same path once more.
class SignInTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    AppWindow m_app;

    // Gives null when the router ended up on some other page. Reopening replaces the page, so a
    // view pointer from an earlier call must not be used afterwards.
    LoginView *openLogin()
    {
        m_app.open(QStringLiteral("/login"), {1000, 760}, AppWindow::Settle::exposed);
        auto *view = qobject_cast<LoginView *>(m_app->router()->currentPage());
        return view;
    }
    // A blocked learner opens the school's page (the sign-in's notice still up, when asked);
    // the home and school loads are refused, and half a second on the blocked page shows.
    void openTheSchoolAsABlockedLearner(bool signInNotice)
    {
        store().write("token", QStringLiteral("t-blocked"));
        store().write("profile", QString::fromUtf8(QJsonDocument(learner()).toJson()));
        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::error(403, "user_blocked"));
        m_service.onResponse("GET", "/api/mobile/v2/school", FakeResponse::error(403, "user_blocked"));
        // Switched before the window opens, so the app's timers start on the manual clock. From
        // here on they move only by advance(), and cleanup() puts the real ones back.
        TimerSource::useManual();
        m_app.open(QStringLiteral("/home/school"), {1000, 760});
        if (signInNotice)
            showSnackbar(m_app.get(), snack::success(), snack::successIcon(), QStringLiteral("Успешный вход по email!"));
        const auto refused = [this](const char *path) {
            return !m_service.requestsTo(QString::fromLatin1(path)).isEmpty();
        };
        // Both refusals must have been asked for before the clock moves, so that the test really
        // covers two failing pages and not just the first.
        QTRY_VERIFY(refused("/api/mobile/v2/home") && refused("/api/mobile/v2/school"));
        // The answers arrive on their own time: step the clock until both have led there.
        QTRY_VERIFY((TimerSource::advance(500), m_app->router()->currentPath() == QStringLiteral("/blocked")));
        // After arrival the clock runs a further 3 × 500 = 1500 ms with the queue emptied before
        // each step. A late reaction to the second refusal would show up here by leading away from
        // the page or by failing the check below.
        for (int i = 0; i < 3; ++i) {
            settle();
            TimerSource::advance(500);
        }
        QCOMPARE(m_app->router()->currentPath(), QStringLiteral("/blocked"));
    }
    // Lets the queued rebuild after an answer run.
    static void settle()
    {
        // Repeated because handling one queued event may post another, such as a rebuild followed
        // by its layout.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Looked up afresh on each call and null when no window or no dialog exists, so callers never
    // hold on to a dialog that has closed.
    EmailLoginModal *modal() { return m_app ? m_app->findChild<EmailLoginModal *>() : nullptr; }
    void typeAddress(LoginView *view, const QString &address)
    {
        // Emptied first, as typed keys are added to what the field already holds. Return then
        // submits the address.
        view->addressField()->clear();
        QTest::keyClicks(view->addressField(), address);
        QTest::keyClick(view->addressField(), Qt::Key_Return);
    }

private slots:
    void initTestCase() { Theme::instance()->setAnimated(false); }

    void init()
    {
        store_fixture::reset();
        m_service.clear();
        serveAccounts(m_service);
        // The tests step the count-down themselves.
        EmailResetPassword::setTickIntervalForTests(3600 * 1000);
    }

    void cleanup()
    {
        // The window goes before the timers are switched back, so the app does not outlive the
        // clock it was started on. This runs after a failed test as well.
        m_app.reset();
        TimerSource::useReal();
    }

    void addressIsCheckedBeforeTheDialog()
    {
        LoginView *view = openLogin();
        QVERIFY(view);
        // Return on an empty field does nothing at all: no error and no dialog.
        QTest::keyClick(view->addressField(), Qt::Key_Return);
        QVERIFY(!view->invalidAddress());
        QVERIFY(!modal());
        typeAddress(view, "a@b");
        QVERIFY(view->invalidAddress());
        QVERIFY(allText(view).contains("Введите корректный адрес"));
        QVERIFY(!modal());
        // One more letter clears the error at once; it does not wait for another Return.
        QTest::keyClicks(view->addressField(), "c");
        QVERIFY(!view->invalidAddress());
        QVERIFY(!allText(view).contains("Введите корректный адрес"));
        QCOMPARE(m_service.requestCount(), 0);
    }

    void panelFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("panel");
        // The panel takes the window's width up to 400 and no more: 399 gives 399, 400 gives 400,
        // and 1000 still gives 400. The first two rows pin both sides of the limit.
        QTest::newRow("narrow") << 399 << 399;
        QTest::newRow("exact") << 400 << 400;
        QTest::newRow("wide") << 1000 << 400;
    }

    void panelFollowsTheWindowWidth()
    {
        QFETCH(int, window);
        QFETCH(int, panel);
        LoginView view;
        // Tall enough for no scroll bar: with one, the panel keeps clear of it.
        view.resize(window, 1000);
        view.show();
        QCoreApplication::processEvents();
        QCOMPARE(view.panel()->width(), panel);
    }

    void servicePagesOpenInTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("agreement") << "Обработка персональных данных" << "/api/mobile/v2/pages/person";
        QTest::newRow("policy") << "Политика конфиденциальности" << "/api/mobile/v2/pages/politic";
    }

    void servicePagesOpenInTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        m_service.onJson("GET", path, QJsonObject{{"content", "<p>Текст страницы</p>"}});
        LoginView *view = openLogin();
        buttonTitled(view, button)->press();
        QTRY_COMPARE(m_service.requestsTo(path).size(), 1);
        OverlayRoute *dialog = Overlay::of(view)->topRoute();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<PageContent *>());
        // The agreement's dialog carries a longer title than the button that opens it, while the
        // policy uses the same text for both.
        QVERIFY(allText(dialog).contains(button == "Политика конфиденциальности" ? "Политика конфиденциальности"
                                                                                 : "Соглашение на обработку персональных данных"));
    }

    void knownAddressSignsInWithItsPassword()
    {
        LoginView *view = openLogin();
        typeAddress(view, "anna@mail.ru");
        QVERIFY(modal());
        QTRY_COMPARE(modal()->state(), EmailState::exists);
        settle();
        // The first check says that the client wants registration confirmed, but does not confirm
        // it yet. The second value turns true only after the learner agrees to a new account.
        QCOMPARE(m_service.lastRequest().jsonObject(),
                 (QJsonObject{{"email", "anna@mail.ru"}, {"required_confirm_register", true}, {"confirm_register", false}}));
        // A click beside the dialog leaves it open.
        OverlayRoute *route = Overlay::of(view)->topRoute();
        // The point (5, 5) lies in the corner of the route, which covers more than the dialog in
        // its middle.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(modal());

        // The state changes before the widgets are rebuilt, so the field may appear a moment
        // later.
        QTRY_VERIFY(modal()->findChild<QLineEdit *>("passwordField"));
        QLineEdit *password = modal()->findChild<QLineEdit *>("passwordField");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(password, "wrong");
        QTest::keyClick(password, Qt::Key_Return);
        // The service sends the code "invalid_credentials", and the dialog must show its own
        // sentence in place of it. The token is still absent and the typed password is kept for
        // correcting.
        QTRY_COMPARE(modal()->errorText().value_or(QString()), QStringLiteral("Неверный логин или пароль!"));
        QVERIFY(!store().contains("token"));
        QCOMPARE(modal()->passwordController()->text(), QStringLiteral("wrong"));

        modal()->passwordController()->setText("secret1");
        modal()->login(modal()->passwordController()->text());
        modal()->login(modal()->passwordController()->text()); // a second press while busy sends nothing
        QTRY_COMPARE(store().read("token").toString(), QStringLiteral("t-102"));
        // Three requests in all: the address check, the wrong password and one login. The doubled
        // login call must not make it four.
        QCOMPARE(m_service.requestsTo(kAuth).size(), 3);
        const QJsonObject profile = QJsonDocument::fromJson(store().read("profile").toString().toUtf8()).object();
        QCOMPARE(profile.value("name").toString(), QStringLiteral("Анна Соколова"));
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/home"));
        QVERIFY(allText(Overlay::of(m_app.get())->currentSnackBar()).contains("Успешный вход по email!"));
        // The dialog may still be closing when the route has already changed, hence the wait.
        QTRY_VERIFY(!modal());
        QCOMPARE(m_app->router()->tabState()->tabPaths().size(), 5); // the learner's "Вождение"
    }

    void aGuestSignsInFromTheHomePageByKeysAlone()
    {
        // An empty home answer is enough for the page to load, both for the guest and after
        // signing in.
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{});
        // Waits for an active window rather than just an exposed one, because keyboard focus
        // exists only in an active window.
        m_app.open(QStringLiteral("/"), {1000, 760}, AppWindow::Settle::active);
        settle();
        // Sends the key to whatever holds the focus, never to a named widget, so a broken focus
        // order fails the test. The check inside returns from the lambda only.
        const auto press = [](int key) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY2(target, "nothing holds the keyboard");
            QTest::keyClick(target, Qt::Key(key));
            settle();
        };
        const auto type = [](const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            settle();
        };
        // The app bar's "Войти" is a Tab stop.
        // Each Tab is let settle: under load the home page may still be laying out its cards.
        for (int i = 0; i < 60 && !(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "homeLogin"); ++i) {
            // Before the first Tab nothing may have the focus, and the key then goes to the
            // window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_app.get(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("homeLogin"));
        press(Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<LoginView *>(m_app->router()->currentPage()));
        auto *view = qobject_cast<LoginView *>(m_app->router()->currentPage());
        // The address field holds the keyboard on arrival.
        QTRY_COMPARE(QApplication::focusWidget(), view->addressField());
        type("anna@mail.ru");
        press(Qt::Key_Return);
        QTRY_VERIFY(modal() && modal()->findChild<QLineEdit *>("passwordField"));
        // The focus must move into the password field by itself, since the test types next without
        // clicking.
        QTRY_COMPARE(QApplication::focusWidget(), modal()->findChild<QLineEdit *>("passwordField"));
        type("secret1");
        press(Qt::Key_Return);
        QTRY_COMPARE(store().read("token").toString(), QStringLiteral("t-102"));
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/home"));
    }

    void unknownAddressRegistersWithTheCode()
    {
        LoginView *view = openLogin();
        typeAddress(view, "new@mail.ru");
        QTRY_COMPARE(modal()->state(), EmailState::notExistsNotConfirmed);
        settle();
        QVERIFY(allText(modal()).contains("Создание новой учетной записи"));
        // Agreeing repeats the address check with confirm_register true. The fake service then
        // answers "exists": false, which moves the dialog on to the code step.
        buttonTitled(modal(), "Продолжить регистрацию")->press();
        QTRY_COMPARE(modal()->state(), EmailState::notexists);
        settle();
        QCOMPARE(m_service.lastRequest().jsonObject().value("confirm_register").toBool(), true);

        const int sent = m_service.requestCount();
        buttonTitled(modal(), "Продолжить")->press(); // no code yet: nothing is sent
        QCOMPARE(m_service.requestCount(), sent);

        CodeField *code = modal()->findChild<CodeField *>();
        // A wrong code is refused with 422 and the service's own text is shown. The name is
        // optional: the next check sees it sent as an empty string.
        QTest::keyClicks(code, "1111");
        buttonTitled(modal(), "Продолжить")->press();
        QTRY_COMPARE(modal()->errorText().value_or(QString()), QStringLiteral("Неверный код подтверждения"));
        QCOMPARE(m_service.lastRequest().jsonObject().value("name").toString(), QString(""));

        // Set through the controllers, which replace the rejected "1111" instead of adding to it.
        modal()->codeController()->setText("1234");
        modal()->nameController()->setText("Пётр Иванов");
        modal()->confirm();
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/onboarding"));
        // The pages open under the sign-in screen load again for the new session: look at the
        // registration itself.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/auth/email").last().jsonObject().value("name").toString(),
                 QStringLiteral("Пётр Иванов"));
        QCOMPARE(store().read("token").toString(), QStringLiteral("t-new"));
    }

    void checkAnswersChooseTheStep_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("state");
        // "confirmed" decides first when it is present, and "exists" counts only without it.
        // Nothing but a true boolean means that the account exists: the number 1 lands in the same
        // step as false. An answer with neither key leaves the state unknown.
        QTest::newRow("confirmed false wins over exists") << QJsonObject{{"confirmed", false}, {"exists", true}}
                                                          << int(EmailState::notExistsNotConfirmed);
        QTest::newRow("confirmed true") << QJsonObject{{"confirmed", true}} << int(EmailState::notexistsConfirmed);
        QTest::newRow("exists false") << QJsonObject{{"exists", false}} << int(EmailState::notexists);
        QTest::newRow("exists other value") << QJsonObject{{"exists", 1}} << int(EmailState::notexists);
        QTest::newRow("neither key") << QJsonObject{} << int(EmailState::unknown);
    }

    void checkAnswersChooseTheStep()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, state);
        // Replaces the account service's handler for this path, so the dialog's first check gets
        // exactly the row's answer.
        m_service.onJson("POST", kAuth, answer);
        // The dialog starts its check on construction, so the loading text is there before the
        // event loop has run.
        EmailLoginModal dialog("x@mail.ru", {});
        QVERIFY(allText(&dialog).contains("Проверка адреса"));
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(int(dialog.state()), state);
    }

    void failedFirstCheckShowsItsError()
    {
        m_service.onResponse("POST", kAuth, FakeResponse::error(500, "Сервис недоступен"));
        EmailLoginModal dialog("x@mail.ru", {});
        QTRY_VERIFY(!dialog.isLoading());
        settle();
        // A failed check leaves the same state as an answer with neither key; only the error text
        // tells the two apart.
        QCOMPARE(dialog.state(), EmailState::unknown);
        QTRY_VERIFY(allText(&dialog).contains("Сервис недоступен"));
    }

    void resetCountsDownVerifiesAndSubmits()
    {
        QWidget window;
        window.resize(800, 800);
        window.show();
        auto *reset = new EmailResetPassword("anna@mail.ru");
        showVeloraDialog(reset, &window, "Сбросить пароль");
        // The count-down starts with the dialog, at five seconds, so a first code cannot be
        // requested at once.
        QCOMPARE(reset->requestButton()->options().title, QStringLiteral("Отправить код (5 сек)"));
        QVERIFY(!reset->requestButton()->options().isEnabled);
        // Five ticks take the title from 4 down to 0, and the button is still locked at 0. Only
        // the sixth tick, after the loop, drops the seconds and unlocks it.
        for (int second = 4; second >= 0; --second) {
            reset->tick();
            QCOMPARE(reset->requestButton()->options().title, QStringLiteral("Отправить код (%1 сек)").arg(second));
            QVERIFY(!reset->requestButton()->options().isEnabled);
        }
        reset->tick();
        QCOMPARE(reset->requestButton()->options().title, QStringLiteral("Отправить код"));
        QVERIFY(reset->requestButton()->options().isEnabled);

        reset->requestButton()->press();
        QTRY_VERIFY(reset->codeSent());
        QCOMPARE(m_service.lastRequest().jsonObject(), (QJsonObject{{"email", "anna@mail.ru"}}));
        QVERIFY(reset->verifyButton()->options().isEnabled); // the request does not restart the count-down

        QTest::keyClicks(reset->codeField(), "111111"); // the sixth digit verifies at once
        QTRY_COMPARE(reset->shownError(), QStringLiteral("Неверный код"));
        QVERIFY(!reset->codeVerified());
        // The refused code starts the count-down and locks the verify button, so the next attempt
        // comes from typing, not from pressing.
        QVERIFY(reset->countdownRunning());
        QVERIFY(!reset->verifyButton()->options().isEnabled);

        reset->codeField()->clear();
        // Completing six digits verifies even while the button is locked by the count-down.
        QTest::keyClicks(reset->codeField(), "123456");
        QTRY_VERIFY(reset->codeVerified());
        reset->passwordController()->setText("abc123");
        // The two passwords differ on purpose: the dialog sends both as typed, and comparing them
        // is left to the service, which accepts them here.
        reset->passwordRepeatController()->setText("abc124");
        reset->submitButton()->press();
        // After success the dialog is either gone already or on its way out; both count as closed.
        QTRY_VERIFY(!Overlay::of(&window)->topRoute() || Overlay::of(&window)->topRoute()->isClosing());
        const QJsonObject body = m_service.lastRequest().jsonObject();
        QCOMPARE(body, (QJsonObject{{"email", "anna@mail.ru"}, {"code", "123456"}, {"password", "abc123"},
                                    {"password_confirmation", "abc124"}}));
        QVERIFY(allText(Overlay::of(&window)->currentSnackBar()).contains("Пароль успешно сброшен!"));
    }

    void resetStepsUseTheirOwnFallbackTexts()
    {
        m_service.onResponse("POST", kAuth + "/reset/request", FakeResponse::html(500));
        EmailResetPassword reset("anna@mail.ru");
        // Six ticks run the count-down out, five from 5 to 0 and one more to end it, so the
        // request below starts from an unlocked state.
        for (int i = 0; i < 6; ++i)
            reset.tick();
        QVERIFY(!reset.countdownRunning());
        reset.request();
        // An HTML error brings no text of its own, so this step's own fallback is shown. A JSON
        // answer with an unexpected status gets the other text, checked further down.
        QTRY_COMPARE(reset.shownError(), QStringLiteral("Неизвестная ошибка, не удалось отправить код"));
        m_service.onJson("POST", kAuth + "/reset/request", QJsonObject{{"status", "failed"}});
        reset.request();
        QTRY_COMPARE(reset.shownError(), QStringLiteral("Ответ сервера не распознан"));
    }

    void blockedAccountIsUnlinkedFromItsPage()
    {
        store().write("token", QStringLiteral("t-blocked"));
        store().write("profile", QString::fromUtf8(QJsonDocument(learner()).toJson()));
        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::error(403, "user_blocked"));
        m_service.onJson("POST", "/api/mobile/v2/profile/unlink",
                         QJsonObject{{"status", "success"}, {"token", "t-free"}, {"profile", learner()}});
        m_app.open(QStringLiteral("/"), {1000, 760});
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/blocked"));
        auto *blocked = qobject_cast<BlockedView *>(m_app->router()->currentPage());
        QVERIFY(blocked);
        // Replaced before unlinking, because the home page loads again afterwards; another 403
        // would lead straight back to the blocked page.
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{});
        blocked->unlinkAccount();
        QTRY_COMPARE(store().read("token").toString(), QStringLiteral("t-free"));
        QTRY_VERIFY(m_app->router()->currentPath() != QStringLiteral("/blocked"));
        QVERIFY(allText(Overlay::of(m_app.get())->currentSnackBar()).contains("Аккаунт откреплен!"));
    }

    // Whatever was open when the block came (here the school's page, which fails too), the
    // blocked page stands over a fresh home page, takes no earlier notice over it, and leads to
    // the school's contacts.
    void aBlockedLearnerSeesTheBlockedPageAndTheSchoolItLeadsTo()
    {
        openTheSchoolAsABlockedLearner(true);
        Router *router = m_app->router();
        // The root stack is rebuilt, not added to: the blocked page sits directly on the root. The
        // school page that was open is gone from the first tab, which holds just its home page.
        QCOMPARE(router->rootStackPaths(), (QStringList{"/", "/blocked"}));
        QCOMPARE(router->tabStackPaths(0), QStringList{"/home"});
        // The success notice put up by the helper must have been taken down on the way.
        QVERIFY(!Overlay::of(m_app.get())->currentSnackBar());

        // The school answers a blocked learner: its page shows and stays.
        const QJsonObject school{{"id", 7}, {"title", "Велора Центр"}, {"title_full", "Автошкола «Велора Центр»"},
                                 {"phone", "+7 843 200-00-00"}, {"email", "info@velora.local"}, {"address", "ул. Баумана, 1"},
                                 {"website", "https://velora.local"}, {"locations", QJsonArray()}};
        // Replaces the helper's 403 before the button is pressed; with the refusal still in place
        // the school page would fail again.
        m_service.onJson("GET", "/api/mobile/v2/school", QJsonObject{{"status", "success"}, {"school", school}});
        auto *blocked = qobject_cast<BlockedView *>(router->currentPage());
        QVERIFY(blocked);
        blocked->schoolButton()->press();
        QTRY_VERIFY(allText(router->currentPage()).contains("Велора Центр"));
        QCOMPARE(router->currentPath(), QStringLiteral("/home/school"));
    }

    void escapeFromTheBlockedPageLandsOnTheHomePage()
    {
        openTheSchoolAsABlockedLearner(false);
        // The home page under the blocked one needs a good answer before Escape uncovers it, or
        // its load could be refused once more.
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{});
        QTest::keyClick(m_app.get(), Qt::Key_Escape);
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/home"));
    }

    void deletedAccountLeavesAGuest()
    {
        store().write("token", QStringLiteral("t-102"));
        store().write("profile", QString::fromUtf8(QJsonDocument(learner()).toJson()));
        m_service.onJson("POST", "/api/mobile/v2/profile/delete", QJsonObject{{"status", "success"}});
        m_app.open(QStringLiteral("/delete_account"), {1000, 760});
        settle();
        // A signed-in learner has five tabs. Once the account is deleted and the store is empty,
        // the count must fall to a guest's four without restarting the app.
        QCOMPARE(m_app->router()->tabState()->tabPaths().size(), 5);
        auto *view = qobject_cast<DeleteAccountView *>(m_app->router()->currentPage());
        QVERIFY(view);
        view->deleteAccount();
        QTRY_VERIFY(store().keys().isEmpty());
        QTRY_COMPARE(m_app->router()->tabState()->tabPaths().size(), 4);
        QCOMPARE(m_app->router()->rootStackPaths(), QStringList{"/"}); // the page itself is gone
    }

    void screenshots()
    {
        QDir().mkpath("screenshots");
        LoginView *view = openLogin();
        m_app->resize(900, 800);
        QCoreApplication::processEvents();
        QVERIFY(m_app->grab().save("screenshots/login_view.png"));
        typeAddress(view, "anna@mail.ru");
        QTRY_COMPARE(modal()->state(), EmailState::exists);
        settle();
        QTest::qWait(400);
        QVERIFY(m_app->grab().save("screenshots/login_password.png"));
        // Dropping the window also ends the open password dialog, so the second address starts
        // from a clean sign-in page. The old view pointer is dead from here and is assigned again
        // next.
        m_app.reset();
        view = openLogin();
        typeAddress(view, "new@mail.ru");
        QTRY_COMPARE(modal()->state(), EmailState::notExistsNotConfirmed);
        settle();
        // Lets the dialog finish settling; the state is reached before the picture is complete.
        QTest::qWait(400);
        QVERIFY(m_app->grab().save("screenshots/login_new_account.png"));
        buttonTitled(modal(), "Продолжить регистрацию")->press();
        QTRY_COMPARE(modal()->state(), EmailState::notexists);
        settle();
        QTest::qWait(400);
        QVERIFY(m_app->grab().save("screenshots/login_confirmation.png"));
        // The reset dialog is shown over a plain window of its own, without the app around it.
        QWidget window;
        window.resize(800, 800);
        window.show();
        auto *reset = new EmailResetPassword("anna@mail.ru");
        showVeloraDialog(reset, &window, "Сбросить пароль");
        QTest::qWait(400);
        QVERIFY(window.grab().save("screenshots/reset_password.png"));
        // Runs the count-down to its end so that the code can be requested for the next picture.
        for (int i = 0; i < 6; ++i)
            reset->tick();
        reset->request();
        QTRY_VERIFY(reset->codeSent());
        QTest::qWait(100);
        QVERIFY(window.grab().save("screenshots/reset_password_code.png"));
        QTest::keyClicks(reset->codeField(), "123456");
        QTRY_VERIFY(reset->codeVerified());
        QTest::qWait(100);
        QVERIFY(window.grab().save("screenshots/reset_password_new.png"));
        // Set before the page opens again, so the whole window is built in the dark theme. The
        // shared theme goes back to light at the end.
        Theme::instance()->setMode(Theme::Mode::Dark);
        openLogin();
        QTest::qWait(100);
        QVERIFY(m_app->grab().save("screenshots/login_view_dark.png"));
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

VELORA_TEST_MAIN(SignInTest)
#include "tst_sign_in.moc"
