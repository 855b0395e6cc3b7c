/*
 * Builds the card about one person and shows it in a dialog. showUserInfo puts a UserInfoView into
 * an overlay route and connects its two signals: closeRequested closes the route, navigate closes
 * it and then pushes a path. The view is laid out once, in its constructor, from the given user,
 * the options and the stored profile; nothing refreshes it later. Its action rows don't touch the
 * overlay or the router themselves, they only emit those signals, call onTaped or launch the phone
 * link.
 */
#include "src/schedule/events/parts/user_info_view.h"

#include "src/classes/picture_address.h"
#include "src/classes/classes.h"
#include "src/shared/dialogs.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/launcher.h"
#include "toolkit/overlay.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 300;
constexpr int kAvatar = 120;
constexpr int kOverlap = 30;

// A row of the card: a small icon and a title; the whole row is the button.
class CardRow : public QWidget
{
public:
    // An empty action is allowed: trigger() then does nothing. The action lives as long as the
    // row, so whatever it captures must live as long too.
    CardRow(const QString &glyph, const QString &title, std::function<void()> action, QWidget *parent)
        : QWidget(parent), m_action(std::move(action))
    {
        setObjectName(QStringLiteral("userCardRow"));
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 0);
        auto *icon = new QLabel(glyph, this);
        QFont f = icon->font();
        f.setPixelSize(16);
        icon->setFont(f);
        icon->setFixedWidth(22);
        icon->setStyleSheet(QStringLiteral("color: #0098B8;"));
        layout->addWidget(icon);
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("userCardRowTitle"));
        layout->addWidget(label, 1);
    }
    void trigger()
    {
        if (m_action)
            m_action();
    }

protected:
    // The row acts on release, not on press, so sliding off it before letting go of the left
    // button cancels the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            trigger();
    }

private:
    std::function<void()> m_action;
};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(0,0,0,30);"));
    line->setFixedHeight(1);
    return line;
}

// The photo on a raised card, corners of radius 12.
class AvatarCard : public QWidget
{
public:
    AvatarCard(const QString &image, QWidget *parent) : QWidget(parent)
    {
        // The size must be fixed first: the image geometry and the mask below both read rect(),
        // and neither is worked out again later.
        setFixedSize(kAvatar, kAvatar);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 3);
        shadow->setColor(QColor(0, 0, 0, 60));
        setGraphicsEffect(shadow);
        m_image = new NetworkImage(this);
        m_image->setGeometry(rect());
        m_image->setFit(NetworkImage::Fit::Cover);
        // An empty address sets no URL.
        if (!image.isEmpty())
            m_image->setUrl(picture_address::onService(image));
        // The image is a child and paints over the rounded plate of paintEvent with square
        // corners, so it is cut by a mask of the same radius. The mask is a fixed region, so a
        // change of kAvatar is picked up here, but a later resize would not be.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        m_image->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0xE6, 0xEB));
        p.drawRoundedRect(rect(), 12, 12);
    }

private:
    NetworkImage *m_image;
};

} // namespace

// Gives an empty string both for no level and for a number outside -1 to 3. The constructor adds
// the role label either way, so such a user has an empty role line.
QString UserInfoView::roleText(std::optional<qint64> level)
{
    if (!level)
        return QString();
    switch (*level) {
    case -1:
        return QStringLiteral("Демо-ученик");
    case 0:
        return QStringLiteral("Ученик");
    case 1:
        return QStringLiteral("Преподаватель");
    case 2:
        return QStringLiteral("Методист");
    case 3:
        return QStringLiteral("Администратор");
    default:
        return QString();
    }
}

