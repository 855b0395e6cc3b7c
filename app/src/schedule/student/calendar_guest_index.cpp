/*
 * Lays out a static page once, in the constructor, and keeps no state afterwards: a picture, a
 * heading, an explanation and a button in one centred column. The only way on from it is the
 * button, whose handler looks up the router and pushes the login route.
 */
#include "src/schedule/student/calendar_guest_index.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr char32_t kLogin = 0xEA77;
}

CalendarGuestIndex::CalendarGuestIndex(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 0);
    auto *columnBox = new QWidget;
    columnBox->setObjectName(QStringLiteral("guestColumn"));
    // The box stops growing at 420 px and is then centred in the space left. A page 1000 px wide
    // has 968 px between the margins, so 274 px stay free on either side.
    columnBox->setMaximumWidth(420);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // This stretch and the one after the button share the spare height, which centres the content
    // vertically.
    column->addStretch();
    column->addWidget(new SvgPicture(QStringLiteral("notify.svg"), QStringLiteral("notify-dark-black.svg"), 320), 0, Qt::AlignHCenter);
    auto text = [] { return Theme::instance()->colors().text; };
    auto *title = new TextLabel(QStringLiteral("Для зарегистрированных\nучеников автошкол"), fonts::text(16, 600), text);
    title->setObjectName(QStringLiteral("guestTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    // The double blank is the text as the service's writers left it.
    auto *body = new TextLabel(QStringLiteral("Раздел содержит расписание практических занятий по вождению  у учеников автошкол, "
                                              "которые прикреплены к инструктору или инструкторам."),
                               fonts::text(14), text);
    body->setObjectName(QStringLiteral("guestText"));
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Войти");
    options.icon = Icons::rounded(kLogin);
    options.height = 44;
    auto *signIn = new PrimaryButton(
        [this] {
            // Looked up at the tap, since the page may have no parent yet while it is being
            // constructed.
            if (Router *router = Router::of(this))
                router->push(QStringLiteral("/login"));
        },
        options);
    signIn->setObjectName(QStringLiteral("guestSignIn"));
    column->addWidget(signIn);
    column->addStretch();
    outer->addWidget(columnBox);
}
