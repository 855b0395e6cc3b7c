/*
 * Two app-bar buttons in a row: one opens the copy dialog for the selected date, the other pushes
 * the schedule settings route. The date can be replaced at any time, and the dialog takes the
 * value held when the button is pressed, together with the callback given at construction.
 */
#include "src/schedule/calendar/parts/calendar_navbar_buttons.h"

#include "src/classes/classes.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/calendar/dialogs/calendar_copy_dialog.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/shared/wide_layout.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/navigation.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t kCopy = 0xE14D;
constexpr char32_t kSettings = 0xE8B8;
} // namespace

CalendarNavbarButtons::CalendarNavbarButtons(const QDateTime &selectedDate, std::function<void(int)> onEventsCopied,
                                             QWidget *parent)
    : QWidget(parent), m_selectedDate(selectedDate), m_onEventsCopied(std::move(onEventsCopied))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_copy = new CalendarBarButton(Icons::rounded(kCopy), QStringLiteral("Копировать"), [this] { openCopyDialog(); }, this);
    m_settings = new CalendarBarButton(Icons::rounded(kSettings), QStringLiteral("Настройки"),
                                       [this] { Navigation::of(this)->push(QStringLiteral("/schedule/config")); }, this);
    row->addWidget(m_copy);
    row->addWidget(m_settings);
    row->addSpacing(8);
    build();
}

void CalendarNavbarButtons::build()
{
    // Width and level are read only when build() runs, so a change in either shows after the next
    // call.
    const bool wide = window() && wide_layout::widerThan(window()->width());
    m_copy->setCaptionShown(wide);
    m_settings->setCaptionShown(wide);
    // Only visibility changes here; the button exists at each level, so settingsButton() is never
    // null.
    m_settings->setVisible(profile_fetch::storedLevel() >= 3);
}

void CalendarNavbarButtons::openCopyDialog()
{
    CalendarCopyDialog::open(this, m_selectedDate, m_onEventsCopied);
}
