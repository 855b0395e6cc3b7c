/*
 * Builds the user's own page from the stored profile in the constructor, then starts a fetch whose
 * result goes through m_profile and m_rebuild back into build(). build() compares against m_built,
 * so an unchanged answer keeps the existing widgets. Returning from the edit page and pulling to
 * refresh both lead to the same fetch(). Signing out empties the store and leaves for the home
 * page.
 */
#include "src/profile/profile_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/store_keys.h"
#include "src/profile/classes/profile_fetch.h"
#include "src/profile/parts/profile_info.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Code points in Unicode's private use area: they give a picture only in the icon font that
// Icons::rounded() works with.
constexpr char32_t kBookmarks = 0xE98B;
constexpr char32_t kEdit = 0xF4FA;
constexpr char32_t kLogout = 0xE9BA;
const QColor kRed = QColor::fromRgba(0xFFEF5350);
} // namespace

ProfileView::ProfileView(QWidget *parent)
    : QWidget(parent), m_refreshController(new RefreshController(this)),
      m_storage(KeyValueStore::get(store_keys::defaultStore)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // A function, so the bar colour follows the theme in force when the button asks for it.
    const auto barColor = [this] { return Theme::of(this)->colors().appBarForeground; };
    auto *bookmarks = new IconButton(Icons::rounded(kBookmarks), 24, barColor,
                                     [this] { Router::of(this)->push(QStringLiteral("/bookmarks")); });
    bookmarks->setObjectName(QStringLiteral("bookmarksAction"));
    // The edit route reports back when it is left, and this page may be gone by then; the guarded
    // pointer turns that late callback into a no-op.
    QPointer<ProfileView> self(this);
    auto *edit = new IconButton(Icons::rounded(kEdit), 24, barColor, [this, self] {
        Router::of(this)->push(QStringLiteral("/home/profile/edit"), [self](const QVariant &) {
            if (self)
                self->fetch();
        });
    });
    edit->setObjectName(QStringLiteral("editAction"));

    ScaffoldUnifedOptions options;
    options.actions = {bookmarks, edit};
    options.disablePadding = true;
    options.onRefresh = [this] { fetch(); };
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(20);
    m_page = new ScaffoldUnifed({m_content}, m_refreshController, QStringLiteral("Мой профиль"), options);
    layout->addWidget(m_page);

    m_profile = profile_fetch::storedOrNone(); // an unreadable copy counts as none until the service answers
    build();
    fetch();
}

void ProfileView::fetch()
{
    // Before the answer arrives this normally changes nothing, as build() returns early for an
    // equal profile.
    m_rebuild.request();
    profile_fetch::refresh(
        this, m_storage, {{QStringLiteral("platform"), QStringLiteral("windows")}},
        [this](const Profile &profile) { m_profile = profile; },
        [this] {
            m_refreshController->refreshCompleted();
            m_rebuild.request();
        });
}

// Asks no question itself: the confirmation belongs to the options of the button made in build(),
// so a direct call signs out at once. The store is emptied before the move, so whatever "/home"
// reads from it no longer holds the old account.
void ProfileView::signOut()
{
    // The whole default store goes; the guest's own store stays.
    m_storage.erase();
    showSnackbar(this, snack::success(), Icons::rounded(kLogout), QStringLiteral("Вы вышли из аккаунта!"));
    Router::of(this)->push(QStringLiteral("/home"));
}

void ProfileView::build()
{
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    // Three cases: no profile before or now leaves the page empty; an equal profile with its
    // widgets in place is kept; anything else, such as the first profile after an empty start,
    // falls through to a full rebuild.
    if (m_profile == m_built && (m_info || !m_profile))
        return;
    clearLayout(column);
    // The old widgets leave with the layout, so the pointers are reset ahead of the early return
    // below; info(), statsList() and signOutButton() therefore give null while there is no
    // profile.
    m_info = nullptr;
    m_stats = nullptr;
    m_signOut = nullptr;
    m_built = m_profile;
    if (!m_profile)
        return;
    // The header gets a way back to fetch(), so it can have the whole page reloaded.
    m_info = new ProfileInfo(*m_profile, ProfileInfo::refetching(this, [this] { fetch(); }));
    column->addWidget(m_info);
    m_stats = new ProfileStatsList(*m_profile);
    column->addWidget(m_stats);

    PrimaryButtonOptions options;
    options.title = QStringLiteral("Выйти из аккаунта");
    options.icon = Icons::rounded(kLogout);
    options.color = kRed;
    options.height = 52;
    options.confirmationAlertText = QStringLiteral("Вы собираетесь выйти из текущей учетной записи");
    options.confirmationButtonText = QStringLiteral("Выход");
    options.confirmationButtonColor = kRed;
    m_signOut = new PrimaryButton([this] { signOut(); }, options);
    column->addWidget(m_signOut);
    column->addStretch();
    updateMargins();
}

void ProfileView::updateMargins()
{
    // The window's width decides, not this widget's own: 20 on every side when wide, otherwise 0.
    const int margin = wide_layout::atLeast(window()->width()) ? 20 : 0;
    m_content->layout()->setContentsMargins(margin, margin, margin, margin);
}

void ProfileView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}
