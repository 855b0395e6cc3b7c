/*
 * Builds two dialogs that explain a test and whose buttons lead on to another page. Each show
 * function fills a parentless column with text and buttons, hands it to showVeloraDialog and
 * returns the resulting route. Every button goes through closeDialogThenPush, which closes the
 * dialog before it pushes the button's path.
 */
#include "src/testings/parts/most_failed_modal.h"

#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The colour comes as a function that reads the theme when called, not as a value fixed here. The
// label has no parent until the column layout adopts it.
TextLabel *bodyText(const QString &text, int size, std::function<QColor()> color)
{
    auto *label = new TextLabel(text, fonts::text(size), std::move(color));
    label->setWordWrap(true);
    return label;
}

PrimaryButton *actionButton(const QString &title, const QString &path, bool outlined = false)
{
    PrimaryButtonOptions options;
    options.title = title;
    options.height = 48;
    if (outlined) {
        options.fill = false;
        options.textColor = QColor::fromRgba(0xFF0098B8);
        options.borderColor = QColor::fromRgba(0xFF0098B8);
        options.icon = Icons::rounded(59787);
    }
    auto *button = new PrimaryButton({}, options);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button passes itself as the starting point from which the router and the enclosing
    // dialog are found.
    button->setOnPressed([button, path] { closeDialogThenPush(button, path); });
    return button;
}

// The dialog's buttons span its 420-pixel column, so they stand under the text in it.
VeloraDialogOptions topCentred()
{
    VeloraDialogOptions options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return options;
}

} // namespace

void closeDialogThenPush(QWidget *from, const QString &path)
{
    // The router is looked up first, because closing the dialog may take `from` out of the widget
    // tree. QPointer turns null if the router is destroyed meanwhile, and then nothing is pushed.
    QPointer<Router> router = Router::of(from);
    if (OverlayRoute *route = OverlayRoute::of(from))
        route->close();
    if (router)
        router->push(path);
}

OverlayRoute *MostFailedModal::show(const QWidget *context, const QString &categoryId)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bodyText(QStringLiteral("Тестирование будет сформировано из 20 случайных вопросов на которые вы уже отвечали "
                                              "более 5 раз и в которых более половины ответов были с ошибкой."),
                               16, [] { return Theme::instance()->colors().text; }));
    // The gap between the paragraphs follows the size of the first one's font.
    column->addSpacing(fonts::text(16).pixelSize());
    // Muted rather than the divider colour, which is too faint to read as text.
    column->addWidget(bodyText(QStringLiteral("Тест не запустится если у вас слишком мало или совсем нет таких вопросов"), 15,
                               [] { return Theme::instance()->colors().textMuted; }));
    // Encoding keeps the id inside its parameter: "a&b" becomes "a%26b" instead of starting a
    // second parameter.
    const QString path = QStringLiteral("/start/most-failed?category_id=") + QString::fromUtf8(QUrl::toPercentEncoding(categoryId));
    auto *start = actionButton(QStringLiteral("Начать тест"), path);
    start->setObjectName(QStringLiteral("mostFailedStart"));
    column->addSpacing(20);
    column->addWidget(start);
    return showVeloraDialog(content, context, QStringLiteral("Мои ошибки"), topCentred());
}

OverlayRoute *BookmarksExamModal::show(const QWidget *context)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bodyText(QStringLiteral("Тестирование будет сформировано из 20 случайных вопросов из ваших закладок."), 16,
                               [] { return Theme::instance()->colors().text; }));
    auto *manage = actionButton(QStringLiteral("Управлять закладками"), QStringLiteral("/bookmarks"), true);
    manage->setObjectName(QStringLiteral("bookmarksManage"));
    auto *start = actionButton(QStringLiteral("Начать тест"), QStringLiteral("/start/bookmarked"));
    start->setObjectName(QStringLiteral("bookmarksStart"));
    // The spacing applies to the whole layout, including the text added earlier, so both gaps are
    // 20 pixels. The other dialog uses zero spacing because its gaps differ.
    column->setSpacing(20);
    column->addWidget(manage);
    column->addWidget(start);
    return showVeloraDialog(content, context, QStringLiteral("Тест из закладок"), topCentred());
}
