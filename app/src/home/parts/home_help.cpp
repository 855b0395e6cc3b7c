/*
 * Builds the help dialog: a column with logo, version and tappable rows, placed in a scroll area
 * inside a Velora dialog. A row launches the site, opens a document in a second dialog, or pushes
 * a route through the home page with homePush. Login state and stored level are read once during
 * construction, so the set of rows stays fixed while the dialog is open. Navigation starts from
 * the home page and not from the dialog content, because the dialog is closing by then; a guarded
 * pointer covers the page going away first.
 */
#include "src/home/parts/home_help.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/home/parts/home_tile.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/page_content.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/launcher.h"
#include "toolkit/overlay.h"
#include "src/classes/app_settings.h"
#include "src/profile/classes/profile_fetch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kSlideshow = 0xE41B;
constexpr char32_t kLanguage = 0xE894;
constexpr char32_t kSupport = 0xF0E2;  // support_agent
constexpr char32_t kBusiness = 0xE0AF;
constexpr char32_t kShield = 0xE9E0;   // shield_person
constexpr char32_t kPolicy = 0xEA17;

// One row of the dialog. It has no Q_OBJECT, so it can't be looked up by its own type; the object
// name "helpEntry" marks it instead. The static casts further down rely on no other child of the
// content using that name.
class HelpEntry : public QWidget
{
public:
    HelpEntry(char32_t icon, const QString &title, const QString &subtitle, std::function<void()> onTap)
        : m_title(title), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("helpEntry"));
        setAccessibleName(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 10, 4, 10);
        row->setSpacing(14);
        row->addWidget(new IconView(Icons::outlined(icon), 24, [] { return Theme::instance()->colors().accent; }),
                       0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new TextLabel(title, fonts::text(15, 600), [] { return Theme::instance()->colors().text; }));
        // With no subtitle no second label is made, so the title alone is centred against the
        // icon.
        if (!subtitle.isEmpty()) {
            auto *sub = new TextLabel(subtitle, fonts::text(13), [] { return Theme::instance()->colors().textMuted; });
            sub->setElide(true);
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        // Keyboard activation goes through the same tap() as the mouse, so both run one callback.
        m_keys = new KeyboardTap(this, [this] { tap(); });
    }
    QString title() const { return m_title; }
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must be the left button and still inside the row: pressing, dragging off and
        // letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_keys->paintStates(p, KeyboardTap::ringShape(this, 8));
    }

private:
    QString m_title;
    std::function<void()> m_onTap;
    KeyboardTap *m_keys;
};

// The new dialog opens from the help content and the help dialog isn't closed, unlike the chat
// rows, so the reader comes back to it afterwards.
void openServicePage(QWidget *from, const QString &path, const QString &title)
{
    showVeloraDialog(new PageContent(serviceUrl(path)), from, title);
}

} // namespace

