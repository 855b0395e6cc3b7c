// What the exam runner tests share: sample questions and answers, the app on a path.
#pragma once

#include "support/app_window.h"
#include "src/exams/exam_runner.h"
#include "src/exams/exam_view.h"
#include "src/main_with_tabs/velora_app.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace exams_fixture {

// Signs in by writing the token and profile straight to the store, without a request. Call it
// after resetEach(), which would wipe both, and before the action that depends on being signed in.
inline void signIn()
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("secret"));
    const QJsonObject profile{{"id", 5}, {"name", "Иван Петров"}, {"image", ""}, {"email", "ivan@velora.local"}, {"permission_level", 0}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

// Question `id` with three answers, the right one `correct` (or several), `pictures` pictures.
inline QJsonObject question(int id, QList<int> correct = {2}, int pictures = 0, bool multiple = false)
{
    QJsonArray images;
    for (int k = 0; k < pictures; ++k)
        images.append(QStringLiteral("/uploads/issues/%1-%2.svg").arg(id).arg(k));
    // Correct answers are zero-based positions in the answer list, so the default {2} makes
    // "Третий" the right one.
    QJsonArray right;
    for (int c : correct)
        right.append(c);
    return QJsonObject{{"id", id},
                       {"title", QStringLiteral("Вопрос %1").arg(id)},
                       {"comment", QStringLiteral("<p>Пояснение %1</p>").arg(id)},
                       {"order", id},
                       {"answers", QJsonArray{" Первый ", "Второй", "Третий", "Четвёртый"}},
                       {"correct_answers", right},
                       {"has_multiple_answers", multiple},
                       {"images", images},
                       {"answered", QJsonArray()},
                       {"bookmarked", false},
                       {"comments_count", 3},
                       {"sets", QJsonArray{QJsonObject{{"id", 7}, {"title", "Билет 3"}, {"category_id", 23}, {"order", id}}}}};
}

// Ids run from 1 to count while positions start at 0: the question at index 4 has id 5. Each has
// answer 2 as its right one, and a count of 0 gives an empty list.
inline QJsonArray questions(int count, int pictures = 0)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(question(i, {2}, pictures));
    return list;
}

inline QJsonObject run(int count, const QString &type = "theme", std::optional<int> time = 20, int maxFails = 2)
{
    QJsonObject exam{{"id", "101"}, {"title", "Тема"}, {"type", type}, {"max_fails", maxFails}};
    // Passing std::nullopt leaves the "time" key out altogether, which gives a run without a
    // clock.
    if (time)
        exam.insert("time", *time);
    return QJsonObject{{"exam", exam}, {"issues", questions(count)}};
}

} // namespace exams_fixture

using namespace exams_fixture;

// No Q_OBJECT: the test classes deriving from it carry the slots.
class ExamsFixture : public QObject
{
protected:
    FakeService m_service; // first: points the client at itself before any request
    AppWindow m_app;

    // Runs several rounds because handling one event can post further ones, which a single pass
    // may leave waiting.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Opens the tests page first and pushes the path on top of it, so that popping the exam has a
    // page to return to.
    void open(const QString &path)
    {
        m_app.open("/testings", {1000, 800});
        settle();
        m_app->router()->push(path);
        settle();
    }
    // Null when no window is open or when the current page is something other than an exam.
    ExamView *view() { return m_app ? qobject_cast<ExamView *>(m_app->router()->currentPage()) : nullptr; }
    // Opens the path and waits until its load has ended.
    ExamView *openLoaded(const QString &path)
    {
        open(path);
        ExamView *v = view();
        // The result is dropped on purpose: after 5 seconds the view is returned even if it is
        // still loading, and the caller's own checks then fail. A null view skips the wait.
        if (v)
            (void)QTest::qWaitFor([&] { return !v->runner()->isLoading(); }, 5000);
        settle();
        return v;
    }
    // The window goes first, so no page is alive while the store and the service's answers are
    // cleared. From then on timers move by TimerSource::advance() and not by real time.
    void resetEach()
    {
        m_app.reset();
        store_fixture::reset();
        m_service.clear();
        TimerSource::useManual();
    }
};
