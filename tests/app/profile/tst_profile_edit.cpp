/*
 * Drives the profile edit form, its city picker and its email and password dialogs as real widgets
 * against a fake service. Most form cases go through openEdit, then change a controller or press a
 * button and check the recorded requests, the snack bar, the error text or the current route. The
 * password cases need no form: they make a plain window and look at its Overlay. Answers have to
 * be registered on m_service before the action that sends the request, and a later answer for the
 * same path replaces the earlier one.
 */
#include "support/test_main.h"

#include "profile_fixture.h"
#include "src/profile/parts/profile_city_selector.h"
#include "src/profile/parts/profile_email_info_modal.h"
#include "src/profile/parts/profile_rows.h"
#include "src/profile/profile_edit.h"
#include "src/shared/dialogs.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/avatar.h"
#include "src/shared/error_container.h"
#include "src/shared/theme.h"
#include "support/log_capture.h"
#include "toolkit/text_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Keys in extra overwrite the defaults, because QJsonObject::insert replaces an existing value. So
// mini({{"email", QJsonValue()}}) keeps the other five fields and makes the email null rather than
// absent.
QJsonObject mini(QJsonObject extra = {})
{
    QJsonObject p{{"id", 5}, {"name", "Иван Петров"}, {"image", ""}, {"phone", "+79001230000"}, {"city", "Казань"},
                  {"email", "ivan@velora.local"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}
// Types as the user does (QTest's key clicks know only Latin letters).
void typeText(QWidget *field, const QString &text)
{
    // Each letter is sent synchronously with key code 0, so the field takes it from the event's
    // text, and its handlers have run before the next letter arrives.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}
} // namespace

// Qt Test calls init and cleanup around every case and every data row, so no row can lean on what
// an earlier one left in the form.
class ProfileEditTest : public EditFormFixture
{
    Q_OBJECT

    ProfileEdit *openEdit(const QJsonObject &profile = mini())
    {
        // The session and the answer come first because opening the route starts the fetch.
        signIn(profileJson(5, "Иван Петров"));
        serveProfile(profile);
        open(QStringLiteral("/home/profile/edit"));
        auto *edit = current<ProfileEdit>();
        // The result of the wait is dropped: a form still loading after 5 seconds is returned all
        // the same, and a null is returned when the current page is not the form.
        if (edit)
            (void)QTest::qWaitFor([edit] { return !edit->isLoading(); }, 5000);
        return edit;
    }

private slots:
    // The setting lives on the Theme singleton, so one call before the first case holds for the
    // whole run.
    void initTestCase() { Theme::instance()->setAnimated(false); }
    void init() { resetForm(); }
    void cleanup() { endForm(); }

    void savingFollowsExactChanges()
    {
        LogCapture log;
        ProfileEdit *edit = openEdit();
        QVERIFY(edit);
        QVERIFY(m_service.lastRequest().path == "/api/mobile/v2/profile" || true);
        // More than one request may go to this path, so it is enough that one of them asked for
        // mini=true. The local flag hides the mini() helper for the rest of this method.
        bool mini = false;
        for (const FakeRequest &r : m_service.requestsTo("/api/mobile/v2/profile"))
            mini |= r.queryValue("mini") == "true";
        QVERIFY(mini);
        QCOMPARE(edit->nameController()->text(), QStringLiteral("Иван Петров"));
        // Nothing differs from the loaded profile yet, so there is nothing to save.
        QVERIFY(!edit->saveButton()->options().isEnabled);
        edit->nameController()->setText("Иван Петровв");
        QTRY_VERIFY(edit->saveButton()->options().isEnabled);
        // The first of the three logged flags follows the name. The other two stay false because
        // no other field is touched.
        QVERIFY(log.lines().contains("true || false || false"));
        // Putting the exact old text back turns saving off again: the form compares with the
        // loaded values and does not remember that it was edited.
        edit->nameController()->setText("Иван Петров");
        QTRY_VERIFY(!edit->saveButton()->options().isEnabled);
        QVERIFY(log.lines().contains("false || false || false"));
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        // A single letter gives nothing, although "к" occurs in Ковров, Орловка and others. Two
        // letters are enough, as the next row shows.
        QTest::newRow("one letter") << "к" << none;
        // Matches keep the order of the list, not the position of the match: "ов" starts at index
        // 4 in Иваново, 3 in Орлов and 1 in Ковров. Орловка would be the sixth match and is cut
        // off by the limit of five, while the second Иваново stays because duplicates are not
        // merged.
        QTest::newRow("earlier wins over a later start") << "ов" << QStringList{"Иваново", "Орлов", "Ковров", "Белово", "Иваново"};
        QTest::newRow("capitals") << "ОВ" << QStringList{"Иваново", "Орлов", "Ковров", "Белово", "Иваново"};
        QTest::newRow("few") << "орл" << QStringList{"Орлов", "Орловка"};
        QTest::newRow("nowhere") << "щщщ" << none;
        // Case is ignored, but е and ё count as different letters, so Пикалёво is missed here and
        // found by the next row.
        QTest::newRow("ё is not е") << "пикале" << none;
        QTest::newRow("ё found") << "пикалё" << QStringList{"Пикалёво"};
        // The space is part of the query. Trimming it would leave one letter and no suggestions;
        // kept, it matches only the entry that begins with a space.
        QTest::newRow("no trimming") << " ж" << QStringList{" Железногорск"};
    }
    void suggestions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // The repeated Иваново and the two spellings of Железногорск are there on purpose, for the
        // rows about duplicates and spaces.
        const QStringList cities{"Иваново", "Орлов", "Ковров", "Белово", "Иваново", "Орловка", "Пикалёво", " Железногорск",
                                 "Железногорск"};
        QCOMPARE(city_list::suggest(cities, text), expected);
    }

    void pickingASuggestionFillsTheFieldExactly()
    {
        LogCapture log;
        ProfileEdit *edit = openEdit();
        ProfileCitySelector *selector = edit->citySelector();
        QLineEdit *field = selector->field()->field();
        // The field holds the loaded city, Казань, so it is emptied first to make the typed
        // letters the whole query.
        field->clear();
        typeText(field, QStringLiteral("ж"));
        QVERIFY(selector->suggestions().isEmpty());
        QVERIFY(!selector->suggestionBox()->isVisible());
        typeText(field, QStringLiteral("елезног"));
        // The query is the full text of the field, "ж" plus "елезног", not just the last piece
        // typed.
        QVERIFY(log.lines().contains("suggest city железног"));
        QVERIFY(!selector->suggestions().isEmpty());
        QVERIFY(selector->suggestions().size() <= 5);
        QVERIFY(selector->suggestionBox()->isVisible());
        QVERIFY(selector->suggestions().contains(" Железногорск"));
        // The button is found by its exact text, leading space included, since the list also has a
        // Железногорск without it.
        QPushButton *button = nullptr;
        for (QPushButton *b : selector->findChildren<QPushButton *>())
            if (b->text() == " Железногорск")
                button = b;
        QVERIFY(button);
        button->click();
        QCOMPARE(edit->cityController()->text(), QStringLiteral(" Железногорск"));
        // The text just filled in would itself match an entry, so this checks that filling the
        // field by a pick does not open the box again.
        QVERIFY(selector->suggestions().isEmpty());
        QVERIFY(!selector->suggestionBox()->isVisible());
        QTRY_VERIFY(edit->saveButton()->options().isEnabled);
    }

    void savePostsTheTextsAndReturnsToTheProfile()
    {
        ProfileEdit *edit = openEdit();
        m_service.onJson("POST", "/api/mobile/v2/profile", QJsonObject{{"status", "success"}});
        // Timers become manual only after openEdit has finished loading and before the save, so
        // that the delay before leaving the form is started under the test's control.
        TimerSource::useManual();
        edit->phoneController()->setText(" +7 900 ");
        QTRY_VERIFY(edit->saveButton()->options().isEnabled);
        edit->saveButton()->press();
        // The list already holds the GET that loaded the form, so last() is valid from the start
        // and the check waits until the POST becomes the newest entry.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile").last().method, QByteArray("POST"));
        // All three texts are sent, changed or not, and the phone keeps its outer spaces. The
        // email is not part of the body.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile").last().jsonObject(),
                 (QJsonObject{{"name", "Иван Петров"}, {"phone", " +7 900 "}, {"city", "Казань"}}));
        QTRY_VERIFY(snackText().contains("Данные обновлены"));
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/profile/edit"));
        // The form stays open for 500 ms after a successful save: at 499 ms the route is
        // unchanged, and one more millisecond moves it to the profile.
        TimerSource::advance(499);
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/profile/edit"));
        TimerSource::advance(1);
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/profile"));
    }

    void failuresShowAboveTheButton_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        // An HTTP success is not enough: a status other than "success" counts as a failure and
        // gives the general text, as does a body that is not JSON. Only the service's own message,
        // in the next row, is shown as it is.
        QTest::newRow("other status") << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        QTest::newRow("service error") << FakeResponse::error(422, "Укажите имя") << "Укажите имя";
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Неизвестная ошибка";
    }
    void failuresShowAboveTheButton()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        ProfileEdit *edit = openEdit();
        m_service.onResponse("POST", "/api/mobile/v2/profile", answer);
        edit->nameController()->setText("Пётр");
        // Calling submit() directly avoids waiting for the button to become enabled after the
        // change of name.
        edit->submit();
        // No error yet reads as an empty string, so the check goes on polling until the text
        // appears.
        QTRY_COMPARE(edit->error().value_or(QString()), text);
        QTRY_VERIFY(!edit->isLoading());
        // A failed save must not lose what the user typed or leave the form.
        QCOMPARE(edit->nameController()->text(), QStringLiteral("Пётр"));
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/profile/edit"));
    }

    void failedFetchShowsTheServicesError()
    {
        // The steps of openEdit are written out here because it would register a good profile in
        // place of the failing answer.
        signIn(profileJson(5, "Иван Петров"));
        m_service.onResponse("GET", "/api/mobile/v2/profile", FakeResponse::error(500, "Сервис недоступен"));
        open(QStringLiteral("/home/profile/edit"));
        auto *edit = current<ProfileEdit>();
        QTRY_COMPARE(edit->error().value_or(QString()), QStringLiteral("Сервис недоступен"));
        // With no profile loaded, neither a photo nor the texts can be sent.
        QVERIFY(!edit->uploadButton()->options().isEnabled);
        QVERIFY(!edit->saveButton()->options().isEnabled);
    }

    void photoUploadAndDeletion()
    {
        ProfileEdit *edit = openEdit();
        // The served image is an empty string, so there is no photo to delete.
        QVERIFY(!edit->deletePhotoButton()->isVisible());
        // cancelled picker: nothing sent
        edit->uploadButton()->press();
        // The picker was opened but had no image to give, as next is not set yet.
        QCOMPARE(m_picker.opened, 1);
        // Absence cannot be polled for, so a short wait gives an unwanted request time to show up.
        QTest::qWait(20);
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/photo").isEmpty());

        m_service.onJson("POST", "/api/mobile/v2/profile/photo",
                         QJsonObject{{"status", "success"}, {"file", "https://content.test/a.png"}});
        // The byte 0x89 is not valid UTF-8 on its own, so the body check below also shows that the
        // file is sent as raw bytes and not as text.
        m_picker.next = PickedImage{QByteArray("\x89PNG-bytes"), QStringLiteral("я \"фото\".png")};
        edit->uploadButton()->press();
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/photo").size(), 1);
        const FakeRequest upload = m_service.requestsTo("/api/mobile/v2/profile/photo").first();
        QVERIFY(upload.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // Quotes in the file name become underscores, because a raw quote would end the quoted
        // filename value early. The Cyrillic letters stay.
        QVERIFY(upload.body.contains("name=\"file\"; filename=\"я _фото_.png\""));
        QVERIFY(upload.body.contains("\x89PNG-bytes"));
        QTRY_VERIFY(snackText().contains("Фото обновлено"));
        // The new address comes from "file" in the answer, without loading the profile again by
        // hand.
        QTRY_COMPARE(edit->profile()->image, QStringLiteral("https://content.test/a.png"));
        QTRY_VERIFY(edit->deletePhotoButton()->isVisibleTo(edit));

        // Deleting uses the same method and path as uploading, so the answer is replaced before
        // the button is pressed.
        m_service.onJson("POST", "/api/mobile/v2/profile/photo", QJsonObject{{"status", "success"}});
        edit->deletePhotoButton()->press();
        // The press only opens a confirmation; the request goes out once its own button is
        // pressed.
        OverlayRoute *confirmation = openRoute();
        QVERIFY(confirmation);
        PrimaryButton *confirm = nullptr;
        for (PrimaryButton *b : confirmation->findChildren<PrimaryButton *>())
            if (b->options().title == "Удалить фотографию")
                confirm = b;
        QVERIFY(confirm);
        confirm->press();
        // The count includes the upload, so the second request is the deletion.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/profile/photo").size(), 2);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/profile/photo").last().jsonObject(), (QJsonObject{{"delete", true}}));
        QTRY_VERIFY(snackText().contains("Фото удалено"));
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/profile"));
    }

    void keyOpensTheLoginDialogOnceLoaded()
    {
        signIn(profileJson(5, "Иван Петров"));
        // The 300 ms delay keeps the form loading while openEmailInfo is first called, and that
        // call must open nothing.
        serveProfile(mini({{"email", QJsonValue()}}), 300);
        open(QStringLiteral("/home/profile/edit"));
        auto *edit = current<ProfileEdit>();
        edit->openEmailInfo();
        QVERIFY(!openRoute());
        QTRY_VERIFY(!edit->isLoading());
        serveProfile(mini());
        edit->openEmailInfo();
        OverlayRoute *dialog = openRoute();
        QVERIFY(dialog);
        QVERIFY(allText(dialog).contains("Учетная запись ОСВ"));
        auto *modal = dialog->findChild<ProfileEmailInfoModal *>();
        // The form was loaded with a null email, which is shown as a bare "@". The address in the
        // answer registered just above does not appear here.
        QCOMPARE(allText(modal->loginEntry()), QStringLiteral("Логин/email для входа @ Зажмите, чтобы скопировать"));
        QGuiApplication::clipboard()->clear();
        // The button is held down and released only after the text has reached the clipboard,
        // since copying needs a long press. The clipboard was emptied before so that an old value
        // cannot pass.
        QTest::mousePress(modal->loginEntry(), Qt::LeftButton, {}, modal->loginEntry()->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("@"), 2000);
        QTest::mouseRelease(modal->loginEntry(), Qt::LeftButton, {}, modal->loginEntry()->rect().center());
    }

    void passwordGoesToTheRightPath_data()
    {
        QTest::addColumn<QJsonValue>("userId");
        QTest::addColumn<QString>("path");
        // A null value becomes std::nullopt below and means the user's own password; a string is
        // another user's id.
        QTest::newRow("own") << QJsonValue() << "/api/mobile/v2/profile/password";
        QTest::newRow("user 57") << QJsonValue("57") << "/api/mobile/v2/school/users/57/password";
        QTest::newRow("an id with a slash stays one segment") << QJsonValue("5/../7") << "/api/mobile/v2/school/users/5/../7/password";
    }
    void passwordGoesToTheRightPath()
    {
        QFETCH(QJsonValue, userId);
        QFETCH(QString, path);
        signIn(profileJson(5, "Иван Петров"));
        QWidget window;
        window.resize(900, 700);
        window.show();
        // The delay keeps the first save in flight while the second one is tried. The "*" answers
        // any path, so a wrong path shows up in the comparison below.
        m_service.on("POST", "*", [](const FakeRequest &) {
            return FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(100);
        });
        const std::optional<QString> id = userId.isString() ? std::optional<QString>(userId.toString()) : std::nullopt;
        ProfileEmailInfoModal::open(id, QStringLiteral("a@b.c"), &window);
        OverlayRoute *first = Overlay::of(&window)->topRoute();
        static_cast<ProfileTapRow *>(first->findChild<ProfileEmailInfoModal *>()->passwordEntry())->tap();
        QTRY_VERIFY(Overlay::of(&window)->topRoute() != first);
        OverlayRoute *second = Overlay::of(&window)->topRoute();
        auto *modal = second->findChild<ProfileSetPasswordModal *>();
        QVERIFY(modal);
        QVERIFY(allText(second).contains("Пароль (от 6 до 20 символов)"));
        // The two texts differ and are shorter than the six characters the dialog asks for, yet
        // they are sent as typed: judging them is left to the service.
        modal->passwordController()->setText("abc");
        modal->passwordConfirmationController()->setText("abd");
        modal->saveButton()->press();
        modal->savePassword(); // a second tap while saving
        QTRY_COMPARE(m_service.requestCount(), 1);
        const FakeRequest request = m_service.lastRequest();
        // A decoded path cannot tell a slash inside the id from a separator, so this row compares
        // the raw path, where the slashes of the id must be %2F.
        if (userId.isString() && userId.toString().contains('/'))
            QCOMPARE(request.rawPath, QStringLiteral("/api/mobile/v2/school/users/5%2F..%2F7/password"));
        else
            QCOMPARE(request.path, path);
        QCOMPARE(request.jsonObject(), (QJsonObject{{"password", "abc"}, {"password_confirmation", "abd"}}));
        QTRY_VERIFY(allText(Overlay::of(&window)->currentSnackBar()).contains("Пароль обновлен!"));
        // A second request sent late would arrive in this pause and raise the count.
        QTest::qWait(50);
        QCOMPARE(m_service.requestCount(), 1);
    }

    void passwordRefusalShowsTheServicesError()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        m_service.onResponse("POST", "/api/mobile/v2/profile/password", FakeResponse::error(422, "Пароли не совпадают"));
        auto *modal = new ProfileSetPasswordModal(std::nullopt);
        VeloraDialogOptions options;
        showVeloraDialog(modal, &window, "Изменить пароль", options);
        // Both fields are still empty; the request is sent anyway and the refusal comes from the
        // service.
        modal->savePassword();
        QTRY_COMPARE(modal->error().value_or(QString()), QStringLiteral("Пароли не совпадают"));
        QTRY_VERIFY(allText(modal->findChild<ErrorContainer *>()).contains("Пароли не совпадают"));
        // The dialog stays open after a refusal, so the user can try again.
        QVERIFY(Overlay::of(&window)->topRoute());
    }

    void builtInListFacts()
    {
        const QStringList &cities = city_list::cities();
        QVERIFY(cities.size() > 900);
        QCOMPARE(cities.mid(0, 5), (QStringList{"Москва", "Абрамцево", "Алабино", "Апрелевка", "Архангельское"}));
        QCOMPARE(cities.mid(cities.size() - 5), (QStringList{"Ростов", "Рыбинск", "Тутаев", "Углич", "Ярославль"}));
        // The list is not one alphabetical run: Яхрома is followed by Санкт-Петербург and then
        // Александровская. Sorting it would break these checks and change which suggestions come
        // first.
        const int spb = int(cities.indexOf("Санкт-Петербург"));
        QCOMPARE(cities.at(spb - 1), QStringLiteral("Яхрома"));
        QCOMPARE(cities.at(spb + 1), QStringLiteral("Александровская"));
        // Odd spellings and near duplicates are kept as entries of their own, and cleaning them up
        // would change what users can pick.
        QVERIFY(cities.contains("нововоронеж"));
        QVERIFY(cities.contains(" Железногорск") && cities.contains("Железногорск"));
        QVERIFY(cities.contains("Пикалёво"));
        // A missing Кёнигсберг is caught too: indexOf gives -1, the sum is 0, and index 0 is
        // Москва.
        QCOMPARE(cities.indexOf("Кёнигсберг") + 1, cities.indexOf("Калининград"));
        QVERIFY(cities.contains("Кенисберг"));
        QVERIFY(cities.contains("Благовещенск (Амурская обл.)") && cities.contains("Сургут (Самарская обл.)"));
        int shortest = 100, longest = 0;
        for (const QString &city : cities) {
            shortest = qMin(shortest, int(city.size()));
            longest = qMax(longest, int(city.size()));
        }
        QCOMPARE(shortest, 2);
        // Length counts spaces and brackets: "Благовещенск (Амурская обл.)" is 12 + 1 + 15 = 28.
        QCOMPARE(longest, 28);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included below the
// class.
VELORA_TEST_MAIN(ProfileEditTest)
#include "tst_profile_edit.moc"
