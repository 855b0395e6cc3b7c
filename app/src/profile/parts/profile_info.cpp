/*
 * Lays out the profile header once from its own copy of the profile: picture on the left, name,
 * role and service badges on the right. A badge's colour tells whether that service is linked, and
 * a tap opens the matching link dialog with the linked id. The dialog also gets a callback, taken
 * from the refresh provider at the moment of the tap, through which the owner can load the profile
 * again. The side margins follow the window width.
 */
#include "src/profile/parts/profile_info.h"

#include "src/classes/classes.h"
#include "src/profile/parts/profile_link_modal.h"
#include "src/profile/parts/profile_rows.h"
#include "src/shared/avatar.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "src/shared/window_resize_watch.h"
#include "src/profile/classes/profile_fetch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The tint is a function, so the colour comes from the header's current state. An empty `onTap` is
// how the constructor asks for a badge that does not react.
ProfileTapRow *badge(const QString &asset, std::function<QColor()> color, std::function<void()> onTap)
{
    auto *button = new ProfileTapRow(std::move(onTap));
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *picture = new SvgPicture(asset, asset, 26);
    picture->setTint(std::move(color));
    layout->addWidget(picture);
    return button;
}

} // namespace

ProfileInfo::RefreshProvider ProfileInfo::refetching(QObject *owner, std::function<void()> fetch)
{
    // The QPointer becomes null when the owner is destroyed. Both lambdas copy it, so the check is
    // made when the callback runs after a link or unlink, not when it is handed out.
    QPointer<QObject> alive(owner);
    return [alive, fetch]() -> std::function<void()> {
        return [alive, fetch] {
            if (alive)
                fetch();
        };
    };
}

ProfileInfo::ProfileInfo(const Profile &profile, RefreshProvider refreshProvider, QWidget *parent)
    : QWidget(parent), m_profile(profile), m_refreshProvider(std::move(refreshProvider))
{
    new WindowResizeWatch(this, [this] { updateMargins(); });
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(16);
    auto *avatar = new Avatar(m_profile.image, 100);
    m_row->addWidget(avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    const auto text = [this] { return Theme::of(this)->colors().text; };
    auto *name = new TextLabel(m_profile.name, fonts::text(20, 700), text);
    name->setObjectName(QStringLiteral("profileName"));
    name->setWordWrap(true);
    // At most two lines: the height of two, the rest cut.
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(name);
    auto *role = new TextLabel(roleLabel(m_profile.permissionLevel), fonts::text(14),
                               [this] { return Theme::of(this)->colors().textMuted; });
    role->setObjectName(QStringLiteral("profileRole"));
    role->setElide(true);
    column->addWidget(role);

    auto *badges = new QWidget;
    auto *badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(-6, 0, 0, 0);
    badgeRow->setSpacing(2);
    // Decided once, here: if the stored profile changes later, these badges keep the behaviour
    // they were built with.
    const bool tappable = badgesTappable();
    // The two branches need one common type, hence the explicit std::function around the lambda.
    m_vk = badge(QStringLiteral("vk.svg"), [this] { return vkColor(); },
                 tappable ? std::function<void()>([this] { openVk(); }) : std::function<void()>());
    m_ya = badge(QStringLiteral("yandex.svg"), [this] { return yandexColor(); },
                 tappable ? std::function<void()>([this] { openYa(); }) : std::function<void()>());
    badgeRow->addWidget(m_vk);
    badgeRow->addWidget(m_ya);
    badgeRow->addStretch();
    column->addWidget(badges);
    column->addStretch();
    m_row->addLayout(column, 1);

    // The second argument staggers the fade: picture and name share 0, the role has 100 and the
    // badges 200.
    profileFadeIn(avatar, 0);
    profileFadeIn(name, 0);
    profileFadeIn(role, 100);
    profileFadeIn(badges, 200);
    // Sets the first margins; after this the resize watch keeps them up to date.
    updateMargins();
}

QString ProfileInfo::roleLabel(qint64 permissionLevel)
{
    // -1 is a real level with its own label, not a mark for a missing one. A level such as 7 falls
    // to the default, and the role label stays blank.
    switch (permissionLevel) {
    case -1: return QStringLiteral("Демо-ученик");
    case 0: return QStringLiteral("Ученик");
    case 1: return QStringLiteral("Преподаватель");
    case 2: return QStringLiteral("Методист");
    case 3: return QStringLiteral("Администратор");
    default: return QString();
    }
}

bool ProfileInfo::badgesTappable() const
{
    // With no stored profile the id is not read and the answer is false. A stored id of 12 makes
    // the badges react on profile 12 but not on profile 40.
    const std::optional<Profile> stored = profile_fetch::storedOrNone();
    return stored && stored->id == m_profile.id;
}

QColor ProfileInfo::vkColor() const
{
    if (m_profile.vkUserId)
        return QColor::fromRgba(0xFF0277FF);
    // A copy of the theme's colour, so lowering its alpha to 0.15 leaves the theme untouched.
    QColor off = Theme::of(this)->colors().disabled;
    off.setAlphaF(0.15);
    return off;
}

QColor ProfileInfo::yandexColor() const
{
    if (m_profile.yaUserId)
        return QColor::fromRgba(0xFFFC3F1D);
    QColor off = Theme::of(this)->colors().disabled;
    off.setAlphaF(0.15);
    return off;
}

void ProfileInfo::openVk()
{
    // Without a provider the callback stays empty, and the dialog skips it after a link or unlink.
    std::function<void()> refresh = m_refreshProvider ? m_refreshProvider() : std::function<void()>();
    VeloraDialogOptions options;
    options.contentPadding = QMargins();
    // The id decides the dialog's form: absent, it offers to link; present, it shows the linked
    // account and the unlink entry.
    showVeloraDialog(new ProfileVkInfoModal(m_profile.vkUserId, refresh), this, QStringLiteral("Учетная запись VK ID"),
                     options);
}

void ProfileInfo::openYa()
{
    // Asked for at the tap, as in openVk(), so the provider can return a callback that suits that
    // moment.
    std::function<void()> refresh = m_refreshProvider ? m_refreshProvider() : std::function<void()>();
    VeloraDialogOptions options;
    options.contentPadding = QMargins();
    showVeloraDialog(new ProfileYaInfoModal(m_profile.yaUserId, refresh), this,
                     QStringLiteral("Учетная запись Яндекс"), options);
}

void ProfileInfo::updateMargins()
{
    // Measures the window, not this widget. A wide layout gets no side margins; a narrower one
    // gets 20 on both sides.
    const int side = wide_layout::atLeast(window()->width()) ? 0 : 20;
    m_row->setContentsMargins(side, 0, side, 0);
}
