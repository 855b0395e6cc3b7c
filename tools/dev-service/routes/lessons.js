// Study aids: lesson types, their lessons and the lessons' cards, with drawn pictures.
'use strict';

const fs = require('fs');
const path = require('path');

const dir = path.join(__dirname, '..', 'data', 'lessons');

// Filler lessons so that the long types have as many lessons as their counts say.
const situations = ['Перестроение в плотном потоке', 'Разворот на узкой дороге', 'Проезд кругового движения',
  'Движение в тоннеле', 'Встречный разъезд на мосту', 'Остановка на подъёме', 'Объезд препятствия',
  'Движение за грузовиком', 'Въезд во двор', 'Выезд с прилегающей территории'];
const parts = ['Двигатель', 'Трансмиссия', 'Сцепление', 'Тормозная система', 'Рулевое управление', 'Подвеска',
  'Шины и диски', 'Аккумулятор', 'Генератор', 'Освещение', 'Стеклоочистители', 'Система охлаждения',
  'Топливная система', 'Выпуск отработавших газов', 'Кузов', 'Ремни безопасности', 'Подушки безопасности',
  'Приборная панель', 'Зеркала', 'Звуковой сигнал', 'Запасное колесо'];

function textCard(id, title, text) {
  return { id, title, content: `<p>${text}</p>`, image1: '', image2: '' };
}

function load() {
  const data = JSON.parse(fs.readFileSync(path.join(dir, 'lessons.json'), 'utf8'));
  situations.forEach((title, i) => {
    const lesson = { id: 210 + i, title, slug: `situation-${i + 1}`, description: '', content: '', order: i + 1,
      theme_id: null, cards_count: 2 + (i % 4) };
    // One lesson answers without cards at all.
    if (i !== 3) {
      lesson.cards = Array.from({ length: lesson.cards_count }, (_, k) =>
        textCard(lesson.id * 10 + k, `${title}: шаг ${k + 1}`, 'Оцените обстановку, подайте сигнал и выполняйте манёвр плавно. Подробнее — [[p 8.1]].'));
    }
    data.lessons['2'].push(lesson);
  });
  parts.forEach((title, i) => {
    const lesson = { id: 401 + i, title, slug: `part-${i + 1}`, description: '', content: '', order: i + 1,
      theme_id: null, cards_count: 1 + (i % 5) };
    lesson.cards = Array.from({ length: lesson.cards_count }, (_, k) =>
      textCard(lesson.id * 10 + k, k === 0 ? title : `${title}: уход`, 'Следите за исправностью: перечень неисправностей, при которых запрещена эксплуатация, есть в Основных положениях.'));
    if (i === 0) lesson.cards[0].image1 = '/images/lessons/cards/engine.svg';
    data.lessons['4'].push(lesson);
  });
  return data;
}

module.exports = function (service) {
  const data = load();
  const typeById = (id) => data.types.find((t) => String(t.id) === id);

  service.get('/api/mobile/v2/theory/lessons_types', (req, res) => {
    // VELORA_DEV_LESSON_TYPES_FAIL=invalid_credentials makes the list fail with that error.
    const failure = process.env.VELORA_DEV_LESSON_TYPES_FAIL;
    if (failure) return res.error(400, failure);
    return {
      lessons_types: data.types.map((t) => ({ id: t.id, title: t.title, image: t.image, content: t.content, lessons_count: t.lessons_count })),
    };
  });

  service.get('/api/mobile/v2/theory/lessons_types/:type_id', (req, res) => {
    const type = typeById(req.params.type_id);
    if (!type) return res.error(404, 'Раздел не найден');
    const lessonType = { id: type.id, title: type.title, image: type.image, content: type.content };
    if (!type.detail_without_count) lessonType.lessons_count = type.lessons_count;
    const lessons = (data.lessons[String(type.id)] || []).map(({ cards, ...lesson }) => lesson);
    return { lesson_type: lessonType, lessons };
  });

  service.get('/api/mobile/v2/theory/lessons_types/:type_id/:lesson_id', (req, res) => {
    const type = typeById(req.params.type_id);
    const lesson = type && (data.lessons[String(type.id)] || []).find((l) => String(l.id) === req.params.lesson_id);
    if (!lesson) return res.error(404, 'Материал не найден');
    const { cards, ...rest } = lesson;
    const answer = { lesson: rest };
    if (cards) answer.cards = cards;
    return answer;
  });

  service.get('/images/lessons/*', (req, res) => {
    const file = path.normalize(path.join(dir, 'images', req.params['*']));
    if (!file.startsWith(path.join(dir, 'images') + path.sep) || !fs.existsSync(file)) return res.error(404, 'not_found');
    res.send(200, fs.readFileSync(file), file.endsWith('.svg') ? 'image/svg+xml' : 'image/png');
  });
};
