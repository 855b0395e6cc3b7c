/*
 * Plays runs of questions to their end and checks the verdict, the uploads and the result sheet.
 * Some tests feed answered questions straight into decideFinish(); the others open a run with
 * start(), answer through its runner, move the clock by hand and read the runner, the overlay and
 * the recorded requests. Finishing sets off uploads and sometimes a request for extra questions,
 * so those outcomes are waited for. Positions are 0-based, while question ids and the blocks of
 * five are counted from 1.
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/exam_finish_rules.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_timer.h"
#include "src/shared/alert_title.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "toolkit/card_stack.h"
#include "toolkit/overlay.h"

// Finishing a run: the rules, the state examination's extra questions, the answer and result
// uploads and the result sheet, against the fake service with the timer source driven by hand.
class TestExamFinish : public ExamsFixture
{
    Q_OBJECT

    // Answers question at `position` (0-based) right or wrong, committing in any kind of run.
    static void answer(ExamView *v, int position, bool right)
    {
        // The question must be current before it is answered. In the fixture's questions 2 is the
        // right answer and 0 a wrong one; in confirmation mode the choice counts only once it is
        // confirmed.
        v->runner()->selectIssue(position);
        v->runner()->onAnswer(right ? 2 : 0);
        if (v->runner()->confirmationMode())
            v->runner()->confirmAnswers();
    }
    // Positions in `wrong` refer to the whole run even when `from` skips its beginning, as it does
    // for the extra questions that start at 20.
    static void answerAll(ExamView *v, const QList<int> &wrong, int from = 0)
    {
        for (int i = from; i < v->runner()->issues().size(); ++i)
            answer(v, i, !wrong.contains(i));
    }
    // Answers all but `blanks` right, then lets the one-minute clock run out.
    void runOutTheClock(ExamView *v, const QList<int> &blanks)
    {
        // At least one blank is needed, since a run with every question answered ends by itself
        // and the clock would decide nothing.
        for (int i = 0; i < v->runner()->issues().size(); ++i)
            if (!blanks.contains(i))
                answer(v, i, true);
        QVERIFY(!v->runner()->isDone());
        // One second past the minute, so the limit is surely crossed.
        TimerSource::advance(61 * 1000);
        settle();
        QVERIFY(v->runner()->isDone());
    }
    // Registers good replies for every kind of run before the page asks for them. A test that
    // wants a different reply to an upload or to the extra questions registers it after this call
    // and so replaces the one given here.
    ExamView *start(const QJsonObject &answer, const QString &route = "/start/101")
    {
        m_service.onJson("GET", "/api/mobile/v2/start/*", answer);
        m_service.onJson("GET", "/api/mobile/v2/start/trials/*", answer);
        m_service.onJson("GET", "/api/mobile/v2/start/inner_exams/*", answer);
        m_service.onJson("POST", "/api/mobile/v2/stats/issues", QJsonObject{{"result", 1}});
        m_service.onJson("POST", "/api/mobile/v2/stats/exams", QJsonObject{{"result", true}});
        m_service.onJson("POST", "/api/mobile/v2/stats/trials", QJsonObject{{"result", true}});
        m_service.onJson("POST", "/api/mobile/v2/stats/inner_exams", QJsonObject{{"result", true}});
        m_service.on("POST", "/api/mobile/v2/start/extra_issues", [](const FakeRequest &r) {
            QJsonArray list;
            const int blocks = int(r.jsonObject().value("blocks").toArray().size());
            // Five questions for each block asked for, so two blocks bring ten. Ids from 100
            // upwards do not collide with those of the run, which start at 1.
            for (int i = 0; i < 5 * blocks; ++i)
                list.append(question(100 + i));
            return FakeResponse::json(QJsonObject{{"issues", list}});
        });
        ExamView *v = openLoaded(route);
        settle();
        return v;
    }
    OverlayRoute *topRoute() { return Overlay::of(m_app.get())->topRoute(); }
    // Collects the reasons shown on the result in the order they are found. A route must be open,
    // because topRoute() is used without a check.
    QStringList resultLines()
    {
        QStringList out;
        for (TextLabel *l : topRoute()->findChildren<TextLabel *>("examResultLine"))
            out << l->fullText();
        return out;
    }
    // Gives each question a set of its own, 500 plus its position, and the set 900 that all share
    // and that has no order. The two together show which ids are sent and how a null order is
    // written.
    static QJsonObject withTwoSets(QJsonObject answer)
    {
        QJsonArray list = answer["issues"].toArray();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject q = list[i].toObject();
            q["sets"] = QJsonArray{QJsonObject{{"id", 500 + i}, {"title", "Билет"}, {"category_id", 23}, {"order", i + 1}},
                                   QJsonObject{{"id", 900}, {"title", "Тема"}, {"category_id", 23}, {"order", QJsonValue::Null}}};
            // The JSON values are copies, so the changed question has to go back into the list,
            // and below the list into the answer.
            list[i] = q;
        }
        answer["issues"] = list;
        return answer;
    }

private slots:
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void stateExaminationRules_data()
    {
        QTest::addColumn<QList<int>>("wrong");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QStringList>("messages");
        using O = FinishDecision::Outcome;
        // A position belongs to block position / 5 + 1: 7 gives 7 / 5 + 1 = 2, while 3 and 12 give
        // 1 and 3. One mistake in each of at most two blocks earns extra questions.
        QTest::newRow("no mistake") << QList<int>{} << int(O::Passed) << QList<int>{} << QStringList{};
        QTest::newRow("one at 7") << QList<int>{7} << int(O::ExtraQuestions) << QList<int>{2}
                                  << QStringList{"В блоке 2 допущено ошибок: 1", "Количество штрафных блоков: 1"};
        QTest::newRow("at 3 and 12") << QList<int>{3, 12} << int(O::ExtraQuestions) << QList<int>{1, 3}
                                     << QStringList{"В блоке 1 допущено ошибок: 1", "В блоке 3 допущено ошибок: 1",
                                                    "Количество штрафных блоков: 2"};
        // The third faulty block turns the outcome into a failure, yet the blocks stay listed.
        QTest::newRow("three blocks") << QList<int>{0, 6, 11} << int(O::Failed) << QList<int>{1, 2, 3}
                                      << QStringList{"В блоке 1 допущено ошибок: 1", "В блоке 2 допущено ошибок: 1",
                                                     "В блоке 3 допущено ошибок: 1", "Ошибки более чем в двух блоках"};
        // Positions 15 and 19 are the first and the last of block 4. Two mistakes in one block
        // fail the run outright, and no block is left to repeat.
        QTest::newRow("two in block 4") << QList<int>{15, 19} << int(O::Failed) << QList<int>{}
                                        << QStringList{"В блоке 4 допущено ошибок: 2", "Две и более ошибки в одном блоке"};
    }
    void stateExaminationRules()
    {
        QFETCH(QList<int>, wrong);
        QList<ExamIssue> issues;
        for (int i = 0; i < 20; ++i) {
            ExamIssue q = ExamIssue::fromJson(question(i + 1));
            // Fills in the answer directly, so the rules are tested without a page, a clock or a
            // service.
            q.answered = {wrong.contains(i) ? 0 : 2};
            issues << q;
        }
        const FinishDecision d = decideFinish(issues, true, 0, 0);
        // The outcome travels through the table as an int, the type its column was declared with.
        QTEST(int(d.outcome), "outcome");
        QTEST(d.blocksToRepeat, "blocks");
        QTEST(d.messages, "messages");
    }

    // The number of blocks follows from the number of questions and is not fixed at four: in a run
    // of 25, position 22 lies in block 22 / 5 + 1 = 5.
    void longerRunsCountEveryBlock()
    {
        QList<ExamIssue> issues;
        for (int i = 0; i < 25; ++i) {
            ExamIssue q = ExamIssue::fromJson(question(i + 1));
            q.answered = {i == 22 ? 0 : 2};
            issues << q;
        }
        const FinishDecision d = decideFinish(issues, true, 0, 0);
        QCOMPARE(d.blocksToRepeat, QList<int>{5});
    }

    void plainRunOverTheLimit()
    {
        signIn();
        // The arguments are the number of questions, the type, the minutes and the mistakes
        // allowed. None is allowed here, so the single wrong answer at 4 gives "1 из 0".
        ExamView *v = start(run(20, "theme", 20, 0));
        answerAll(v, {4});
        settle();
        QVERIFY(v->runner()->isDone());
        QVERIFY(!v->runner()->passed());
        QCOMPARE(v->runner()->messages(), QStringList{"Превышено допустимое число ошибок: 1 из 0"});
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/exams").size(), 1);
        const QJsonObject body = m_service.requestsTo("/api/mobile/v2/stats/exams").first().jsonObject();
        QCOMPARE(body.value("exam_id").toString(), QStringLiteral("101"));
        QCOMPARE(body.value("result").toString(), QStringLiteral("fail"));
        QVERIFY(topRoute()->findChild<QWidget *>("examResultSheet"));
        QCOMPARE(topRoute()->findChild<TextLabel *>("examResultTitle")->fullText(), QStringLiteral("НЕ СДАНО!"));
        QCOMPARE(resultLines(), QStringList{"Превышено допустимое число ошибок: 1 из 0"});
    }

    // The limit itself still passes: two mistakes with two allowed end well and leave no message.
    void asManyMistakesAsAllowedPassWithoutAMove()
    {
        signIn();
        ExamView *v = start(run(20, "theme", 20, 2));
        answerAll(v, {0, 1});
        settle();
        QVERIFY(v->runner()->passed());
        QVERIFY(v->runner()->messages().isEmpty());
        QVERIFY(!v->runner()->autoNextTimer()); // the last right answer starts no move
        QCOMPARE(topRoute()->findChild<TextLabel *>("examResultTitle")->fullText(), QStringLiteral("СДАНО!"));
        // Every card now shows its verdicts and explanation, and the list opens.
        QVERIFY(v->currentCard()->commentBox());
        QVERIFY(v->runner()->listEnabled());
        QCOMPARE(v->bottomButton()->options().title, QStringLiteral("Результат"));
    }

    void finishedTrialShowsEverything()
    {
        signIn();
        ExamView *v = start(run(3, "trial", 20, 0), "/start/trials/7");
        answerAll(v, {1});
        settle();
        QVERIFY(v->runner()->isDone());
        QVERIFY(v->runner()->showCorrect());
        QVERIFY(v->runner()->listEnabled());
        QVERIFY(v->currentCard()->commentBox());
        QTRY_VERIFY(!m_service.requestsTo("/api/mobile/v2/stats/issues").isEmpty());
        // That a request is not sent cannot be waited for, so the event loop runs a little longer
        // to give an unwanted one the time to appear.
        QTest::qWait(100);
        QVERIFY(m_service.requestsTo("/api/mobile/v2/stats/trials").isEmpty()); // failed: only the answers
    }

    // Follows one mistake through the whole course: the request for extra questions, the second
    // clock, the answers to them and the upload of a single result for both parts.
    void stateExaminationWithExtraQuestions()
    {
        signIn();
        ExamView *v = start(withTwoSets(run(20, "gibdd")));
        answerAll(v, {7});
        // The extra questions are appended to the same list, 20 + 5 = 25, once their reply is in.
        QTRY_COMPARE(v->runner()->issues().size(), 25);
        const QList<FakeRequest> extra = m_service.requestsTo("/api/mobile/v2/start/extra_issues");
        QCOMPARE(extra.size(), 1);
        const QJsonObject body = extra.first().jsonObject();
        QCOMPARE(body.value("blocks").toArray(), (QJsonArray{2}));
        // Only the sets of the mistaken question are excluded: 500 + 7 = 507 and the shared 900.
        // The sets of questions answered right are not listed.
        QCOMPARE(body.value("not_in").toArray(), (QJsonArray{507, 900}));
        QCOMPARE(body.value("exam_id").toString(), QStringLiteral("101"));
        QVERIFY(!body.contains("inner_exam_id"));
        settle();
        QWidget *bar = Overlay::of(m_app.get())->currentSnackBar();
        QVERIFY(bar);
        bool added = false;
        for (QLabel *l : bar->findChildren<QLabel *>())
            added = added || l->text() == QStringLiteral("Добавлено 5 вопросов");
        QVERIFY(added);
        QCOMPARE(v->runner()->extraIssuesCount(), 5);
        // The move to the first extra question is animated, and the index is read after it has
        // ended.
        QTRY_VERIFY(!v->cardStack()->isAnimating());
        settle();
        QCOMPARE(v->runner()->currentIndex(), 20); // the first extra question
        QCOMPARE(v->extraBadge()->text(), QStringLiteral("+5"));
        QVERIFY(v->timer());
        QCOMPARE(v->timer()->objectName(), QStringLiteral("elapsedExtraTime"));
        // The five extra questions have a countdown of their own, which opens at five minutes.
        QCOMPARE(v->titleText(), QStringLiteral("00:05:00"));
        QVERIFY(!v->runner()->isDone());
        TimerSource::advance(3000);
        answerAll(v, {}, 20);
        settle();
        QVERIFY(v->runner()->isDone());
        QVERIFY(v->runner()->passed());
        // The verdict on the extra questions is added after the messages of the first part, which
        // therefore stay at the front.
        QCOMPARE(v->runner()->messages().last(), QStringLiteral("Все дополнительные вопросы решены верно!"));
        QCOMPARE(v->runner()->messages().first(), QStringLiteral("В блоке 2 допущено ошибок: 1"));
        // One row for the time of the run itself and one for that of the extra questions.
        QCOMPARE(topRoute()->findChildren<ExamTimerRow *>("examResultTime").size(), 2);
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/exams").size(), 1);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/stats/exams").first().jsonObject().value("result").toString(),
                 QStringLiteral("success"));
    }

    void failedExtraRequestGoesAgainAtNext()
    {
        signIn();
        ExamView *v = start(run(20, "gibdd"));
        // Put in after start(), which registers a good reply for the same path.
        m_service.onResponse("POST", "/api/mobile/v2/start/extra_issues", FakeResponse::error(500, "Нет вопросов"));
        answerAll(v, {7});
        QTRY_VERIFY(!v->runner()->isExtraLoading());
        settle();
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/start/extra_issues").size(), 1);
        QVERIFY(Overlay::of(m_app.get())->currentSnackBar());
        QVERIFY(!v->runner()->isDone());
        // Kept before the second attempt, to show that deciding again does not add the same
        // messages twice.
        const QStringList lines = v->runner()->messages();
        // After a failure the run stays open and nothing is retried unasked; the press repeats the
        // request with the same body.
        v->bottomButton()->press();
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/start/extra_issues").size(), 2);
        QTRY_VERIFY(!v->runner()->isExtraLoading());
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/start/extra_issues").last().jsonObject(),
                 m_service.requestsTo("/api/mobile/v2/start/extra_issues").first().jsonObject());
        QCOMPARE(v->runner()->messages(), lines); // each line once
        QCOMPARE(lines.count("Количество штрафных блоков: 1"), 1);
    }

    // Blanks left when time runs out count as mistakes and get the answer 999. Positions 16 and 18
    // both lie in block 4, so the two of them fail the examination.
    void timeOutWithTwoBlanksInOneBlockFails()
    {
        signIn();
        ExamView *v = start(run(20, "gibdd", 1));
        runOutTheClock(v, {16, 18});
        QVERIFY(!v->runner()->passed());
        QCOMPARE(v->runner()->issues().at(16).answered, QList<qint64>{999});
        QVERIFY(v->runner()->messages().contains("Две и более ошибки в одном блоке"));
    }

    // The same two blanks end differently: the plain run allows two mistakes and passes, while the
    // state examination fails on two in one block although the same limit is passed to it. The
    // line about the clock comes first in both.
    void aRunEndedByTheClockSaysSoOnItsResult_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain run, blanks within the limit") << "theme" << true << QStringList{"Время вышло"};
        QTest::newRow("state examination, two blanks in a block")
            << "gibdd" << false
            << QStringList{"Время вышло", "В блоке 4 допущено ошибок: 2", "Две и более ошибки в одном блоке"};
    }

    void aRunEndedByTheClockSaysSoOnItsResult()
    {
        QFETCH(QString, type);
        QFETCH(bool, passed);
        QFETCH(QStringList, lines);
        signIn();
        ExamView *v = start(run(20, type, 1, 2));
        runOutTheClock(v, {16, 18});
        QCOMPARE(v->runner()->passed(), passed);
        // The sheet may not be open yet, so the route is tested for null before it is searched.
        QTRY_VERIFY(topRoute() && topRoute()->findChild<QWidget *>("examResultSheet"));
        QCOMPARE(resultLines(), lines);
    }

    void aRunAnsweredInTimeSaysNothingOfTheClock()
    {
        signIn();
        ExamView *v = start(run(3, "theme", 1, 2));
        for (int i = 0; i < 3; ++i)
            answer(v, i, true);
        settle();
        QVERIFY(v->runner()->isDone());
        // Time goes on past the limit after the run has ended. The clock must have stopped, or its
        // message would turn up on a run that was finished in time.
        TimerSource::advance(61 * 1000);
        settle();
        QVERIFY(!v->runner()->messages().contains("Время вышло"));
    }

    // One blank in block 1 when the time is up still earns extra questions. They must clear the
    // expired state, or the first extra answer would end the run at once.
    void afterATimeOutTheExtraCountDownDecides()
    {
        signIn();
        ExamView *v = start(run(20, "gibdd", 1));
        for (int i = 0; i < 20; ++i)
            if (i != 3)
                answer(v, i, true);
        TimerSource::advance(61 * 1000);
        QTRY_COMPARE(v->runner()->extraIssuesCount(), 5);
        settle();
        QVERIFY(!v->runner()->timeOver());
        answer(v, 20, true); // the next commit does not end the run
        settle();
        QVERIFY(!v->runner()->isDone());
        // Five minutes and a second use up the extra countdown. One of the five extra questions
        // was answered right, and the four blanks become the four mistakes in the last message.
        TimerSource::advance(5 * 60 * 1000 + 1000);
        settle();
        QVERIFY(v->runner()->isDone());
        QVERIFY(!v->runner()->passed());
        QCOMPARE(v->runner()->messages().last(), QStringLiteral("Ошибок в дополнительных вопросах: 4"));
    }

    // Answers are collected and go out five at a time; what remains is sent when the run ends. Six
    // answers therefore make one upload of five and one of a single answer.
    void answersArriveInBatchesAndAtTheEnd()
    {
        signIn();
        m_service.onResponse("POST", "/api/mobile/v2/stats/issues", FakeResponse::json(QJsonObject{{"result", 1}}).delayed(300));
        ExamView *v = start(run(6, "theme", 20, 6));
        for (int i = 0; i < 5; ++i)
            answer(v, i, true);
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/issues").size(), 1);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/stats/issues").first().jsonObject().value("answers").toArray().size(), 5);
        answer(v, 5, false); // the end, while the first upload still runs
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/issues").size(), 2);
        // Position 5 is question 6, as ids start at 1.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/stats/issues").last().jsonObject().value("answers").toArray(),
                 (QJsonArray{QJsonArray{6, "fail"}}));
        QTRY_VERIFY(v->runner()->answersBuffer().isEmpty());
    }

    void innerExamEndedBeforeTheFirstTick()
    {
        signIn();
        QJsonObject answer = withTwoSets(run(2, "inner_exam", 20, 0));
        QJsonArray list = answer["issues"].toArray();
        QJsonObject bare = list[1].toObject();
        // The second question belongs to no set, which must give empty texts in its row and not
        // shift the columns.
        bare["sets"] = QJsonArray();
        list[1] = bare;
        answer["issues"] = list;
        ExamView *v = start(answer, "/start/inner_exams/9");
        // The local JSON object named answer hides the static method of that name, so the call
        // goes through answer_().
        answer_(v, 0, true);
        answer_(v, 1, false);
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/inner_exams").size(), 1);
        const QJsonObject body = m_service.requestsTo("/api/mobile/v2/stats/inner_exams").first().jsonObject();
        QCOMPARE(body.value("inner_exam_id").toString(), QStringLiteral("9"));
        QCOMPARE(body.value("result").toString(), QStringLiteral("fail"));
        QCOMPARE(body.value("elapsed").toString(), QStringLiteral("00:00:00"));
        QCOMPARE(body.value("elapsed_extra").toString(), QString());
        const QJsonArray rows = body.value("ext_result").toArray();
        // A row holds the ids of the sets, their orders, the right answer and the given one. The
        // first question has the sets 500 and 900 with the orders 1 and null.
        QCOMPARE(rows.at(0).toArray(), (QJsonArray{"500, 900", "1, null", "2", "2"}));
        QCOMPARE(rows.at(1).toArray(), (QJsonArray{"", "", "2", "0"}));
    }
    static void answer_(ExamView *v, int i, bool right) { answer(v, i, right); }

    void timedOutBlankIsSentAs999()
    {
        signIn();
        ExamView *v = start(run(2, "inner_exam", 1, 0), "/start/inner_exams/9");
        answer(v, 0, true);
        TimerSource::advance(61 * 1000);
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/stats/inner_exams").size(), 1);
        const QJsonObject body = m_service.requestsTo("/api/mobile/v2/stats/inner_exams").first().jsonObject();
        QCOMPARE(body.value("ext_result").toArray().at(1).toArray().at(3).toString(), QStringLiteral("999"));
        // The clock was moved by 61 seconds, but the time sent stops at the limit of one minute.
        QCOMPARE(body.value("elapsed").toString(), QStringLiteral("00:01:00"));
    }

    void resultWithoutResultShowsItsError()
    {
        signIn();
        ExamView *v = start(run(1, "theme", 20, 0));
        // This reply arrives without an error but lacks "result", so the upload must be treated as
        // not saved.
        m_service.onJson("POST", "/api/mobile/v2/stats/exams", QJsonObject{{"status", "success"}});
        answer(v, 0, true);
        QTRY_VERIFY(!v->runner()->isResultUploading());
        settle();
        QWidget *bar = Overlay::of(m_app.get())->currentSnackBar();
        QVERIFY(bar);
        bool found = false;
        // The text is searched for among all labels of the snack bar, so the test does not depend
        // on how the bar is built.
        for (QLabel *l : bar->findChildren<QLabel *>())
            found = found || l->text() == QStringLiteral("Ошибка: Результат не сохранен");
        QVERIFY(found);
    }

    // Without signing in the run is judged by the same rules, but its result stands in a dialog
    // with a heading of its own. No request may follow, neither the answers nor the result.
    void guestSeesTheInvitationAndNothingIsSent()
    {
        ExamView *v = start(run(5, "theme", 20, 0));
        // Taken after the run has loaded, so the count covers only what answering and finishing
        // would send.
        const int before = m_service.requestCount();
        answerAll(v, {2});
        settle();
        QVERIFY(v->runner()->isDone());
        QVERIFY(topRoute()->findChild<AlertTitle *>());
        QVERIFY(topRoute()->findChild<QWidget *>("examResultBlock"));
        QCOMPARE(topRoute()->findChild<TextLabel *>("examResultTitle")->fullText(), QStringLiteral("Не сдано!"));
        QCOMPARE(resultLines(), QStringList{"Превышено допустимое число ошибок: 1 из 0"});
        QTest::qWait(100);
        QCOMPARE(m_service.requestCount(), before);
    }

    void sheetRowsLeaveOrStay()
    {
        signIn();
        ExamView *v = start(run(1, "theme", 20, 0));
        answer(v, 0, true);
        settle();
        OverlayRoute *sheet = topRoute();
        QVERIFY(sheet->findChild<QWidget *>("examResultSheet"));
        // A tap beside the sheet must not close it; the user leaves by one of its rows.
        QVERIFY(!sheet->options().barrierDismissible);
        // Going back to the run closes the sheet and keeps the same page, from which the bottom
        // button opens the result again.
        qobject_cast<PrimaryButton *>(sheet->findChild<QWidget *>("examBackToRun"))->press();
        QTRY_VERIFY(!topRoute());
        QCOMPARE(m_app->router()->currentPage(), static_cast<QWidget *>(v));
        v->bottomButton()->press(); // "Результат"
        settle();
        QVERIFY(topRoute()->findChild<QWidget *>("examResultSheet"));
        qobject_cast<PrimaryButton *>(topRoute()->findChild<QWidget *>("examBackToList"))->press();
        // The other row leaves the page, and the sheet has to go with it and not stay open over
        // the list.
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/testings"));
        QTRY_VERIFY(!topRoute());
    }
};

VELORA_TEST_MAIN(TestExamFinish)
#include "tst_exam_finish.moc"
