/*
 * Defines the single instance of each process-wide key that the header declares. A view ties
 * itself to its key at run time, as HomePage does by attaching in its constructor and detaching in
 * its destructor. Each key gets its own variable name as text.
 */
#include "src/global_keys.h"

#include "src/exams/exam_view.h"
#include "src/home/home_page.h"
#include "src/schedule/calendar/calendar_index_view.h"
#include "src/schedule/history/schedule_history.h"
#include "src/schedule/student/calendar_student_index.h"
#include "src/study/study_index_view.h"
#include "src/testings/exams_index_view.h"
#include "src/testings/testings_index_view.h"
#include "toolkit/router/router.h"

GlobalKey<Router> navigatorKey("navigatorKey");
GlobalKey<HomePage> homeIndexKey("homeIndexKey");
GlobalKey<StudyIndexView> studyIndexKey("studyIndexKey");
GlobalKey<TestingsIndexView> testingsIndexKey("testingsIndexKey");
GlobalKey<ExamsIndexView> examsIndexKey("examsIndexKey");
GlobalKey<CalendarIndexView> calendarIndexKey("calendarIndexKey");
GlobalKey<CalendarStudentIndex> calendarStudentIndexKey("calendarStudentIndexKey");
GlobalKey<ScheduleHistory> historyIndexKey("historyIndexKey");
GlobalKey<ExamView> examRunKey("examRunKey");
