/*
 * Builds a heading row from a lesson's sign-up count, with a red button that leads to rejecting
 * the sign-ups. The heading text is computed once, in the constructor, from the copy kept in
 * m_event. The button just opens the dialog, handing on that same copy and m_onSignupsCanceled.
 */
#include "src/schedule/calendar/event/components/event_signups_block_title.h"

#include "src/classes/classes.h"
#include "src/schedule/calendar/event/components/event_signup_cancel_all_dialog.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/theme_buttons.h"

#include <QVBoxLayout>

EventSignupsBlockTitle::EventSignupsBlockTitle(const ScheduleItem &event, std::function<void()> onSignupsCanceled,
                                               QWidget *parent)
    : QWidget(parent), m_event(event), m_onSignupsCanceled(std::move(onSignupsCanceled))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 4, 6, 4);
    m_cancelAll = new TextButton(QStringLiteral("Отклонить все"), [this] { openCancelAll(); }, QColor::fromRgba(0xFFEF5350));
    m_cancelAll->setFontSize(15);
    m_cancelAll->setObjectName(QStringLiteral("cancelAllSignupsButton"));
    layout->addWidget(new PanelTitle(text(), {m_cancelAll}, this));
}

QString EventSignupsBlockTitle::titleText(qint64 signupsCount)
{
    // The two nouns follow different rules: declOfNum picks the form for the count, while the
    // singular "ученика" needs exactly 1.
    return declOfNum(signupsCount, {QStringLiteral("заявка"), QStringLiteral("заявки"), QStringLiteral("заявок")}) +
           QStringLiteral(" от ") + (signupsCount == 1 ? QStringLiteral("ученика") : QStringLiteral("учеников"));
}

void EventSignupsBlockTitle::openCancelAll() { EventSignupCancelAllDialog::open(this, m_event, m_onSignupsCanceled); }
