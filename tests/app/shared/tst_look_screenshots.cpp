/*
 * Builds pages full of shared controls, shows them and saves what they draw as PNG files, one set
 * for each theme. Nothing is compared with a stored picture: a run fails only if a window does not
 * appear, an overlay does not settle or a file cannot be saved. shoot() covers buttons, notices
 * and dialogs, and shootMore() covers inputs, tiles, placeholders and a bottom sheet. Both set the
 * shared theme before building any widget and put its name into the file names, so the light and
 * dark runs do not overwrite each other.
 */
#include "support/test_main.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/avatar.h"
#include "src/shared/bottom_sheet_title.h"
#include "src/shared/category_block.h"
#include "src/shared/date_change_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/shimmer_placeholders.h"
#include "toolkit/text_controller.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Renders the shared controls in both themes into the build folder, for a person to look at.
class LookScreenshotsTest : public QObject
{
    Q_OBJECT

    static QString outDir()
    {
        // The folder lies beside the one that holds the program: a program in build/tests writes
        // to build/screenshots. mkpath() also succeeds when the folder is already there, so later
        // runs replace the pictures.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        return dir;
    }

    // The callback does nothing, since these buttons are made to be looked at.
    static PrimaryButton *button(PrimaryButtonOptions o) { return new PrimaryButton([] {}, o); }

    // Lays out one button for each look in a grid of three columns. Most start as a copy of the
    // plain one and change a few fields, so a change to the plain options shows in nearly all of
    // them.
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
        // The value reads as alpha, red, green, blue: FF is fully opaque, then 00, 98 and B8 make
        // the teal.
        outline.borderColor = QColor::fromRgba(0xFF0098B8);
        grid->addWidget(button(outline), 1, 1);
        // Starts from the defaults and not from the plain copy, because it has no title and sets
        // its own square size.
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

    // Uses one page for four pictures: the controls, then a dialog, the login alert and a
    // confirmation, each raised over the same page. A failed check returns at once, so the
    // pictures after it are not made.
    static void shoot(bool dark)
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

        // Declared before the page, so it is destroyed after it and the page never holds a pointer
        // to a controller that has gone.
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
        // A grab takes in only what fits the page at this size, so the height must grow with the
        // list of controls or the last ones fall outside the picture.
        page.resize(900, 1250);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Runs the event loop for a moment, so that late layout and paint events are done before
        // the grab.
        QTest::qWait(50);
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/controls-%1.png").arg(suffix)));

