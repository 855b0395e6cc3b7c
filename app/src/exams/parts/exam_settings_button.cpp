/*
 * Lets the user switch three answering settings that are kept in the key-value store. The button
 * opens a bottom sheet and calls its owner back when the sheet closes, so the owner can read the
 * settings again. The sheet builds its rows from the table kRows, and a logged-in user's change is
 * written to the store first and then shown by building the rows anew from it. A guest's change is
 * not written; the sheet closes and a login alert takes its place.
 */
#include "src/exams/parts/exam_settings_button.h"

#include "src/classes/classes.h"
#include "src/classes/store_keys.h"
#include "src/shared/bottom_sheet_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kSettings = 0xE8B8;

// `subtitle` may be null, which leaves out the second text line. `unset` is the value shown while
// the store holds no boolean for the key.
struct Row
{
    QString key;
    const char *title;
    const char *subtitle;
    bool unset;
};

// The order here is the order on the sheet. A new row needs nothing else to be displayed and
// saved, but the code that obeys the setting must assume the same default.
const Row kRows[] = {
    {store_keys::autoNext, "Автопереход", "После правильного ответа переходить к следующему вопросу автоматически", true},
    {store_keys::confirmationMode, "Подтверждение ответа", "Требовать подтверждения выбора ответа отдельной кнопкой", false},
    {store_keys::hapticFeedback, "Вибрация при ответе", nullptr, false},
};

} // namespace

ExamSettingsSheet::ExamSettingsSheet(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 20);
    m_layout->setSpacing(0);
    build();
}

// Anything stored that is not a boolean counts as unset. With nothing stored, autoNext gives true
// and confirmationMode false; a key outside the table gives false.
bool ExamSettingsSheet::valueOf(const QString &key)
{
    const QJsonValue stored = KeyValueStore::get(store_keys::defaultStore).read(key);
    if (stored.isBool())
        return stored.toBool();
    for (const Row &row : kRows)
        if (key == row.key)
            return row.unset;
    return false;
}

// Gives null for an unknown key. The pointer belongs to the current build, so fetch it again after
// a change.
AppSwitch *ExamSettingsSheet::switchFor(const QString &key) const
{
    for (const auto &[k, s] : m_switches)
        if (k == key)
            return s;
    return nullptr;
}

void ExamSettingsSheet::build()
{
    clearLayout(m_layout);
    // Emptied together with the layout, so that switchFor can't find switches of the previous
    // build.
    m_switches.clear();
    m_layout->addWidget(new BottomSheetTitle(QStringLiteral("Настройки тестирования")));
    const auto text = [] { return Theme::instance()->colors().text; };
    const auto muted = [] { return Theme::instance()->colors().textMuted; };
    bool first = true;
    for (const Row &row : kRows) {
        if (!first)
            m_layout->addWidget(new Divider);
        first = false;
        const QString &key = row.key;
        auto *box = new QWidget;
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(20, 12, 20, 12);
        line->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(new TextLabel(QString::fromUtf8(row.title), fonts::text(16, 500), text));
        if (row.subtitle) {
            auto *sub = new TextLabel(QString::fromUtf8(row.subtitle), fonts::text(13), muted);
            sub->setWordWrap(true);
            texts->addWidget(sub);
        }
        line->addLayout(texts, 1);
        // The lambda holds its own copy of the key. `this->` is needed because the local variable
        // `toggle` hides the method of that name.
        auto *toggle = new AppSwitch(valueOf(key), [this, key](bool value) { this->toggle(key, value); });
        toggle->setObjectName(key);
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        m_switches.append({key, toggle});
        m_layout->addWidget(box);
    }
}

void ExamSettingsSheet::toggle(const QString &key, bool value)
{
    if (!isLoggedIn()) {
        // A guest's settings are not kept: the sheet gives way to the sign-in invitation.
        QPointer<QWidget> context = window();
        // The window is remembered before closing, since the alert needs a place to appear once
        // the sheet has gone. The QPointer turns null if closing destroys the window too, and then
        // no alert is shown.
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
        if (context)
            showLoginAlert(context);
        return;
    }
    // Must come before build(), which reads the switch positions back from the store and would
    // otherwise show the old value.
    ExamSettingsButton::toggleOption(key, value);
    build();
}

ExamSettingsButton::ExamSettingsButton(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose)), m_storage(&KeyValueStore::get(store_keys::defaultStore))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    PrimaryButtonOptions options;
    options.icon = Icons::rounded(kSettings);
    options.width = 40;
    options.height = 34;
    options.color = Theme::instance()->isDark() ? QColor(Qt::transparent) : QColor(0, 0, 0, 31);
    options.textColor = QColor(Qt::white);
    m_button = new PrimaryButton([this] { openModal(); }, options, this);
    m_button->setObjectName(QStringLiteral("examSettingsButton"));
    layout->addWidget(m_button);
}

OverlayRoute *ExamSettingsButton::openModal()
{
    OverlayRoute *route = showAppBottomSheet(this, new ExamSettingsSheet);
    QPointer<ExamSettingsButton> self(this);
    // Using the button as the connection's context drops the callback when the button is destroyed
    // while the sheet is still open.
    connect(route, &OverlayRoute::closed, this, [self] {
        if (self && self->m_onClose)
            self->m_onClose();
    });
    return route;
}

// Writes without asking whether anybody is logged in; that test is made in
// ExamSettingsSheet::toggle.
void ExamSettingsButton::toggleOption(const QString &key, bool value)
{
    KeyValueStore::get(store_keys::defaultStore).write(key, value);
}
