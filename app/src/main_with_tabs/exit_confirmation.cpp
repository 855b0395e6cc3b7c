#include "src/main_with_tabs/exit_confirmation.h"

#include "src/main_with_tabs/my_observer.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QPointer>

void showExitConfirmation(Router *router, std::function<void()> onClosed)
{
    QPointer<Router> guard(router);
    auto *text = new TextLabel(QStringLiteral("Вы уверены, что хотите выйти?\nВесь прогресс будет утерян."),
                               fonts::text(16), [] { return Theme::instance()->colors().text; });
    text->setObjectName(QStringLiteral("exitConfirmationText"));

    PrimaryButtonOptions leave;
    leave.title = QStringLiteral("Покинуть");
    leave.fill = false; // an unfilled button's label takes `color`
    leave.color = QColor(0xE5, 0x39, 0x35);
    leave.width = 120;
    leave.height = 48;
    auto *leaveButton = new PrimaryButton(
        [guard] {
            exitDialogShown = false;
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
    QObject::connect(route, &OverlayRoute::closed, route, [onClosed = std::move(onClosed)] { onClosed(); });
}
