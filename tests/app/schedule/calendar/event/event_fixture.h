// What the lesson dialog and action tests share: a host window to put buttons and dialogs on,
// and the checks on the dialogs they open.
#pragma once

#include "support/app_window.h"
#include "../calendar_fixture.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/shared/alert_title.h"
#include "src/shared/surface.h"
#include "toolkit/refresh_scroll_area.h"

#include <QPointer>
#include <QVBoxLayout>

namespace event_fixture {
// "decoder": the JSON decoder's own message, whatever its wording.
inline const QString kDecoder = QStringLiteral("decoder");
} // namespace event_fixture

using namespace event_fixture;

class EventFixture : public CalendarFixture
{
protected:
    QWidget *m_host = nullptr;

    // A shown 900×800 window; `stacked` gives it a column the test adds widgets to.
    void openHost(bool stacked)
    {
        m_host = new QWidget;
        if (stacked)
            new QVBoxLayout(m_host);
        m_host->resize(900, 800);
        m_host->show();
    }
    void closeHost()
    {
        delete m_host;
        m_host = nullptr;
    }
    // The top dialog over the host, or over the app when there is no host.
    OverlayRoute *top() { return Overlay::of(m_host ? m_host : static_cast<QWidget *>(m_app.get()))->topRoute(); }

    // Opens lesson `id`'s page at `width` and waits for its first load to bring the lesson.
    ScheduleEventView *openLessonPage(qint64 id, int width = 1000)
    {
        m_app.open(QStringLiteral("/schedule/calendar/%1").arg(id), {width, 800});
        settle();
        auto *page = qobject_cast<ScheduleEventView *>(router()->currentPage());
        if (page)
            (void)QTest::qWaitFor([&] { return !page->refreshController()->isRefreshing() && page->event(); }, 5000);
        settle();
        return page;
    }

    static QString titleOf(OverlayRoute *route)
    {
        AlertTitle *title = route ? route->findChild<AlertTitle *>() : nullptr;
        return title ? title->title() : QString();
    }
    static QStringList textsOf(OverlayRoute *route)
    {
        QStringList out;
        for (TextLabel *label : route->findChildren<TextLabel *>())
            out << label->fullText();
        return out;
    }
    static bool isOpen(OverlayRoute *route) { return route && !route->isClosing(); }
    // Closing, or already closed and gone.
    static bool isGone(const QPointer<OverlayRoute> &route) { return !route || route->isClosing(); }
    // `expected` kDecoder takes any text but the unknown error's.
    static void verifyError(const QString &shown, const QString &expected)
    {
        if (expected == kDecoder) {
            QVERIFY(!shown.isEmpty());
            QVERIFY(shown != QStringLiteral("Неизвестная ошибка"));
        } else {
            QCOMPARE(shown, expected);
        }
    }
};
