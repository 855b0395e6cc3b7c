// The lesson history: a month of lessons page by page (10 a page) for each role, filtered by
// segment, instructor and learner, and the counts of a year's months. It reads the lessons of
// routes/schedule.js (service.schedule).
'use strict';

const PAGE = 10;

module.exports = function (service) {
  const schedule = () => service.schedule;
  const levelOf = (user) => Number(user.profile.permission_level);
  // "driver_id" and "student_id" come bare when nothing is chosen.
  const idOf = (text) => (text === undefined || text === '' ? null : Number(text));

  function selection(req, user) {
    const driverId = idOf(req.query.driver_id);
    const studentId = idOf(req.query.student_id);
    return schedule().visibleTo(user)
      .filter((l) => driverId === null || l.driver_id === driverId)
      .filter((l) => studentId === null || l.student_id === studentId);
  }
  function bySegment(lessons, filter, user) {
    const s = schedule();
    const ended = (l) => s.parseLocal(l.end) < new Date();
    switch (filter) {
      case 'cancels': return lessons.filter((l) => l.is_canceled || l.is_late_canceled || l.is_student_not_come);
      // A learner's "Без оценки": finished lessons he has not scored; staff's "С оценкой": scored ones.
      case 'score': return levelOf(user) <= 0
        ? lessons.filter((l) => ended(l) && !l.is_canceled && l.points == null && l.student_id === user.profile.id)
        : lessons.filter((l) => l.points != null);
      default: return lessons;
    }
  }
  function ready(req, res) {
    const user = service.requireUser(req, res);
    if (!user) return null;
    if (!schedule()) { res.error(503, 'Календарь не загружен'); return null; }
    return user;
  }

  // The rows of a month's selection, newest first; the PDF report lists the same.
  function monthRows(req, user) {
    const s = schedule();
    const year = Number(req.query.year);
    const month = Number(req.query.month);
    const inMonth = selection(req, user).filter((l) => {
      const t = s.parseLocal(l.start);
      return t.getFullYear() === year && t.getMonth() + 1 === month;
    });
    return bySegment(inMonth, req.query.filter || 'base', user).sort((a, b) => (a.start < b.start ? 1 : -1));
  }
  service.history = { monthRows };

  service.get('/api/mobile/v2/schedule/history', (req, res) => {
    const user = ready(req, res);
    if (!user) return;
    const s = schedule();
    const year = Number(req.query.year);
    const month = Number(req.query.month);
    if (!year || !month) return res.error(400, 'Не указан месяц');
    const rows = monthRows(req, user);
    const offset = Math.max(0, Number(req.query.offset) || 0);
    return { status: 'success', total: rows.length, notify: s.notifyFor(user),
      events: rows.slice(offset, offset + PAGE).map((l) => s.itemJson(l, user)) };
  });

  service.get('/api/mobile/v2/schedule/overview', (req, res) => {
    const user = ready(req, res);
    if (!user) return;
    const s = schedule();
    const year = Number(req.query.year) || new Date().getFullYear();
    const counts = new Array(12).fill(0);
    selection(req, user).forEach((l) => {
      const t = s.parseLocal(l.start);
      if (t.getFullYear() === year) counts[t.getMonth()] += 1;
    });
    return { status: 'success', overview: counts };
  });
};
