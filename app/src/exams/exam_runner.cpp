/*
 * Drives one exam session from loading to result. fetch gets the questions and load fills the
 * run's state; an answer then comes in through answerIssue, directly or by way of confirmAnswers,
 * and passes to afterAnswerChecks, which recounts, buffers it for upload and asks checkForFinish
 * whether the run is over. decideFinish judges it, and setDone closes the run and sends the
 * result, unless the block rules first call for extra questions. Moves between questions go
 * through a stack of two indexes that the screen follows by signals. After m_closed is set, late
 * callbacks emit nothing.
 */
#include "src/exams/exam_runner.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/store_keys.h"
#include "src/exams/exam_finish_rules.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "toolkit/key_value_store.h"
#include "toolkit/screen_services.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>

namespace {

const QStringList gibddTypes = {QStringLiteral("inner_gibdd_exam"), QStringLiteral("gibdd"), QStringLiteral("gibdd5")};
const QString kTimeOverLine = QStringLiteral("Время вышло");

} // namespace

ExamRunner::ExamRunner(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId,
                       QObject *context)
    : QObject(context), m_id(id), m_trial(trial), m_inner(inner), m_categoryId(categoryId), m_context(context),
      m_storage(&KeyValueStore::get(store_keys::defaultStore))
{}

ExamRunner::~ExamRunner() { m_closed = true; }

int ExamRunner::examTime() const
{
    if (!m_exam)
        return 0;
    const QJsonValue time = m_exam->value(QStringLiteral("time"));
    return jsonkit::isInteger(time) ? int(time.toInteger()) : 0;
}

// Null before loading or when the index is out of range. The pointer leads into m_issues, so it
// must not be kept across a reload or the adding of extra questions.
const ExamIssue *ExamRunner::current() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_issues.size())
        return nullptr;
    return &m_issues.at(m_currentIndex);
}

// A finished run shows all comments. During a run, mode 2 shows them too, mode 1 waits until the
// question at this position is answered, and mode 0 shows none.
bool ExamRunner::showCommentFor(int position) const
{
    if (!m_isRunning)
        return true;
    if (m_commentMode == 2)
        return true;
    return m_commentMode == 1 && position >= 0 && position < m_issues.size() && !m_issues.at(position).answered.isEmpty();
}

// Picks the start path by run kind, trial before inner, and hands the answer to load. Success and
// failure both end in the last step, which clears the loading flag.
void ExamRunner::fetch()
{
    m_errorText.clear();
    m_isLoading = true;
    emit changed();

    QString path;
    http::Query query;
    if (m_trial) {
        path = servicePath({"api/mobile/v2/start/trials", m_id});
    } else if (m_inner) {
        path = servicePath({"api/mobile/v2/start/inner_exams", m_id});
    } else {
        path = servicePath({"api/mobile/v2/start", m_id});
        if (m_categoryId) {
            // Sent with "=" also when empty: the service reads the bare key differently.
            QString value = *m_categoryId;
            if (value.isNull())
                value = QString(QLatin1String(""));
            query.append({QStringLiteral("category_id"), value});
        }
    }
    QObject *context = m_context ? m_context.data() : this;
    DioClient::get(context)
        ->get(serviceUrl(path), query)
        ->then(
            this,
            [this](const http::Response &response) {
                if (m_closed)
                    return;
                const QJsonObject answer = response.data.toObject();
                try {
                    load(answer);
                } catch (const std::exception &) {
                    // A run that cannot be read is shown as not available.
                    m_issues.clear();
                    m_issuesStack.clear();
                    const QJsonValue error = answer.value(QStringLiteral("error"));
                    m_errorText = error.isString() && !error.toString().isEmpty() ? error.toString()
                                                                                  : error_texts::longFormat;
                }
            },
            [this](const ServiceError &error) {
                if (m_closed)
                    return;
                if (error.is(ServiceError::Kind::Http)) {
                    if (error.status() == 404)
                        m_notFound = true;
                    else if (error.status() == 403)
                        m_forbidden = true;
                }
                const QJsonValue body = error.bodyJson();
                const QJsonValue text = body.isObject() ? body.toObject().value(QStringLiteral("error")) : QJsonValue();
                if (error.is(ServiceError::Kind::Http) && text.isString())
                    m_errorText = text.toString(); // an empty "error" leaves the notice's own wording
                else
                    m_errorText = ::errorText(error, ErrorVariant::ExamRunner);
            })
        ->finally(this, [this] {
            if (m_closed)
                return;
            // A run without questions is ended here rather than in setDone, so nothing is uploaded
            // for it.
            if (m_issues.isEmpty()) {
                m_isDone = true;
                m_noIssues = true;
            }
            m_isLoading = false;
            emit changed();
        });
}

