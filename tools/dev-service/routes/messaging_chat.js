// One conversation: its messages page by page (newest first), read marks, sending, deleting the
// user's own messages, and picture uploads kept in memory and served back. Two users of the
// service share one conversation, seen from both sides; each signed-in user has his own copy of
// the sample conversations (contacts and desks) for the run.
//
// Partners: the chat list's contacts (400..424, 25 messages each with unread ones and a picture),
// "100" and "187" (support desks), "3539" (notifications, cannot be answered), and any user of
// the service (an empty conversation). Another id has no contact.
// VELORA_DEV_CHAT_SEND_REFUSED=1 refuses every send with "invalid_credentials".
'use strict';

const { contacts } = require('./messaging');
const readFilePart = require('../multipart');

const pad = (n) => String(n).padStart(2, '0');
const utcText = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`;

const LINES = [
  ['Здравствуйте! Подскажите, когда следующее занятие?', 0],
  ['Добрый день. В четверг в 15:00 на автодроме.', 1],
  ['Отлично, буду.', 0],
  ['Возьмите, пожалуйста, медицинскую справку.', 1],
  ['Хорошо, возьму.', 0],
  ['Как прошла поездка по городу? Что было сложнее всего?', 1],
  ['Перестроение на Ленинском, много машин.', 0],
  ['Это нормально, отработаем ещё раз.', 1],
  ['Вот схема перекрёстка, о котором говорили.', 'picture'],
  ['Спасибо, посмотрю вечером.', 0],
];
const ROAD = "<img class='chat-message-image' data-original='/uploads/chat/road.svg' src='/uploads/chat/road.svg'>";
const DESKS = {
  100: { id: 100, name: 'Техническая поддержка', image: '', permission_level: 3 },
  187: { id: 187, name: 'Клиентская служба', image: '', permission_level: 3 },
  3539: { id: 3539, name: 'Уведомления', image: '', permission_level: 3 },
};

function sample(chatId, seq) {
  const now = Date.now();
  const at = (hoursAgo) => utcText(new Date(now - hoursAgo * 3600000));
  if (chatId === 3539) {
    return ['Занятие 12 марта перенесено на 14:00.', 'Новый тест по билетам уже доступен.', 'Напоминаем: экзамен в ГИБДД в пятницу.']
      .map((content, i) => ({ id: seq(), content, created_at: at(50 - i * 20), received: i === 0 ? 1 : 0, is_outgoing: 0 }));
  }
  if (chatId === 100 || chatId === 187) {
    return [{ id: seq(), content: 'Здравствуйте! Чем можем помочь?', created_at: at(30), received: 0, is_outgoing: 0 }];
  }
  const contact = contacts().find((c) => c.chat_id === chatId);
  if (!contact) return [];
  // 25 messages over the last days, every three hours; the last two incoming ones unread.
  const out = [];
  for (let i = 0; i < 25; i++) {
    const [text, who] = LINES[i % LINES.length];
    const picture = who === 'picture';
    const outgoing = picture ? 1 : (who === 0 ? 1 : 0);
    out.push({ id: seq(), content: picture ? ROAD : text, created_at: at((25 - i) * 3), received: 1, is_outgoing: outgoing });
  }
  out.push({ id: seq(), content: 'Напишите, если будут вопросы.', created_at: at(1), received: 0, is_outgoing: 0 });
  out.push({ id: seq(), content: 'И не забудьте про теорию!', created_at: at(0.5), received: 0, is_outgoing: 0 });
  return out.slice(out.length - 25);
}

module.exports = function (service) {
  const chats = new Map(); // "user:chat" → messages, oldest first
  let nextId = 1;
  const seq = () => nextId++;
  const uploads = new Map();
  let uploadSeq = 1;

  function partner(chatId) {
    if (DESKS[chatId]) return DESKS[chatId];
    const c = contacts().find((x) => x.chat_id === chatId);
    if (c) return { id: chatId, name: c.chat_name || 'Нет имени', image: c.chat_image || '', permission_level: c.permission_level };
    const u = service.userById(chatId);
    if (u) return { id: chatId, name: u.profile.name, image: u.profile.image || '', phone: u.profile.phone || null,
      permission_level: u.profile.permission_level === undefined ? null : u.profile.permission_level };
    return null;
  }
  // Messages are kept with their sender ("from") and shown from the reader's side.
  const isPair = (chatId) => !DESKS[chatId] && !contacts().some((c) => c.chat_id === chatId) && !!service.userById(chatId);
  function chat(user, chatId) {
    const me = user.profile.id;
    const key = isPair(chatId) ? `pair:${Math.min(me, chatId)}:${Math.max(me, chatId)}` : `${me}:${chatId}`;
    if (!chats.has(key)) {
      chats.set(key, sample(chatId, seq).map(({ is_outgoing: out, ...m }) => ({ ...m, from: out ? me : chatId })));
    }
    return chats.get(key);
  }
  const seenBy = (me) => (m) => {
    const { from, ...rest } = m;
    return { ...rest, is_outgoing: from === me ? 1 : 0 };
  };
  function open(req, res) {
    const user = service.requireUser(req, res);
    if (!user) return null;
    const chatId = Number(req.params.chat_id);
    if (!Number.isInteger(chatId)) { res.error(404, 'Переписка не найдена'); return null; }
    return { user, me: user.profile.id, chatId, messages: chat(user, chatId) };
  }
  // The reader's conversations with other users that hold messages, for the chat list.
  service.pairContacts = (user) => {
    const me = user.profile.id;
    const out = [];
    for (const [key, messages] of chats) {
      const [kind, a, b] = key.split(':');
      if (kind !== 'pair' || !messages.length || (Number(a) !== me && Number(b) !== me)) continue;
      const other = Number(a) === me ? Number(b) : Number(a);
      const p = partner(other);
      const last = messages[messages.length - 1];
      out.push({
        chat_id: other, chat_name: p.name, chat_image: p.image, permission_level: p.permission_level,
        last_id: last.id, last_message: last.content, last_is_outgoing: last.from === me ? 1 : 0, last_date: last.created_at,
        unread_count: messages.filter((m) => m.from !== me && !m.received).length,
      });
    }
    return out.sort((x, y) => (x.last_date < y.last_date ? 1 : -1));
  };
  const unread = (messages, me) => messages.filter((m) => m.from !== me && !m.received).length;

  service.get('/api/mobile/v2/messaging/chat/:chat_id', (req, res) => {
    const c = open(req, res);
    if (!c) return;
    const offset = Math.max(0, Number(req.query.offset) || 0);
    const limit = Math.max(0, Number(req.query.limit) || 0);
    const newestFirst = c.messages.slice().reverse();
    return {
      status: 'success',
      messages: newestFirst.slice(offset, offset + limit).map(seenBy(c.me)),
      contact: partner(c.chatId),
      total: c.messages.length,
      unread: unread(c.messages, c.me),
    };
  });
  service.post('/api/mobile/v2/messaging/chat/:chat_id/mark', (req, res) => {
    const c = open(req, res);
    if (!c) return;
    const ids = (req.json && Array.isArray(req.json.ids)) ? req.json.ids : [];
    for (const m of c.messages) if (ids.includes(m.id) && m.from !== c.me) m.received = 1;
    return { status: 'success', unread: unread(c.messages, c.me) };
  });
  service.post('/api/mobile/v2/messaging/chat/:chat_id/send', (req, res) => {
    const c = open(req, res);
    if (!c) return;
    if (process.env.VELORA_DEV_CHAT_SEND_REFUSED === '1') return res.error(400, 'invalid_credentials');
    if (c.chatId === 3539 || !partner(c.chatId)) return res.error(403, 'Этому адресату нельзя написать');
    const content = req.json && typeof req.json.content === 'string' ? req.json.content : '';
    if (!content.trim()) return res.error(422, 'Сообщение пустое');
    if (content.length > 512) return res.error(422, 'Сообщение длиннее 512 символов');
    c.messages.push({ id: seq(), content, created_at: utcText(new Date()), received: 0, from: c.me });
    return { status: 'success' };
  });
  service.post('/api/mobile/v2/messaging/chat/:chat_id/delete', (req, res) => {
    const c = open(req, res);
    if (!c) return;
    const ids = (req.json && Array.isArray(req.json.ids)) ? req.json.ids : [];
    // Only the user's own messages go.
    const kept = c.messages.filter((m) => !(m.from === c.me && ids.includes(m.id)));
    c.messages.splice(0, c.messages.length, ...kept);
    return { status: 'success' };
  });

  const filePart = (req) => readFilePart(req, 'image');
  service.post('/api/mobile/v2/messaging/upload', (req, res) => {
    if (!service.requireUser(req, res)) return;
    const file = filePart(req);
    if (!file || !file.data.length) return { result: { status: 'failed', error: 'Файл не получен' } };
    const ext = (/\.(png|jpe?g|gif|webp|bmp|svg)$/i.exec(file.name) || [])[1];
    if (!ext) return { result: { status: 'failed', error: 'Можно отправить только изображение' } };
    const type = { jpg: 'image/jpeg', jpeg: 'image/jpeg', svg: 'image/svg+xml' }[ext.toLowerCase()] || `image/${ext.toLowerCase()}`;
    const path = `/uploads/chat/sent/${uploadSeq++}.${ext.toLowerCase()}`;
    uploads.set(path, { data: Buffer.from(file.data), type });
    // The preview is the same file.
    return { result: { status: 'success', file: path, preview: path } };
  });
  service.get('/uploads/chat/sent/:name', (req, res) => {
    const upload = uploads.get(req.path);
    if (!upload) return res.error(404, 'not_found');
    return res.send(200, upload.data, upload.type);
  });
};