        // The snackbar has no picture of its own; it is raised just ahead of the dialog, over the
        // same page.
        showSnackbar(&page, snack::success(), snack::successIcon(), QStringLiteral("Успешный вход по email!"));
        OverlayRoute *dialog = showVeloraDialog(new QLabel(QStringLiteral("Содержимое диалога в рамке шириной 420.")), &page,
                                                QStringLiteral("Подробнее о Викторине"),
                                                {.actions = {button({.title = QStringLiteral("Понятно")})}});
        // A grab during the opening would catch the dialog half way, so the route has to come to
        // rest first. The same wait stands before the other overlay pictures.
        QTRY_VERIFY(!dialog->isAnimating());
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/dialog-%1.png").arg(suffix)));
        // Closed before the next overlay is raised, so that they do not pile up on the page.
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
        // The page becomes the button's parent and so deletes it. The button is never shown, so it
        // does not appear in the picture; its confirmation is opened by a direct call instead of a
        // click.
        confirmButton->setParent(&page);
        OverlayRoute *confirmRoute = confirmButton->confim();
        QTRY_VERIFY(!confirmRoute->isAnimating());
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/confirm-%1.png").arg(suffix)));
        confirmRoute->close();
    }

    // Makes a new widget on each call, because one widget can stand in only one place of the list.
    static QWidget *spacer(int h)
    {
        auto *w = new QWidget;
        w->setFixedHeight(h);
        return w;
    }

    // Fills a second page with the remaining controls, then lays a bottom sheet over it. Most
    // entries are followed by a spacer, as the list itself carries the gaps.
    static void shootMore(bool dark)
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Static, so the controllers outlive the fields and the page of each call. They are built
        // once, and the dark run gets the same objects as the light one.
        static TextEditingController name(QStringLiteral("Анна"));
        static TextEditingController password(QStringLiteral("secret"));
        static TextEditingController empty;

        QList<QWidget *> children;
        children << new AppTextInputControl(&name, QStringLiteral("Имя"), TextInputType::name) << spacer(10);
        children << new AppTextInputControl(&password, QStringLiteral("Новый пароль"), TextInputType::text, true) << spacer(10);
        children << new AppTextInputControl(&empty, QStringLiteral("Номер телефона"), TextInputType::phone) << spacer(10);
        // 30 December 2024 is a Monday whose week ends on 5 January 2025, so the week caption has
        // to cope with two months and two years.
        children << new DateChangeControl(DateChangeControlType::week, DateChangeControlDarkVariant::dark,
                                          QDateTime(QDate(2024, 12, 30), QTime(0, 0)), {}, 1) << spacer(10);
        children << new DateChangeControl(DateChangeControlType::month, DateChangeControlDarkVariant::dark,
                                          QDateTime(QDate(2024, 3, 1), QTime(0, 0)), {}, 0) << spacer(10);
        children << new AppSegmentedControl({{Icons::rounded(0xE7FD), QStringLiteral("Пользователи"), QStringLiteral("users")},
                                             {Icons::rounded(0xE80C), QStringLiteral("Автошколы"), QStringLiteral("schools")}},
                                            {}, 1) << spacer(10);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(new PanelButtonP(QStringLiteral("Видеоуроки"), QStringLiteral("/library/videos"), QStringLiteral("play")));
        rowLayout->addWidget(new PanelButtonP(QStringLiteral("Текст ПДД"), QStringLiteral("/library/rules"), QStringLiteral("book-open-reader")));
        // Unlike its two neighbours this tile has an empty path, which puts the look of a tile
        // that leads nowhere beside the working ones.
        rowLayout->addWidget(new PanelButtonP(QStringLiteral("Знаки и разметка"), QString(), QStringLiteral("diamond-turn-right")));
        children << row << spacer(10);
        // Fields that are not named keep their defaults, and the named ones must stand in the
        // order in which the options type declares them, or this does not compile.
        children << new PanelButtonM(QStringLiteral("Тема 1. Общие положения"), 1,
                                     {.subtitle = QStringLiteral("20 вопросов"), .stats = ExamThemeStats{3, 1}, .route = QStringLiteral("/x")})
                 << spacer(10);
        // Progress is a fraction: 1.0 here is a finished block, and the 0.3 further down is a
        // little under a third.
        children << new PanelButtonM(QStringLiteral("Блок 2"), 1, {.progress = 1.0, .route = QStringLiteral("/x")}) << spacer(10);
        children << new PanelButtonM(QStringLiteral("Закладки"), 1,
                                     {.subtitle = QStringLiteral("Вопросы, отмеченные вами"), .icon = QStringLiteral("book-blank-light.svg"),
                                      .onTap = [] {}})
                 << spacer(10);
        // It has progress but neither a route nor a tap, so it shows the tile in its idle state.
        children << new PanelButtonM(QStringLiteral("Недоступный раздел"), 1, {.progress = 0.3}) << spacer(10);
        children << new PanelTitle(QStringLiteral("Запись на занятия"), {new QLabel(QStringLiteral("действие"))}) << spacer(10);
        ExamCategory category;
        // Only the id is set; the other fields stay at their defaults, so whatever the block shows
        // for this category has to come from the id or from the arguments beside it.
        category.id = 23;
        children << new CategoryBlock(category, {}, false, 40, 800) << spacer(10);
        ExamCategory quad;
        quad.id = 24;
        children << new CategoryBlock(quad, {}, true, std::nullopt, 7) << spacer(10);
        children << new TextShimmerPlaceholder(dark, 16, 0) << spacer(10);
        children << new MessageShimmerPlaceholder(dark, 260, 40, false) << spacer(6);
        children << new MessageShimmerPlaceholder(dark, 200, 40, true) << spacer(10);
        auto *avatars = new QWidget;
        auto *avatarRow = new QHBoxLayout(avatars);
        avatarRow->setContentsMargins(0, 0, 0, 0);
        avatarRow->addWidget(new Avatar(QString(), 60, 12));
        avatarRow->addWidget(new Avatar(QStringLiteral("x"), 40, 8));
        // The stretch takes the free width, which keeps the avatars on the left and pushes the
        // switches and text buttons to the right.
        avatarRow->addStretch(1);
        avatarRow->addWidget(new AppSwitch(true, {}));
        avatarRow->addWidget(new AppSwitch(false, {}));
        avatarRow->addWidget(new TextButton(QStringLiteral("Отмена"), {}));
        avatarRow->addWidget(new TextButton(QStringLiteral("Остаться"), {}, QColor::fromRgba(0xFF0098B8)));
        children << avatars << new NotifyImage;

        // Declared ahead of the page for the same reason as in shoot(): locals are destroyed in
        // reverse order.
        RefreshController controller;
        ScaffoldUnifed page(children, &controller, QStringLiteral("Элементы"));
        page.resize(800, 1700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Much longer than the wait in shoot(), which gives timers and late loading on this fuller
        // page time to run before the grab.
        QTest::qWait(700);
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/controls-more-%1.png").arg(suffix)));

        auto *sheetContent = new QWidget;
        auto *sheetLayout = new QVBoxLayout(sheetContent);
        sheetLayout->setContentsMargins(0, 0, 0, 20);
        sheetLayout->addWidget(new BottomSheetTitle(QStringLiteral("Дорожный знак 1.1")));
        auto *text = new QLabel(QStringLiteral("Железнодорожный переезд со шлагбаумом."));
        text->setContentsMargins(20, 10, 20, 10);
        sheetLayout->addWidget(text);
        // The sheet content is built without a parent and handed over here together with the page
        // it opens on.
        OverlayRoute *sheet = showAppBottomSheet(&page, sheetContent);
        QTRY_VERIFY(!sheet->isAnimating());
        // The page goes from 800x1700 to 1100x700 with the sheet already open, so the picture also
        // shows how an open sheet follows a change of window size. The short wait lets the new
        // layout settle.
        page.resize(1100, 700);
        QTest::qWait(20);
        QVERIFY(page.grab().save(outDir() + QStringLiteral("/sheet-%1.png").arg(suffix)));
        sheet->close();
    }

private slots:
    // A failed QVERIFY returns only from the helper it stands in, not from the slot that called
    // it. These slots do nothing after the call, so no step runs on after a failure.
    void lightTheme() { shoot(false); }
    void darkTheme() { shoot(true); }
    void moreLight() { shootMore(false); }
    void moreDark() { shootMore(true); }
};

VELORA_TEST_MAIN(LookScreenshotsTest)
#include "tst_look_screenshots.moc"