void ExamRunner::load(const QJsonObject &answer)
{
    const QJsonValue examValue = answer.value(QStringLiteral("exam"));
    if (!examValue.isObject())
        throw FormatException(QStringLiteral("exam"), QStringLiteral("unexpected type"));
    const QJsonObject exam = examValue.toObject();
    const QJsonValue maxFails = exam.value(QStringLiteral("max_fails"));
    if (!maxFails.isUndefined() && !maxFails.isNull() && !jsonkit::isInteger(maxFails))
        throw FormatException(QStringLiteral("max_fails"), QStringLiteral("unexpected type"));
    // The answer is parsed into locals before a member changes, so a throw up to this point leaves
    // the run as it was and fetch just has to empty the lists.
    QList<ExamIssue> issues;
    const QJsonValue list = answer.value(QStringLiteral("issues"));
    if (!list.isUndefined() && !list.isNull()) {
        if (!list.isArray())
            throw FormatException(QStringLiteral("issues"), QStringLiteral("unexpected type"));
        issues = jsonkit::recordList<ExamIssue>(list.toArray(), QStringLiteral("issues"));
    }

    m_exam = exam;
    // A missing limit becomes 0, so a run without block rules then passes only with no wrong
    // answer.
    m_maxFails = jsonkit::isInteger(maxFails) ? int(maxFails.toInteger()) : 0;
    m_issues = issues;
    if (!m_issues.isEmpty())
        m_issuesStack = getIssuesStack(0, QStringLiteral("forward"));
    m_stackForward = true;
    m_isGibdd = gibddTypes.contains(exam.value(QStringLiteral("type")).toString());
    initExamSettings();
}

// A plain run takes its confirmation mode from the store and keeps the other switches as they are.
// The other kinds force theirs: answers need confirming, and m_showCorrect and the comments start
// off until setDone turns them on. m_isGibdd must be known by now, as it decides whether the
// question list is enabled.
void ExamRunner::initExamSettings()
{
    if (isPlain()) {
        const QJsonValue stored = m_storage->read(store_keys::confirmationMode);
        m_confirmationMode = stored.isBool() && stored.toBool();
        return;
    }
    m_confirmationMode = true;
    m_showCorrect = false;
    m_freeSwipe = false;
    m_commentMode = 0;
    m_listEnabled = m_isGibdd;
}

// Gives the index and its neighbour in the given direction, wrapping at the ends: of 20 questions,
// index 19 forward gives {19, 0} and index 0 backward {0, 19}. A single question gives {0, 0}. The
// clamp keeps an index further out inside the list.
QList<int> ExamRunner::getIssuesStack(int index, const QString &direction) const
{
    const int n = int(m_issues.size());
    QList<int> out;
    if (n == 0)
        return out;
    for (int i = 0; i < 2; ++i) {
        int k = direction == QLatin1String("forward") ? index + i : index - i;
        if (k < 0)
            k += n;
        else if (k > n - 1)
            k -= n;
        out.append(std::clamp(k, 0, n - 1));
    }
    return out;
}

bool ExamRunner::hapticOn() const
{
    const QJsonValue stored = m_storage->read(store_keys::hapticFeedback);
    return stored.isBool() && stored.toBool();
}

void ExamRunner::onAnswer(int answer) { answerIssue(m_currentIndex, answer); }

void ExamRunner::onBookmarkChange(bool value)
{
    if (m_closed || m_issues.isEmpty())
        return;
    m_issues[m_currentIndex].bookmarked = value;
    emit changed();
}

