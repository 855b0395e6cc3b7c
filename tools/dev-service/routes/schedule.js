// The school's driving lessons: the staff month, one lesson, its changes, sign-ups, scores and
// copies, and the two pickers. Lessons are kept for the run; the sample days are laid out around
// the day the service starts, in zone-less local wall-clock times, as the service sends them.
'use strict';

const pad = (n) => String(n).padStart(2, '0');
const fmt = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}:00`;
const fmtUtc = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:00`;
// "2024-03-05 9:05", "2024-03-05 09:05:00", "2024-3-5" → a local Date.
function parseLocal(text) {
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$/.exec(String(text || '').trim());
  if (!m) return null;
  return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4] || 0), Number(m[5] || 0), Number(m[6] || 0));
}
const dayKey = (d) => `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
const mondayOf = (d) => { const r = new Date(d.getFullYear(), d.getMonth(), d.getDate()); r.setDate(r.getDate() - ((r.getDay() + 6) % 7)); return r; };

module.exports = function (service) {
  const data = service.data.schedule;
  const carById = (id) => data.cars.find((c) => c.id === Number(id)) || null;
  const driverById = (id) => data.drivers.find((d) => d.id === Number(id)) || null;
  const studentById = (id) => data.students.find((s) => s.id === Number(id)) || null;
  let lessons = [];
  let nextId = 5000;
  let nextSignupId = 90000;

  function levelOf(user) { return user && user.profile ? Number(user.profile.permission_level) : -1; }
  function tracksOf(studentId) {
    return lessons.filter((l) => l.student_id === studentId && !l.is_canceled && new Date() > parseLocal(l.end)).length;
  }
  function driverJson(d) {
    if (!d) return null;
    return { id: d.id, name: d.name, image: '', phone: d.phone, permission_level: 1, role_name: 'Инструктор',
      cars: d.cars.map((id) => carById(id)).filter(Boolean) };
  }
  function studentJson(s) {
    if (!s) return null;
    const total = tracksOf(s.id);
    return { id: s.id, name: s.name, image: '', phone: s.phone, permission_level: 0, role_name: 'Ученик',
      total_tracks: total, finished_tracks: total, max_tracks: s.max_tracks };
  }
  function itemJson(l, viewer) {
    const student = l.student_id ? studentById(l.student_id) : null;
    const ended = new Date() > parseLocal(l.end);
    let order = null;
    if (student) {
      const own = lessons.filter((o) => o.student_id === student.id && !o.is_canceled).sort((a, b) => (a.start < b.start ? -1 : 1));
      order = own.findIndex((o) => o.id === l.id) + 1;
    }
    const open = l.signups.filter((s) => s.status === 'pending');
    const viewerId = viewer ? viewer.profile.id : null;
    return {
      id: l.id, title: l.title || '', is_assigned: !!student, is_private: !!l.is_private,
      is_late_canceled: !!l.is_late_canceled, is_archived: !!l.is_archived, is_countable: !!l.is_countable,
      is_canceled: !!l.is_canceled, is_student_not_come: !!l.is_student_not_come, cancel_reason: l.cancel_reason || null,
      scheduled_start: l.start, scheduled_end: l.end, time_start: l.start, time_end: l.end,
      signups_count: open.length, has_own_signup: open.some((s) => s.student_id === viewerId),
      student: studentJson(student), driver: driverJson(driverById(l.driver_id)), car: l.car_id ? carById(l.car_id) : null,
      finished_order: order, max_tracks: student ? student.max_tracks : null, is_finished: ended,
      finished_tracks: student ? tracksOf(student.id) : 0,
      can_be_scored: !!student && viewerId === student.id && ended && !l.is_canceled && l.points == null,
      student_to_driver_points: l.points == null ? null : l.points, student_to_driver_notes: l.notes == null ? null : l.notes,
    };
  }
  function toScore(studentId) {
    return lessons.filter((l) => l.student_id === studentId && !l.is_canceled && l.points == null && new Date() > parseLocal(l.end)).length;
  }
  function notifyFor(user) {
    return { notify_schedule_student_to_score_count: levelOf(user) < 1 ? toScore(user.profile.id) : 0 };
  }

  // Sample lessons around today.
  function add(dayOffset, h, m, minutes, driverId, extra = {}) {
    const today = new Date();
    const start = new Date(today.getFullYear(), today.getMonth(), today.getDate() + dayOffset, h, m);
    const end = new Date(start.getTime() + minutes * 60000);
    const lesson = Object.assign({ id: nextId++, driver_id: driverId, student_id: null, car_id: (driverById(driverId).cars[0] || null),
      title: '', start: fmt(start), end: fmt(end), is_private: false, is_late_canceled: false, is_archived: false,
      is_countable: false, is_canceled: false, is_student_not_come: false, cancel_reason: null, signups: [], points: null, notes: null }, extra);
    lessons.push(lesson);
    return lesson;
  }
  function signups(lesson, students, hoursAgo = 5) {
    students.forEach((sid, i) => {
      lesson.signups.push({ id: nextSignupId++, student_id: sid, status: 'pending',
        created_at: fmtUtc(new Date(Date.now() - (hoursAgo + i * 3) * 3600000)) });
    });
    return lesson;
  }
  const learners = [102, 301, 302, 303, 304, 305];
  for (let d = -20; d <= 45; d++) {
    const weekday = new Date(new Date().getFullYear(), new Date().getMonth(), new Date().getDate() + d).getDay();
    if (weekday === 0 && d !== 0) continue; // Sundays off, except when today is one
    const past = d < 0;
    // Игорь Петров: the README's instructor, a full day.
    add(d, 9, 0, 90, 103, { student_id: learners[(d + 40) % 6], title: 'Площадка' });
    add(d, 11, 0, 90, 103, (d % 3 === 0) ? { is_private: true, title: 'Служебное' } : {});
    if (d % 2 === 0) signups(add(d, 14, 0, 60, 103), d % 4 === 0 ? [301] : [302, 303]);
    else add(d, 14, 0, 60, 103, { student_id: learners[(d + 43) % 6] });
    add(d, 16, 30, 90, 103, past && d % 5 === 0 ? { student_id: 304, is_late_canceled: true, is_countable: true, cancel_reason: 'Ученик заболел' } : {});
    // Алексей Смирнов.
    if (d % 2 !== 0) {
      add(d, 8, 0, 60, 201, { student_id: learners[(d + 41) % 6] });
      add(d, 10, 30, 90, 201, past && d % 3 === 0 ? { student_id: 305, is_student_not_come: true } : {});
      add(d, 13, 0, 90, 201, { student_id: learners[(d + 44) % 6], title: 'Город, маршрут №2' });
    }
    // Дмитрий Кузнецов (no car).
    if (d % 3 === 0) {
      add(d, 12, 0, 120, 202, { car_id: null });
      signups(add(d, 17, 0, 60, 202, { car_id: null }), [301, 302, 303, 304, 305].slice(0, 1 + ((d + 60) % 5)));
    }
    // Елена Новикова.
    if (d % 4 === 1 || d === 0) {
      add(d, 9, 30, 60, 203, { student_id: 302 });
      add(d, 15, 0, 60, 203);
    }
  }
  // Today and tomorrow: lessons outside the working day, a running one, one with five sign-ups.
  const now = new Date();
  add(0, 7, 0, 45, 203, { student_id: 303, title: 'Ранний выезд' });
  add(0, 20, 15, 60, 201, { title: 'Вечерний город' });
  add(0, Math.max(0, now.getHours()), 0, 50, 201, { student_id: 102, title: 'Идет сейчас' });
  signups(add(1, 18, 0, 60, 203), [301, 302, 303, 304, 305]);
  add(2, 10, 0, 60, 203, { student_id: 102 });
  add(-1, 10, 0, 60, 203, { student_id: 102, is_canceled: true, cancel_reason: 'Инструктор болен' });
  add(-2, 12, 0, 60, 203, { student_id: 102, is_canceled: true });
  add(-3, 12, 0, 60, 203, { student_id: 102, points: 5, notes: 'Спасибо, всё понятно объяснили' });
  // A lesson of Анна's to score and one ahead with the README's instructor.
  add(-3, 13, 0, 60, 103, { id: 4990, student_id: 102, title: 'Вождение' });
  add(1, 13, 0, 60, 103, { id: 4991, student_id: 102, title: 'Вождение' });

  function visibleTo(user) {
    const level = levelOf(user);
    return lessons.filter((l) => {
      if (level === 1) return l.driver_id === user.profile.id;
      if (level >= 2) return true;
      return l.student_id === user.profile.id;
    });
  }
  function requireStaff(req, res) {
    const user = service.requireUser(req, res);
    if (!user) return null;
    if (levelOf(user) < 1) { res.error(403, 'forbidden'); return null; }
    return user;
  }
  function findLesson(req, res, user) {
    const lesson = lessons.find((l) => l.id === Number(req.params.id));
    if (!lesson || !visibleTo(user).includes(lesson)) { res.error(404, 'Занятие не найдено'); return null; }
    return lesson;
  }
  function overlaps(driverId, start, end, exceptId) {
    return lessons.some((l) => l.id !== exceptId && l.driver_id === driverId && !l.is_canceled && !l.is_archived
      && start < parseLocal(l.end) && parseLocal(l.start) < end);
  }
  function readForm(body) {
    const start = parseLocal(body.scheduled_start);
    const end = parseLocal(body.scheduled_end);
    if (!start || !end || end <= start) return { error: 'Неверное время занятия' };
    return { start, end };
  }

  // Our ":id" routes must not hide other modules' fixed paths under /schedule/ (history, student, …).
  const mine = new Set();
  function own(method, pattern, handler) {
    const wrapped = async (req, res) => {
      if (req.params.id !== undefined && !/^\d+$/.test(req.params.id)) {
        for (let i = service.routes.length - 1; i >= 0; i--) {
          const route = service.routes[i];
          if (route.method !== req.method || mine.has(route.handler)) continue;
          const params = route.match(req.path);
          if (!params) continue;
          req.params = params;
          return route.handler(req, res);
        }
        return res.error(404, 'not_found');
      }
      return handler(req, res);
    };
    mine.add(wrapped);
    service.route(method, pattern, wrapped);
  }

  service.get('/api/mobile/v2/schedule', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const year = Number(req.query.year);
    const month = Number(req.query.month);
    const list = visibleTo(user).filter((l) => {
      const s = parseLocal(l.start);
      return s.getFullYear() === year && s.getMonth() + 1 === month && !l.is_canceled && !l.is_archived;
    }).sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : a.id - b.id));
    const o = data.options;
    return { status: 'success', schedule: list.map((l) => itemJson(l, user)),
      custom_duration: o.custom_duration, custom_day_start: o.custom_day_start, custom_day_end: o.custom_day_end,
      calendar_show_any_driver: o.calendar_show_any_driver, calendar_disable_signup: o.calendar_disable_signup,
      calendar_fast_signup: o.calendar_fast_signup };
  });

  service.post('/api/mobile/v2/schedule/store', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const body = req.json || {};
    const form = readForm(body);
    if (form.error) return res.error(422, form.error);
    let driverId = body.driver_id == null ? null : Number(body.driver_id);
    if (levelOf(user) === 1) driverId = user.profile.id;
    if (driverId == null) driverId = data.drivers[0].id; // the school's first free instructor
    if (!driverById(driverId)) return res.error(422, 'Инструктор не найден');
    if (overlaps(driverId, form.start, form.end, null)) return res.error(422, 'У инструктора уже есть занятие в это время');
    const lesson = { id: nextId++, driver_id: driverId, student_id: body.student_id == null ? null : Number(body.student_id),
      car_id: body.car_id == null ? null : Number(body.car_id), title: body.title || '', start: fmt(form.start), end: fmt(form.end),
      is_private: body.is_private === 1 || body.is_private === true, is_late_canceled: false, is_archived: false,
      is_countable: false, is_canceled: false, is_student_not_come: false, cancel_reason: null, signups: [], points: null, notes: null };
    lessons.push(lesson);
    return { status: 'success', event: itemJson(lesson, user) };
  });

  service.get('/api/mobile/v2/schedule/copy', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const date = parseLocal(req.query.date);
    if (!date) return res.error(422, 'Неверная дата');
    const from = req.query.range === 'week' ? mondayOf(date) : date;
    const to = new Date(from.getFullYear(), from.getMonth(), from.getDate() + (req.query.range === 'week' ? 7 : 1));
    const ids = visibleTo(user).filter((l) => { const s = parseLocal(l.start); return s >= from && s < to && !l.is_canceled && !l.is_archived; })
      .map((l) => l.id);
    return { status: 'success', ids };
  });

  service.post('/api/mobile/v2/schedule/copy', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const body = req.json || {};
    const date = parseLocal(body.date);
    if (!date || !Array.isArray(body.ids)) return res.error(422, 'Неверные данные');
    const week = body.range === 'week';
    const base = week ? mondayOf(date) : date;
    let created = 0;
    for (const id of body.ids) {
      const src = lessons.find((l) => l.id === Number(id));
      if (!src) continue;
      const s = parseLocal(src.start);
      const e = parseLocal(src.end);
      const shift = week ? (s.getDay() + 6) % 7 : 0;
      const start = new Date(base.getFullYear(), base.getMonth(), base.getDate() + shift, s.getHours(), s.getMinutes());
      const end = new Date(start.getTime() + (e - s));
      if (overlaps(src.driver_id, start, end, null)) continue;
      lessons.push({ id: nextId++, driver_id: src.driver_id, student_id: null, car_id: src.car_id,
        title: body.copy_titles === 1 ? src.title : '', start: fmt(start), end: fmt(end), is_private: false,
        is_late_canceled: false, is_archived: false, is_countable: false, is_canceled: false, is_student_not_come: false,
        cancel_reason: null, signups: [], points: null, notes: null });
      created++;
    }
    void dayKey;
    return { status: 'success', created };
  });

  own('GET', '/api/mobile/v2/schedule/:id', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    return { status: 'success', event: itemJson(lesson, user) };
  });

  own('POST', '/api/mobile/v2/schedule/:id', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    const body = req.json || {};
    const form = readForm(body);
    if (form.error) return res.error(422, form.error);
    const driverId = body.driver_id == null || levelOf(user) === 1 ? lesson.driver_id : Number(body.driver_id);
    if (!driverById(driverId)) return res.error(422, 'Инструктор не найден');
    if (overlaps(driverId, form.start, form.end, lesson.id)) return res.error(422, 'У инструктора уже есть занятие в это время');
    Object.assign(lesson, { driver_id: driverId, student_id: body.student_id == null ? null : Number(body.student_id),
      car_id: body.car_id == null ? null : Number(body.car_id), title: body.title || '', start: fmt(form.start), end: fmt(form.end),
      is_private: body.is_private === 1 || body.is_private === true });
    if (lesson.student_id) lesson.signups.forEach((s) => { if (s.status === 'pending') s.status = 'rejected'; });
    return { status: 'success', event: itemJson(lesson, user) };
  });

  own('POST', '/api/mobile/v2/schedule/:id/delete', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    if (lesson.student_id && new Date() > parseLocal(lesson.start)) return res.error(422, 'Нельзя удалить прошедшее занятие с учеником');
    lessons = lessons.filter((l) => l !== lesson);
    return { status: 'success' };
  });

  own('GET', '/api/mobile/v2/schedule/:id/signups', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    return { status: 'success', signups: lesson.signups.filter((s) => s.status === 'pending').map((s) => {
      const st = studentJson(studentById(s.student_id));
      return { id: s.id, student: st, created_at: s.created_at, finished_tracks: st.finished_tracks, max_tracks: st.max_tracks, status: s.status };
    }) };
  });

  // The newest route wins: the fixed "cancel_all" comes after the ":signup" one.
  own('POST', '/api/mobile/v2/schedule/:id/signups/:signup', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    const signup = lesson.signups.find((s) => s.id === Number(req.params.signup) && s.status === 'pending');
    if (!signup) return res.error(404, 'Заявка не найдена');
    lesson.student_id = signup.student_id;
    lesson.signups.forEach((s) => { s.status = s === signup ? 'accepted' : (s.status === 'pending' ? 'rejected' : s.status); });
    return { status: 'success' };
  });

  own('POST', '/api/mobile/v2/schedule/:id/signups/cancel_all', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    lesson.signups.forEach((s) => { if (s.status === 'pending') s.status = 'rejected'; });
    return { status: 'success' };
  });

  own('POST', '/api/mobile/v2/schedule/:id/score', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    const body = req.json || {};
    const score = Number(body.score);
    if (!(score >= 1 && score <= 5)) return res.error(422, 'Оценка должна быть от 1 до 5');
    if (lesson.student_id !== user.profile.id) return res.error(403, 'forbidden');
    if (lesson.points != null) return res.error(422, 'Занятие уже оценено');
    lesson.points = score;
    lesson.notes = String(body.notes || '');
    return { status: 'success', notify: notifyFor(user) };
  });

  own('POST', '/api/mobile/v2/schedule/:id/cancel', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const lesson = findLesson(req, res, user);
    if (!lesson) return;
    const body = req.json || {};
    if (lesson.is_canceled || lesson.is_late_canceled || lesson.is_student_not_come) return res.error(422, 'Занятие уже отменено');
    if (!lesson.student_id) return res.error(422, 'На занятие никто не записан');
    const started = Date.now() >= parseLocal(lesson.start).getTime();
    if (body.is_student_not_come === true) {
      if (levelOf(user) < 1) return res.error(403, 'forbidden');
      if (!started) return res.error(422, 'Занятие еще не началось');
      lesson.is_student_not_come = true;
      return { status: 'success' };
    }
    if (started) return res.error(422, 'Занятие уже началось');
    if (levelOf(user) < 1) {
      if (lesson.student_id !== user.profile.id) return res.error(403, 'forbidden');
      // Less than a day ahead the cancel is late: the lesson stays in the calendar, marked and counted.
      if (parseLocal(lesson.start) - Date.now() < 24 * 3600000) {
        Object.assign(lesson, { is_late_canceled: true, is_countable: true, cancel_reason: 'Поздняя отмена учеником' });
      } else {
        Object.assign(lesson, { is_canceled: true, cancel_reason: 'Отмена учеником' });
      }
      return { status: 'success' };
    }
    lesson.is_canceled = true;
    lesson.cancel_reason = body.cancel_reason || null;
    return { status: 'success' };
  });

  // The countable and archive marks settle a late cancel only.
  function lateCanceled(req, res, user) {
    const lesson = findLesson(req, res, user);
    if (!lesson) return null;
    if (!lesson.is_late_canceled) { res.error(422, 'Занятие не отменено учеником'); return null; }
    return lesson;
  }

  own('POST', '/api/mobile/v2/schedule/:id/count', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = lateCanceled(req, res, user);
    if (!lesson) return;
    lesson.is_countable = !!(req.json || {}).is_countable;
    return { status: 'success', event: itemJson(lesson, user) };
  });

  // A hidden lesson leaves the staff month and frees its time (overlaps skip it).
  own('POST', '/api/mobile/v2/schedule/:id/archive', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const lesson = lateCanceled(req, res, user);
    if (!lesson) return;
    lesson.is_archived = !!(req.json || {}).is_archived;
    return { status: 'success', event: itemJson(lesson, user) };
  });

  const matches = (search, ...texts) => !search || texts.some((t) => String(t || '').toLowerCase().includes(search));

  service.get('/api/mobile/v2/school/drivers', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const search = String(req.query.search || '').trim().toLowerCase();
    return { status: 'success', drivers: data.drivers.filter((d) => matches(search, d.name, d.email)).map(driverJson) };
  });

  service.get('/api/mobile/v2/school/students', (req, res) => {
    const user = requireStaff(req, res);
    if (!user) return;
    const search = String(req.query.search || '').trim().toLowerCase();
    const all = req.query.inactive === 'true';
    return { status: 'success', students: data.students.filter((s) => (all || s.active) && matches(search, s.name, s.email)).map(studentJson) };
  });

  // Shared with the other schedule screens of this service.
  service.schedule = { lessons: () => lessons, itemJson, notifyFor, visibleTo, parseLocal, fmt, studentJson, driverJson,
    driverById, data, newSignupId: () => nextSignupId++ };
};
