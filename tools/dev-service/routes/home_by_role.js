// The home answer per demo user, so that every role's tabs and badges can be seen.
'use strict';

// Counters as the service reports them for each permission level.
const COUNTERS = {
  '-1': { notify_messages: 1, notify_news: 2, notify_exams: 0, notify_schedule_student_to_score_count: 0 },
  '0': { notify_messages: 3, notify_news: 1, notify_exams: 1, notify_schedule_student_to_score_count: 2,
    notify_schedule_student_upcoming_count: 1 },
  '1': { notify_messages: 2, notify_news: 1, notify_exams: 0, notify_schedule_driver_signups_events: 1,
    notify_schedule_driver_signups_events_count: 2, notify_schedule_driver_upcoming_count: 4 },
  '2': { notify_messages: 5, notify_news: 0, notify_exams: 2, notify_schedule_driver_signups_events: 3,
    notify_schedule_driver_signups_events_count: 3 },
  '3': { notify_messages: 7, notify_news: 1, notify_exams: 0, notify_schedule_driver_signups_events: 2,
    notify_schedule_driver_signups_events_count: 4 },
};

module.exports = function (service) {
  service.get('/api/mobile/v2/home', (req) => {
    const home = JSON.parse(JSON.stringify(service.data.home));
    if (!req.user) {
      // A guest has no school and no counters of his own.
      home.school = null;
      home.notify = null;
      home.progress = { progress_category_id: null, progress_study_percent: null, progress_exams_percent: null };
      return home;
    }
    home.school = service.data.school.school;
    const level = String(req.user.profile ? req.user.profile.permission_level : req.user.permission_level);
    Object.assign(home.notify, COUNTERS[level] || {});
    // Staff see no learner's progress.
    if (Number(level) >= 1) {
      home.progress = { progress_category_id: null, progress_study_percent: null, progress_exams_percent: null };
    }
    return home;
  });
};
