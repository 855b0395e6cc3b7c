/*
 * Shows one lesson: loads it from the service, builds the whole page from the result and loads
 * again when a part of the page reports a change. The first show asks the refresh controller for a
 * refresh, which runs fetch(); a parsed lesson lands in m_event and a rebuild is requested, and
 * build() works from m_event and the layout width. The lesson display and the sign-ups parts
 * report back through changed(), which shows a notice and calls fetch() again. The sign-ups block
 * alone is carried from one build to the next.
 */
#include "src/schedule/events/schedule_event_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_rules.h"
#include "src/schedule/events/schedule_event_slots.h"
#include "src/shared/dialogs.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_watch.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/squircle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// Rounded and outlined in the wide layout, square across the window in the narrow one.
class LessonCard : public QWidget
{
public:
    // The layout is fixed at construction: a change of width gets a new card from the next
    // build(), not an update of this one.
    LessonCard(QWidget *content, bool wide) : m_wide(wide)
    {
        setObjectName(QStringLiteral("lessonCard"));
        setAttribute(Qt::WA_TranslucentBackground);
        Theme::watch(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(content);
    }
    bool wide() const { return m_wide; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintPageCard(this, m_wide, 12);
    }

private:
    bool m_wide;
};
} // namespace

ScheduleEventView::ScheduleEventView(int eventId, QWidget *parent)
    : QWidget(parent), m_eventId(eventId), m_refreshController(new RefreshController(this)),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("scheduleEventView"));
    // The watch only requests a rebuild, since margins, spacing and the card's shape are all
    // chosen in build().
    m_wideWatch = new WideWatch(this, [this] { m_rebuild.request(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.onRefresh = [this] { fetch(); };
    m_page = new ScaffoldUnifed({}, m_refreshController, QStringLiteral("Просмотр занятия"), options);
    layout->addWidget(m_page);
}

void ScheduleEventView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page hidden and shown again gets another show event; the flag keeps that from loading the
    // lesson a second time.
    if (!m_shown) {
        m_shown = true;
        m_refreshController->requestRefresh(); // the first load runs as a refresh
    }
}

void ScheduleEventView::fetch()
{
    QPointer<ScheduleEventView> self(this);
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, m_eventId})))
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonValue event = response.object().value(QStringLiteral("event"));
                // An answer without a lesson leaves m_event as it was, so a lesson shown before
                // stays on the page.
                if (event.isUndefined() || event.isNull())
                    return;
                if (!event.isObject())
                    throw FormatException(QStringLiteral("event"), QStringLiteral("not an object"));
                m_event = ScheduleItem::fromJson(event.toObject());
                m_rebuild.request();
            },
            [this](const ServiceError &error) {
                const QString text = errorText(error, ErrorVariant::LessonView);
                if (!text.isEmpty())
                    showSnackbar(this, event_rules::kRed, snack::failureIcon(), text);
            })
        ->finally(this, [this] {
            m_refreshController->refreshCompleted();
            // Requested after a failure too: a first load that failed ends in an empty page, a
            // later one in a build of the last lesson held.
            m_rebuild.request();
            emit fetched();
        });
}

void ScheduleEventView::changed(const QString &notice)
{
    showSnackbar(this, snack::success(), snack::successIcon(), notice);
    fetch();
}

void ScheduleEventView::build()
{
    m_wideWatch->built();
    if (!m_event) {
        m_page->setChildren({});
        return;
    }
    const bool wide = m_wideWatch->builtWide();
    QPointer<ScheduleEventView> self(this);
    // Makes the callbacks handed to the parts below. The guarded pointer turns a callback that
    // comes after the page is gone into a no-op.
    auto notify = [self](const QString &notice) {
        return [self, notice] {
            if (self)
                self->changed(notice);
        };
    };
    m_display = new ScheduleEventDisplay(false, *m_event, notify(QStringLiteral("Занятие обновлено")),
                                         notify(QStringLiteral("Занятие отменено")), notify(QStringLiteral("Оценка принята")));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("lessonColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, wide ? 30 : 0, 0, wide ? 30 : 0);
    layout->setSpacing(wide ? 16 : 8);
    layout->addWidget(new LessonCard(m_display, wide));
    if (m_event->signupsCount > 0) {
        if (QWidget *title = event_slots::signupsTitle(*m_event, notify(QStringLiteral("Заявки отклонены"))))
            layout->addWidget(title);
        // The kept block gets the new lesson. Adding it to a fresh card below moves it out of the
        // old card before the page's children are replaced, so it does not depend on the old
        // column any more.
        if (m_signupsBlock)
            event_slots::updateSignupsBlock(m_signupsBlock, *m_event);
        else
            m_signupsBlock = event_slots::signupsBlock(false, *m_event, notify(QStringLiteral("Заявка принята")));
        if (m_signupsBlock)
            layout->addWidget(new LessonCard(m_signupsBlock, wide));
    } else if (m_signupsBlock) {
        // Without sign-ups the block goes too. Its QPointer turns null on deletion, so a later
        // build with sign-ups makes a new block.
        m_signupsBlock->deleteLater();
    }
    m_page->setChildren({column});
}