// The options are moved into m_options, so the body must read m_options and not the emptied
// parameter. The user is copied and doesn't depend on the caller's object.
UserInfoView::UserInfoView(const ScheduleUser &user, UserInfoOptions options, QWidget *parent)
    : QWidget(parent), m_user(user), m_options(std::move(options))
{
    setObjectName(QStringLiteral("userInfoView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The photo overlaps the card's top edge.
    auto *header = new QWidget(this);
    header->setFixedHeight(kAvatar);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addStretch();
    headerLayout->addWidget(new AvatarCard(user.image, header));
    headerLayout->addStretch();
    outer->addWidget(header);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("userCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#userCard { background: palette(base); border-radius: 20px; }"));
    // The card was created after the header and would be painted over the lower part of the photo;
    // raising the header puts the photo on top.
    header->raise();
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(4);

    auto *name = new QLabel(user.name, card);
    name->setObjectName(QStringLiteral("userName"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont nameFont(QStringLiteral("Montserrat"));
    nameFont.setPixelSize(18);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    layout->addWidget(name);

    auto *role = new QLabel(roleText(user.permissionLevel), card);
    role->setObjectName(QStringLiteral("userRole"));
    role->setAlignment(Qt::AlignCenter);
    QFont roleFont = role->font();
    roleFont.setPixelSize(15);
    role->setFont(roleFont);
    role->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    layout->addWidget(role);

    // Without a stored profile nobody is "self". The answer is taken once, here, and decides both
    // the label below and where the profile row leads.
    const std::optional<Profile> profile = profile_fetch::storedOrNone();
    const bool isSelf = profile && profile->id == user.id;
    if (isSelf) {
        auto *self = new QLabel(QStringLiteral("Это вы"), card);
        self->setObjectName(QStringLiteral("userIsSelf"));
        self->setAlignment(Qt::AlignCenter);
        self->setFont(roleFont);
        self->setStyleSheet(QStringLiteral("color: #1E88E5;"));
        layout->addWidget(self);
    }

    // The card takes ownership of the child: it is deleted with the card, so the caller must not
    // delete it or pass it to a second card.
    if (m_options.child) {
        m_options.child->setParent(card);
        layout->addWidget(m_options.child);
    }

    // Without a login the card ends here, with no profile, phone or message row.
    if (isLoggedIn()) {
        layout->addSpacing(8);
        layout->addWidget(divider(card));
        // For id 42 the first row leads to /users/42, or to /home/profile when 42 is the viewer.
        // The row actions capture this, which holds because the rows are descendants of the view.
        const QString id = QString::number(user.id);
        layout->addWidget(new CardRow(QStringLiteral("☺"), QStringLiteral("Открыть профиль"), [this, isSelf, id] {
            emit navigate(isSelf ? QStringLiteral("/home/profile") : QStringLiteral("/users/") + id);
        }, card));
        if (user.phone && !user.phone->isEmpty()) {
            layout->addWidget(divider(card));
            const QString phone = *user.phone;
            // A failure is written to the console by the launcher; the card stays open.
            layout->addWidget(new CardRow(QStringLiteral("☎"), phone, [phone] { launcher::launchUrl(launcher::telUrl(phone)); }, card));
        }
        if (!m_options.disableMessageButton) {
            layout->addWidget(divider(card));
            // The order matters: this card is asked to close first, then onTaped lets the opener
            // close its own dialog, then the chat path goes out. The view is still used after
            // closeRequested, so closing must not delete it on the spot.
            layout->addWidget(new CardRow(QStringLiteral("✉"), QStringLiteral("Отправить сообщение"), [this, id] {
                emit closeRequested();
                if (m_options.onTaped)
                    m_options.onTaped();
                emit navigate(QStringLiteral("/messages/") + id);
            }, card));
        }
    }
    // The header takes 0 to 120 and the layout's spacing is 0, so this negative gap starts the
    // card at 90, under the lower 30 pixels of the photo.
    outer->addSpacing(-kOverlap);
    outer->addWidget(card);
    // Pull the card up under the photo.
    outer->setStretch(0, 0);
    // These 30 pixels keep the content clear of the photo. With the layout's own top margin of 10
    // the name starts 40 below the card's edge, 10 below the photo.
    card->setContentsMargins(0, kOverlap, 0, 0);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("userCardClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; color: rgba(0,0,0,110); font-size: 16px; }"));
    close->setFixedSize(32, 32);
    connect(close, &QToolButton::clicked, this, &UserInfoView::closeRequested);
    // The button is outside the layout and placed by hand: x is 260, which leaves 8 pixels to the
    // right of its 32, and y is 96, 6 below the card's top. It fits only while the view is kWidth
    // wide, as showUserInfo makes it.
    close->move(kWidth - 40, kAvatar - kOverlap + 6);
    close->raise();
}

void showUserInfo(const ScheduleUser &user, QWidget *context, UserInfoOptions options)
{
    Overlay *overlay = Overlay::of(context);
    // Without an overlay no view is built, so a child in the options is not taken over.
    if (!overlay)
        return;
    QPointer<Router> router = Router::of(context);
    auto *view = new UserInfoView(user, std::move(options));
    view->setFixedWidth(kWidth);
    OverlayRouteOptions route;
    route.barrierColor = dialogBarrierColor();
    route.alignment = Qt::AlignTop | Qt::AlignHCenter;
    // The photo rises 30 above the card, whose top edge is 100 below the window's.
    route.insets = QMargins(20, 100 - kOverlap, 20, 20);
    OverlayRoute *dialog = overlay->showDialog(view, route);
    dialog->setObjectName(QStringLiteral("userInfoDialog"));
    // The dialog and the router may both be gone when a signal arrives, so the handlers hold them
    // by QPointer and check before each use.
    QPointer<OverlayRoute> guard(dialog);
    QObject::connect(view, &UserInfoView::closeRequested, dialog, [guard] {
        if (guard)
            guard->close();
    });
    // The dialog closes before the push. After the message row this is a second close request,
    // made only if the route still exists.
    QObject::connect(view, &UserInfoView::navigate, dialog, [guard, router](const QString &path) {
        if (guard)
            guard->close();
        if (router)
            router->push(path);
    });
}
