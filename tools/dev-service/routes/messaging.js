// The user's conversations: the chat list (paged) and the search by the contact's name.
'use strict';

const pad = (n) => String(n).padStart(2, '0');
const utcText = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:00`;

const FIRST = ['Иван', 'Мария', 'Иван', 'Ольга', 'Иван', 'Пётр', 'Иван', 'Анна', 'Иван', 'Сергей', 'Иван', 'Елена', 'Иван',
  'Дмитрий', 'Иван', 'Наталья', 'Иван', 'Алексей', 'Иван', 'Татьяна', 'Иван', 'Юлия', 'Иван', 'Олег', 'Ирина'];
const LAST = ['Смирнов', 'Кузнецова', 'Попов', 'Васильева', 'Петров', 'Соколов', 'Михайлов', 'Новикова', 'Фёдоров', 'Морозов',
  'Волков', 'Алексеева', 'Лебедев', 'Семёнов', 'Егоров', 'Павлова', 'Козлов', 'Степанов', 'Николаев', 'Орлова',
  'Андреев', 'Макарова', 'Никитин', 'Захаров', 'Зайцева'];
const TEXTS = ['Добрый день! Когда следующее занятие?', 'Спасибо, до встречи в четверг.', 'Перенесём на 15:00?',
  'Хорошо, я подойду к автодрому.', 'Напомните, пожалуйста, адрес площадки.'];

function contacts() {
  const now = Date.now();
  return FIRST.map((first, i) => {
    const c = {
      chat_id: 400 + i,
      chat_name: `${LAST[i]} ${first}`,
      chat_image: '',
      permission_level: i % 5 === 0 ? 1 : 0,
      last_id: 9000 + i,
      last_message: TEXTS[i % TEXTS.length],
      last_is_outgoing: i % 3 === 0 ? 1 : 0,
      last_date: utcText(new Date(now - i * 5 * 3600000)),
      // Counts as numbers and as texts, as the service sends both.
      unread_count: i % 4 === 0 ? String(i % 7) : i % 4 === 1 ? i % 3 : i === 2 ? null : 0,
    };
    if (i === 6) delete c.chat_name;
    if (i === 3) c.last_message = "<img class='chat-message-image' data-original='/uploads/chat/road.svg' src='/uploads/chat/road.svg'>";
    return c;
  });
}

// A picture sent in a conversation, drawn for the sample.
const ROAD = '<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240" viewBox="0 0 320 240">'
  + '<rect width="320" height="240" fill="#8FD3E3"/><rect y="150" width="320" height="90" fill="#6BA368"/>'
  + '<path d="M130 240 L150 150 L170 150 L190 240 Z" fill="#555"/><path d="M158 165h4v12h-4zM157 190h6v16h-6zM156 220h8v20h-8z" fill="#fff"/>'
  + '<circle cx="260" cy="50" r="24" fill="#FFD54F"/></svg>';

const register = function (service) {
  service.get('/uploads/chat/road.svg', (req, res) => res.send(200, ROAD, 'image/svg+xml'));
  function page(req, rows) {
    const offset = Math.max(0, Number(req.query.offset) || 0);
    const limit = Math.max(0, Number(req.query.limit) || 10);
    return { status: 'success', total: rows.length, contacts: rows.slice(offset, offset + limit) };
  }
  // Conversations with other users of the service come first, newest on top.
  const listFor = (user) => [...(service.pairContacts ? service.pairContacts(user) : []), ...contacts()];
  service.get('/api/mobile/v2/messaging/contacts', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    return page(req, listFor(user));
  });
  service.get('/api/mobile/v2/messaging/contacts/search', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const search = String(req.query.search || '').trim().toLowerCase();
    return page(req, listFor(user).filter((c) => !search || String(c.chat_name || '').toLowerCase().includes(search)));
  });
};

module.exports = register;
// The conversations (routes/messaging_chat.js) take their partners from the same list.
module.exports.contacts = contacts;
