// The exam runner's state and rules, apart from the pixels: loading a run, the kinds of run and
// their settings, answering, moving between questions, finishing, extra questions and uploads.
#pragma once

#include "src/classes/exam_records.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QJsonArray>
#include <QStringList>
#include <functional>
#include <optional>

class KeyValueStore;
class SourceTimer;

class ExamRunner : public QObject
{
    Q_OBJECT
public:
    // `context`: the page; the service client navigates through it and late answers for a
    // closed page are dropped.
    ExamRunner(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId,
               QObject *context);
    ~ExamRunner() override;

    // Constructor values.
    QString id() const { return m_id; }
    bool trial() const { return m_trial; }
    bool inner() const { return m_inner; }
    std::optional<QString> categoryId() const { return m_categoryId; }

    // Fields, in the order of the runner's state.
    bool isLoading() const { return m_isLoading; }
    QString errorText() const { return m_errorText; }
    bool notFound() const { return m_notFound; }
    bool forbidden() const { return m_forbidden; }
    bool noIssues() const { return m_noIssues; }
    const std::optional<QJsonObject> &exam() const { return m_exam; }
    int maxFails() const { return m_maxFails; }
    const QList<ExamIssue> &issues() const { return m_issues; }
    // Positions in issues() of the top card and the card beneath.
    const QList<int> &issuesStack() const { return m_issuesStack; }
    bool stackForward() const { return m_stackForward; }
    int currentIndex() const { return m_currentIndex; }
    const QList<qint64> &selectedAnswers() const { return m_selectedAnswers; }
    bool isGibdd() const { return m_isGibdd; }
    bool confirmationMode() const { return m_confirmationMode; }
    bool showCorrect() const { return m_showCorrect; }
    bool freeSwipe() const { return m_freeSwipe; }
    int commentMode() const { return m_commentMode; }
    bool listEnabled() const { return m_listEnabled; }
    int answeredCount() const { return m_answeredCount; }
    int failedCount() const { return m_failedCount; }
    int shownFailedCount() const { return m_shownFailedCount; }
    int extraIssuesCount() const { return m_extraIssuesCount; }
    std::optional<QString> elapsed() const { return m_elapsed; }
    std::optional<QString> elapsedExtra() const { return m_elapsedExtra; }
    bool timeOver() const { return m_timeOver; }
    bool isDone() const { return m_isDone; }
    bool isRunning() const { return m_isRunning; }
    bool passed() const { return m_passed; }
    const QStringList &messages() const { return m_messages; }
    const QList<QPair<qint64, QString>> &answersBuffer() const { return m_answersBuffer; }
    bool isChecking() const { return m_isChecking; }
    bool isExtraLoading() const { return m_isExtraLoading; }
    bool isResultUploading() const { return m_isResultUploading; }
    bool isAnswersUploading() const { return m_isAnswersUploading; }
    // The pending automatic move, or nullptr.
    SourceTimer *autoNextTimer() const { return m_autoNextTimer; }

    // A plain run: no trial, no inner exam, no state-examination rules.
    bool isPlain() const { return !m_trial && !m_inner && !m_isGibdd; }
    // The exam's "time" in minutes (0 when absent or not a whole number).
    int examTime() const;
    const ExamIssue *current() const;
    // What a card of the question at `position` shows as its explanation.
    bool showCommentFor(int position) const;

    void fetch();
    void initExamSettings();
    // Two positions in issues(): index and the one after (forward) or before it, wrapping.
    QList<int> getIssuesStack(int index, const QString &direction) const;

