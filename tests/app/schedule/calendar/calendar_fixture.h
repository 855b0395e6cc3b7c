// What the staff calendar tests share: the fake service, a signed-in user, lessons, the app.
#pragma once

#include "support/app_window.h"
#include "support/time_zone.h"
#include "src/classes/dio_client.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/shared/dialogs.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/clock.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>
#include <ctime>

namespace calendar_fixture {


// Writes the token and the profile, the latter as compact JSON text. Call it after resetEach(),
// which resets the store, and before opening a page. The default id and name are those of the
// driver in lesson(), so default lessons belong to the default user.
inline void signIn(int level, qint64 id = 103, const QString &name = QStringLiteral("Игорь Петров"))
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("secret"));
    const QJsonObject profile{{"id", id}, {"name", name}, {"image", ""}, {"permission_level", level}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

inline QJsonObject person(qint64 id, const QString &name, const QJsonArray &cars = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"cars", cars}};
}

// A lesson from `start` ("2024-03-05 10:00") lasting `minutes`.
inline QJsonObject lesson(qint64 id, const QString &start, int minutes = 60, QJsonObject extra = {})
{
    // The start must match this pattern exactly, or the date is invalid and both times come out
    // empty. "2024-03-05 10:00" with 60 minutes gives "2024-03-05 10:00:00" to "2024-03-05
    // 11:00:00".
    const QDateTime s = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm"));
    QJsonObject o{{"id", id},
                  {"scheduled_start", s.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                  {"scheduled_end", s.addSecs(minutes * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                  {"driver", person(103, QStringLiteral("Игорь Петров"))}};
    // insert() replaces an existing key, so `extra` can override a default such as "driver" as
    // well as add fields.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Wraps lessons in a successful month answer with a day from 8:00 to 20:00; fields in `extra` win
// over these defaults.
inline QJsonObject month(const QJsonArray &lessons, QJsonObject extra = {})
{
    QJsonObject o{{"status", "success"}, {"schedule", lessons}, {"custom_duration", false},
                  {"custom_day_start", "8:00"}, {"custom_day_end", "20:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Handling one event may queue another, hence several passes. It does not wait for timers or
// delayed answers; use a QTRY macro for those.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace calendar_fixture

using namespace calendar_fixture;

// No Q_OBJECT: the test classes deriving from it carry the slots.
class CalendarFixture : public QObject
{
protected:
    FakeService m_service; // first: points the client at itself before any request
    // Declared after the service, so it is destroyed first, while the service still exists.
    AppWindow m_app;
    const QString kMonthPath = QStringLiteral("/api/mobile/v2/schedule");

    Router *router() { return m_app->router(); }
    // The app goes first, so no open page is left while the store and the service are emptied. The
    // clock then stands at Tuesday 5 March 2024, 9:40.
    void resetEach()
    {
        m_app.reset();
        store_fixture::reset();
        m_service.clear();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 40)));
    }
    void serveMonth(const QJsonArray &lessons, QJsonObject extra = {})
    {
        m_service.onJson("GET", kMonthPath, month(lessons, extra));
    }
    // Opens "/schedule/calendar" at `width` and waits for the first month load to end.
    CalendarIndexView *openCalendar(int width = 1280, int height = 720)
    {
        m_app.open(QStringLiteral("/schedule/calendar"), {width, height});
        settle();
        // Null when another page is on top, and the caller then gets that null.
        auto *view = qobject_cast<CalendarIndexView *>(router()->currentPage());
        // The result is dropped on purpose: after five seconds the view is returned even if it is
        // still loading.
        if (view)
            (void)QTest::qWaitFor([&] { return !view->isLoading(); }, 5000);
        settle();
        return view;
    }
    QList<FakeRequest> monthRequests() const { return m_service.requestsTo(kMonthPath); }
    // Gives an empty string when there is no bar or no label, so it can be polled before the bar
    // appears.
    QString snackText() const
    {
        QWidget *bar = Overlay::of(m_app.get())->currentSnackBar();
        if (!bar)
            return QString();
        auto *label = bar->findChild<QLabel *>(QStringLiteral("snackText"));
        return label ? label->text() : QString();
    }
    bool snackHasIcon() const
    {
        QWidget *bar = Overlay::of(m_app.get())->currentSnackBar();
        return bar && !bar->findChildren<IconView *>().isEmpty();
    }
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
};
