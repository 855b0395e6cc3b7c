/*
 * Drives a whole exam page against the fake service and checks what answering does to the runner,
 * the card stack and the controls around it. start() registers the run's JSON, opens a route and
 * returns the loaded view; the tests then act through the runner or the widgets and compare both
 * sides. Timers are manual, so the automatic move happens when a test advances the time, while
 * card animations and widget updates have to be waited for before the next check. Question ids
 * start at 1 and indices at 0, which matters in nearly every expected number.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_settings_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/card_stack.h"
#include "support/log_capture.h"
#include "toolkit/overlay.h"

// Answering on the runner's cards: picks and commits, the automatic move, swipes and drags on
// the card stack, the question list, the counter and the failure badge.
class TestExamAnswering : public ExamsFixture
{
    Q_OBJECT

    ExamView *start(const QJsonObject &answer, const QString &route = "/start/101")
    {
        // The same answer is served for plain tests, trials and inner exams, so a test picks the
        // kind of run by its route and type. The answers have to be in place before the page
        // opens, since loading starts at once.
        m_service.onJson("GET", "/api/mobile/v2/start/*", answer);
        m_service.onJson("GET", "/api/mobile/v2/start/trials/*", answer);
        m_service.onJson("GET", "/api/mobile/v2/start/inner_exams/*", answer);
        ExamView *v = openLoaded(route);
        settle();
        return v;
    }
    // Reads through current() without a check, so it needs a run that has loaded with at least one
    // question.
    static qint64 currentId(ExamView *v) { return v->runner()->current()->id; }
    // Left leads to the next question and right to the previous one. The wait is needed because
    // the current question is compared after the card has finished moving. A timeout leaves this
    // helper but not the calling test.
    void swipe(ExamView *v, bool left)
    {
        v->cardStack()->swipe(left ? CardStack::Direction::Left : CardStack::Direction::Right);
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
    }
    // Null when no overlay is open, which one test uses to see that the list has closed.
    OverlayRoute *topRoute() { return Overlay::of(m_app.get())->topRoute(); }

private slots:
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    // With one question, the current card and the one beneath it both stand for index 0, so next
    // and swipe have to come back to the same question instead of running past the end.
    void oneQuestionStaysOnItself()
    {
        ExamView *v = start(run(1));
        QCOMPARE(v->runner()->issuesStack(), (QList<int>{0, 0}));
        v->runner()->pressNext(); // as "Далее" does (answering would end this run)
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
        QCOMPARE(v->runner()->currentIndex(), 0);
        swipe(v, true);
        QCOMPARE(v->runner()->currentIndex(), 0);
        QCOMPARE(v->currentCard()->values().issue.id, 1);
    }

    // From question 1 of 20 a swipe back lands on 20, and a swipe forward from there returns to 1
    // with question 2 beneath.
    void movesWrapAtBothEnds()
    {
        ExamView *v = start(run(20));
        swipe(v, false);
        QCOMPARE(currentId(v), 20);
        QCOMPARE(v->currentCard()->values().issue.id, 20);
        swipe(v, true);
        QCOMPARE(currentId(v), 1);
        QCOMPARE(v->currentCard()->values().issue.id, 1);
        QCOMPARE(v->cardBeneath()->values().issue.id, 2);
    }

    void cardBeneathShowsWhereTheDragLeads()
    {
        LogCapture log;
        ExamView *v = start(run(20));
        // Index 4 is question 5, so its neighbours are 4 and 6.
        v->runner()->selectIssue(4);
        settle();
        CardStack *stack = v->cardStack();
        stack->dragStart();
        stack->dragBy(30);
        settle();
        QCOMPARE(v->cardBeneath()->values().issue.id, 4); // the previous question
        // Crossing to the other side in the same drag has to replace the card beneath, or the
        // release would uncover the wrong question.
        stack->dragBy(-60);
        settle();
        QCOMPARE(v->cardBeneath()->values().issue.id, 6); // the next one
        QVERIFY(log.lines().contains("right -> none"));
        QVERIFY(log.lines().contains("left -> none"));
        stack->dragBy(-40);
        stack->dragEnd();
        QTRY_VERIFY(!stack->isAnimating());
        settle();
        QCOMPARE(currentId(v), 6);
        QCOMPARE(v->currentCard()->values().issue.id, 6);
    }

    // These kinds of run lock swiping until the current question is answered and offer no settings
    // button. The last column tells whether the question list can be opened: of the three, just
    // "gibdd" allows it, and the counter then shows an icon.
    void restrictedRunsHoldTheCardUntilAnswered_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("list");
        QTest::newRow("trial") << "/start/trials/7" << "trial" << false;
        QTest::newRow("inner exam") << "/start/inner_exams/9" << "inner_exam" << false;
        QTest::newRow("gibdd") << "/start/101" << "gibdd" << true;
    }
    void restrictedRunsHoldTheCardUntilAnswered()
    {
        QFETCH(QString, route);
        QFETCH(QString, type);
        QFETCH(bool, list);
        ExamView *v = start(run(20, type), route);
        QVERIFY(!v->cardStack()->isSwipingEnabled());
        QVERIFY(!v->settingsButton());
        QCOMPARE(v->counter()->isUsable(), list);
        QCOMPARE(v->counter()->options().icon.isNull(), !list);
        // Answer 1 is wrong here, as 2 is the right one. Any committed answer releases the card,
        // not just a correct one.
        v->runner()->onAnswer(1);
        v->runner()->confirmAnswers();
        settle();
        QVERIFY(v->cardStack()->isSwipingEnabled());
        if (list) {
            v->showIssues();
            settle();
            // The tile's name carries the question number, so tile 12 must lead to id 12, which is
            // index 11.
            auto *tile = topRoute()->findChild<QWidget *>("examIssueTile12");
            QVERIFY(tile);
            QTest::mouseClick(tile, Qt::LeftButton);
            settle();
            QCOMPARE(currentId(v), 12);
        }
    }

    void plainRunsOfferTheSettingsButton()
    {
        ExamView *v = start(run(20));
        QVERIFY(v->settingsButton());
        QVERIFY(v->counter()->isUsable());
    }

    // The picks are listed in the order tapped. With one right answer a new tap replaces the old
    // pick; with several, taps add and remove, so 2, 0, 2 leaves just 0. The question is not
    // flagged as having multiple answers in any row, so the number of right answers alone decides
    // which rule applies.
    void confirmationPicks_data()
    {
        QTest::addColumn<QList<int>>("correct");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QList<qint64>>("picks");
        QTest::newRow("one right answer: a second pick replaces") << QList<int>{2} << QList<int>{0, 1} << QList<qint64>{1};
        QTest::newRow("one right answer: the same tap drops it") << QList<int>{2} << QList<int>{0, 0} << QList<qint64>{};
        QTest::newRow("several: taps add") << QList<int>{0, 2} << QList<int>{2, 0} << QList<qint64>{2, 0};
        QTest::newRow("several: a second tap removes") << QList<int>{0, 2} << QList<int>{2, 0, 2} << QList<qint64>{0};
    }
    void confirmationPicks()
    {
        QFETCH(QList<int>, correct);
        QFETCH(QList<int>, taps);
        // Stored before the run opens, so the page starts in confirmation mode.
        KeyValueStore::get("default").write("enableConfirmationMode", true);
        signIn();
        QJsonObject answer = run(1);
        answer["issues"] = QJsonArray{question(1, correct)};
        ExamView *v = start(answer);
        // The card is fetched again for each tap, so no pointer to a tile is kept while the page
        // reacts to the previous one.
        for (int tap : taps)
            v->currentCard()->answerTiles().at(tap)->tap();
        settle();
        QTEST(v->runner()->selectedAnswers(), "picks");
        // A pick is not yet an answer: until it is confirmed the question stays unanswered.
        QVERIFY(v->runner()->current()->answered.isEmpty());
        if (!v->runner()->selectedAnswers().isEmpty())
            QCOMPARE(v->bottomButton()->options().title, QStringLiteral("Подтвердить"));
    }

    // Confirmation mode is never switched on here; the question's own has_multiple_answers flag is
    // enough to hold the picks back until the button is pressed.
    void multipleAnswersNeedConfirmationAlways()
    {
        QJsonObject answer = run(2);
        // The second question keeps the run going, since answering the last open question would
        // end it.
        answer["issues"] = QJsonArray{question(1, {0, 2}, 0, true), question(2)};
        ExamView *v = start(answer);
        v->currentCard()->answerTiles().at(2)->tap();
        v->currentCard()->answerTiles().at(0)->tap();
        settle();
        QVERIFY(v->runner()->current()->answered.isEmpty());
        QCOMPARE(v->bottomButton()->options().title, QStringLiteral("Подтвердить"));
        QCOMPARE(v->bottomButton()->options().color, QColor::fromRgba(0xFFFFA726));
        v->bottomButton()->press();
        settle();
        QCOMPARE(v->runner()->current()->answered, (QList<qint64>{2, 0})); // in the order tapped
        QVERIFY(v->runner()->current()->isSuccess()); // another order still counts as right
        QCOMPARE(v->runner()->answersBuffer().last(), qMakePair(qint64(1), QStringLiteral("success")));
    }

    // The first answer commits at once and is final. Later attempts, whether through onAnswer() or
    // directly through answerIssue(), neither change it nor add to the buffer.
    void tapOnAnAnsweredQuestionChangesNothing()
    {
        ExamView *v = start(run(20));
        v->runner()->onAnswer(0);
        v->runner()->onAnswer(2);
        v->runner()->answerIssue(0, 1);
        settle();
        QCOMPARE(v->runner()->current()->answered, QList<qint64>{0});
        QCOMPARE(v->runner()->answersBuffer().size(), 1);
    }

    // A pick left behind after the mode goes off would have no button to confirm it, so it is
    // discarded together with the mode.
    void switchingConfirmationOffDropsThePick()
    {
        signIn();
        KeyValueStore::get("default").write("enableConfirmationMode", true);
        ExamView *v = start(run(20));
        v->runner()->onAnswer(1);
        QCOMPARE(v->runner()->selectedAnswers(), QList<qint64>{1});
        OverlayRoute *sheet = v->settingsButton()->openModal();
        settle();
        sheet->findChild<ExamSettingsSheet *>()->switchFor("enableConfirmationMode")->toggle();
        sheet->close();
        // The pick is checked after the runner has taken over the new setting; checking right
        // after the toggle could still see the old mode.
        QTRY_VERIFY(!v->runner()->confirmationMode());
        QVERIFY(v->runner()->selectedAnswers().isEmpty());
    }

    // In a plain run the page moves on after a right answer, unless enableAutoNext is off. A trial
    // moves after a wrong answer even with the setting off, and a "gibdd" run also moves after a
    // wrong one.
    void automaticMove_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("autoNext");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("moves");
        // Undefined stands for a setting that was never stored, and the test then leaves the key
        // out, which is different from storing false.
        const QJsonValue unset(QJsonValue::Undefined);
        QTest::newRow("plain right, setting unset") << "/start/101" << "theme" << unset << 2 << true;
        QTest::newRow("plain wrong") << "/start/101" << "theme" << unset << 0 << false;
        QTest::newRow("plain right, setting off") << "/start/101" << "theme" << QJsonValue(false) << 2 << false;
        QTest::newRow("trial, wrong") << "/start/trials/7" << "trial" << QJsonValue(false) << 0 << true;
        QTest::newRow("inner exam, right") << "/start/inner_exams/9" << "inner_exam" << unset << 2 << true;
        QTest::newRow("gibdd, wrong") << "/start/101" << "gibdd" << unset << 0 << true;
    }
    void automaticMove()
    {
        QFETCH(QString, route);
        QFETCH(QString, type);
        QFETCH(QJsonValue, autoNext);
        QFETCH(int, answer);
        QFETCH(bool, moves);
        if (!autoNext.isUndefined())
            KeyValueStore::get("default").write("enableAutoNext", autoNext);
        ExamView *v = start(run(20, type), route);
        v->runner()->onAnswer(answer);
        // Some of the runs hold the answer as a pick first, and without this step nothing would be
        // committed and no move would be scheduled.
        if (v->runner()->confirmationMode())
            v->runner()->confirmAnswers();
        settle();
        QCOMPARE(v->runner()->autoNextTimer() != nullptr, moves);
        QCOMPARE(v->autoNextBarShown(), moves);
        // The delay is 1500 ms: at 1499 the first question must still be current, and one more
        // millisecond triggers the move. Rows that do not move stay on question 1 past that point.
        TimerSource::advance(1499);
        QCOMPARE(currentId(v), 1);
        TimerSource::advance(1);
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
        QCOMPARE(currentId(v), moves ? 2 : 1);
    }

    // A timer left running wakes the program many times a second for the whole exam.
    void aRunningExamAtRestKeepsNoTimerRunning()
    {
        ExamView *v = start(run(20, "theme", std::nullopt)); // no clock ticking beside it
        // With no time limit and no answer given there is nothing to wait for, so the count has to
        // be exactly zero.
        QCOMPARE(TimerSource::activeCount(), 0);
        v->runner()->onAnswer(2);
        settle();
        QVERIFY(v->autoNextBarShown());
        QVERIFY(TimerSource::activeCount() > 0);
        TimerSource::advance(1500);
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
        QCOMPARE(currentId(v), 2);
        TimerSource::advance(100);
        QCOMPARE(TimerSource::activeCount(), 0);

        // Answered but no automatic move waiting: the bar stays hidden and nothing ticks.
        KeyValueStore::get("default").write("enableAutoNext", false);
        // This is question 2, answered wrongly with the setting off, so no move is scheduled and
        // no timer may start for the bar.
        v->runner()->onAnswer(0);
        settle();
        QVERIFY(!v->autoNextBarShown());
        QCOMPARE(TimerSource::activeCount(), 0);
    }

    // Leaving early, by the button or through the question list, has to cancel the waiting move.
    // Otherwise the timer would fire later and carry the user one question too far.
    void nextWhileTheBarFillsMovesAtOnce()
    {
        ExamView *v = start(run(20));
        v->runner()->onAnswer(2);
        settle();
        QVERIFY(v->runner()->autoNextTimer());
        v->bottomButton()->press();
        QVERIFY(!v->runner()->autoNextTimer());
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
        QCOMPARE(currentId(v), 2);
        // Twice the normal delay: a timer still alive would have moved the run on to question 3.
        TimerSource::advance(3000);
        settle();
        QCOMPARE(currentId(v), 2);

        v->runner()->onAnswer(2);
        settle();
        QVERIFY(v->runner()->autoNextTimer());
        v->showIssues();
        settle();
        QTest::mouseClick(topRoute()->findChild<QWidget *>("examIssueTile7"), Qt::LeftButton);
        QVERIFY(!v->runner()->autoNextTimer());
        settle();
        QCOMPARE(currentId(v), 7);
        QCOMPARE(v->currentCard()->values().issue.id, 7);
        QTRY_VERIFY(!topRoute());
    }

    void listColoursTheAnswers()
    {
        ExamView *v = start(run(20));
        v->runner()->onAnswer(2); // 1 right
        // The argument is an index, so 1 selects question 2. Moving by hand spares the test the
        // automatic delay after a right answer.
        v->runner()->selectIssue(1);
        v->runner()->onAnswer(0); // 2 wrong
        v->runner()->selectIssue(2);
        v->runner()->onAnswer(2); // 3 right, current
        settle();
        v->showIssues();
        settle();
        // Samples the tile at half its width and 3 pixels below the top, to read the fill near the
        // edge instead of the number in the middle.
        const auto fill = [&](int n) {
            QWidget *tile = topRoute()->findChild<QWidget *>(QStringLiteral("examIssueTile%1").arg(n));
            return tile->grab().toImage().pixelColor(tile->width() / 2, 3);
        };
        // Question 3 is both right and current, and it has a deeper green than question 1, which
        // is right but no longer current.
        QCOMPARE(fill(3), QColor::fromRgba(0xFF388E3C));
        QCOMPARE(fill(1), QColor::fromRgba(0xFF66BB6A));
        QCOMPARE(fill(2), QColor::fromRgba(0xFFEF5350));
        // Six tiles share the list's width, which is capped at 700 in this 1000 pixel window: (700
        // - 90) / 6 is 101 in whole pixels.
        QCOMPARE(topRoute()->findChild<QWidget *>("examIssueTile1")->width(), (std::min(1000, 700) - 90) / 6);
        // The counter shows the current position, not the number of answers; both happen to be 3
        // here.
        QCOMPARE(v->counter()->options().title, QStringLiteral("3 / 20"));
        QCOMPARE(v->failureBadge()->count(), 1);
        QVERIFY(v->failureBadge()->isVisible());
    }

    // The runner goes on counting failures while the page conceals them: the badge does not exist
    // at all, although failedCount() is 1.
    void hiddenCorrectnessHidesTheBadgeAndGreysTheList()
    {
        ExamView *v = start(run(20, "gibdd"));
        v->runner()->onAnswer(0);
        v->runner()->confirmAnswers();
        settle();
        QVERIFY(!v->failureBadge());
        QCOMPARE(v->runner()->failedCount(), 1);
        v->showIssues();
        settle();
        QWidget *tile = topRoute()->findChild<QWidget *>("examIssueTile1");
        QCOMPARE(tile->grab().toImage().pixelColor(tile->width() / 2, 3).alpha() < 255
                     || tile->grab().toImage().pixelColor(tile->width() / 2, 3) != QColor::fromRgba(0xFF388E3C),
                 true);
    }

    // Each entry pairs a question id with its outcome, in the order of committing. Just the middle
    // question gets answer 0 and fails, so the counts end at three answered and one failed.
    void bufferHoldsOneEntryPerCommit()
    {
        ExamView *v = start(run(20));
        for (int i = 0; i < 3; ++i) {
            v->runner()->selectIssue(i);
            v->runner()->onAnswer(i == 1 ? 0 : 2);
        }
        const QList<QPair<qint64, QString>> expected{{1, "success"}, {2, "fail"}, {3, "success"}};
        QCOMPARE(v->runner()->answersBuffer(), expected);
        QCOMPARE(v->runner()->answeredCount(), 3);
        QCOMPARE(v->runner()->failedCount(), 1);
    }

    // Leaves the exam while a move is still waiting, then advances past 1500 ms. A timer that
    // outlived the page would act on a view that is gone.
    void closingThePageCancelsTheAutomaticMove()
    {
        ExamView *v = start(run(20));
        v->runner()->onAnswer(2);
        QVERIFY(v->runner()->autoNextTimer());
        m_app->router()->pop();
        settle();
        TimerSource::advance(2000);
        settle();
        QCOMPARE(m_app->router()->currentPath(), QStringLiteral("/testings"));
    }
};

VELORA_TEST_MAIN(TestExamAnswering)
#include "tst_exam_answering.moc"