void ExamRunner::answerIssue(int index, int answer)
{
    qInfo().noquote() << QStringLiteral("asnwer issue ") + QString::number(index) + QStringLiteral(" -> ")
                             + QString::number(answer);
    // The first answer stands: a question that has one takes no other, and this also shuts those
    // filled in when the time runs out.
    if (m_closed || index < 0 || index >= m_issues.size() || !m_issues.at(index).answered.isEmpty())
        return;
    ExamIssue &issue = m_issues[index];
    // Without confirmation a single-answer question is settled at once. Otherwise the tap just
    // changes m_selectedAnswers, and confirmAnswers settles it.
    if (!m_confirmationMode && !issue.hasMultipleAnswers) {
        if (hapticOn())
            screen::vibrate();
        issue.answered = {answer};
        emit changed();
        afterAnswerChecks();
        return;
    }
    // A second tap takes an option back. With one right answer a new tap replaces the choice,
    // otherwise choices add up: taps 1, 3, 1 leave {1} in the first case and {3} in the second.
    if (m_selectedAnswers.contains(answer))
        m_selectedAnswers.removeAll(answer);
    else if (m_issues.at(m_currentIndex).correctAnswers.size() == 1)
        m_selectedAnswers = {answer};
    else
        m_selectedAnswers.append(answer);
    emit changed();
}

void ExamRunner::confirmAnswers()
{
    if (m_closed || m_selectedAnswers.isEmpty() || m_issues.isEmpty())
        return;
    if (hapticOn())
        screen::vibrate();
    // The choice is stored before it is cleared, and both before the signal, so a listener sees
    // the answered question with no selection left over.
    m_issues[m_currentIndex].answered = m_selectedAnswers;
    m_selectedAnswers.clear();
    emit changed();
    afterAnswerChecks();
}

// Runs after the current question was answered or the clock ran out. Signals go out between the
// steps and a listener may close the runner, hence the second look at m_closed after
// checkForFinish.
void ExamRunner::afterAnswerChecks()
{
    if (m_closed || m_issues.isEmpty())
        return;
    int answered = 0, failed = 0;
    for (const ExamIssue &issue : std::as_const(m_issues)) {
        if (issue.answered.isEmpty())
            continue;
        ++answered;
        if (!issue.isSuccess())
            ++failed;
    }
    m_answeredCount = answered;
    m_failedCount = failed;
    const ExamIssue &current = m_issues.at(m_currentIndex);
    // The buffer and m_bufferSeqs grow and shrink together, index for index. The sequence number
    // marks the entry itself, so uploadAnswers can track it while the indexes shift.
    m_answersBuffer.append({current.id, current.isSuccess() ? QStringLiteral("success") : QStringLiteral("fail")});
    m_bufferSeqs.append(m_nextSeq++);
    const bool rightAnswer = current.isSuccess();
    emit changed();
    if (m_failedCount != m_shownFailedCount) {
        emit failedCountChanged();
        m_shownFailedCount = m_failedCount;
    }
    // Entries whose upload failed are still in the buffer and count here, so the next answer tries
    // them again.
    if (m_answersBuffer.size() >= 5)
        uploadAnswers();
    checkForFinish();
    if (m_closed)
        return;
    // On by default: the switch is off only when the store holds false.
    const QJsonValue autoNext = m_storage->read(store_keys::autoNext);
    const bool autoNextOn = !(autoNext.isBool() && !autoNext.toBool());
    if (!isPlain() || (!m_isDone && m_showCorrect && rightAnswer && autoNextOn))
        startAutoNext();
}

// The null pointer also tells a timeout already on its way that it no longer counts. deleteLater
// keeps the timer alive until control is back in the event loop, so this may run inside the
// timer's own signal.
void ExamRunner::cancelAutoNext()
{
    if (!m_autoNextTimer)
        return;
    m_autoNextTimer->stop();
    m_autoNextTimer->deleteLater();
    m_autoNextTimer = nullptr;
}

