// The test catalogue: a category's totals, next theme and ticket, extra tests, and the lists of
// themes and tickets with the learner's answer counts, sorted as asked.
'use strict';

module.exports = function (service) {
  const data = service.data.testings;
  const categoryOf = (id) => data.categories.find((c) => String(c.id) === String(id));

  // Ids that the runner's sample tests answer: themes 1000 * category + n, tickets 1000 * category + 500 + n.
  const themeId = (category, n) => category.id * 1000 + n;
  const ticketId = (category, n) => category.id * 1000 + 500 + n;

  // Deterministic counts so that sorting shows a difference; none for a guest.
  const statOf = (id, user) => {
    if (!user) return null;
    const success = (id * 7) % 23;
    const fail = (id * 5) % 9;
    return success + fail === 0 ? null : { success: String(success), fail: String(fail) };
  };

  const themesOf = (category, user) => {
    const count = category.id === 95 ? 6 : category.id === 24 ? 12 : data.themes.length - 1;
    return data.themes.slice(0, count).map((title, i) => ({
      id: themeId(category, i + 1),
      title,
      order: i + 1,
      global_cat_id: category.id,
      // A guest may try the first three; a learner of CD has the last two closed for now.
      is_available: user ? !(category.id === 21 && i >= count - 2) : i < 3,
      stat: statOf(themeId(category, i + 1), user),
    }));
  };
  const ticketsOf = (category, user) => {
    if (category.id === 95) return []; // no tickets for personal mobility: the tab drops them
    const count = category.id === 24 ? 20 : 40;
    return Array.from({ length: count }, (_, i) => ({
      id: ticketId(category, i + 1),
      title: `Билет ${i + 1}`,
      order: i + 1,
      global_cat_id: category.id,
      is_available: user ? true : i < 3,
      stat: statOf(ticketId(category, i + 1), user),
    }));
  };

  const solvedOf = (list) => list.filter((t) => t.stat && Number(t.stat.fail) < 3 && Number(t.stat.success) > 5);
  const summaryOf = (list, user) => {
    if (list.length === 0) return undefined;
    const solved = solvedOf(list);
    const open = list.find((t) => !solved.includes(t));
    let next = open || list[list.length - 1];
    // The learner of CD reaches a closed theme next.
    if (user && list.some((t) => !t.is_available)) next = list.find((t) => !t.is_available);
    return { total: list.length, solved: solved.length, percent: Math.round((solved.length * 100) / list.length), next };
  };

  const resolve = (id) => categoryOf(Number(id) === 0 ? data.default_category : id);

  service.get('/api/mobile/v2/testings/:category', (req, res) => {
    const category = resolve(req.params.category);
    if (!category) return res.error(404, 'Категория не найдена');
    const themes = themesOf(category, req.user);
    const tickets = ticketsOf(category, req.user);
    const all = themes.concat(tickets);
    const solved = solvedOf(all).length;
    const answer = {
      category,
      totals: { to_solve: all.length, solved, solved_percent: all.length ? Math.round((solved * 100) / all.length) : 0 },
      themes: summaryOf(themes, req.user),
    };
    const sets = summaryOf(tickets, req.user);
    if (sets) answer.sets = sets;
    const extra = (data.extra[String(category.id)] || []).map((e) => ({
      id: e.id, title: e.title, subtitle: e.subtitle, is_available: req.user ? e.signed_in : e.guest,
    }));
    if (extra.length) answer.extra = extra;
    return answer;
  });

  const sorted = (list, field, order) => {
    const score = (t) => {
      if (field === 'success') {
        if (!t.stat) return -1;
        const s = Number(t.stat.success), f = Number(t.stat.fail);
        return s + f === 0 ? -1 : s / (s + f);
      }
      if (field === 'count') return t.stat ? Number(t.stat.success) + Number(t.stat.fail) : 0;
      return t.order;
    };
    const out = list.slice().sort((a, b) => score(a) - score(b) || a.order - b.order);
    return order === 'desc' ? out.reverse() : out;
  };

  for (const kind of ['themes', 'sets']) {
    service.get(`/api/mobile/v2/testings/:category/${kind}`, (req, res) => {
      const category = resolve(req.params.category);
      if (!category) return res.error(404, 'Категория не найдена');
      const list = kind === 'themes' ? themesOf(category, req.user) : ticketsOf(category, req.user);
      const field = ['base', 'success', 'count'].includes(req.query.sortby) ? req.query.sortby : 'base';
      // A guest cannot sort by his own results.
      const allowed = req.user ? field : 'base';
      return { exams: sorted(list, allowed, req.query.sort === 'desc' ? 'desc' : 'asc') };
    });
  }
};
