// The home answer per demo user, so that every role's tabs, badges and cards can be seen.
'use strict';

// Counters as the service reports them for each permission level.
const COUNTERS = {
  '-1': { notify_messages: 1, notify_news: 2, notify_exams: 0, notify_schedule_student_to_score_count: 0 },
  '0': { notify_messages: 7, notify_news: 3, notify_exams: 0, notify_schedule_student_to_score_count: 2,
    notify_schedule_student_upcoming_count: 4 },
  '1': { notify_messages: 2, notify_news: 1, notify_exams: 0, notify_schedule_driver_signups_events: 1,
    notify_schedule_driver_signups_events_count: 22, notify_schedule_driver_upcoming_count: 11 },
  '2': { notify_messages: 5, notify_news: 0, notify_exams: 2, notify_schedule_driver_signups_events: 3,
    notify_schedule_driver_signups_events_count: 3 },
  '3': { notify_messages: 125, notify_news: 1, notify_exams: 0, notify_schedule_driver_signups_events: 2,
    notify_schedule_driver_signups_events_count: 1 },
};

const pad = (n) => String(n).padStart(2, '0');
function utcAgo(minutes) {
  const d = new Date(Date.now() - minutes * 60000);
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:00`;
}

const SERVER_MESSAGES = {
  '0': ['В субботу с 2:00 до 4:00 проводятся плановые работы: запись на вождение будет недоступна.'],
  '3': ['Продлите договор обслуживания до конца месяца, чтобы сохранить доступ сотрудников.'],
};

function battleFor(level) {
  if (level === '-1') return null;
  const winner = level === '0'
    ? { id: 210, name: 'Дарья Лебедева', image: '', city: '', quiz_battle_points: 410 }
    : { id: 211, name: 'Артём Захаров', image: '', city: 'Казань', quiz_battle_points: 380 };
  return {
    winner, loser: { id: 212, name: 'Павел Орлов', image: '', permission_level: 0 },
    winner_points: 9, loser_points: 6, created_at: utcAgo(level === '0' ? 5 : 95),
  };
}

function quizOfTheDay() {
  const d = new Date();
  return {
    id: 300 + d.getDate(), date: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} 00:00:00`,
    success: 120, fail: 45, quiz_stats: [120, 30, 15],
    issue: {
      id: 9001, title: 'Разрешено ли вам остановиться в указанном месте?',
      comment: 'Остановка запрещена ближе 5 м от пешеходного перехода.',
      answers: ['Разрешено', 'Запрещено', 'Разрешено только для посадки'], correct_answers: [2],
      images: [], answered: [], sets: [],
    },
  };
}

// The lessons the home cards announce, read from routes/schedule.js when the request comes, so
// that a lesson changed or deleted there is not announced here.
function cardLessons(service, user, level) {
  const s = service.schedule;
  if (!s) return {};
  const now = new Date();
  const byStart = (a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : a.id - b.id);
  const held = s.visibleTo(user).filter((l) => l.student_id && !l.is_canceled && !l.is_late_canceled && !l.is_student_not_come)
    .sort(byStart);
  const upcoming = held.find((l) => s.parseLocal(l.start) > now);
  const json = (l) => (l ? s.itemJson(l, user) : null);
  if (level >= 1) return { notify_schedule_driver_upcoming_event: level === 1 ? json(upcoming) : null };
  const toScore = held.filter((l) => s.parseLocal(l.end) < now && l.points == null).pop();
  return { notify_schedule_student_upcoming_event: json(upcoming), notify_schedule_student_to_score_event: json(toScore) };
}

module.exports = function (service) {
  service.get('/api/mobile/v2/home', (req) => {
    const home = JSON.parse(JSON.stringify(service.data.home));
    // routes/quiz.js keeps the answers; without it the fixed sample serves.
    home.quiz = service.quizForHome ? service.quizForHome(req.user) : quizOfTheDay();
    if (!req.user) {
      // A guest has no school and no counters of his own.
      home.school = null;
      home.notify = null;
      home.battle = null;
      home.progress = { progress_category_id: null, progress_study_percent: null, progress_exams_percent: null };
      return home;
    }
    home.school = service.schoolRecord(service.data.school.school);
    const level = String(req.user.profile ? req.user.profile.permission_level : req.user.permission_level);
    Object.assign(home.notify, COUNTERS[level] || {});
    home.server_messages = SERVER_MESSAGES[level] || [];
    home.battle = battleFor(level);
    home.battles_today = level === '-1' ? null : 3 + Number(level);
    Object.assign(home.notify, cardLessons(service, req.user, Number(level)));
    // Staff see no learner's progress.
    if (Number(level) >= 1) {
      home.progress = { progress_category_id: null, progress_study_percent: null, progress_exams_percent: null };
    } else if (level === '-1') {
      home.progress = { progress_category_id: 21, progress_study_percent: 12, progress_exams_percent: 5 };
    }
    return home;
  });

  // The service's web site, opened from the help dialog.
  service.get('/', (req, res) => {
    res.send(200, '<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8"><title>Велора</title></head>'
      + '<body style="font-family:sans-serif;margin:40px"><h1>Велора</h1>'
      + '<p>Обучение вождению и расписание занятий автошколы.</p></body></html>', 'text/html; charset=utf-8');
  });
};
