// Cancelling a lesson, marking a no-show and settling a late cancel through the lesson's buttons
// and switches.
#include "support/test_main.h"

#include "event_fixture.h"
#include "src/schedule/calendar/event/buttons/event_archive_switch.h"
#include "src/schedule/calendar/event/buttons/event_cancel_button.h"
#include "src/schedule/calendar/event/buttons/event_cancel_by_student_button.h"
#include "src/schedule/calendar/event/buttons/event_is_countable_switch.h"
#include "src/schedule/calendar/event/buttons/event_student_not_come_button.h"
#include "src/shared/alert_title.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "support/contrast.h"
#include "toolkit/timer_source.h"

#include "src/shared/surface.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVBoxLayout>

namespace {
// The 42 must match the id lessonWith() gives its lesson. A stub or a count on this path would
// otherwise miss the request a button sends.
const QString kCancel = QStringLiteral("/api/mobile/v2/schedule/42/cancel");

// Starts from one fixed lesson, and `extra` sets the fields a test cares about, such as
// is_late_canceled or is_countable.
ScheduleItem lessonWith(QJsonObject extra = {})
{
    // insert() replaces an existing value, so a "student" passed in `extra` gives way to this one.
    extra.insert("student", person(7, QStringLiteral("Анна Соколова")));
    return ScheduleItem::fromJson(lesson(42, "2024-03-06 10:00", 60, extra));
}

} // namespace

// Each test stubs the answer first, builds one button or switch in the host's column, works its
// dialog and then compares three things: the request sent, the callback's trace in m_canceled or
// m_changed, and the state of the widget. init() resets both traces, so counts start from zero for
// each test and each data row.
class EventActionsTest : public EventFixture
{
    Q_OBJECT
    int m_canceled = 0;
    // Lessons the switches handed to their callback, in order. An empty list after an answer means
    // the switch did not accept a change.
    QList<ScheduleItem> m_changed;