HomeHelpContent::HomeHelpContent(QWidget *page, QWidget *parent) : QWidget(parent)
{
    // The row callbacks hold this guarded pointer and not the raw `page`. It turns null if the
    // page is destroyed while the dialog is open, and each callback tests it before navigating.
    QPointer<QWidget> home(page);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *logo = new SvgPicture(QStringLiteral("velora-logo.svg"), {}, 180);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto *version = new TextLabel(settings::appVersion(), fonts::text(13), [] { return Theme::instance()->colors().textMuted; });
    version->setObjectName(QStringLiteral("helpVersion"));
    version->setAlignment(Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(version);
    column->addSpacing(10);

    const bool signedIn = isLoggedIn();
    const int level = profile_fetch::storedLevel();
    QList<HelpEntry *> entries;
    entries << new HelpEntry(kSlideshow, QStringLiteral("Обзор возможностей"), QStringLiteral("Презентация основных разделов"),
                             [this, home] {
                                 // The tour is pushed only after the dialog has closed, so the
                                 // push waits for the route's closed signal.
                                 OverlayRoute *route = OverlayRoute::of(this);
                                 const auto open = [home] {
                                     if (home)
                                         homePush(home, QStringLiteral("/onboarding"));
                                 };
                                 // Without an overlay route there is no signal to wait for, and
                                 // without the page there is no receiver to connect to. open()
                                 // then runs at once, and does nothing if the page is gone.
                                 if (!route || !home) {
                                     open();
                                     return;
                                 }
                                 // Connected before close(), so a signal sent from within close()
                                 // isn't missed. The page is the context object and not this
                                 // content, which belongs to the closing dialog; the connection
                                 // ends with the page.
                                 connect(route, &OverlayRoute::closed, home.data(), open);
                                 route->close();
                             });
    // One value serves as both the subtitle and the address opened, so the row shows exactly where
    // it leads. The callback keeps its own copy.
    const QString site = settings::serviceBase();
    entries << new HelpEntry(kLanguage, QStringLiteral("Посетить сайт"), site, [site] { launcher::launchUrl(QUrl(site)); });
    // Dialogs stand above the pages here, so a chat opened from the dialog closes it as it opens.
    const auto pushAndClose = [this, home](const QString &path) {
        if (home)
            homePush(home, path);
        // Closing doesn't depend on the page: if the page is gone nothing is pushed, but the
        // dialog still closes.
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
    };
    // Chats need an account, so signed-out users get neither chat row. The callback copies
    // pushAndClose, which is a local of this constructor.
    if (signedIn)
        entries << new HelpEntry(kSupport, QStringLiteral("Техническая поддержка"), QStringLiteral("По вопросам работы приложения"),
                                 [pushAndClose] { pushAndClose(QStringLiteral("/messages/100")); });
    // Level 1 sees only the support chat, level 2 and above see both. The stored level counts only
    // together with a login, so a level left in storage has no effect when signed out.
    if (signedIn && level > 1)
        entries << new HelpEntry(kBusiness, QStringLiteral("Клиентская служба"), QStringLiteral("Для администрации автошкол"),
                                 [pushAndClose] { pushAndClose(QStringLiteral("/messages/187")); });
    entries << new HelpEntry(kShield, QStringLiteral("Соглашение на обработку ПД"), QString(), [this] {
        openServicePage(this, servicePath({endpoint::personalDataPage}),
                        QStringLiteral("Соглашение на обработку персональных данных"));
    });
    entries << new HelpEntry(kPolicy, QStringLiteral("Политика конфиденциальности"), QString(), [this] {
        openServicePage(this, servicePath({endpoint::privacyPage}), QStringLiteral("Политика конфиденциальности"));
    });
    for (int i = 0; i < entries.size(); ++i) {
        // Dividers go between rows, not before the first: four rows when signed out give three
        // dividers, six rows give five.
        if (i > 0)
            column->addWidget(new Divider);
        // The rows are created without a parent; adding them to the layout makes them children of
        // this widget. That gives them an owner and lets findChildren reach them below.
        column->addWidget(entries[i]);
    }
}

QStringList HomeHelpContent::entryTitles() const
{
    QStringList out;
    for (const QWidget *w : findChildren<QWidget *>(QStringLiteral("helpEntry")))
        out << static_cast<const HelpEntry *>(w)->title();
    return out;
}

// Compares the full title exactly and taps the first match; an unknown title does nothing.
void HomeHelpContent::activate(const QString &title)
{
    for (QWidget *w : findChildren<QWidget *>(QStringLiteral("helpEntry"))) {
        auto *entry = static_cast<HelpEntry *>(w);
        if (entry->title() == title) {
            entry->tap();
            // Leaves the loop straight after the tap, which may have closed the dialog holding
            // these rows.
            return;
        }
    }
}

void showHomeHelp(QWidget *page)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new HomeHelpContent(page);
    // The scroll area takes ownership of the content, and being resizable it fits the content to
    // its own width.
    scroll->setWidget(content);
    // Short content gets its full height and longer content is capped: a hint of 380 gives 380, a
    // hint of 600 gives 440 and the rest scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 440));
    // Clears the background of the scroll area and of the content inside its viewport, so the
    // dialog's own surface shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    VeloraDialogOptions options;
    options.animated = true;
    showVeloraDialog(scroll, page, QStringLiteral("Раздел помощи"), options);
}
