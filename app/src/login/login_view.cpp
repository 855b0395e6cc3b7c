#include "src/login/login_view.h"

#include "src/login/email_login_modal.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/page_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/email_address.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"
#include "toolkit/text_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kArrowForward = 0xE5C8;
const QColor kWhite(Qt::white);

QColor translucentWhite(int alpha) { return QColor(255, 255, 255, alpha); }

// The red badge under the address box.
class Badge : public QWidget
{
public:
    explicit Badge(const QString &text, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        // One line, sized to its text: a wrapping label would take a narrow guess and be cut.
        auto *label = new TextLabel(text, fonts::text(14, 500), [] { return kWhite; }, this);
        label->setWordWrap(false);
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, QColor::fromRgba(0xFFEF5350));
    }
};

// The white box holding the address field and the arrow button.
class AddressBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(path, Theme::instance()->isDark() ? QColor::fromRgba(0xFF2F2C32) : QColor(Qt::white));
    }
};

PrimaryButton *linkButton(const QString &title, std::function<void()> onPressed)
{
    PrimaryButtonOptions options;
    options.title = title;
    options.fill = false;
    options.titleSize = 14;
    options.color = translucentWhite(240);
    return new PrimaryButton(std::move(onPressed), options);
}
} // namespace

LoginView::LoginView(QWidget *parent) : QWidget(parent), m_loginController(new TextEditingController(this))
{
    Theme::watch(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    // The accent fills the page behind everything, in both themes.
    auto paintBackground = [scroll] {
        QPalette palette = scroll->viewport()->palette();
        palette.setColor(QPalette::Window, Theme::instance()->isDark() ? QColor::fromRgba(0xFF1C1B1F)
                                                                         : Theme::fillUnderText(QColor::fromRgba(0xFF0098B8)));
        scroll->viewport()->setPalette(palette);
        scroll->viewport()->setBackgroundRole(QPalette::Window);
        scroll->viewport()->setAutoFillBackground(true);
    };
    paintBackground();
    connect(Theme::instance(), &Theme::changed, scroll, paintBackground);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 110, 0, 40);
    column->setSpacing(0);
    auto *logo = new SvgPicture(QStringLiteral("logo.svg"), QStringLiteral("logo.svg"), 320);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto *version = new TextLabel(settings::appVersion(), fonts::text(12), [] { return translucentWhite(230); });
    version->setAlignment(Qt::AlignCenter);
    column->addWidget(version, 0, Qt::AlignHCenter);
    column->addSpacing(50);

    m_panel = new QWidget;
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(12);
    auto *title = new TextLabel(QStringLiteral("Вход по электронной почте"), fonts::montserrat(18, 600), [] { return kWhite; });
    title->setAlignment(Qt::AlignCenter);
    panel->addWidget(title);

    auto *box = new AddressBox;
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 4, 4, 4);
    m_field = new QLineEdit(box);
    m_field->setFrame(false);
    m_field->setFont(fonts::text(16));
    m_field->setPlaceholderText(QStringLiteral("ваш_адрес@домен"));
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_field, &QLineEdit::textChanged, m_loginController, &TextEditingController::setText);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_invalidAddress = false;
        build();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &LoginView::doEmailCheck);
    boxRow->addWidget(m_field, 1);
    new FocusRing(m_field, 12, {}, box);
    // The address takes the keyboard when the page opens.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    PrimaryButtonOptions arrow;
    arrow.icon = Icons::rounded(kArrowForward);
    arrow.width = 48;
    arrow.height = 48;
    boxRow->addWidget(new PrimaryButton([this] { doEmailCheck(); }, arrow));
    panel->addWidget(box);

    m_badge = new Badge(QStringLiteral("Введите корректный адрес"));
    panel->addWidget(m_badge, 0, Qt::AlignLeft);

    panel->addWidget(linkButton(QStringLiteral("Обработка персональных данных"), [this] {
        openPage(QStringLiteral("Соглашение на обработку персональных данных"), servicePath({endpoint::personalDataPage}));
    }), 0, Qt::AlignHCenter);
    panel->addWidget(linkButton(QStringLiteral("Политика конфиденциальности"), [this] {
        openPage(QStringLiteral("Политика конфиденциальности"), servicePath({endpoint::privacyPage}));
    }), 0, Qt::AlignHCenter);

    column->addWidget(m_panel, 0, Qt::AlignHCenter);
    column->addStretch();
    scroll->setWidget(content);
    // The panel follows the room beside the scroll bar, which comes and goes with the height.
    scroll->viewport()->installEventFilter(this);
    build();
}

void LoginView::openPage(const QString &title, const QString &path)
{
    showVeloraDialog(new PageContent(serviceUrl(path)), this, title);
}

void LoginView::doEmailCheck()
{
    const QString email = m_loginController->text();
    if (email.isEmpty()) {
        m_invalidAddress = false;
        build();
        return;
    }
    if (!email_address::isValid(email)) {
        m_invalidAddress = true;
        build();
        return;
    }
    m_invalidAddress = false;
    build();
    VeloraDialogOptions options;
    options.animated = true;
    options.alignment = Qt::AlignCenter;
    options.barrierDismissible = false;
    showVeloraDialog(new EmailLoginModal(email, [this](bool onboarding) { onLogin(onboarding); }), this,
                     QStringLiteral("Вход по email"), options);
}

void LoginView::onLogin(bool onboarding)
{
    if (!onboarding)
        showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Успешный вход по email!"));
    // The page may be gone by then: the open pages follow the new session, and this one's guard
    // refuses a signed-in user.
    QPointer<Router> router(Router::of(this));
    const QString target = onboarding ? QStringLiteral("/onboarding") : QStringLiteral("/");
    OverlayRoute *dialog = Overlay::of(this)->topRoute();
    auto navigate = [router, target] {
        if (router)
            router->push(target);
    };
    if (!dialog) {
        QTimer::singleShot(0, Overlay::of(this), navigate);
        return;
    }
    // Navigate once the dialog has gone.
    // The page itself may go with the navigation: leave its call stack first.
    Overlay *overlay = Overlay::of(this);
    QObject::connect(dialog, &OverlayRoute::closed, overlay, [overlay, navigate] { QTimer::singleShot(0, overlay, navigate); });
    dialog->close();
}

void LoginView::build()
{
    m_badge->setVisible(m_invalidAddress);
    const int room = m_scroll->viewport()->width();
    m_panel->setFixedWidth(qMin(400, room > 0 ? room : 400));
}

bool LoginView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        build();
    return QWidget::eventFilter(watched, event);
}

void LoginView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    build();
}

void LoginView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::instance()->isDark() ? QColor::fromRgba(0xFF1C1B1F)
                                                                : Theme::fillUnderText(QColor::fromRgba(0xFF0098B8)));
}
