/*
 * Shows a calendar bar button whose badge mirrors a count kept in the key-value store. The
 * constructor reads the stored count once and then listens to the same key; both paths end in
 * build(), which sets visibility, badge and caption from the current state. The destructor ends
 * the listening with the id that listen() returned.
 */
#include "src/schedule/calendar/parts/driving_history_button.h"

#include "src/classes/classes.h"
#include "src/classes/store_keys.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t kHistory = 0xE889;
const QString kKey = QStringLiteral("notify_schedule_student_to_score_count");

int countOf(const QJsonValue &v)
{
    // The count may be stored as a number or as text, so 3 and "3" both give 3. Text that is no
    // integer, null and other types give 0.
    if (v.isDouble())
        return int(v.toDouble());
    if (v.isString())
        return v.toString().toInt();
    return 0;
}
} // namespace

DrivingHistoryButton::DrivingHistoryButton(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new CalendarBarButton(Icons::rounded(kHistory), QStringLiteral("Сводка"), [this] { press(); }, this);
    row->addWidget(m_button);
    KeyValueStore &store = KeyValueStore::get(store_keys::defaultStore);
    m_count = countOf(store.read(kKey));
    m_listener = store.listen(kKey, [this](const QJsonValue &v) {
        m_count = countOf(v);
        build();
    }, this);
    build();
}

DrivingHistoryButton::~DrivingHistoryButton()
{
    KeyValueStore::get(store_keys::defaultStore).unlisten(m_listener);
}

void DrivingHistoryButton::press() { Navigation::of(this)->push(QStringLiteral("/schedule/calendar/history")); }

void DrivingHistoryButton::build()
{
    // Without a session the button takes no room.
    setVisible(isLoggedIn());
    // A negative count shows as 0.
    m_button->setBadge(m_count > 0 ? m_count : 0);
    m_button->setCaptionShown(window() && wide_layout::widerThan(window()->width()));
}
