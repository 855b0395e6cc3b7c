// Comments on the runner's questions: pages of 10 ("offset") or a refresh ("limit"), posting,
// rating with the toggle rules, and deleting one's own, kept per question for this run.
'use strict';

const CITIES = ['Москва', 'Казань', '', 'Самара', 'Пермь', ''];
const TEXTS = [
  'Обратите внимание на знак в правом углу картинки.',
  'Я ошибся здесь два раза, теперь запомнил!',
  'Главное — смотреть на разметку.',
  'Вопрос с подвохом, читайте внимательно.',
  'Спасибо за пояснение, стало понятнее.',
];

module.exports = function (service) {
  const byIssue = new Map();
  let nextId = 1;
  const year = new Date().getUTCFullYear();

  // Questions whose id is divisible by 4 carry 25 comments; the others none.
  function commentsOf(issueId) {
    if (byIssue.has(issueId)) return byIssue.get(issueId);
    const list = [];
    if (issueId % 4 === 0) {
      const users = service.users();
      for (let i = 0; i < 25; i++) {
        const author = i < users.length ? users[i].profile : { id: 900 + i, name: `Пользователь ${i + 1}`, image: '' };
        const created = i === 24 ? `${year - 1}-11-0${1 + (i % 8)} 10:00:00` : `${year}-0${1 + (i % 9)}-1${i % 9} 12:30:00`;
        list.push({
          id: nextId++, user: { id: author.id, name: author.name, image: author.image || '', city: CITIES[i % CITIES.length] },
          is_highlight: i === 3, comment: TEXTS[i % TEXTS.length], created_at: created,
          likes: (i * 3) % 7, dislikes: (i * 5) % 4, reactions: new Map(),
        });
      }
    }
    byIssue.set(issueId, list);
    return list;
  }
  const view = (c, user) => {
    const mine = user ? c.reactions.get(user.profile.id) : undefined;
    const { reactions, ...rest } = c;
    void reactions;
    return { ...rest, is_liked: mine === 1, is_disliked: mine === 0 };
  };
  const prev = service.examHooks.decorate;
  service.examHooks.decorate = (q, user) => {
    const out = prev(q, user);
    out.comments_count = commentsOf(out.id).length;
    return out;
  };

  service.get('/api/mobile/v2/issues/:id/comments', (req) => {
    const list = commentsOf(Number(req.params.id));
    let slice;
    if (req.query.limit !== undefined) slice = list.slice(0, Number(req.query.limit) || 0);
    else slice = list.slice(Number(req.query.offset) || 0, (Number(req.query.offset) || 0) + 10);
    return { comments: slice.map((c) => view(c, req.user)), total: list.length };
  });
  service.post('/api/mobile/v2/issues/:id/comments', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    const text = String((req.json && req.json.comment) || '');
    if (text.trim() === '') return res.error(422, 'Комментарий не может быть пустым');
    const c = {
      id: nextId++, user: { id: user.profile.id, name: user.profile.name, image: user.profile.image || '', city: '' },
      is_highlight: false, comment: text.slice(0, 100),
      created_at: new Date().toISOString().slice(0, 19).replace('T', ' '), likes: 0, dislikes: 0, reactions: new Map(),
    };
    commentsOf(Number(req.params.id)).unshift(c);
    return { comment: view(c, user) };
  });
  service.post('/api/mobile/v2/issues/:id/comments/:cid/react', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    const c = commentsOf(Number(req.params.id)).find((x) => x.id === Number(req.params.cid));
    if (!c) return res.error(404, 'Комментарий не найден');
    const like = Number(req.json && req.json.is_like) === 1 ? 1 : 0;
    const before = c.reactions.get(user.profile.id);
    if (before === 1) c.likes -= 1;
    if (before === 0) c.dislikes -= 1;
    if (before === like) c.reactions.delete(user.profile.id); // the same rating again takes it back
    else {
      c.reactions.set(user.profile.id, like);
      if (like) c.likes += 1; else c.dislikes += 1;
    }
    const v = view(c, user);
    return { is_liked: v.is_liked, is_disliked: v.is_disliked, likes: c.likes, dislikes: c.dislikes };
  });
  service.post('/api/mobile/v2/issues/:id/comments/:cid/delete', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    const list = commentsOf(Number(req.params.id));
    const i = list.findIndex((x) => x.id === Number(req.params.cid) && x.user.id === user.profile.id);
    if (i < 0) return res.error(403, 'Можно удалить только свой комментарий');
    list.splice(i, 1);
    return { status: 'success' };
  });
};
