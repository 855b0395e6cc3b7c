// The learner's booking calendar: one instructor's lessons day by day, the instructor list,
// sign-up and withdrawal. It works on the lessons of routes/schedule.js (service.schedule), so
// an application made here waits in the staff calendar's sign-up block.
'use strict';

const pad = (n) => String(n).padStart(2, '0');
const dayKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const utcText = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:00`;

function median(values) {
  if (!values.length) return 0;
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

module.exports = function (service) {
  const schedule = () => service.schedule;
  const flag = (name, env) => process.env[env] === '1' || !!(schedule() && schedule().data.options[name]);

  function ratingOf(driverId) {
    const points = schedule().lessons().filter((l) => l.driver_id === driverId && l.points != null).map((l) => Number(l.points));
    return { total: points.length, median: median(points) };
  }
  function isFree(l) { return !l.student_id && !l.is_canceled && !l.is_private && schedule().parseLocal(l.start) > new Date(); }
  function learnerOnly(req, res) {
    const user = service.requireUser(req, res);
    if (!user) return null;
    if (!schedule()) { res.error(503, 'Календарь не загружен'); return null; }
    return user;
  }

  service.get('/api/mobile/v2/schedule/student', (req, res) => {
    const user = learnerOnly(req, res);
    if (!user) return;
    const s = schedule();
    const first = s.parseLocal(req.query.date) || new Date();
    const days = Math.max(1, Math.min(30, Number(req.query.days) || 5));
    const answer = { status: 'success', notify: s.notifyFor(user), calendar_private: flag('calendar_private', 'VELORA_DEV_CALENDAR_PRIVATE'),
      calendar_fast_signup: flag('calendar_fast_signup', 'VELORA_DEV_FAST_SIGNUP') };
    // Without a choice: the instructor the learner drove with last, else the first with free lessons.
    let driverId = Number(req.query.driver_id) || 0;
    if (!driverId) {
      const own = s.lessons().filter((l) => l.student_id === user.profile.id).sort((a, b) => (a.start < b.start ? 1 : -1));
      driverId = own.length ? own[0].driver_id : (s.lessons().find(isFree) || {}).driver_id || 0;
    }
    const driver = s.driverById(driverId);
    if (!driver) return Object.assign(answer, { driver: null, schedule: [] });
    const end = new Date(first.getFullYear(), first.getMonth(), first.getDate() + days);
    const start = new Date(first.getFullYear(), first.getMonth(), first.getDate());
    const byDay = {};
    s.lessons()
      .filter((l) => l.driver_id === driverId)
      .filter((l) => { const t = s.parseLocal(l.start); return t >= start && t < end; })
      // Cancelled and hidden lessons only to the learner they belonged to; the school's private ones to nobody.
      .filter((l) => !(l.is_canceled || l.is_archived) || l.student_id === user.profile.id)
      .filter((l) => !l.is_private)
      .sort((a, b) => (a.start < b.start ? -1 : 1))
      .forEach((l) => { (byDay[dayKey(s.parseLocal(l.start))] = byDay[dayKey(s.parseLocal(l.start))] || []).push(s.itemJson(l, user)); });
    return Object.assign(answer, { driver: s.driverJson(driver), schedule: Object.keys(byDay).length ? byDay : [], rating: ratingOf(driverId) });
  });

  service.get('/api/mobile/v2/schedule/student/drivers', (req, res) => {
    const user = learnerOnly(req, res);
    if (!user) return;
    const s = schedule();
    const drivers = s.data.drivers.map((d) => {
      const free = s.lessons().filter((l) => l.driver_id === d.id && isFree(l)).sort((a, b) => (a.start < b.start ? -1 : 1));
      return { driver: s.driverJson(d), total_opened: free.length,
        next_track_starts_at: free.length ? utcText(s.parseLocal(free[0].start)) : null, rating: ratingOf(d.id) };
    }).filter((row) => row.total_opened > 0);
    return { status: 'success', drivers };
  });

  service.post('/api/mobile/v2/schedule/:id/signups', (req, res) => {
    const user = learnerOnly(req, res);
    if (!user) return;
    const lesson = schedule().lessons().find((l) => l.id === Number(req.params.id));
    if (!lesson) return res.error(404, 'Занятие не найдено');
    if (lesson.student_id || lesson.is_canceled) return { status: 'error', error: 'Это занятие уже занято' };
    if (flag('calendar_disable_signup', 'VELORA_DEV_DISABLE_SIGNUP')) return { status: 'error', error: 'Запись на занятия отключена' };
    if (flag('calendar_fast_signup', 'VELORA_DEV_FAST_SIGNUP')) {
      // Taken at once; other applications for it are turned down.
      lesson.student_id = user.profile.id;
      lesson.signups.forEach((x) => { if (x.status === 'pending') x.status = 'rejected'; });
      return { status: 'success' };
    }
    if (!lesson.signups.some((x) => x.student_id === user.profile.id && x.status === 'pending'))
      lesson.signups.push({ id: schedule().newSignupId(), student_id: user.profile.id, status: 'pending', created_at: utcText(new Date()) });
    return { status: 'success' };
  });

  service.post('/api/mobile/v2/schedule/:id/signups/cancel', (req, res) => {
    const user = learnerOnly(req, res);
    if (!user) return;
    const lesson = schedule().lessons().find((l) => l.id === Number(req.params.id));
    if (!lesson) return res.error(404, 'Занятие не найдено');
    const own = lesson.signups.find((x) => x.student_id === user.profile.id && x.status === 'pending');
    if (!own) return { status: 'error', error: 'Заявка не найдена' };
    own.status = 'withdrawn';
    return { status: 'success' };
  });
};
