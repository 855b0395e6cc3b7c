// The process-wide keys through which the router, the back key and the route observer reach views.
#pragma once

#include "toolkit/global_key.h"

class Router;
class HomePage;
class StudyIndexView;
class TestingsIndexView;
class ExamsIndexView;
class CalendarIndexView;
class CalendarStudentIndex;
class ScheduleHistory;
class ExamView;

extern GlobalKey<Router> navigatorKey;
extern GlobalKey<HomePage> homeIndexKey;
extern GlobalKey<StudyIndexView> studyIndexKey;
extern GlobalKey<TestingsIndexView> testingsIndexKey;
extern GlobalKey<ExamsIndexView> examsIndexKey;
extern GlobalKey<CalendarIndexView> calendarIndexKey;
extern GlobalKey<CalendarStudentIndex> calendarStudentIndexKey;
extern GlobalKey<ScheduleHistory> historyIndexKey;
// The running exam or test, for the window's close (its held answers).
extern GlobalKey<ExamView> examRunKey;
