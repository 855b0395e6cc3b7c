#include "src/main_with_tabs/exit_confirmation.h"

#include "src/exams/exam_runner.h"
#include "src/exams/exam_view.h"
#include "src/global_keys.h"
#include "src/main_with_tabs/my_observer.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QCloseEvent>
#include <QPointer>

void showExitConfirmation(Router *router, std::function<void()> onClosed, ExitConfirmationOptions exit)
{
    QPointer<Router> guard(router);
    auto *text = new TextLabel(exit.text, fonts::text(16), [] { return Theme::instance()->colors().text; });
    text->setObjectName(QStringLiteral("exitConfirmationText"));

    PrimaryButtonOptions leave;
    leave.title = QStringLiteral("Покинуть");
    leave.fill = false; // an unfilled button's label takes `color`
    leave.color = QColor(0xE5, 0x39, 0x35);
    leave.width = 120;
    leave.height = 48;
    auto *leaveButton = new PrimaryButton(
        [guard, onLeave = std::move(exit.onLeave)] {
            exitDialogShown = false;
            if (onLeave) {
                onLeave();
                return;
            }
            if (guard) {
                guard->popRoot(); // the question
                guard->popRoot(); // the run's page
            }
        },
        leave);
    leaveButton->setObjectName(QStringLiteral("leaveButton"));

    PrimaryButtonOptions stay = leave;
    stay.title = QStringLiteral("Остаться");
    stay.color = QColor::fromRgba(0xFF0098B8);
    auto *stayButton = new PrimaryButton(
        [guard] {
            exitDialogShown = false;
            if (guard)
                guard->pop(true);
        },
        stay);
    stayButton->setObjectName(QStringLiteral("stayButton"));

    VeloraDialogOptions options;
    options.actions = {leaveButton, stayButton};
    options.alignment = Qt::AlignCenter;
    OverlayRoute *route = showVeloraDialog(text, router, QStringLiteral("Подтвердите действие"), options);
    route->setObjectName(QStringLiteral("exitConfirmation"));
    // The safe answer holds the keyboard first: Enter keeps the run.
    route->setDefaultFocus(stayButton);
    QObject::connect(route, &OverlayRoute::closed, route, [onClosed = std::move(onClosed)] { onClosed(); });
}

WindowCloseGuard::WindowCloseGuard(QWidget *widget) : QObject(widget), m_window(widget->window())
{
    m_window->installEventFilter(this);
}

bool WindowCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_closed)
        return QObject::eventFilter(watched, event);
    Router *router = navigatorKey.currentState();
    const QString path = router ? router->currentRoute().path : QString();
    const bool battle = path.startsWith(QLatin1String("/quiz_battle/lobby"));
    const bool run = path.startsWith(QLatin1String("/start/"));
    if (!battle && !run)
        return QObject::eventFilter(watched, event);
    event->ignore();
    if (m_leaving || exitDialogShown)
        return true; // already asked, or already on the way out
    ExitConfirmationOptions options;
    QPointer<WindowCloseGuard> self(this);
    if (battle) {
        options.text = QStringLiteral("Вы уверены, что хотите выйти?\nВы покинете текущую битву.");
        options.onLeave = [self, router = QPointer<Router>(router)] {
            if (router)
                router->popRoot(); // the question
            if (self)
                self->closeNow();
        };
    } else {
        QPointer<ExamView> exam = examRunKey.currentState();
        options.onLeave = [self, exam, router = QPointer<Router>(router)] {
            if (router)
                router->popRoot(); // the question
            if (self)
                self->leave(exam ? exam->runner() : nullptr);
        };
    }
    exitDialogShown = true;
    showExitConfirmation(router, [] { exitDialogShown = false; }, options);
    return true;
}

void WindowCloseGuard::leave(ExamRunner *runner)
{
    m_leaving = true;
    if (!runner || !runner->sendHeldAnswers()) {
        closeNow();
        return;
    }
    // The answers on their way may land before the window goes; a dead network does not hold it.
    QPointer<WindowCloseGuard> self(this);
    connect(runner, &ExamRunner::changed, this, [self, runner] {
        if (self && !runner->isAnswersUploading())
            self->closeNow();
    });
    TimerSource::callLater(kSendWaitMs, this, [this] { closeNow(); });
}

void WindowCloseGuard::closeNow()
{
    if (m_closed || !m_window)
        return;
    m_closed = true;
    m_window->close();
}
