/*
 * Drives the administrator's editor for user 57 against a fake service, covering loading, saving,
 * the photo and the password dialog. Answers are registered on m_service before the action that
 * asks for them, and the tests then check both the requests it recorded and what the editor shows.
 * openEdit takes the usual route through the user's page; the failed first load and the renamed
 * user in the list open their pages themselves. Requests finish asynchronously, so results are
 * polled with QTRY macros. The return after a save hangs on a timer, which two tests move by hand
 * through TimerSource.
 */
#include "support/test_main.h"

#include "app/profile/profile_fixture.h"
#include "src/profile/parts/profile_email_info_modal.h"
#include "src/profile/parts/profile_rows.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/school/admin/school_admin_user_edit.h"
#include "src/school/admin/school_admin_user_view.h"
#include "src/school/admin/school_admin_users_list.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/error_container.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/text_controller.h"

namespace {
// Loading is a GET and saving a POST on this one path, so requestsTo(kUser) counts both. The page
// under the editor loads from it as well.
const QString kUser = QStringLiteral("/api/mobile/v2/school/users/57");
// Upload and deletion are both a POST here and differ only in their bodies.
const QString kPhoto = QStringLiteral("/api/mobile/v2/school/users/57/photo");

// Keys in extra replace the defaults, since insert overwrites an existing key. It cannot take a
// key away: a null value stays in the object as null, so a test that needs a field missing has to
// remove it afterwards.
QJsonObject mini(QJsonObject extra = {})
{
    QJsonObject p{{"id", 57}, {"name", "Иванов Алексей"}, {"image", ""}, {"phone", "+79001230000"},
                  {"email", "user57@velora.local"}, {"max_tracks", 12}, {"driving_disabled", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Finds the button by its title in the confirmation dialog. It returns null both without a route
// and when the route is some other dialog, so checking the result also proves that the right
// dialog opened.
PrimaryButton *confirmButton(OverlayRoute *route)
{
    if (route)
        for (PrimaryButton *b : route->findChildren<PrimaryButton *>())
            if (b->options().title == "Удалить фотографию")
                return b;
    return nullptr;
}
} // namespace

class TestSchoolAdminUserEdit : public EditFormFixture
{
    Q_OBJECT

    void serveUser(const QJsonObject &profile)
    {
        // One handler answers two callers. The editor asks with mini=true and gets the bare
        // profile, while the user's page asks without it and also gets editable. The profile is
        // captured by value because the handler outlives this call.
        m_service.on("GET", "/api/mobile/v2/school/users/:id", [profile](const FakeRequest &r) {
            if (r.queryValue("mini") == "true")
                return FakeResponse::json(QJsonObject{{"status", "success"}, {"profile", profile}});
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"profile", profile}, {"editable", true}});
        });
    }
    // The user's page with the editor opened over it, as its button opens it.
    SchoolAdminUserEdit *openEdit(const QJsonObject &profile = mini())
    {
        // The signed-in administrator is 105 and the edited user 57, so a request made for the
        // wrong one shows up in its path. The handler is registered before open, which starts the
        // first load.
        signIn(profileJson(105, "Сергей Волков", {{"permission_level", 3}}));
        serveUser(profile);
        open(QStringLiteral("/home/school/users/57"));
        auto *view = current<SchoolAdminUserView>();
        if (!view)
            return nullptr;
        (void)QTest::qWaitFor([view] { return view->editButton() != nullptr; }, 5000);
        view->openEditor();
        (void)QTest::qWaitFor([this] { return current<SchoolAdminUserEdit>() != nullptr; }, 5000);
        // The waits above drop their result, so a page that never appeared shows here as a null
        // return.
        auto *edit = current<SchoolAdminUserEdit>();
        if (edit)
            (void)QTest::qWaitFor([edit] {
                // A loaded profile alone is not enough: the save button must also have left its
                // loading look, or a test could press it too early.
                return edit->profile().has_value() && !edit->isLoading() && !edit->saveButton()->options().isLoading;
            }, 5000);
        return edit;
    }
    // Returns an empty request when none has arrived, so QTRY macros can call it while waiting;
    // last() on an empty list is not allowed.
    FakeRequest lastTo(const QString &path) const
    {
        const QList<FakeRequest> list = m_service.requestsTo(path);
        return list.isEmpty() ? FakeRequest() : list.last();
    }

private slots:
    // Theme is a shared instance, so switching animation off once covers the whole run.
    void initTestCase() { Theme::instance()->setAnimated(false); }
    void init() { resetForm(); }
    void cleanup() { endForm(); }

