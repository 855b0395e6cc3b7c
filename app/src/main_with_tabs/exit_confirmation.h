// The question asked before the back key leaves a running exam or test, and before the window
// closes during a run or a battle.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ExamRunner;
class QWidget;
class Router;

struct ExitConfirmationOptions
{
    // The dialog's text under its title.
    QString text = QStringLiteral("Вы уверены, что хотите выйти?\nВесь прогресс будет утерян.");
    // "Покинуть"; by default the question and the run's page close.
    std::function<void()> onLeave;
};

// Shows the dialog on the root navigator; `onClosed` runs however it closes. "Остаться" holds the
// keyboard first.
void showExitConfirmation(Router *router, std::function<void()> onClosed, ExitConfirmationOptions options = {});

// Asks before the window closes during a run ("/start/…") or a battle ("/quiz_battle/lobby…").
// Leaving a run sends what its runner holds unsent first, waiting at most `kSendWaitMs`.
class WindowCloseGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSendWaitMs = 3000;
    // Watches the top-level window of `widget`.
    explicit WindowCloseGuard(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave(ExamRunner *runner);
    void closeNow();

    QPointer<QWidget> m_window;
    bool m_leaving = false;
    bool m_closed = false;
};
