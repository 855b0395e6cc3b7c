// The profile, linking VK ID and Yandex logins, and both outside sign-in providers played locally.
'use strict';

const crypto = require('crypto');
const readFilePart = require('../multipart');

// A long history of answers ending today: runs of right answers, wrong ones and skipped days.
function quizHistory(count) {
  const answers = [];
  const day = new Date();
  day.setUTCHours(9, 0, 0, 0);
  let run = 0;
  let longest = 0;
  let successed = 0;
  for (let i = 0; i < count; i++) {
    const skipped = i % 9 === 4 ? 2 + (i % 3) : 0;
    day.setUTCDate(day.getUTCDate() - 1 - skipped);
    const correct = i % 5 !== 3;
    if (skipped) run = 0;
    run = correct ? run + 1 : 0;
    longest = Math.max(longest, run);
    successed += correct ? 1 : 0;
    answers.push({
      is_correct: correct ? 1 : 0,
      quiz_date: day.toISOString().slice(0, 19).replace('T', ' '),
      skipped,
      in_row: run,
    });
  }
  return { longest, successed, failed: count - successed, answers };
}

module.exports = function (service) {
  const overlay = (service.data.profile_stats || {}).profiles || {};
  for (const user of service.users()) {
    const extra = { ...(overlay[String(user.profile.id)] || {}) };
    const generated = extra.quiz_answers_generated;
    delete extra.quiz_answers_generated;
    Object.assign(user.profile, extra);
    if (generated) user.profile.quiz_stats = quizHistory(generated);
  }

  service.get('/api/mobile/v2/profile', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    if (req.query.mini === 'true') {
      const p = user.profile;
      return { status: 'success', profile: { id: p.id, name: p.name, image: p.image || '', phone: p.phone || '',
        email: p.email, city: p.city || '', permission_level: p.permission_level } };
    }
    return { status: 'success', profile: user.profile };
  });

  // Editing: the three texts, the photo (kept in memory, served from the content host) and the password.
  service.post('/api/mobile/v2/profile', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const body = req.json || {};
    for (const key of ['name', 'phone', 'city'])
      if (typeof body[key] !== 'string') return res.error(422, 'Некорректные данные');
    if (!body.name.trim()) return res.error(422, 'Укажите фамилию, имя и отчество');
    Object.assign(user.profile, { name: body.name, phone: body.phone, city: body.city });
    return { status: 'success' };
  });

  const photos = new Map();
  let photoSeq = 1;
  const filePart = (req) => readFilePart(req, 'photo');
  // The school administration's user editor keeps its photos the same way.
  service.uploadedFile = filePart;
  service.keepPhoto = (ownerId, file) => {
    const ext = (/\.(png|jpe?g|gif|webp|bmp)$/i.exec(file.name) || [null, 'jpg'])[1].toLowerCase();
    const path = `/uploads/avatars/${ownerId}-${photoSeq++}.${ext}`;
    photos.set(path, { data: Buffer.from(file.data), type: ext === 'jpg' ? 'image/jpeg' : `image/${ext}` });
    return service.baseUrl.replace('127.0.0.1', 'localhost') + path;
  };
  service.post('/api/mobile/v2/profile/photo', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    if (req.json && req.json.delete === true) {
      user.profile.image = '';
      return { status: 'success' };
    }
    const file = filePart(req);
    if (!file || !file.data.length) return res.error(422, 'Файл не получен');
    const ext = (/\.(png|jpe?g|gif|webp|bmp)$/i.exec(file.name) || [null, 'jpg'])[1].toLowerCase();
    const path = `/uploads/avatars/${user.profile.id}-${photoSeq++}.${ext}`;
    photos.set(path, { data: Buffer.from(file.data), type: ext === 'jpg' ? 'image/jpeg' : `image/${ext}` });
    user.profile.image = service.baseUrl.replace('127.0.0.1', 'localhost') + path;
    return { status: 'success', file: user.profile.image };
  });
  service.get('/uploads/avatars/:name', (req, res) => {
    const photo = photos.get(req.path);
    if (!photo) return res.error(404, 'not_found');
    return res.send(200, photo.data, photo.type);
  });

  service.post('/api/mobile/v2/profile/password', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const body = req.json || {};
    const password = typeof body.password === 'string' ? body.password : '';
    if (password.length < 6 || password.length > 20) return res.error(422, 'Пароль должен быть от 6 до 20 символов');
    if (password !== body.password_confirmation) return res.error(422, 'Пароли не совпадают');
    user.password = password;
    return { status: 'success' };
  });

  // Outside logins: a token the local provider issued names the outside account it stands for.
  const providers = {
    vk: { title: 'VK ID', key: 'vk_user_id', codes: new Map(), tokens: new Map(), nextId: 5551000 },
    ya: { title: 'Яндекс', key: 'ya_user_id', codes: new Map(), tokens: new Map(), nextId: 77010000 },
  };
  const byPath = { vk: providers.vk, yandex: providers.ya };

  for (const [part, provider] of Object.entries(providers)) {
    service.post(`/api/mobile/v2/profile/${part}/attach`, (req, res) => {
      const user = service.requireUser(req, res);
      if (!user) return;
      const token = req.json && req.json.access_token;
      const outsideId = provider.tokens.get(String(token || ''));
      if (!outsideId) return res.error(422, `Не удалось проверить вход через ${provider.title}`);
      const taken = service.users().find((u) => u !== user && u.profile[provider.key] === outsideId);
      if (taken) return res.error(422, `Эта учетная запись ${provider.title} уже привязана к другому пользователю`);
      provider.tokens.delete(String(token));
      user.profile[provider.key] = outsideId;
      return { status: 'success' };
    });
    service.post(`/api/mobile/v2/profile/${part}/detach`, (req, res) => {
      const user = service.requireUser(req, res);
      if (!user) return;
      if (user.profile[provider.key] == null) return res.error(422, `${provider.title} не привязан`);
      user.profile[provider.key] = null;
      return { status: 'success' };
    });
  }

  const page = (title, body) =>
    `<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8"><title>${title}</title>` +
    '<style>body{font-family:sans-serif;max-width:420px;margin:60px auto;text-align:center}' +
    'a.b{display:inline-block;margin:8px;padding:12px 24px;border-radius:10px;color:#fff;text-decoration:none}' +
    '.ok{background:#0277ff}.no{background:#888}</style></head><body>' + body + '</body></html>';
  const escape = (s) => String(s).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  const loopback = (uri) => {
    try {
      const u = new URL(uri);
      return u.protocol === 'http:' && (u.hostname === '127.0.0.1' || u.hostname === 'localhost') ? u : null;
    } catch (e) {
      return null;
    }
  };

  for (const [part, provider] of Object.entries(byPath)) {
    // The authorize page: "Разрешить" sends a code to the program's loopback address, "Отказать" a refusal.
    service.get(`/oauth/${part}/authorize`, (req, res) => {
      const q = req.query;
      const redirect = loopback(q.redirect_uri);
      if (!redirect) return res.send(400, page('Ошибка', '<p>Неверный адрес возврата</p>'), 'text/html; charset=utf-8');
      if (q.response_type !== 'code' || !q.client_id || !q.code_challenge || q.code_challenge_method !== 'S256')
        return res.send(400, page('Ошибка', '<p>Неверный запрос авторизации</p>'), 'text/html; charset=utf-8');
      const code = crypto.randomBytes(12).toString('hex');
      provider.codes.set(code, { challenge: q.code_challenge, clientId: q.client_id, redirectUri: q.redirect_uri });
      const allow = new URL(redirect);
      allow.searchParams.set('code', code);
      if (q.state) allow.searchParams.set('state', q.state);
      const deny = new URL(redirect);
      deny.searchParams.set('error', 'access_denied');
      deny.searchParams.set('error_description', 'Пользователь отказал в доступе');
      if (q.state) deny.searchParams.set('state', q.state);
      if (q.auto === 'allow' || q.auto === 'deny')
        return res.send(302, '', 'text/plain', { Location: (q.auto === 'allow' ? allow : deny).toString() });
      return res.send(200, page(`Вход через ${provider.title}`,
        `<h2>Вход через ${provider.title}</h2><p>Приложение Велора просит доступ к вашему адресу почты.</p>` +
        `<a class="b ok" id="allow" href="${escape(allow)}">Разрешить</a>` +
        `<a class="b no" id="deny" href="${escape(deny)}">Отказать</a>`), 'text/html; charset=utf-8');
    });

    // The token endpoint checks the code, the client and the PKCE verifier.
    service.post(`/oauth/${part}/token`, (req, res) => {
      const form = new URLSearchParams(req.body.toString('utf8'));
      const fail = (error, description) => res.json({ error, error_description: description }, 400);
      const entry = provider.codes.get(form.get('code') || '');
      if (!entry) return fail('invalid_grant', 'Код авторизации недействителен');
      provider.codes.delete(form.get('code'));
      if (form.get('grant_type') !== 'authorization_code') return fail('unsupported_grant_type', 'Неверный тип запроса');
      if (form.get('client_id') !== entry.clientId) return fail('invalid_client', 'Неизвестное приложение');
      if (form.get('redirect_uri') !== entry.redirectUri) return fail('invalid_grant', 'Адрес возврата не совпадает');
      const verifier = form.get('code_verifier') || '';
      const challenge = crypto.createHash('sha256').update(verifier).digest('base64url');
      if (challenge !== entry.challenge) return fail('invalid_grant', 'Проверочный код не совпадает');
      const token = crypto.randomBytes(16).toString('hex');
      const outsideId = provider.nextId++;
      provider.tokens.set(token, outsideId);
      return res.json({ access_token: token, token_type: 'bearer', expires_in: 3600, user_id: outsideId });
    });
  }

  // The public profile page that "Открыть профиль" opens.
  service.get('/vk/:id', (req, res) => {
    const m = /^id(\d+)$/.exec(req.params.id);
    if (!m) return res.send(404, page('Нет страницы', '<p>Страница не найдена</p>'), 'text/html; charset=utf-8');
    return res.send(200, page(`Профиль VK ${m[1]}`, `<h2>Профиль VK</h2><p>Пользователь id${escape(m[1])}</p>`),
      'text/html; charset=utf-8');
  });
};