void ExamRunner::startAutoNext()
{
    cancelAutoNext();
    m_autoNextTimer = TimerSource::singleShot(1500, this);
    SourceTimer *timer = m_autoNextTimer;
    connect(timer, &SourceTimer::timeout, this, [this, timer] {
        if (m_autoNextTimer != timer)
            return;
        // Released before nextIssue, whose cancelAutoNext then finds no timer.
        m_autoNextTimer->deleteLater();
        m_autoNextTimer = nullptr;
        if (!m_closed)
            nextIssue();
    });
    m_autoNextTimer->start();
    emit changed();
}

void ExamRunner::selectIssue(int target)
{
    if (m_closed || m_issues.isEmpty())
        return;
    cancelAutoNext();
    const int n = int(m_issues.size());
    m_selectedAnswers.clear();
    // Wraps by one round: of 20 questions, 20 becomes 0 and -1 becomes 19. A target further out is
    // clamped, so 45 becomes 25 and then 19.
    int wrapped = target;
    if (wrapped < 0)
        wrapped += n;
    else if (wrapped > n - 1)
        wrapped -= n;
    wrapped = std::clamp(wrapped, 0, n - 1);
    // Compares with the old index, so it must come before m_currentIndex changes.
    m_issuesStack = getIssuesStack(wrapped, m_currentIndex < wrapped ? QStringLiteral("forward") : QStringLiteral("backward"));
    m_currentIndex = wrapped;
    emit changed();
}

// Leaves m_currentIndex alone: the stack is laid with the following question beneath, and the
// screen is asked to swipe. The move itself is made in onSwiped.
void ExamRunner::nextIssue()
{
    if (m_closed || m_issues.isEmpty())
        return;
    cancelAutoNext();
    m_issuesStack = getIssuesStack(m_currentIndex, QStringLiteral("forward"));
    m_stackForward = true;
    emit changed();
    emit swipeLeftRequested();
}

void ExamRunner::onSwiped(bool left)
{
    if (m_closed || m_issues.isEmpty())
        return;
    selectIssue(m_currentIndex + (left ? 1 : -1));
    // selectIssue takes the direction from the indexes, which turns round at the wrap: a left
    // swipe from index 19 of 20 lands on 0 with the stack {0, 19}. The swipe's own direction then
    // puts in {0, 1}.
    m_stackForward = left;
    m_issuesStack = getIssuesStack(m_currentIndex, left ? QStringLiteral("forward") : QStringLiteral("backward"));
    emit changed();
}

// Lays the fitting neighbour under the card while it is dragged: the previous question for a drag
// to the right, the next for one to the left. A drag to a side the stack already faces changes
// nothing, and the index stays put until the swipe is done.
void ExamRunner::onDragDirection(const QString &horizontal)
{
    if (m_closed || m_issues.isEmpty())
        return;
    const bool toRight = horizontal == QLatin1String("right") || horizontal == QLatin1String("none");
    const bool toLeft = horizontal == QLatin1String("left") || horizontal == QLatin1String("none");
    if (toRight && m_stackForward) {
        m_stackForward = false;
        m_issuesStack = getIssuesStack(m_currentIndex, QStringLiteral("backward"));
        emit changed();
        emit backToFirstCardRequested();
    } else if (toLeft && !m_stackForward) {
        m_stackForward = true;
        m_issuesStack = getIssuesStack(m_currentIndex, QStringLiteral("forward"));
        emit changed();
        emit backToFirstCardRequested();
    }
}

