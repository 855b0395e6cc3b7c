/*
 * Feeds JSON runs straight into load(), without a request, and reads back what the runner derives
 * from them. The trial and inner flags come from the constructor, the type from the JSON and the
 * confirmation setting from the key-value store, so a case prepares the store before it makes the
 * runner. The remaining cases call helpers that turn plain values into texts, times, looks and
 * colours. QtTest runs init() before each data row, so a setting stored by one row does not reach
 * the next.
 */
#include "support/test_main.h"

#include "src/exams/exam_runner.h"
#include "src/exams/parts/exam_inavailable.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_timer.h"
#include "exams_fixture.h"

// The runner's rules without a page: the two-card list, the kinds of run, the notice texts,
// the time format and the answer looks.
class TestExamRules : public QObject
{
    Q_OBJECT

    QObject m_owner;

    // load() takes the reply itself, so the getters can be read as soon as this returns, with no
    // event loop in between.
    ExamRunner *loaded(const QJsonObject &answer, bool trial = false, bool inner = false, const QString &id = "101")
    {
        auto *runner = new ExamRunner(id, trial, inner, std::nullopt, &m_owner);
        runner->load(answer);
        return runner;
    }

private slots:
    void init() { store_fixture::reset(); }

    void twoCardList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QList<int>>("stack");
        // The list holds the shown index and its neighbour in the given direction, wrapped at the
        // count: forward from 19 of 20 gives 19 + 1 = 20, which wraps to 0, and backward from 0
        // gives 19.
        QTest::newRow("forward") << 20 << 3 << "forward" << QList<int>{3, 4};
        QTest::newRow("forward from the last wraps") << 20 << 19 << "forward" << QList<int>{19, 0};
        QTest::newRow("backward from the first wraps") << 20 << 0 << "backward" << QList<int>{0, 19};
        // With one question the neighbour is the question itself. The list still has two entries,
        // one for each card.
        QTest::newRow("one question on both cards") << 1 << 0 << "forward" << QList<int>{0, 0};
        QTest::newRow("one question backward") << 1 << 0 << "backward" << QList<int>{0, 0};
    }
    void twoCardList()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, direction);
        QFETCH(QList<int>, stack);
        ExamRunner *runner = loaded(run(count));
        QCOMPARE(runner->getIssuesStack(index, direction), stack);
        // A freshly loaded run stands on index 0 facing forward, whatever index and direction the
        // row asks about.
        QCOMPARE(runner->issuesStack(), runner->getIssuesStack(0, "forward"));
    }

    void kindsOfRun_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("trial");
        QTest::addColumn<bool>("inner");
        QTest::addColumn<QJsonValue>("storedConfirmation");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("gibdd");
        QTest::addColumn<bool>("confirmation");
        QTest::addColumn<bool>("showCorrect");
        QTest::addColumn<bool>("freeSwipe");
        QTest::addColumn<int>("commentMode");
        QTest::addColumn<bool>("listEnabled");
        // Undefined marks the rows that leave the store unwritten. A null or false would not do,
        // since either is a value that can be stored.
        const QJsonValue unset(QJsonValue::Undefined);
        // In a plain run only a stored boolean true turns confirmation on: unset and the text
        // "true" both leave it off. The other kinds have it on regardless, as the trial row shows
        // with a stored false.
        QTest::newRow("plain, confirmation unset") << "theme" << false << false << unset << true << false << false << true << true << 1 << true;
        QTest::newRow("plain, confirmation stored") << "theme" << false << false << QJsonValue(true) << true << false << true << true << true << 1 << true;
        QTest::newRow("plain, confirmation stored as text") << "theme" << false << false << QJsonValue("true") << true << false << false << true << true << 1 << true;
        QTest::newRow("trial") << "trial" << true << false << QJsonValue(false) << false << false << true << false << false << 0 << false;
        QTest::newRow("inner exam") << "inner_exam" << false << true << unset << false << false << true << false << false << 0 << false;
        // The gibdd kind outranks the trial flag for the list: the plain trial above has it off,
        // this one has it on. The types "gibdd5" and "inner_gibdd_exam" below count as gibdd too,
        // so the check cannot be a comparison with the whole word.
        QTest::newRow("gibdd trial keeps the list") << "gibdd" << true << false << unset << false << true << true << false << false << 0 << true;
        QTest::newRow("gibdd ticket") << "gibdd5" << false << false << unset << false << true << true << false << false << 0 << true;
        QTest::newRow("inner gibdd exam") << "inner_gibdd_exam" << false << true << unset << false << true << true << false << false << 0 << true;
    }
    void kindsOfRun()
    {
        QFETCH(QString, type);
        QFETCH(bool, trial);
        QFETCH(bool, inner);
        QFETCH(QJsonValue, storedConfirmation);
        // The setting has to be stored before the runner exists, because a running exam does not
        // follow the store at once: in the view tests a changed switch takes effect when the
        // settings sheet closes.
        if (!storedConfirmation.isUndefined())
            KeyValueStore::get("default").write("enableConfirmationMode", storedConfirmation);
        ExamRunner *runner = loaded(run(20, type), trial, inner);
        QTEST(runner->isPlain(), "plain");
        QTEST(runner->isGibdd(), "gibdd");
        QTEST(runner->confirmationMode(), "confirmation");
        QTEST(runner->showCorrect(), "showCorrect");
        QTEST(runner->freeSwipe(), "freeSwipe");
        QTEST(runner->commentMode(), "commentMode");
        QTEST(runner->listEnabled(), "listEnabled");
    }

    void maxFailsAndTimeDefaults()
    {
        // toObject() returns a copy, so the shortened exam has to be put back into the answer;
        // removing the fields from the copy alone would change nothing.
        QJsonObject answer = run(3);
        QJsonObject exam = answer["exam"].toObject();
        exam.remove("max_fails");
        exam.remove("time");
        answer["exam"] = exam;
        ExamRunner *runner = loaded(answer);
        QCOMPARE(runner->maxFails(), 0);
        QCOMPARE(runner->examTime(), 0);
        QCOMPARE(runner->issues().size(), 3);
    }

    void unreadableRunsThrow_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("no exam") << QJsonObject{{"issues", questions(2)}};
        QTest::newRow("exam not an object") << QJsonObject{{"exam", "x"}, {"issues", questions(2)}};
        // A missing max_fails is accepted and reads as 0, but one of the wrong type is refused:
        // the text "2" is not converted to a number.
        QTest::newRow("max_fails a text") << QJsonObject{{"exam", QJsonObject{{"max_fails", "2"}}}, {"issues", questions(2)}};
        // The empty exam object is acceptable by itself, so this row and the next fail on their
        // issues alone. One bad question is enough to refuse the run.
        QTest::newRow("issues not a list") << QJsonObject{{"exam", QJsonObject{}}, {"issues", QJsonObject{}}};
        QTest::newRow("a question without its title")
            << QJsonObject{{"exam", QJsonObject{}}, {"issues", QJsonArray{QJsonObject{{"id", 1}}}}};
    }
    void unreadableRunsThrow()
    {
        QFETCH(QJsonObject, answer);
        ExamRunner runner("101", false, false, std::nullopt, &m_owner);
        QVERIFY_THROWS_EXCEPTION(std::exception, runner.load(answer));
        // A refused run must leave nothing half read. The rows with readable questions check that
        // they are not kept without an exam, and the rows with an empty but valid exam check that
        // it is not kept without questions.
        QVERIFY(runner.issues().isEmpty());
        QVERIFY(!runner.exam());
    }

    void noticeTexts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("forbidden");
        QTest::addColumn<bool>("notFound");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The rows fix the order of the tests: a message wins over both flags, not found wins over
        // forbidden, and the id chooses the wording only when neither flag nor message is set. The
        // first two rows set more than one cause on purpose, so swapping the tests would break
        // them.
        QTest::newRow("message first") << "bookmarked" << true << true << "Удалено" << "Ошибка" << "Удалено";
        QTest::newRow("404") << "101" << true << true << "" << "Ошибка 404" << "Тестирование не найдено";
        QTest::newRow("403") << "101" << true << false << "" << "Ошибка 403" << "Нет доступа к тестированию";
        QTest::newRow("bookmarks") << "bookmarked" << false << false << "" << "Нет вопросов" << "Ваши закладки пусты";
        QTest::newRow("most failed") << "most-failed" << false << false << "" << "Нет вопросов" << "Недостаточно статистики";
        QTest::newRow("other") << "101" << false << false << "" << "Нет вопросов" << "Что-то пошло не так";
    }
    void noticeTexts()
    {
        QFETCH(QString, id);
        QFETCH(bool, forbidden);
        QFETCH(bool, notFound);
        QFETCH(QString, message);
        const auto texts = ExamInavailable::texts(id, forbidden, notFound, message);
        QTEST(texts.first, "title");
        QTEST(texts.second, "text");
    }

    void timeTexts()
    {
        QCOMPARE(ExamTimer::strDigits(7), QStringLiteral("07"));
        // Two digits are the least, not the limit: 7 is padded to "07", while 123 keeps its three
        // digits.
        QCOMPARE(ExamTimer::strDigits(123), QStringLiteral("123"));
        QCOMPARE(ExamTimer::format(61), QStringLiteral("00:01:01"));
        // The sum is 90123 seconds. The full day drops out, so 25 hours read the same as 1 hour.
        QCOMPARE(ExamTimer::format(25 * 3600 + 2 * 60 + 3), QStringLiteral("01:02:03")); // hours modulo 24
    }

    void answerLooks_data()
    {
        QTest::addColumn<QList<qint64>>("correct");
        QTest::addColumn<QList<qint64>>("answered");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<bool>("showCorrect");
        QTest::addColumn<QList<int>>("looks");
        using L = AnswerLook;
        // Until the question is answered the right answer stays Plain, even with showCorrect on;
        // only the pick at index 1 stands out.
        QTest::newRow("unanswered with a pick") << QList<qint64>{2} << QList<qint64>{} << QList<qint64>{1} << true
                                                << QList<int>{int(L::Plain), int(L::Picked), int(L::Plain)};
        QTest::newRow("wrong answer shown") << QList<qint64>{2} << QList<qint64>{0} << QList<qint64>{} << true
                                            << QList<int>{int(L::ChosenWrong), int(L::Faded), int(L::RightNotChosen)};
        QTest::newRow("right answer shown") << QList<qint64>{2} << QList<qint64>{2} << QList<qint64>{} << true
                                            << QList<int>{int(L::Faded), int(L::Faded), int(L::ChosenRight)};
        // With correctness hidden, the right answer at index 2 is Faded like the other one not
        // chosen, so the looks do not give it away.
        QTest::newRow("correctness hidden") << QList<qint64>{2} << QList<qint64>{0} << QList<qint64>{} << false
                                            << QList<int>{int(L::ChosenHidden), int(L::Faded), int(L::Faded)};
        // 999 matches none of the indexes 0 to 2. The question therefore counts as answered with
        // nothing chosen, and the right answer is still pointed out.
        QTest::newRow("timed out with 999") << QList<qint64>{1} << QList<qint64>{999} << QList<qint64>{} << true
                                            << QList<int>{int(L::Faded), int(L::RightNotChosen), int(L::Faded)};
        QTest::newRow("picks ignored once answered") << QList<qint64>{2} << QList<qint64>{2} << QList<qint64>{0} << true
                                                     << QList<int>{int(L::Faded), int(L::Faded), int(L::ChosenRight)};
    }
    void answerLooks()
    {
        QFETCH(QList<qint64>, correct);
        QFETCH(QList<qint64>, answered);
        QFETCH(QList<qint64>, selected);
        QFETCH(bool, showCorrect);
        QFETCH(QList<int>, looks);
        ExamIssue issue;
        issue.answers = {"a", "b", "c"};
        issue.correctAnswers = correct;
        issue.answered = answered;
        // The expected list sets how many answers are checked, so it needs one look for each of
        // the three answers above.
        for (int i = 0; i < looks.size(); ++i)
            QCOMPARE(int(answerLook(issue, i, selected, showCorrect)), looks.at(i));
    }

    void answerColoursOfBothThemes()
    {
        // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
        // Colours such as 0x800098B8, about half opaque, would compare wrongly without it.
        QCOMPARE(answerColors(AnswerLook::ChosenWrong, false).first, QColor::fromRgba(0xFFFF5252));
        QCOMPARE(answerColors(AnswerLook::RightNotChosen, true).first, QColor::fromRgba(0xFFFFA726));
        QCOMPARE(answerColors(AnswerLook::ChosenHidden, false).first, QColor::fromRgba(0x800098B8));
        QCOMPARE(answerColors(AnswerLook::Plain, true).first, QColor::fromRgba(0xFF2F2C32));
        QCOMPARE(answerColors(AnswerLook::Faded, false).second, QColor::fromRgba(0x8A000000));
    }
};

VELORA_TEST_MAIN(TestExamRules)
#include "tst_exam_rules.moc"
