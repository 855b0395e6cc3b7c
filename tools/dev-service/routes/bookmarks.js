// Bookmarks kept per user over the runner's sample questions: the list, one question, the switch.
// Every user starts with a few bookmarks, with and without pictures; "/start/bookmarked" runs them.
'use strict';

const SAMPLE = [1003, 1004, 1005, 1009, 1010, 1017];

module.exports = function (service) {
  const byUser = new Map();
  const idsOf = (user) => {
    if (!byUser.has(user.profile.id)) byUser.set(user.profile.id, [...SAMPLE]);
    return byUser.get(user.profile.id);
  };

  service.examHooks.bookmarkedIds = (user) => [...idsOf(user)];
  const prev = service.examHooks.decorate;
  service.examHooks.decorate = (q, user) => {
    const out = prev(q, user);
    out.bookmarked = !!user && idsOf(user).includes(out.id);
    return out;
  };
  const decorated = (id, user) => service.examHooks.decorate(service.examQuestion(id), user);

  service.get('/api/mobile/v2/profile/bookmarks', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    // The newest bookmark first.
    return { bookmarks: [...idsOf(user)].reverse().map((id) => decorated(id, user)) };
  });

  service.get('/api/mobile/v2/profile/bookmarks/:id', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    if (!/^\d+$/.test(req.params.id)) return res.error(404, 'Вопрос не найден');
    const q = decorated(Number(req.params.id), user);
    // The page shows the question finished: the right answer stands for one never given.
    if (!q.answered || q.answered.length === 0) q.answered = [...q.correct_answers];
    return { issue: q };
  });

  service.post('/api/mobile/v2/profile/bookmarks/do', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    if (!/^\d+$/.test(String(req.query.issue_id || ''))) return res.error(422, 'Не указан вопрос');
    const id = Number(req.query.issue_id);
    const ids = idsOf(user);
    const at = ids.indexOf(id);
    if (at >= 0) ids.splice(at, 1); else ids.push(id);
    console.log(`bookmarks/do: user ${user.profile.id} issue ${id} -> ${at < 0}`);
    return { status: 'success', bookmarked: at < 0 };
  });
};