    // Needs openHost(true) first, since the button goes into the host's layout. The host owns the
    // button, so closeHost() destroys it. T is any action built from a lesson, a callback without
    // arguments and a parent.
    template <typename T>
    T *make(const ScheduleItem &event)
    {
        auto *button = new T(event, [this] { ++m_canceled; }, m_host);
        m_host->layout()->addWidget(button);
        button->show();
        return button;
    }
    // The counterpart of make() for switches, whose callback receives the changed lesson instead
    // of just reporting success.
    template <typename T>
    T *makeSwitch(const ScheduleItem &event)
    {
        auto *row = new T(event, [this](const ScheduleItem &e) { m_changed << e; }, m_host);
        m_host->layout()->addWidget(row);
        row->show();
        return row;
    }
    // Opens the button's dialog as its press does.
    static OverlayRoute *open(EventCancelAction *action)
    {
        // The dialog is read straight after the press, with no event loop in between, so the press
        // has to open it synchronously.
        action->button()->press();
        return action->dialog();
    }

private slots:
    // Both settings are made once for the whole run. Timers taken from TimerSource are put on
    // manual here, while the QTRY_ checks and the delayed answers below run on real time.
    void initTestCase()
    {
        useMoscow();
        TimerSource::useManual();
    }
    // Runs before each test and each data row. The host is opened stacked because make() and
    // makeSwitch() add to its layout.
    void init()
    {
        resetEach();
        signIn(3, 105, "Сергей Волков");
        m_canceled = 0;
        m_changed.clear();
        openHost(true);
    }
    // QtTest runs this after a failed test as well. The host goes first, taking the buttons and
    // switches with it, and then the service's clients are waited for. The theme is one shared
    // instance, so the dark row of switchRowTextsRead would otherwise carry over into the next
    // test.
    void cleanup()
    {
        closeHost();
        FakeService::waitForClientsToSettle();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // Walks the staff dialog through its whole cycle: no reason, a reason, the reason taken back,
    // a reason again, the post, and a second opening that remembers nothing.
    void staffCancelAsksForAReasonFirst()
    {
        m_service.onJson("POST", kCancel, QJsonObject{{"status", "success"}});
        auto *button = make<EventCancelButton>(lessonWith());
        QCOMPARE(button->button()->options().title, QStringLiteral("Отменить занятие"));
        QPointer<OverlayRoute> dialog = open(button);
        QCOMPARE(titleOf(dialog), QStringLiteral("Отмена занятия"));
        QVERIFY(textsOf(dialog).contains("Занятие будет отменено и пропадет из календаря. Ученик будет уведомлен автоматическим сообщением"));
        // Six entries with the placeholder at index 0, so the real reasons are 1 to 5.
        QCOMPARE(button->reasonList()->count(), 6);
        QCOMPARE(button->reasonList()->currentText(), QStringLiteral("Не выбрано"));
        QVERIFY(!button->confirmButton()->isUsable());
        // QComboBox sends activated() for a user's choice. Emitting it by hand leaves the current
        // index alone, so the button has to take the reason from the signal's argument.
        emit button->reasonList()->activated(5); // "Другое"
        QVERIFY(button->confirmButton()->isUsable());
        // Going back to the placeholder withdraws the reason, and the confirmation is locked
        // again.
        emit button->reasonList()->activated(0);
        QVERIFY(!button->confirmButton()->isUsable());
        // A press on the locked confirmation must not get past it: the service has seen no request
        // of any kind up to here.
        button->confirmButton()->press();
        QCOMPARE(m_service.requestCount(), 0);

        // Index 4 is the fourth real reason, the same one the keyboard test reaches with four Down
        // keys.
        emit button->reasonList()->activated(4);
        QCOMPARE(button->cancelReason(), QStringLiteral("Инструктор болен"));
        button->confirmButton()->press();
        // The callback runs after the answer has come back, hence the wait. The checks on the
        // request below rely on it having been sent by then.
        QTRY_COMPARE(m_canceled, 1);
        QCOMPARE(m_service.requestsTo(kCancel).size(), 1);
        // Whole objects are compared, so an extra key in the body fails the test just as a missing
        // one does.
        QCOMPARE(m_service.lastRequest().jsonObject(),
                 (QJsonObject{{"is_canceled", true}, {"cancel_reason", "Инструктор болен"}}));
        QVERIFY(isGone(dialog));

        // The next opening starts over.
        dialog = open(button);
        QCOMPARE(button->reasonList()->currentText(), QStringLiteral("Не выбрано"));
        QVERIFY(!button->confirmButton()->isUsable());
    }

    // Tab to the button, Enter, Tab to the reasons, the list opened and a reason picked by keys,
    // Tab to the confirmation and Enter: the lesson is cancelled without the mouse.
    void aLessonIsCancelledByKeysAlone()
    {
        // The stub has to stand before the final Enter, which posts at once.
        m_service.onJson("POST", kCancel, QJsonObject{{"status", "success"}});
        auto *button = make<EventCancelButton>(lessonWith());
        // QApplication::focusWidget() stays null while no window of the application is active, so
        // without activation tabTo() could not succeed.
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host));
        QWindow *window = m_host->windowHandle();
        // Looks at the focus before each Tab, so a target that already has it costs no key. The
        // limit of 12 keeps a focus chain that misses the target from looping forever, and the
        // last line tells whether the target was reached.
        const auto tabTo = [window](QWidget *target) {
            for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(window, Qt::Key_Tab);
            return QApplication::focusWidget() == target;
        };
        QVERIFY(tabTo(button->button()));
        QTest::keyClick(window, Qt::Key_Return);
        QPointer<OverlayRoute> dialog = button->dialog();
        QVERIFY(dialog);
        QComboBox *reasons = button->reasonList();
        // Taken before the list has the focus. The same picture afterwards would mean that a
        // keyboard user cannot see where they are.
        const QImage unfocused = reasons->grab().toImage();
        QVERIFY2(tabTo(reasons), "Tab never reaches the reasons");
        QVERIFY2(reasons->grab().toImage() != unfocused, "the reasons show no focus");