    void theFormShowsTheLoadedUser_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("lessons");
        QTest::addColumn<bool>("suspended");
        QTest::newRow("lessons and driving on") << QJsonObject{} << "12" << false;
        // The null only marks the row: the slot removes the key, so the form is tested with
        // max_tracks missing, not null. The field must then be empty and not show 0.
        QTest::newRow("no lessons given") << QJsonObject{{"max_tracks", QJsonValue()}} << "" << false;
        QTest::newRow("suspended: 1") << QJsonObject{{"driving_disabled", 1}} << "12" << true;
        // Only 1 means suspended. Treating the number as a plain truth value would turn the switch
        // on for 2.
        QTest::newRow("any other value is off") << QJsonObject{{"driving_disabled", 2}} << "12" << false;
    }
    void theFormShowsTheLoadedUser()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, lessons);
        QFETCH(bool, suspended);
        QJsonObject profile = mini(extra);
        if (extra.contains("max_tracks"))
            profile.remove("max_tracks");
        SchoolAdminUserEdit *edit = openEdit(profile);
        QVERIFY(edit);
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57/edit"));
        QCOMPARE(edit->userId(), QStringLiteral("57"));
        // The user's page has already loaded from the same path, so the last request is the
        // editor's own.
        QCOMPARE(lastTo(kUser).queryValue("mini"), QStringLiteral("true"));
        QCOMPARE(edit->page()->appBar()->title(), QStringLiteral("Изменить пользователя"));
        QCOMPARE(edit->nameController()->text(), QStringLiteral("Иванов Алексей"));
        QCOMPARE(edit->phoneController()->text(), QStringLiteral("+79001230000"));
        QCOMPARE(edit->lessonsController()->text(), lessons);
        QCOMPARE(edit->drivingSwitch()->value(), suspended);
        QCOMPARE(edit->drivingDisabled(), suspended);
        QTRY_VERIFY(edit->form()->isVisibleTo(edit));
        QVERIFY(!edit->showsSpinner());
        // The fixture's image is an empty string, which counts as no photo, so there is nothing to
        // delete.
        QVERIFY(!edit->deletePhotoButton()->isVisibleTo(edit));
        QVERIFY(edit->saveButton()->options().isEnabled);
    }

    void savingSendsTheFormAsTypedAndReturnsHalfASecondLater()
    {
        QJsonObject profile = mini();
        // Without lessons the field starts empty, and the save below must send that as an empty
        // string, neither 0 nor left out.
        profile.remove("max_tracks");
        SchoolAdminUserEdit *edit = openEdit(profile);
        QVERIFY(edit);
        m_service.onJson("POST", kUser, QJsonObject{{"status", "success"}});
        // From here the delay before the return moves only through advance, which makes its exact
        // length testable.
        TimerSource::useManual();
        edit->drivingSwitch()->toggle();
        QVERIFY(edit->drivingDisabled());
        // The two requests are the load by the user's page and the load by the editor.
        QCOMPARE(m_service.requestsTo(kUser).size(), 2); // the switch alone sends nothing
        edit->saveButton()->press();
        QTRY_COMPARE(lastTo(kUser).method, QByteArray("POST"));
        // Whole objects are compared, so an extra field such as the email would fail too. The
        // switch goes out as a boolean although the profile carried it as the number 0.
        QCOMPARE(lastTo(kUser).jsonObject(), (QJsonObject{{"name", "Иванов Алексей"}, {"phone", "+79001230000"},
                                                         {"max_tracks", ""}, {"driving_disabled", true}}));
        QTRY_VERIFY(snackText().contains("Данные обновлены"));
        // The answer has to be handled before the clock moves; time advanced earlier would not
        // count towards a delay that has not started.
        QTRY_VERIFY(!edit->isLoading());
        // 499 ms must leave the editor open, and the single millisecond added below completes the
        // 500.
        TimerSource::advance(499);
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57/edit"));
        // Counted just before the return: two loads and one save make 3, so the page's reload must
        // bring it to exactly 4.
        const int views = int(m_service.requestsTo(kUser).size());
        TimerSource::advance(1);
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57"));
        // The user's page reloads when the editor closes.
        QTRY_COMPARE(m_service.requestsTo(kUser).size(), views + 1);
    }

    void theListOutlivesARenamedUsersReturn()
    {
        // The list and the user's page read the same name, which the save changes.
        auto name = std::make_shared<QString>(QStringLiteral("Иванов Алексей"));
        // Each handler holds its own shared pointer to the one string, so the name written by the
        // POST handler appears in the next answers of both the list and the profile.
        m_service.on("GET", "/api/mobile/v2/school/users", [name](const FakeRequest &) {
            // User 57 comes second, which is why the test works with rows()[1].
            QJsonArray users{QJsonObject{{"id", 56}, {"name", "Белова Анна"}, {"image", ""}, {"permission_level", 0}},
                             QJsonObject{{"id", 57}, {"name", *name}, {"image", ""}, {"permission_level", 0}}};
            return FakeResponse::json(QJsonObject{{"users", users}, {"total", 2}});
        });
        m_service.on("GET", "/api/mobile/v2/school/users/:id", [name](const FakeRequest &) {
            // Unlike serveUser, this handler ignores mini and sends editable to the editor as
            // well.
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"profile", mini({{"name", *name}})}, {"editable", true}});
        });
        m_service.on("POST", kUser, [name](const FakeRequest &r) {
            *name = r.jsonObject().value("name").toString();
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        signIn(profileJson(105, "Сергей Волков", {{"permission_level", 3}}));
        open(QStringLiteral("/home/school/users"));
        auto *list = current<SchoolAdminUsersList>();
        QVERIFY(list);
        QTRY_COMPARE(list->list()->rows().size(), 2);
        SchoolUserRow *row = list->list()->rows()[1];
        // The entrance must have begun before the click; otherwise the first row would have
        // nothing running that could reach the row made later.
        QTRY_VERIFY(row->entranceStarted());
        click(row);
        QTRY_VERIFY(current<SchoolAdminUserView>());
        auto *view = current<SchoolAdminUserView>();
        QTRY_VERIFY(view->editButton() && view->editButton()->isVisible());
        click(view->editButton());
        QTRY_VERIFY(current<SchoolAdminUserEdit>());
        auto *edit = current<SchoolAdminUserEdit>();
        QTRY_VERIFY(edit->profile().has_value() && !edit->isLoading());
        edit->nameController()->setText(QStringLiteral("Иванова Алла"));
        TimerSource::useManual();
        click(edit->saveButton());
        // The handler sets the name when the POST arrives, so this waits for the service and the
        // next line for the editor to take the answer. Only then is the return delay pending.
        QTRY_COMPARE(*name, QStringLiteral("Иванова Алла"));
        QTRY_VERIFY(!edit->isLoading());
        TimerSource::advance(500);
        QTRY_VERIFY(current<SchoolAdminUserView>());
        // The list page was left underneath, so the pointer to it taken at the start is still used
        // after this.
        router()->pop();
        QTRY_COMPARE(list->list()->rows().size(), 2);
        // Rows are asked for again each time. The earlier row pointer belongs to the list before
        // its reload and must not be used here.
        QTRY_COMPARE(list->list()->rows()[1]->profile().name, QStringLiteral("Иванова Алла"));
        // The row made again must not be driven by the first one's entrance.
        TimerSource::advance(1000);
        // Lets events already queued run, so a late effect of the advanced timers would show in
        // the checks below.
        QTest::qWait(20);
        QCOMPARE(list->list()->rows()[1]->accessibleName(), QStringLiteral("Иванова Алла"));
        // An effect still attached would mean the new row was caught in an entrance. The grab
        // below then paints the row straight away instead of waiting for the window to do it.
        QVERIFY(!list->list()->rows()[1]->graphicsEffect());
        QVERIFY(!list->list()->rows()[1]->grab().isNull());
    }

    void aFailedSaveStaysWithItsText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("service error") << FakeResponse::error(422, "Укажите имя") << "Укажите имя";
        QTest::newRow("error without text") << FakeResponse::html(500) << "Неизвестная ошибка";
        // An HTTP 200 is not enough: a status other than "success" is a failed save.
        QTest::newRow("another status") << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        // A body that is not JSON gives the general message here, while the first load and the
        // photo upload name the JSON problem instead.
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Неизвестная ошибка";
    }
    void aFailedSaveStaysWithItsText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        SchoolAdminUserEdit *edit = openEdit();
        // Registered for POST after the form has loaded, so only the save fails.
        m_service.onResponse("POST", kUser, answer);
        // Words in a number field are sent as typed: the form does not check them and leaves the
        // verdict to the service.
        edit->lessonsController()->setText("двадцать");
        edit->submit();
        // This wait relies on submit raising isLoading before it returns; otherwise it would pass
        // at once and the error would be read too early.
        QTRY_VERIFY(!edit->isLoading());
        QCOMPARE(edit->error().value_or(QString()), text);
        QCOMPARE(lastTo(kUser).jsonObject().value("max_tracks").toString(), QStringLiteral("двадцать"));
        QTRY_VERIFY(allText(edit->form()).contains(text));
        // A failed save is reported inside the form. The separate load error stays hidden, as it
        // belongs to a form that could not be filled.
        QVERIFY(!edit->loadError()->isVisibleTo(edit));
        QCOMPARE(edit->lessonsController()->text(), QStringLiteral("двадцать"));
        // Longer than the 500 ms return delay, so a failed save that still scheduled the return
        // would have left the page by now.
        QTest::qWait(600);
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57/edit"));
    }

    void aFailedFirstLoadShowsBelowTheBar_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown user") << FakeResponse::error(404, "Пользователь не найден") << "Пользователь не найден";
        QTest::newRow("not JSON") << FakeResponse::html(200) << "Ответ сервера не является JSON";
        // Only the name of the missing key is expected, which is why the slot looks for the text
        // inside the error and does not compare the whole.
        QTest::newRow("no profile") << FakeResponse::json(QJsonObject{{"status", "success"}}) << "profile";
    }
    void aFailedFirstLoadShowsBelowTheBar()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        // openEdit cannot serve here, as it goes through a user's page that has to load first. The
        // editor is opened directly by its own route, with the failing answer already in place.
        signIn(profileJson(105, "Сергей Волков", {{"permission_level", 3}}));
        m_service.onResponse("GET", "/api/mobile/v2/school/users/:id", answer);
        open(QStringLiteral("/users/57/edit"));
        auto *edit = current<SchoolAdminUserEdit>();
        QVERIFY(edit);
        QTRY_VERIFY(!edit->isLoading());
        QVERIFY2(edit->error().value_or("").contains(text), qPrintable(edit->error().value_or("")));
        QTRY_VERIFY(edit->loadError()->isVisibleTo(edit));
        QVERIFY(edit->loadError()->message().contains(text));
        QVERIFY(!edit->form()->isVisibleTo(edit));
        QVERIFY(!edit->showsSpinner());
        edit->openEmailInfo(); // nothing to open without a profile
        QVERIFY(!openRoute());
    }

    void photoUploadAndDeletionEachSentAtOnce()
    {
        SchoolAdminUserEdit *edit = openEdit();
        // A cancelled choice sends nothing and leaves the flags.
        edit->uploadButton()->press();
        // The picker has no image prepared yet, so it opens once and returns as a cancelled
        // choice.
        QCOMPARE(m_picker.opened, 1);
        QVERIFY(!edit->isUploadingPhoto());
        // Gives a request sent by mistake time to arrive before the list is checked for being
        // empty.
        QTest::qWait(20);
        QVERIFY(m_service.requestsTo(kPhoto).isEmpty());

        m_service.onJson("POST", kPhoto, QJsonObject{{"status", "success"}, {"file", "https://content.test/57.png"}});
        // The byte 0x89 cannot begin a UTF-8 character, so it arrives intact only if the upload
        // treats the data as bytes. The escape ends before "P", which is no hex digit.
        m_picker.next = PickedImage{QByteArray("\x89PNG-bytes"), QStringLiteral("фото.png")};
        edit->uploadButton()->press();
        // Checked without waiting: the flag has to be up as soon as press returns, before any
        // answer.
        QVERIFY(edit->isUploadingPhoto());
        QVERIFY(!edit->isLoading()); // "Сохранить" stays free
        QTRY_COMPARE(m_service.requestsTo(kPhoto).size(), 1);
        const FakeRequest upload = m_service.requestsTo(kPhoto).first();
        QVERIFY(upload.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(upload.body.contains("name=\"file\"; filename=\"фото.png\""));
        QVERIFY(upload.body.contains("\x89PNG-bytes"));
        QTRY_VERIFY(snackText().contains("Фото обновлено"));
        QTRY_VERIFY(!edit->isUploadingPhoto());
        // The address comes from "file" in the upload's answer and goes into the loaded profile,
        // which is also what brings up the delete button.
        QCOMPARE(edit->profile()->image, QStringLiteral("https://content.test/57.png"));
        QTRY_VERIFY(edit->deletePhotoButton()->isVisibleTo(edit));

        // Dismissing the confirmation sends nothing.
        m_service.onJson("POST", kPhoto, QJsonObject{{"status", "success"}});
        // Pressing only opens the confirmation. After it is dismissed the count must still be 1,
        // the upload from before.
        edit->deletePhotoButton()->press();
        QVERIFY(confirmButton(openRoute()));
        router()->pop();
        QTRY_VERIFY(!openRoute());
        QCOMPARE(m_service.requestsTo(kPhoto).size(), 1);

        edit->deletePhotoButton()->press();
        confirmButton(openRoute())->press();
        QTRY_COMPARE(m_service.requestsTo(kPhoto).size(), 2);
        // Deletion is a JSON body on the upload's path, and it is sent only from the button inside
        // the confirmation.
        QCOMPARE(m_service.requestsTo(kPhoto).last().jsonObject(), (QJsonObject{{"delete_photo", true}}));
        QTRY_VERIFY(snackText().contains("Фото удалено"));
        QTRY_VERIFY(!edit->deletePhotoButton()->isVisibleTo(edit));
        // The answer to a deletion carries no image, so the editor clears its own copy. Unlike a
        // save, neither photo action leaves the page.
        QVERIFY(edit->profile()->image.isEmpty());
        QCOMPARE(router()->currentPath(), QStringLiteral("/home/school/users/57/edit"));
    }

    void photoFailuresShowUnderTheButtons_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("upload: service error") << true << FakeResponse::error(413, "Файл слишком большой") << "Файл слишком большой";
        QTest::newRow("upload: error without text") << true << FakeResponse::html(500) << "Неизвестная ошибка";
        QTest::newRow("upload: another status") << true << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        QTest::newRow("upload: not JSON") << true << FakeResponse::html(200) << "Ответ сервера не является JSON";
        // A successful upload must name the new file; without it there is no address to show, and
        // the error mentions the missing key.
        QTest::newRow("upload: no file") << true << FakeResponse::json(QJsonObject{{"status", "success"}}) << "file";
        QTest::newRow("delete: service error") << false << FakeResponse::error(500, "Нет фото") << "Нет фото";
        QTest::newRow("delete: another status") << false << FakeResponse::json(QJsonObject{{"status", "no"}}) << "Неизвестная ошибка";
        // The same broken body reads differently by action: an upload reports that the answer is
        // not JSON, a deletion gives the general message.
        QTest::newRow("delete: not JSON") << false << FakeResponse::html(200) << "Неизвестная ошибка";
    }
    void photoFailuresShowUnderTheButtons()
    {
        QFETCH(bool, upload);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        // Starts with a photo so that the check below can tell an untouched image from one cleared
        // or replaced by a failed request.
        SchoolAdminUserEdit *edit = openEdit(mini({{"image", "https://content.test/old.png"}}));
        m_service.onResponse("POST", kPhoto, answer);
        // Calls the actions directly, past the picker and the confirmation, since only the
        // handling of the answer matters here.
        if (upload)
            edit->uploadImage("bytes", "a.png");
        else
            edit->deletePhoto();
        QTRY_VERIFY(!edit->isUploadingPhoto() && !edit->isDeletingPhoto());
        QTRY_VERIFY(edit->photoError().has_value());
        QVERIFY2(edit->photoError()->contains(text), qPrintable(*edit->photoError()));
        // Photo errors and save errors are kept apart, so a failed photo must not appear as a
        // failed save.
        QVERIFY(!edit->error());
        QCOMPARE(edit->profile()->image, QStringLiteral("https://content.test/old.png"));
        QTRY_VERIFY(allText(edit->form()).contains(text));
    }

    void theKeyOpensTheUsersAccountAndItsPassword()
    {
        SchoolAdminUserEdit *edit = openEdit();
        m_service.onJson("POST", "/api/mobile/v2/school/users/57/password", QJsonObject{{"status", "success"}});
        edit->openEmailInfo();
        OverlayRoute *dialog = openRoute();
        QVERIFY(dialog);
        QVERIFY(allText(dialog).contains("Учетная запись ОСВ"));
        auto *modal = dialog->findChild<ProfileEmailInfoModal *>();
        QVERIFY(allText(modal->loginEntry()).contains("user57@velora.local"));
        // The cast is unchecked, so passwordEntry has to remain a ProfileTapRow for this to be
        // valid.
        static_cast<ProfileTapRow *>(modal->passwordEntry())->tap();
        // The password dialog opens on top of the first one, so the wait asks for a different top
        // route that already holds the modal.
        QTRY_VERIFY(topRoute() != dialog && topRoute()->findChild<ProfileSetPasswordModal *>());
        auto *password = topRoute()->findChild<ProfileSetPasswordModal *>();
        password->passwordController()->setText("secret7");
        password->passwordConfirmationController()->setText("secret7");
        password->savePassword();
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/school/users/57/password").size(), 1);
        // The modals come from the profile pages, where the password belongs to the signed-in
        // person. Opened from here, they must change user 57's and leave the administrator's own
        // path untouched.
        QVERIFY(m_service.requestsTo("/api/mobile/v2/profile/password").isEmpty());
    }
};

VELORA_TEST_MAIN(TestSchoolAdminUserEdit)
#include "tst_school_admin_user_edit.moc"
