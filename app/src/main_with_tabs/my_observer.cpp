/*
 * Keeps the sheet count that the back action reads, and decides after a navigation whether the
 * page now showing needs fresh data. didPush gathers the paths of new pages; didChangeRoute looks
 * for its route among them, empties the list, and calls fetch() through the global keys when the
 * page was there before.
 */
#include "src/main_with_tabs/my_observer.h"

#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/schedule/history/schedule_history.h"
#include "src/schedule/student/calendar_student_index.h"
#include "src/study/study_index_view.h"
#include "src/testings/exams_index_view.h"
#include "src/testings/testings_index_view.h"

#include <QDebug>

int openBottomSheets = 0;
bool exitDialogShown = false;

void MyObserver::didPush(const RouteInfo &route, const RouteInfo *previous)
{
    m_madePaths << route.path;
    const bool r = route.isBottomSheet;
    const bool p = previous && previous->isBottomSheet;
    // A sheet over a sheet adds one, a sheet over a page starts at 1, and a page over a page
    // resets to 0. A page pushed over a sheet leaves the count alone.
    if (r && p)
        ++openBottomSheets;
    else if (r)
        openBottomSheets = 1;
    else if (!p)
        openBottomSheets = 0;
}

void MyObserver::didPop(const RouteInfo &route, const RouteInfo *previous)
{
    // Closing the upper of two sheets takes 2 to 1; landing on a page gives 0 whatever the count
    // was.
    const bool r = route.isBottomSheet;
    const bool p = previous && previous->isBottomSheet;
    if (r && p)
        --openBottomSheets;
    else if (!p)
        openBottomSheets = 0;
}

void MyObserver::didChangeRoute(const RouteData &route, QWidget *page)
{
    Q_UNUSED(page);
    const QString &path = route.path;
    qInfo().noquote() << QStringLiteral("================ didChangeRoute ") + path + QStringLiteral(" ============");
    // Only a return refetches: a page that has just been made is loading already.
    const bool justMade = m_madePaths.contains(route.fullPath);
    // Emptied on both outcomes, so a later return to the same path does refetch.
    m_madePaths.clear();
    if (justMade)
        return;
    if (path == QLatin1String("/home")) {
        if (HomePage *view = homeIndexKey.currentState())
            view->fetch();
    } else if (path == QLatin1String("/testings")) {
        if (TestingsIndexView *view = testingsIndexKey.currentState())
            view->fetch();
    } else if (path == QLatin1String("/study")) {
        if (StudyIndexView *view = studyIndexKey.currentState())
            view->fetch();
    } else if (route.pattern == QLatin1String("/testings/:category_id/themes")
               || route.pattern == QLatin1String("/testings/:category_id/sets")) {
        if (ExamsIndexView *view = examsIndexKey.currentState())
            view->fetch();
    } else if (path == QLatin1String("/schedule/calendar")) {
        // The route shows a different view by level, so both keys are tried.
        if (CalendarIndexView *view = calendarIndexKey.currentState())
            view->fetch();
        if (CalendarStudentIndex *view = calendarStudentIndexKey.currentState())
            view->fetch();
    } else if (path == QLatin1String("/schedule/calendar/history")) {
        if (ScheduleHistory *view = historyIndexKey.currentState())
            view->fetch(0);
    }
}
