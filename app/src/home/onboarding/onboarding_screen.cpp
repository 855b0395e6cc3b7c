/*
 * Builds a list of introduction pages once, in the constructor, and shows them in a carousel with
 * dots and one bottom button below. pageView turns each entry into a widget and runs its control
 * factories. Dot taps, arrow keys and the button only ask the carousel to move; its pageChanged
 * signal leads to onPageChanged, which stores the index and brings the dots and the button in
 * line. The page list must be complete before build runs, since the dots and the last-page test
 * use its size. Leaving goes through the router found from the screen.
 */
#include "src/home/onboarding/onboarding_screen.h"

#include "src/classes/classes.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/carousel.h"
#include "toolkit/router/router.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kPrimary = QColor::fromRgba(0xFF0098B8);
constexpr char32_t kArrowForward = 0xE5C8;
constexpr char32_t kCheckCircle = 0xE86C;
constexpr char32_t kSchool = 0xE80C;
constexpr char32_t kGroups = 0xF233;
constexpr int kMaxWidth = 700;

QWidget *featureLines()
{
    const QList<QPair<char32_t, QString>> lines = {
        {kCheckCircle, QStringLiteral("Все официальные билеты ГИБДД 2024 года и полный курс учебных пособий для подготовки")},
        {kSchool, QStringLiteral("Методику используют для подготовки более 2000 автошкол России.")},
        {kGroups, QStringLiteral("Более 1 млн. учеников прошедших обучение")},
    };
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("onboardingFeatures"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const auto &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new IconView(Icons::rounded(line.first), 24, [] { return kPrimary; }), 0, Qt::AlignTop);
        // The colour is given as a function, so the theme is read when the label asks for it and
        // not when the row is made.
        auto *text = new TextLabel(line.second, fonts::text(14), [] { return Theme::instance()->colors().text; });
        text->setWordWrap(true);
        // The text takes the width left by the icon and wraps there; the icon stays level with the
        // first line because it is aligned to the top.
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return box;
}

// One page: the title at the top; the picture, the lines and the controls at the bottom.
QWidget *pageView(const OnboardingData &data)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("onboardingPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 8);
    column->setSpacing(12);
    auto *title = new TextLabel(data.title, fonts::montserrat(20, 700), [] { return Theme::instance()->colors().text; });
    title->setObjectName(QStringLiteral("onboardingTitle"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    // This stretch takes the spare height, which keeps the title at the top and pushes everything
    // added after it to the bottom.
    column->addStretch(1);
    auto *picture = new SvgPicture(data.imageName + QStringLiteral(".svg"), data.imageName + QStringLiteral("-dark.svg"), 280);
    picture->setObjectName(QStringLiteral("onboardingPicture"));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    for (const QString &text : data.texts) {
        auto *line = new TextLabel(text, fonts::text(15), [] { return Theme::instance()->colors().text; });
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    // Each entry is a factory, called once here. It returns a widget without a parent, and the
    // page's layout then gives it one, so the page owns it.
    for (const auto &control : data.extraControls)
        column->addWidget(control());
    return page;
}

} // namespace

// Five pages are made for a signed-in user and six for a guest. The fourth page has a staff and a
// non-staff wording but the same picture. The list is not rebuilt later, so signing in while the
// screen is open does not change it.
OnboardingScreen::OnboardingScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingScreen"));
    setAutoFillBackground(true);
    // The role is read once: staff are signed-in users above level 0.
    const bool staff = isLoggedIn() && profile_fetch::storedLevel() > 0;
    // This page has no plain texts; its icon lines come from a control factory instead.
    m_pages << OnboardingData{QStringLiteral("Добро пожаловать в приложение для изучения ПДД РФ и записи на вождение"),
                              {}, QStringLiteral("onboarding-welcome"), {[] { return featureLines(); }}};
    m_pages << OnboardingData{QStringLiteral("Обучение по занятиям"),
                              {QStringLiteral("Изучайте материал в удобной последовательности"),
                               QStringLiteral("В каждом занятии видео, конспект, текст ПДД и проверочный тест")},
                              QStringLiteral("onboarding-study"), {}};
    m_pages << OnboardingData{QStringLiteral("Повторение материала"),
                              {QStringLiteral("Полный курс видеолекций, пособий и актуальный текст ПДД"),
                               QStringLiteral("Всегда уникальные обучающие материалы и актуальные билеты")},
                              QStringLiteral("onboarding-theory"), {}};
    if (staff) {
        m_pages << OnboardingData{QStringLiteral("Запись на вождение"),
                                  {QStringLiteral("Удобный функционал для ведения онлайн записи на занятия в соответствии с "
                                                  "особенностями организации вождения в вашей автошколе"),
                                   QStringLiteral("Рейтинги инструкторов, отзывы и вся история занятий")},
                                  QStringLiteral("onboarding-driving"), {}};
    } else {
        m_pages << OnboardingData{QStringLiteral("Запись к инструктору"),
                                  {QStringLiteral("Для учеников автошкол – запись к инструктору и учет занятий вождения "
                                                  "онлайн в приложении"),
                                   QStringLiteral("Рейтинги инструкторов и отзывы от реальных людей")},
                                  QStringLiteral("onboarding-driving"), {}};
    }
    m_pages << OnboardingData{QStringLiteral("Статистика и рейтинги"),
                              {QStringLiteral("Для понимания как усваивается каждая тема, где есть пробелы."),
                               QStringLiteral("Система подскажет, на какие темы нужно обратить внимание.")},
                              QStringLiteral("onboarding-stats"), {}};
    if (!isLoggedIn()) {
        m_pages << OnboardingData{
            QStringLiteral("Учетная запись"),
            {QStringLiteral("Войдите в систему или создайте учебную запись для сохранения статистики")},
            QStringLiteral("onboarding-access"),
            {[this] {
                 PrimaryButtonOptions o;
                 o.title = QStringLiteral("Войти в систему");
                 auto *b = new PrimaryButton([this] { signIn(); }, o);
                 b->setObjectName(QStringLiteral("onboardingSignIn"));
                 return static_cast<QWidget *>(b);
             },
             [this] {
                 PrimaryButtonOptions o;
                 o.title = QStringLiteral("Продолжить как гость");
                 // No fill and a transparent border leave just the coloured title, which sets this
                 // choice below the filled sign-in button. Going on as a guest simply closes the
                 // screen.
                 o.fill = false;
                 o.borderColor = QColor(Qt::transparent);
                 o.color = kPrimary;
                 auto *b = new PrimaryButton([this] { close(); }, o);
                 b->setObjectName(QStringLiteral("onboardingGuest"));
                 return static_cast<QWidget *>(b);
             }}};
    }
    build();
}

void OnboardingScreen::build()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(this);
    // The column stops growing at 700 and the outer layout centres it: in a window 1000 wide, 150
    // stays free on each side.
    column->setMaximumWidth(kMaxWidth);
    outer->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);

    m_pager = new Carousel(column);
    m_pager->setAspectRatio(0);
    m_pager->setEasingCurve(QEasingCurve::InCubic);
    for (const OnboardingData &data : std::as_const(m_pages))
        m_pager->addPage(pageView(data));
    layout->addWidget(m_pager, 1);
    // Connected after the pages are added and not before: m_dots and m_bottom are still null at
    // this point, and onPageChanged uses both without a check.
    connect(m_pager, &Carousel::pageChanged, this, [this](int index) { onPageChanged(index); });

    m_dots = new CarouselDots(column);
    m_dots->setCount(int(m_pages.size()));
    m_dots->setColor(kPrimary);
    connect(m_dots, &CarouselDots::dotTapped, this, [this](int index) { m_pager->animateToPage(index, kMoveMs); });
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);

    // The page is looked up at the moment of the tap, so one button serves all pages. With six
    // pages, index 5 closes the screen and indexes 0 to 4 move on.
    m_bottom = new PrimaryButton([this] {
        if (m_currentPage >= m_pages.size() - 1)
            close();
        else
            next();
    });
    m_bottom->setObjectName(QStringLiteral("onboardingBottom"));
    auto *bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(24, 0, 24, 0);
    bottomRow->addWidget(m_bottom);
    layout->addLayout(bottomRow);
    // Gives the dots and the button their first state; it has to come after both are created.
    onPageChanged(0);
    // The button's options hold a plain colour value, not a function, so they are made again when
    // the theme changes. The index stays the same.
    connect(Theme::instance(), &Theme::changed, this, [this] { onPageChanged(m_currentPage); });
}

