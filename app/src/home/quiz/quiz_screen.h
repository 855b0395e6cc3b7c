// "Вопрос дня": the stored question of the day, answered here; a signed-in user's answer goes to
// the service, a guest's stays on the device under "quiz" + the question's id.
#pragma once

#include "src/classes/exam_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class ExamIssueViewV2;
class KeyValueStore;
class OverlayRoute;
class ScrollPageFrame;

class QuizScreen : public QWidget
{
    Q_OBJECT
public:
    explicit QuizScreen(QWidget *parent = nullptr);

    // Reads "quiz" once; the page keeps that question for its life.
    void initData();
    // The answer callback of the question view; `answer` is the option's index.
    void submit(int answer);
    OverlayRoute *showUsers();

    // For tests and screenshots.
    const std::optional<QuizQuestion> &question() const { return m_question; }
    bool isSending() const { return m_sending; }
    AppBar *appBar() const { return m_appBar; }
    ExamIssueViewV2 *card() const;
    // The title bar's users button; null when nobody has answered.
    QWidget *usersButton() const;

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    void answered(int answer);

    std::optional<QuizQuestion> m_question;
    KeyValueStore *m_storage;
    bool m_sending = false;

    AppBar *m_appBar;
    ScrollPageFrame *m_frame;
    QPointer<ExamIssueViewV2> m_card;
    QPointer<QWidget> m_usersButton;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