    // Answering and moving (the cards' callbacks and the page's buttons).
    void onAnswer(int answer);
    void onBookmarkChange(bool value);
    void answerIssue(int index, int answer);
    void confirmAnswers();
    void afterAnswerChecks();
    void selectIssue(int index);
    void nextIssue();
    // The card stack finished a swipe to the left (true) or right (false).
    void onSwiped(bool left);
    // The drag on the card stack changed its horizontal direction: "left", "right" or "none".
    void onDragDirection(const QString &horizontal);
    void checkForFinish();
    void fetchExtraGibddIssues(const QList<int> &blocks, const QList<qint64> &setIds);
    // The learner pressed "Далее": a failed extra-question request goes again, then the move.
    void pressNext();
    // `final`: the end of the run sends every entry not already on its way, even while an
    // earlier upload runs.
    void uploadAnswers(bool final = false);
    void uploadResult();
    void setDone();
    // The "ext_result" rows of the run.
    QJsonArray extResult() const;

    // Reports from the count-downs of the title bar.
    void setElapsed(const QString &text);
    void setElapsedExtra(const QString &text);
    void onFinishTimer();

    // The settings sheet closed: the confirmation setting is read again.
    void onSettingsClosed();
    // The window is closing: every answer not yet on its way goes now. True when some upload is
    // still running afterwards (isAnswersUploading() turns false once it ends).
    bool sendHeldAnswers();
    // The page closed: nothing acts any more (timers, late answers).
    void close();
    bool isClosed() const { return m_closed; }

    // For the view and the tests: puts a loaded run in place as fetch() does.
    void load(const QJsonObject &answer);

signals:
    void changed();
    // The top card is to fly out to the left; the stack reports back through onSwiped().
    void swipeLeftRequested();
    // The stack is to show its first card again after its list changed.
    void backToFirstCardRequested();
    // The result sheet is to open ("Результат", or the end of a signed-in run).
    void showResultsRequested();
    // A guest's run ended: the sign-in invitation with the result is to open.
    void guestResultRequested();
    // A snack bar is to show: red (failure) or orange (warning).
    void snackRequested(bool failure, const QString &text);
    // The count of wrong answers shown in the title bar is to play its change.
    void failedCountChanged();

private:
    void cancelAutoNext();
    void startAutoNext();
    bool hapticOn() const;

    QString m_id;
    bool m_trial;
    bool m_inner;
    std::optional<QString> m_categoryId;
    QPointer<QObject> m_context;
    KeyValueStore *m_storage;

    bool m_isLoading = false;
    QString m_errorText;
    bool m_notFound = false;
    bool m_forbidden = false;
    bool m_noIssues = false;
    std::optional<QJsonObject> m_exam;
    int m_maxFails = 0;
    QList<ExamIssue> m_issues;
    QList<int> m_issuesStack;
    bool m_stackForward = true;
    int m_currentIndex = 0;
    QList<qint64> m_selectedAnswers;
    bool m_isGibdd = false;
    bool m_confirmationMode = false;
    bool m_showCorrect = true;
    bool m_freeSwipe = true;
    int m_commentMode = 1;
    bool m_listEnabled = true;
    int m_answeredCount = 0;
    int m_failedCount = 0;
    int m_shownFailedCount = 0;
    int m_extraIssuesCount = 0;
    std::optional<QString> m_elapsed;
    std::optional<QString> m_elapsedExtra;
    bool m_timeOver = false;
    bool m_isDone = false;
    bool m_isRunning = true;
    bool m_passed = false;
    QStringList m_messages;
    QList<QPair<qint64, QString>> m_answersBuffer;
    bool m_isChecking = false;
    bool m_isExtraLoading = false;
    bool m_isResultUploading = false;
    bool m_isAnswersUploading = false;
    SourceTimer *m_autoNextTimer = nullptr;

    bool m_closed = false;
    // Entries of answersBuffer() on their way to the service, by sequence number.
    QList<quint64> m_bufferSeqs;
    QSet<quint64> m_inFlight;
    quint64 m_nextSeq = 0;
    int m_runningUploads = 0;
    bool m_firstPassWritten = false;
    std::optional<QPair<QList<int>, QList<qint64>>> m_pendingExtra;
};
