#include "support/test_main.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Renders the shared controls in both themes into the build folder, for a person to look at.
class LookScreenshotsTest : public QObject
{
    Q_OBJECT

    static QString outDir()
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        return dir;
    }

    static PrimaryButton *button(PrimaryButtonOptions o) { return new PrimaryButton([] {}, o); }

    static QWidget *buttonsRow()
    {
        auto *row = new QWidget;
        auto *grid = new QGridLayout(row);
        grid->setSpacing(12);
        PrimaryButtonOptions plain;
        plain.title = QStringLiteral("Войти");
        plain.height = 48;
        grid->addWidget(button(plain), 0, 0);
        PrimaryButtonOptions icon = plain;
        icon.title = QStringLiteral("Далее");
        icon.icon = Icons::rounded(Icons::chevronRight);
        icon.iconAfter = true;
        grid->addWidget(button(icon), 0, 1);
        PrimaryButtonOptions busy = plain;
        busy.title = QStringLiteral("Сохранение");
        busy.isLoading = true;
        grid->addWidget(button(busy), 0, 2);
        PrimaryButtonOptions disabled = plain;
        disabled.title = QStringLiteral("Недоступно");
        disabled.isEnabled = false;
        grid->addWidget(button(disabled), 1, 0);
        PrimaryButtonOptions outline = plain;
        outline.title = QStringLiteral("Отмена");
        outline.fill = false;
        outline.borderColor = QColor::fromRgba(0xFF0098B8);
        grid->addWidget(button(outline), 1, 1);
        PrimaryButtonOptions eye;
        eye.icon = Icons::rounded(Icons::visibility);
        eye.fill = false;
        eye.width = 56;
        eye.height = 56;
        grid->addWidget(button(eye), 1, 2);
        PrimaryButtonOptions red = plain;
        red.title = QStringLiteral("Удалить");
        red.icon = Icons::rounded(0xE872);
        red.fillIcon = true;
        red.color = QColor::fromRgba(0xFFF44336);
        grid->addWidget(button(red), 2, 0);
        return row;
    }

    static void shoot(bool dark)
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

        RefreshController controller;
        QList<QWidget *> children;
        children << buttonsRow();
        children << new ErrorContainer(QStringLiteral("Отсутствует подключение к сети. Для подключения к базе вопросов и профилю необходимо активное соединение."),
                                       false, Icons::outlined(Icons::error));
        auto *gap = new QWidget;
        gap->setFixedHeight(10);
        children << gap;
        children << new ErrorContainer(QStringLiteral("Предупреждение: результат не сохранен"), true);
        auto *gap2 = new QWidget;
        gap2->setFixedHeight(10);
        children << gap2;
        children << new GuestNotify(QStringLiteral("Войдите, чтобы сохранять результаты и вести статистику"));
        children << new LoadingIndicator();
        children << new EmptyFolder(QStringLiteral("Нет содержимого"), QStringLiteral("Вернитесь назад и выберите другой раздел"));
        ScaffoldUnifedOptions options;
        options.onRefresh = [] {};
        options.onLoading = [] {};
        ScaffoldUnifed page(children, &controller, QStringLiteral("Библиотека"), options);
        page.resize(900, 1250);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::qWait(50);
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/controls-%1.png").arg(suffix)));

        showSnackbar(&page, snack::success(), snack::successIcon(), QStringLiteral("Успешный вход по email!"));
        OverlayRoute *dialog = showVeloraDialog(new QLabel(QStringLiteral("Содержимое диалога в рамке шириной 420.")), &page,
                                                QStringLiteral("Подробнее о Викторине"),
                                                {.actions = {button({.title = QStringLiteral("Понятно")})}});
        QTRY_VERIFY(!dialog->isAnimating());
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/dialog-%1.png").arg(suffix)));
        dialog->close();

        OverlayRoute *login = showLoginAlert(&page);
        QTRY_VERIFY(!login->isAnimating());
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/login-alert-%1.png").arg(suffix)));
        login->close();

        PrimaryButtonOptions confirm;
        confirm.title = QStringLiteral("Удалить");
        confirm.confirmationButtonText = QStringLiteral("Удалить навсегда");
        confirm.confirmationAlertText = QStringLiteral("Я понимаю, что подтвердив удаление, я потеряю возможность входить в систему");
        confirm.confirmationButtonColor = QColor(Qt::red);
        PrimaryButton *confirmButton = button(confirm);
        confirmButton->setParent(&page);
        OverlayRoute *confirmRoute = confirmButton->confim();
        QTRY_VERIFY(!confirmRoute->isAnimating());
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/confirm-%1.png").arg(suffix)));
        confirmRoute->close();
    }

private slots:
    void lightTheme() { shoot(false); }
    void darkTheme() { shoot(true); }
};

VELORA_TEST_MAIN(LookScreenshotsTest)
#include "tst_look_screenshots.moc"