        // Enter on the focused list opens it. The popup may take a moment to show, and the Down
        // keys are meant for it, so the test waits for the view first.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(reasons->view()->isVisible());
        // Four steps from the placeholder at 0 end on index 4, "Инструктор болен".
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!reasons->view()->isVisible());
        QCOMPARE(button->cancelReason(), QStringLiteral("Инструктор болен"));
        // One step up from index 4 gives index 3, and the stored reason must follow, because this
        // is the one posted below.
        QTest::keyClick(window, Qt::Key_Up); // the closed list steps too
        QCOMPARE(button->cancelReason(), QStringLiteral("Авто на экзамене"));

        QVERIFY(tabTo(button->confirmButton()));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(m_canceled, 1);
        // The posted reason is the one stepped to on the closed list, not the one picked in the
        // popup.
        QCOMPARE(m_service.lastRequest().jsonObject(),
                 (QJsonObject{{"is_canceled", true}, {"cancel_reason", "Авто на экзамене"}}));
        QVERIFY(isGone(dialog));
    }

    // `kind` chooses the button class in the test body, since a type cannot be a column. An empty
    // `body` means the request must carry none at all.
    void eachActionPostsItsBody_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("learner's cancel, no body") << 1 << "Отмена занятия" << "Подтвердить отмену" << QByteArray();
        QTest::newRow("no-show") << 2 << "Отметка о пропуске" << "Подтвердить" << QByteArray(R"({"is_student_not_come":true})");
    }
    // Both actions post to the same path and differ in their texts and body. Neither asks for a
    // reason, so the confirmation is pressed straight after opening.
    void eachActionPostsItsBody()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, confirm);
        QFETCH(QByteArray, body);
        m_service.onJson("POST", kCancel, QJsonObject{{"status", "success"}});
        // The two make() calls return unrelated pointer types. Casting one to the base gives the
        // conditional a common type, to which the other converts.
        EventCancelAction *button = kind == 1 ? static_cast<EventCancelAction *>(make<EventCancelByStudentButton>(lessonWith()))
                                              : make<EventStudentNotComeButton>(lessonWith());
        QPointer<OverlayRoute> dialog = open(button);
        QCOMPARE(titleOf(dialog), title);
        QCOMPARE(button->confirmButton()->options().title, confirm);
        QCOMPARE(button->confirmButton()->options().color, QColor::fromRgba(0xFFFFA726));
        button->confirmButton()->press();
        QTRY_COMPARE(m_canceled, 1);
        // value(0) yields a default request when none was sent, so the method check below fails
        // cleanly instead of reading past the end of the list.
        const FakeRequest sent = m_service.requestsTo(kCancel).value(0);
        QCOMPARE(sent.method, QByteArray("POST"));
        // The raw bytes are checked here, because an empty JSON object in the body would also
        // parse to an empty object and go unnoticed.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
        else
            QCOMPARE(sent.jsonObject(), QJsonDocument::fromJson(body).object());
        QVERIFY(isGone(dialog));
    }

    // Nothing is confirmed, so no answer is stubbed. The labels are joined into one string because
    // the two sentences are looked for as parts of the text, wherever the dialog puts them.
    void learnerDialogWarnsOfLateCancels()
    {
        auto *button = make<EventCancelByStudentButton>(lessonWith());
        QVERIFY(!button->button()->options().icon.isNull());
        const QString text = textsOf(open(button)).join('\n');
        QVERIFY(text.contains("Вы отменяете занятие."));
        QVERIFY(text.contains("Обратите внимание, что если срок бесплатной отмены, установленный вашей автошколой прошел, "
                              "занятие может быть засчитано как проведенное."));
    }

    // The rows cover each way to fail. A text from the service is shown as it is, under an error
    // status or under 200 with status "error". A body that cannot be read under an error status, a
    // dropped connection and a silent refusal give the unknown error. A 200 that is not JSON gives
    // the decoder's message.
    void failuresStayInTheDialog_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused with text") << FakeResponse::error(422, "Занятие уже началось") << "Занятие уже началось";
        QTest::newRow("refused, body not JSON") << FakeResponse::html(500) << "Неизвестная ошибка";
        QTest::newRow("no answer") << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("not success, with text") << FakeResponse::json(QJsonObject{{"status", "error"}, {"error", "x"}}) << "x";
        QTest::newRow("not success, silent") << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        QTest::newRow("answer not JSON") << FakeResponse::html(200) << kDecoder;
    }
    // After a failure the dialog stays open with the text in it, both buttons can be pressed again
    // for another try, and the callback has not run.
    void failuresStayInTheDialog()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("POST", kCancel, answer);
        auto *button = make<EventStudentNotComeButton>(lessonWith());
        QPointer<OverlayRoute> dialog = open(button);
        button->confirmButton()->press();
        QTRY_VERIFY(!button->isLoading());
        // The error is optional, and it is dereferenced on the next line, so its presence is
        // checked first.
        QVERIFY(button->error());
        verifyError(*button->error(), text);
        QVERIFY(button->errorBox()->isVisible());
        QCOMPARE(button->errorBox()->message(), *button->error());
        QVERIFY(isOpen(dialog));
        QVERIFY(button->confirmButton()->isUsable());
        QVERIFY(button->button()->isUsable());
        QCOMPARE(m_canceled, 0);
    }

    // The error belongs to the button and not to the dialog: it outlives a close and a reopening,
    // and goes when the next request starts, before any answer.
    void aFailureIsShownAgainUntilTheNextTry()
    {
        m_service.onResponse("POST", kCancel, FakeResponse::error(422, "Занятие уже началось"));
        auto *button = make<EventCancelButton>(lessonWith());
        QPointer<OverlayRoute> dialog = open(button);
        // Any real reason will do. Without one the confirmation stays locked and no request would
        // be sent to fail.
        emit button->reasonList()->activated(1);
        button->confirmButton()->press();
        QTRY_VERIFY(button->error());
        dialog->close();
        dialog = open(button);
        QVERIFY(dialog != nullptr && isOpen(dialog));
        QCOMPARE(button->errorBox()->message(), QStringLiteral("Занятие уже началось"));
        // isVisibleTo() asks about the box within the dialog, so the result does not depend on
        // whether the freshly opened dialog itself is on screen yet.
        QVERIFY(button->errorBox()->isVisibleTo(dialog));

        // Replaces the 422 answer. The 150 ms delay keeps the request under way while the checks
        // after the press look at the loading state.
        m_service.onResponse("POST", kCancel, FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(150));
        // The reopened dialog has forgotten its reason, so one is picked again.
        emit button->reasonList()->activated(2);
        button->confirmButton()->press();
        QVERIFY(!button->error());
        QVERIFY(!button->errorBox()->isVisibleTo(dialog));
        QVERIFY(button->confirmButton()->options().isLoading);
        QTRY_COMPARE(m_canceled, 1);
    }

    // Three attempts are made while the first request is under way. The direct call to
    // cancelEvent() goes round the confirmation button, so the action itself has to refuse a
    // second request, not just its locked button.
    void twoQuickPressesPostOnceAndAClosedDialogStillReports()
    {
        m_service.onResponse("POST", kCancel, FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(150));
        auto *button = make<EventStudentNotComeButton>(lessonWith());
        QPointer<OverlayRoute> dialog = open(button);
        button->confirmButton()->press();
        button->confirmButton()->press();
        button->cancelEvent();
        QVERIFY(button->button()->options().isLoading); // the row's button shows progress too
        // The request does not end with the dialog. The answer arrives after the close and still
        // reaches the callback.
        dialog->close();
        QTRY_COMPARE(m_canceled, 1);
        QCOMPARE(m_service.requestsTo(kCancel).size(), 1);
        QVERIFY(!button->button()->options().isLoading);
    }

    // The switches.

    void countingFlipWaitsForTheAnswer()
    {
        // The answer carries the whole lesson with is_countable turned off. The switch hands on
        // and shows a lesson only when the answer brings one.
        QJsonObject changed = lesson(42, "2024-03-04 10:00", 60,
                                     {{"is_late_canceled", true}, {"is_countable", false}, {"student", person(7, "Анна")}});
        m_service.onResponse("POST", "/api/mobile/v2/schedule/42/count",
                             FakeResponse::json(QJsonObject{{"status", "success"}, {"event", changed}}).delayed(150));
        auto *row = makeSwitch<EventIsCountableSwitch>(lessonWith({{"is_late_canceled", true}, {"is_countable", true}}));
        QCOMPARE(row->caption(), QStringLiteral("Отметка МПОВ"));
        QCOMPARE(row->valueText(), QStringLiteral("Занятие засчитано"));
        QVERIFY(row->control()->value());
        // A toggle asks before it acts: it opens the dialog and leaves the switch where it was.
        // The value is checked again while the request runs, and moves once the answer is in.
        row->control()->toggle();
        QVERIFY(row->control()->value());
        QPointer<OverlayRoute> dialog = row->dialog();
        QVERIFY(isOpen(dialog));
        row->confirmButton()->press();
        QVERIFY(row->confirmButton()->options().isLoading);
        QVERIFY(row->control()->value());
        QTRY_COMPARE(m_changed.size(), 1);
        QCOMPARE(m_service.lastRequest().jsonObject(), (QJsonObject{{"is_countable", false}}));
        QVERIFY(!m_changed.first().isCountable);
        QCOMPARE(row->valueText(), QStringLiteral("Занятие не засчитано"));
        QVERIFY(!row->control()->value());
        QVERIFY(isGone(dialog));
    }

    // `flag` is the lesson's field and `on` the position of the switch. They agree for counting
    // but are opposite for the archive: is_archived true means not shown in the calendar, so
    // "hidden" has flag true and on false.
    void switchDialogsFollowTheLesson_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("counted") << false << true << true << "Занятие засчитано" << "Смена статуса"
                                 << "Вы можете не засчитывать занятие, если считаете, что причина поздней отмены учеником является уважительной."
                                 << "Не засчитывать";
        QTest::newRow("not counted") << false << false << false << "Занятие не засчитано" << "Смена статуса"
                                     << "Вернуть занятию статус \"Засчитано\"" << "Засчитывать";
        QTest::newRow("hidden") << true << true << false << "Занятие скрыто" << "Отображать занятие"
                                << "Сейчас занятие скрыто из календаря и отображается только в истории ученика и инструктора. "
                                   "Вы можете вернуть занятие в календарь, но вы должны быть внимательны: возвращенное в "
                                   "календарь занятие может помешать просмотру другого занятия, если оно было создано на это "
                                   "же время и инструктора"
                                << "Показывать в календаре";
        QTest::newRow("shown") << true << false << true << "Занятие отображается" << "Скрыть занятие"
                               << "Занятие после срока отмены можно скрыть из календаря. При этом оно останется в истории "
                                  "ученика и инструктора, но на это время можно будет назначить другого ученика."
                               << "Скрыть из календаря";
    }
    // Runs one script over both switches. For "hidden" it posts is_archived false, the answer
    // brings a lesson that is not archived, and the switch goes from off to on.
    void switchDialogsFollowTheLesson()
    {
        QFETCH(bool, archive);
        QFETCH(bool, flag);
        QFETCH(bool, on);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, button);
        const QString key = archive ? "is_archived" : "is_countable";
        const QString path = archive ? "/api/mobile/v2/schedule/42/archive" : "/api/mobile/v2/schedule/42/count";
        QJsonObject changed = lesson(42, "2024-03-04 10:00", 60, {{"is_late_canceled", true}, {key, !flag}});
        // The answer has no status, just the lesson, and the switch accepts it. A success without
        // the lesson is refused further down.
        m_service.onJson("POST", path, QJsonObject{{"event", changed}});
        const ScheduleItem event = lessonWith({{"is_late_canceled", true}, {key, flag}});
        EventSwitchRow *row = archive ? static_cast<EventSwitchRow *>(makeSwitch<EventArchiveSwitch>(event))
                                      : makeSwitch<EventIsCountableSwitch>(event);
        QCOMPARE(row->caption(), archive ? QStringLiteral("Показывать в календаре") : QStringLiteral("Отметка МПОВ"));
        QCOMPARE(row->valueText(), value);
        QCOMPARE(row->control()->value(), on);
        row->control()->toggle();
        // The position still holds after the toggle, as nothing has been confirmed yet.
        QCOMPARE(row->control()->value(), on);
        QCOMPARE(titleOf(row->dialog()), title);
        QVERIFY(textsOf(row->dialog()).contains(text));
        QCOMPARE(row->confirmButton()->options().title, button);
        QCOMPARE(row->confirmButton()->options().height, 48);
        row->confirmButton()->press();
        QTRY_COMPARE(m_changed.size(), 1);
        QCOMPARE(m_service.requestsTo(path).value(0).jsonObject(), (QJsonObject{{key, !flag}}));
        QCOMPARE(row->control()->value(), !on);
    }

    // A switch row's caption and value read as body text in both themes.
    void switchRowTextsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Measures each label of the row against the surface colour, with a list of the labels that
    // fall short as the failure message.
    void switchRowTextsRead()
    {
        QFETCH(bool, dark);
        // Turned off before the mode is set, so that the change of theme below is made without
        // animation.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // On the lesson's card.
        m_host->setAutoFillBackground(true);
        // The host stands in for the card: filled with the theme's surface colour, it gives the
        // texts the background they are measured against.
        QPalette palette = m_host->palette();
        palette.setColor(QPalette::Window, Theme::instance()->colors().surface);
        m_host->setPalette(palette);
        auto *row = makeSwitch<EventArchiveSwitch>(lessonWith({{"is_late_canceled", true}}));
        QTRY_VERIFY(row->isVisible());
        QStringList failures;
        // QTRY_VERIFY2 calls this repeatedly, so the list is emptied each time. Otherwise one
        // early miss would be reported for good.
        const auto measure = [&] {
            failures.clear();
            for (TextLabel *label : row->findChildren<TextLabel *>())
                if (const QString failure = contrast::below(label, label->fullText()); !failure.isEmpty())
                    failures << failure;
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // A success status is not enough. Without the lesson the switch has nothing to show as the new
    // state, so it reports an error, keeps its old position and does not call back.
    void switchAnswerWithoutTheLessonKeepsTheDialog()
    {
        m_service.onJson("POST", "/api/mobile/v2/schedule/42/archive", QJsonObject{{"status", "success"}});
        auto *row = makeSwitch<EventArchiveSwitch>(lessonWith({{"is_late_canceled", true}}));
        row->control()->toggle();
        QPointer<OverlayRoute> dialog = row->dialog();
        row->confirmButton()->press();
        QTRY_VERIFY(!row->isLoading());
        QCOMPARE(m_service.lastRequest().jsonObject(), (QJsonObject{{"is_archived", true}}));
        QVERIFY(isOpen(dialog));
        QCOMPARE(row->errorBox()->message(), QStringLiteral("Неизвестная ошибка"));
        QVERIFY(m_changed.isEmpty());
        QCOMPARE(row->valueText(), QStringLiteral("Занятие отображается"));
        QVERIFY(row->control()->value());
        // Reopened, the failure is still there.
        dialog->close();
        // The switch did not move, so toggling it opens the dialog anew, as a route of its own
        // with the old error inside.
        row->control()->toggle();
        QVERIFY(row->dialog() != dialog);
        QCOMPARE(row->errorBox()->message(), QStringLiteral("Неизвестная ошибка"));
        QVERIFY(row->errorBox()->isVisibleTo(row->dialog()));
    }

    // The unknown error stands in for a 502 page, while a 200 page that is not JSON gives the
    // decoder's message, as with the cancel buttons.
    void switchFailuresShowTheirText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused with text") << FakeResponse::error(403, "Нет доступа") << "Нет доступа";
        QTest::newRow("refused, body not JSON") << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("answer not JSON") << FakeResponse::html(200) << kDecoder;
    }
    void switchFailuresShowTheirText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("POST", "/api/mobile/v2/schedule/42/count", answer);
        auto *row = makeSwitch<EventIsCountableSwitch>(lessonWith({{"is_late_canceled", true}, {"is_countable", true}}));
        // Opens the dialog directly, without going through the switch's control.
        row->openCancelDialog();
        row->confirmButton()->press();
        QTRY_VERIFY(!row->isLoading());
        QVERIFY(row->error());
        verifyError(row->errorBox()->message(), text);
        QVERIFY(row->confirmButton()->isUsable());
        QVERIFY(m_changed.isEmpty());
    }

    // No answer is stubbed, since no request may be sent. settle() comes before the checks so that
    // a late effect of the close would still be seen.
    void closingTheDialogUnconfirmedChangesNothing()
    {
        auto *row = makeSwitch<EventIsCountableSwitch>(lessonWith({{"is_late_canceled", true}, {"is_countable", true}}));
        row->control()->toggle();
        row->dialog()->close();
        settle();
        QVERIFY(row->control()->value());
        QCOMPARE(row->valueText(), QStringLiteral("Занятие засчитано"));
        QCOMPARE(m_service.requestCount(), 0);
        QVERIFY(row->event().isCountable);
    }
};

// The class with Q_OBJECT lives in this .cpp, so moc's output has to be included here, after the
// class definition.
VELORA_TEST_MAIN(EventActionsTest)
#include "tst_event_actions.moc"