namespace {

QString listText(const QList<qint64> &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

QString listText(const QList<int> &values)
{
    QList<qint64> wide;
    for (int v : values)
        wide << v;
    return listText(wide);
}

QString listText(const QStringList &values) { return QStringLiteral("[") + values.join(QStringLiteral(", ")) + QStringLiteral("]"); }

} // namespace

// m_isChecking is true just while the answers are judged. A way out that left it set would block
// later checks, so it is cleared before the extra questions are fetched and before setDone.
void ExamRunner::checkForFinish()
{
    if (m_closed || m_isChecking)
        return;
    m_isChecking = true;
    int answered = 0, failed = 0;
    for (const ExamIssue &issue : std::as_const(m_issues)) {
        if (issue.answered.isEmpty())
            continue;
        ++answered;
        if (!issue.isSuccess())
            ++failed;
    }
    m_answeredCount = answered;
    m_failedCount = failed;
    // The run ends when no question is open or the clock is out. While extra questions load it
    // must wait, since their number decides which rules apply.
    if ((answered == m_issues.size() || m_timeOver) && !m_isExtraLoading && m_isRunning) {
        if (m_isGibdd && m_extraIssuesCount == 0) {
            for (ExamIssue &issue : m_issues)
                if (issue.answered.isEmpty())
                    issue.answered = {999};
            const FinishDecision d = decideFinish(m_issues, true, 0, m_maxFails);
            // The first pass writes its lines once, however often it is made.
            if (!m_firstPassWritten) {
                m_messages << d.messages;
                m_firstPassWritten = true;
            }
            qInfo().noquote() << QStringLiteral("----- setsids ") + listText(d.setIds);
            qInfo().noquote() << QStringLiteral("----- failedBlocks ") + listText(d.failedBlocks);
            qInfo().noquote() << QStringLiteral("----- blocksToRepeat ") + listText(d.blocksToRepeat);
            qInfo().noquote() << QStringLiteral("----- messages ") + listText(m_messages);
            if (d.outcome == FinishDecision::Outcome::ExtraQuestions) {
                // Kept until questions arrive, so that pressNext can repeat the request after a
                // failure or an empty reply.
                m_pendingExtra = qMakePair(d.blocksToRepeat, d.setIds);
                m_isChecking = false;
                emit changed();
                fetchExtraGibddIssues(d.blocksToRepeat, d.setIds);
                return;
            }
            // Must be set before setDone, which may send the result at once and reads m_passed for
            // it.
            m_passed = d.outcome == FinishDecision::Outcome::Passed;
            m_isChecking = false;
            setDone();
        } else {
            const FinishDecision d = decideFinish(m_issues, m_isGibdd, m_extraIssuesCount, m_maxFails);
            m_messages << d.messages;
            for (const QString &line : d.messages)
                qInfo().noquote() << line;
            m_passed = d.outcome == FinishDecision::Outcome::Passed;
            m_isChecking = false;
            setDone();
        }
    }
    qInfo().noquote() << listText(m_messages);
    m_isChecking = false;
    emit changed();
}

void ExamRunner::fetchExtraGibddIssues(const QList<int> &blocks, const QList<qint64> &setIds)
{
    if (m_closed || m_isExtraLoading)
        return;
    // Stops a second request and holds back checkForFinish until the reply is handled.
    m_isExtraLoading = true;
    emit changed();
    QJsonArray blockList, notIn;
    for (int b : blocks)
        blockList.append(b);
    for (qint64 id : setIds)
        notIn.append(id);
    QJsonObject body{{QStringLiteral("blocks"), blockList}, {QStringLiteral("not_in"), notIn}};
    body.insert(m_inner ? QStringLiteral("inner_exam_id") : QStringLiteral("exam_id"), m_id);
    QObject *context = m_context ? m_context.data() : this;
    DioClient::get(context)
        ->post(serviceUrl(servicePath({"api/mobile/v2/start/extra_issues"})), body)
        ->then(
            this,
            [this](const http::Response &response) {
                if (m_closed)
                    return;
                const QJsonObject answer = response.object();
                QList<ExamIssue> extra;
                const QJsonValue list = answer.value(QStringLiteral("issues"));
                if (!list.isUndefined() && !list.isNull()) {
                    if (!list.isArray())
                        throw ServiceError::format(QStringLiteral("issues"));
                    extra = jsonkit::recordList<ExamIssue>(list.toArray(), QStringLiteral("issues"));
                }
                const int count = int(extra.size());
                emit snackRequested(false, QStringLiteral("Добавлено ")
                                               + declOfNum(count, {QStringLiteral("вопрос"), QStringLiteral("вопроса"),
                                                                   QStringLiteral("вопросов")}));
                if (count == 0)
                    return; // the same request goes again at the next "Далее" or the time-out
                m_pendingExtra.reset();
                // Must go at the end, since decideFinish takes the last m_extraIssuesCount entries
                // as the extra ones. It also comes before nextIssue: with 20 questions and 5
                // added, the stack at index 19 becomes {19, 20} instead of {19, 0}.
                m_issues << extra;
                m_extraIssuesCount = count;
                // The extra questions run under their own count-down.
                m_timeOver = false;
                emit changed();
                nextIssue();
            },
            [this](const ServiceError &error) {
                if (m_closed)
                    return;
                m_errorText = ::errorText(error, ErrorVariant::ExamUpload);
                if (!m_errorText.isEmpty())
                    emit snackRequested(true, m_errorText);
            })
        ->finally(this, [this] {
            if (m_closed)
                return;
            m_isExtraLoading = false;
            emit changed();
        });
}

// While extra questions are owed, this repeats their request instead of moving on; during loading
// or after the end it moves as usual.
void ExamRunner::pressNext()
{
    if (m_closed)
        return;
    if (m_pendingExtra && !m_isExtraLoading && m_isRunning) {
        fetchExtraGibddIssues(m_pendingExtra->first, m_pendingExtra->second);
        return;
    }
    nextIssue();
}

// Sends the buffered answers not yet on their way; guests send none. A usual call gives up while
// an upload runs, a final one goes out beside it: with five entries in flight and two added since,
// the final call sends those two.
void ExamRunner::uploadAnswers(bool final)
{
    if (m_closed || !isLoggedIn() || m_answersBuffer.isEmpty())
        return;
    if (m_runningUploads > 0 && !final)
        return;
    QJsonArray entries;
    QList<quint64> sent;
    for (int i = 0; i < m_answersBuffer.size(); ++i) {
        if (m_inFlight.contains(m_bufferSeqs.at(i)))
            continue;
        entries.append(QJsonArray{m_answersBuffer.at(i).first, m_answersBuffer.at(i).second});
        sent << m_bufferSeqs.at(i);
    }
    if (sent.isEmpty())
        return;
    for (quint64 seq : sent)
        m_inFlight.insert(seq);
    ++m_runningUploads;
    m_isAnswersUploading = true;
    emit changed();
    QObject *context = m_context ? m_context.data() : this;
    // The page may close right after the end: the upload still lands, its owner is the store.
    QPointer<ExamRunner> self(this);
    DioClient::get(context)
        ->post(serviceUrl(servicePath({"api/mobile/v2/stats/issues"})), QJsonObject{{QStringLiteral("answers"), entries}})
        ->then(
            this,
            [this, sent](const http::Response &response) {
                const QJsonValue result = response.object().value(QStringLiteral("result"));
                // Without a result the entries stay buffered, and a later call sends them again.
                if (result.isUndefined() || result.isNull())
                    return;
                // Only the entries this upload sent leave the buffer.
                for (int i = int(m_answersBuffer.size()) - 1; i >= 0; --i) {
                    // Going from the back keeps the lower indexes valid after a removal, in both
                    // lists alike.
                    if (sent.contains(m_bufferSeqs.at(i))) {
                        m_answersBuffer.removeAt(i);
                        m_bufferSeqs.removeAt(i);
                    }
                }
            },
            [this](const ServiceError &error) { m_errorText = ::errorText(error, ErrorVariant::ExamUpload); })
        ->finally(this, [this, sent] {
            // Freed after success and failure alike, so entries of a failed upload can be picked
            // up again.
            for (quint64 seq : sent)
                m_inFlight.remove(seq);
            --m_runningUploads;
            m_isAnswersUploading = m_runningUploads > 0;
            if (!m_closed)
                emit changed();
        });
}

QJsonArray ExamRunner::extResult() const
{
    QJsonArray rows;
    for (const ExamIssue &issue : m_issues)
        rows.append(QJsonArray::fromStringList(extResultRow(issue)));
    return rows;
}

// A failed trial is not sent, which is why the trial body carries no result. The elapsed texts are
// read here, so they must be set beforehand; without one a trial sends null and an inner exam
// "00:00:00".
void ExamRunner::uploadResult()
{
    if (m_closed || m_isResultUploading || (m_trial && !m_passed))
        return;
    m_errorText.clear();
    m_isResultUploading = true;
    emit changed();
    QString path;
    QJsonObject body;
    const QString result = m_passed ? QStringLiteral("success") : QStringLiteral("fail");
    if (m_trial) {
        path = servicePath({"api/mobile/v2/stats/trials"});
        body = {{QStringLiteral("trial_id"), m_id},
                {QStringLiteral("elapsed"), m_elapsed ? QJsonValue(*m_elapsed) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("ext_result"), extResult()}};
    } else if (m_inner) {
        path = servicePath({"api/mobile/v2/stats/inner_exams"});
        body = {{QStringLiteral("inner_exam_id"), m_id},
                {QStringLiteral("result"), result},
                {QStringLiteral("elapsed"), m_elapsed.value_or(QStringLiteral("00:00:00"))},
                {QStringLiteral("elapsed_extra"), m_elapsedExtra.value_or(QString())},
                {QStringLiteral("ext_result"), extResult()}};
    } else {
        path = servicePath({"api/mobile/v2/stats/exams"});
        body = {{QStringLiteral("exam_id"), m_id}, {QStringLiteral("result"), result}};
    }
    QObject *context = m_context ? m_context.data() : this;
    DioClient::get(context)
        ->post(serviceUrl(path), body)
        ->then(
            this,
            [](const http::Response &response) {
                // Nothing but the boolean true counts as saved; 1 or the text "true" does not.
                if (response.object().value(QStringLiteral("result")) != QJsonValue(true))
                    throw ServiceError::format(QStringLiteral("Результат не сохранен"));
            },
            [this](const ServiceError &error) {
                if (m_closed)
                    return;
                const QString text = ::errorText(error, ErrorVariant::ResultUpload);
                if (!text.isEmpty())
                    emit snackRequested(true, text);
            })
        ->finally(this, [this] {
            m_isResultUploading = false;
            if (!m_closed)
                emit changed();
        });
}

// Ends the run once: m_isRunning falls before the first signal, so a second call returns at the
// top. The answers go out ahead of the result, and both need a signed-in user.
void ExamRunner::setDone()
{
    if (m_closed || !m_isRunning)
        return;
    m_isRunning = false;
    m_isDone = true;
    // A run the clock ended says so first on its result.
    if (m_timeOver && !m_messages.contains(kTimeOverLine))
        m_messages.prepend(kTimeOverLine);
    m_showCorrect = true;
    m_commentMode = 1;
    m_listEnabled = true;
    cancelAutoNext();
    emit changed();
    if (isLoggedIn()) {
        uploadAnswers(true);
        uploadResult();
        emit showResultsRequested();
    } else {
        emit guestResultRequested();
    }
}

void ExamRunner::setElapsed(const QString &text)
{
    if (m_closed)
        return;
    m_elapsed = text;
}

void ExamRunner::setElapsedExtra(const QString &text)
{
    if (m_closed)
        return;
    m_elapsedExtra = text;
}

void ExamRunner::onFinishTimer()
{
    if (m_closed || !m_isRunning)
        return;
    // Order matters: m_timeOver lets checkForFinish end the run, and the filling must come before
    // the checks, because decideFinish passes over unanswered questions where no blocks are used.
    m_timeOver = true;
    for (ExamIssue &issue : m_issues)
        if (issue.answered.isEmpty())
            issue.answered = {999};
    emit changed();
    afterAnswerChecks();
}

// Plain runs alone read the switch again; for the others initExamSettings keeps confirmation on.
// Turning it off drops a half-made choice.
void ExamRunner::onSettingsClosed()
{
    if (m_closed || !isPlain())
        return;
    const QJsonValue stored = m_storage->read(store_keys::confirmationMode);
    m_confirmationMode = stored.isBool() && stored.toBool();
    if (!m_confirmationMode)
        m_selectedAnswers.clear();
    emit changed();
}

// True while an upload runs, also one begun earlier, so it can be true when this call sent
// nothing.
bool ExamRunner::sendHeldAnswers()
{
    uploadAnswers(true);
    return m_runningUploads > 0;
}

// Once closed, the runner takes no further input. The handlers of an upload under way still tidy
// the buffer while the runner exists.
void ExamRunner::close()
{
    cancelAutoNext();
    m_closed = true;
}
