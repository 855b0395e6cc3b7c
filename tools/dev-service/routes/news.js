// The school's news: 25 articles with rich text and pictures, read marks per user.
'use strict';

const TOPICS = [
  ['Изменения в расписании вождения', 'С понедельника практические занятия начинаются в <strong>8:00</strong>.'],
  ['Новый автодром', 'Открыт второй автодром на ул. Восстания. <a href="https://velora.local/autodrom">Схема проезда</a>.'],
  ['Экзамен в ГИБДД', 'Внутренний экзамен пройдет в субботу. Возьмите с собой паспорт и медицинскую справку.'],
  ['Зимняя резина', 'Все учебные автомобили переобуты. Будьте внимательны на дорогах.'],
  ['Скидка на дополнительные занятия', 'До конца месяца дополнительные часы вождения со скидкой <strong>10 %</strong>.'],
];

function article(id) {
  const [title, text] = TOPICS[(id - 1) % TOPICS.length];
  const day = 1 + ((25 - id) % 28);
  return {
    id,
    title: id === 7 ? undefined : `${title} (${id})`,
    created_at: `2024-03-${String(day).padStart(2, '0')} ${id % 2 ? '21:30:00' : '09:15:00'}`,
    content: `<p>${text}</p><p><img src="/uploads/school/background.svg"></p><ul><li>Пункт первый</li><li>Пункт второй</li></ul>`,
  };
}

const ARTICLES = Array.from({ length: 25 }, (_, i) => article(25 - i));

module.exports = function (service) {
  // Read marks per user for the run of the service.
  const read = new Map();
  const readBy = (user) => {
    const key = user ? user.profile.id : 0;
    if (!read.has(key)) read.set(key, new Set(ARTICLES.filter((a) => a.id < 15).map((a) => a.id)));
    return read.get(key);
  };
  const view = (a, marks) => {
    const out = { ...a, is_new: !marks.has(a.id) };
    if (out.title === undefined) delete out.title;
    out.content = out.content.replace('src="/', `src="${service.baseUrl}/`);
    return out;
  };

  service.get('/api/mobile/v2/news', (req) => {
    const marks = readBy(req.user);
    const limit = req.query.limit !== undefined ? Number(req.query.limit) : 10;
    const offset = req.query.offset !== undefined ? Number(req.query.offset) : 0;
    const page = ARTICLES.slice(offset, offset + (Number.isFinite(limit) ? limit : 10));
    return {
      status: 'success',
      articles: page.map((a) => view(a, marks)),
      total: ARTICLES.length,
      unread: ARTICLES.filter((a) => !marks.has(a.id)).length,
    };
  });

  service.get('/api/mobile/v2/news/:id', (req, res) => {
    const a = ARTICLES.find((x) => x.id === Number(req.params.id));
    if (!a) return res.error(404, 'Новость не найдена');
    const marks = readBy(req.user);
    const shown = view(a, marks);
    marks.add(a.id);
    return { status: 'success', article: shown, unread: ARTICLES.filter((x) => !marks.has(x.id)).length };
  });
};
