// Sign-in, registration, password reset, unlinking and deleting an account, service pages.
'use strict';

module.exports = function (service) {
  const users = service.data.users;
  // Addresses that asked for a registration code in this run, and those that verified a reset code.
  const pendingRegistrations = new Set();
  const verifiedResets = new Set();

  const session = (user) => ({ token: service.tokenFor(user), profile: user.profile });
  const isEmail = (text) => typeof text === 'string' && /^[^@\s]+@[^@\s]+\.[^@\s]+$/.test(text.trim());

  service.post('/api/mobile/v2/auth/email', (req, res) => {
    const body = req.json || {};
    if (!isEmail(body.email)) return res.error(422, 'Некорректный адрес электронной почты');
    const email = body.email.trim().toLowerCase();
    const user = service.userByEmail(email);

    if ('password' in body) {
      if (!user || user.password !== body.password) return res.error(401, 'invalid_credentials');
      return session(user);
    }

    if ('confirmation' in body) {
      if (user) return res.error(422, 'Адрес уже зарегистрирован');
      if (!pendingRegistrations.has(email)) return res.error(422, 'Сначала запросите код подтверждения');
      if (String(body.confirmation) !== users.registration.code) return res.error(422, users.registration.wrong_code_error);
      const name = String(body.name || '').trim() || 'Новый ученик';
      const template = users.users.find((u) => u.profile.permission_level === 0);
      const id = Math.max(...users.users.map((u) => u.profile.id)) + 1;
      const created = {
        role: 'learner',
        email,
        password: null,
        profile: {
          ...JSON.parse(JSON.stringify(template.profile)),
          id, name, email, phone: '',
          level_issues: 0, sum_answers_success: 0, sum_answers_fail: 0, answers_percentage: 0,
          sum_exams_success: 0, sum_exams_fail: 0, exams_percentage: 0, study_progress_percent: 0,
          trials: [], quiz_stats: { longest: 0, successed: 0, failed: 0, answers: [] },
          comments_stats: { likes: 0, dislikes: 0, comments: 0 }, driving_stats: { max: 0, finished: 0 },
          quiz_battle_wins: 0, quiz_battle_loses: 0, quiz_battle_points: 0,
        },
      };
      users.users.push(created);
      pendingRegistrations.delete(email);
      return { ...session(created), onboarding: true };
    }

    // The address check.
    if (user) return { exists: true, avatar: user.profile.image || '' };
    const invited = email === users.registration.invited_email ? users.registration.invited : undefined;
    if (body.confirm_register === true) {
      pendingRegistrations.add(email);
      console.log(`registration code for ${email}: ${users.registration.code}`);
      return { exists: false, ...(invited ? { invited } : {}) };
    }
    return { confirmed: false, ...(invited ? { invited } : {}) };
  });

  service.post('/api/mobile/v2/auth/email/reset/request', (req, res) => {
    const email = String((req.json || {}).email || '').trim().toLowerCase();
    if (!service.userByEmail(email)) return res.error(404, 'Пользователь с таким адресом не найден');
    console.log(`reset code for ${email}: ${users.reset.code}`);
    return { status: 'success' };
  });

  service.post('/api/mobile/v2/auth/email/reset/verify', (req, res) => {
    const body = req.json || {};
    const email = String(body.email || '').trim().toLowerCase();
    if (!service.userByEmail(email)) return res.error(404, 'Пользователь с таким адресом не найден');
    if (String(body.code) !== users.reset.code) return res.error(422, users.reset.wrong_code_error);
    verifiedResets.add(email);
    return { status: 'success' };
  });

  service.post('/api/mobile/v2/auth/email/reset/submit', (req, res) => {
    const body = req.json || {};
    const email = String(body.email || '').trim().toLowerCase();
    const user = service.userByEmail(email);
    if (!user || !verifiedResets.has(email) || String(body.code) !== users.reset.code) {
      return res.error(422, 'Код подтверждения устарел, запросите новый');
    }
    const password = String(body.password || '');
    if (password !== String(body.password_confirmation || '')) return res.error(422, 'Пароли не совпадают');
    if (!/^(?=.*\d)[A-Za-z\d]{6,20}$/.test(password)) {
      return res.error(422, 'Пароль должен быть от 6 до 20 латинских символов и содержать хотя бы одну цифру');
    }
    user.password = password;
    verifiedResets.delete(email);
    return { status: 'success' };
  });

  service.post('/api/mobile/v2/profile/unlink', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    if ((req.json || {}).confirmation !== 1) return res.error(422, 'Требуется подтверждение');
    user.blocked = false;
    user.profile.permission_level = Math.min(user.profile.permission_level, 0);
    return { status: 'success', ...session(user) };
  });

  service.post('/api/mobile/v2/profile/delete', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    if ((req.json || {}).confirmation !== 1) return res.error(422, 'Требуется подтверждение');
    users.users.splice(users.users.indexOf(user), 1);
    return { status: 'success' };
  });

  service.get('/api/mobile/v2/pages/:page', (req, res) => {
    const content = service.data.pages[req.params.page];
    if (content === undefined) return res.error(404, 'Страница не найдена');
    return { content };
  });
};