QString OnboardingScreen::bottomButtonText() const { return m_bottom->options().title; }

void OnboardingScreen::onPageChanged(int index)
{
    m_currentPage = index;
    m_dots->setCurrent(index);
    // Fresh options each time, so the arrow icon of the earlier pages does not stay on the last
    // one when setOptions replaces the old set.
    PrimaryButtonOptions o;
    o.fill = false;
    o.borderColor = QColor(Qt::transparent);
    if (index >= m_pages.size() - 1) {
        o.title = QStringLiteral("Закрыть");
        // The body text's colour: in the disabled grey the working button looked disabled.
        o.color = Theme::instance()->colors().text;
    } else {
        o.title = QStringLiteral("Далее");
        o.color = kPrimary;
        o.icon = Icons::rounded(kArrowForward);
        o.iconAfter = true;
    }
    m_bottom->setOptions(o);
}

// m_currentPage is not changed here; it follows when the carousel reports the new page.
void OnboardingScreen::next() { m_pager->animateToPage(m_currentPage + 1, kMoveMs); }

void OnboardingScreen::keyPressEvent(QKeyEvent *event)
{
    // Only plain arrows turn the page: from page 2, Right asks for 3 and Left for 1. With Shift or
    // Ctrl held, the key goes on to the base class.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        m_pager->animateToPage(m_currentPage + (event->key() == Qt::Key_Right ? 1 : -1), kMoveMs);
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The arrows move the pages from the start: the bottom button takes the keyboard (and shows
    // it), and the arrows it leaves come up to the screen.
    QWidget *focused = QApplication::focusWidget();
    // Focus is taken only when it lies outside the screen or nowhere, so a child that already has
    // it keeps it when the screen is shown again.
    if (!focused || !isAncestorOf(focused))
        m_bottom->setFocus(Qt::OtherFocusReason);
}

// Hides QWidget::close, which is not virtual: a call through a QWidget pointer runs Qt's version
// and does not pop the route. Without a router nothing happens.
void OnboardingScreen::close()
{
    if (Router *router = Router::of(this))
        router->pop();
}

void OnboardingScreen::signIn()
{
    // The router is looked up before the pop, while the screen is still in its tree. After the pop
    // only this local pointer is used, no member of the screen.
    Router *router = Router::of(this);
    if (!router)
        return;
    // The onboarding leaves first, so going back from the sign-in page skips it.
    router->pop();
    router->push(QStringLiteral("/login"));
}
