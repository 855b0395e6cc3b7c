// The demo school's users for its administration: learners (active and inactive) and staff,
// one user's page, editing (texts, photo, password) kept while the service runs.
'use strict';

const SURNAMES = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев'];
const NAMES = ['Алексей', 'Мария', 'Дмитрий', 'Анна', 'Сергей', 'Ольга', 'Иван'];

function person(id, i, level, extra = {}) {
  // Every other learner is an "Иванов" or has the first name "Иван", so one search finds 14.
  const surname = i % 2 === 0 ? 'Иванов' : SURNAMES[(i % 6) + 1];
  const name = `${surname} ${NAMES[i % 6]} ${i % 3 === 0 ? 'Петрович' : 'Андреевич'}`;
  const success = 120 + ((i * 37) % 400);
  const fail = 20 + ((i * 13) % 90);
  const examsSuccess = i % 9;
  const examsFail = i % 4;
  return {
    id, name, image: '', email: `user${id}@velora.local`, phone: `+7 900 000-${String(id).padStart(4, '0')}`,
    permission_level: level, vk_user_id: i % 4 === 1 ? 1000 + id : null, ya_user_id: i % 5 === 2 ? 2000 + id : null,
    max_tracks: i % 3 === 0 ? null : 20, driving_disabled: i % 7 === 3 ? 1 : 0,
    level_issues: i % 6, sum_answers_success: success, sum_answers_fail: fail,
    answers_percentage: Math.round((100 * success) / (success + fail)),
    sum_exams_success: examsSuccess, sum_exams_fail: examsFail,
    exams_percentage: examsSuccess + examsFail ? Math.round((100 * examsSuccess) / (examsSuccess + examsFail)) : 0,
    driving_stats: { max: i % 3 === 0 ? 20 : 20, finished: i % 11 },
    comments_stats: { likes: i % 5, dislikes: i % 2, comments: i % 7 },
    quiz_battle_wins: i % 8, quiz_battle_loses: i % 5, quiz_battle_points: 10 * (i % 30),
    ...extra,
  };
}

module.exports = function (service) {
  const active = Array.from({ length: 25 }, (_, i) => person(300 + i, i, 0));
  const inactive = Array.from({ length: 6 }, (_, i) => person(340 + i, i + 25, -1));
  const driver = { id: 201, name: 'Алексей Смирнов', image: '', email: 'driver201@velora.local', phone: '+7 900 000-02-01',
    permission_level: 1, vk_user_id: null, ya_user_id: null, max_tracks: null, driving_disabled: 0 };
  // The staff who sign in are the demo users themselves: an edit shows on their own profile too.
  const staff = () => [103, 104, 105].map((id) => service.userById(id)).filter(Boolean).map((u) => u.profile)
    .concat([driver]);
  service.schoolUsers = () => [...active, ...inactive, ...staff()];
  const passwords = new Map(); // passwords set for users who do not sign in here

  const levelOf = (user) => (user.profile ? user.profile.permission_level : user.permission_level);
  const admin = (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return null;
    if (levelOf(user) < 2) {
      res.error(403, 'Недостаточно прав');
      return null;
    }
    return user;
  };
  // A user of lower level than the viewer's may be edited (so nobody edits themselves here).
  const editable = (viewer, profile) => profile.permission_level < levelOf(viewer);
  const target = (req, res) => {
    const viewer = admin(req, res);
    if (!viewer) return null;
    const profile = service.schoolUsers().find((u) => String(u.id) === req.params.id);
    if (!profile) {
      res.error(404, 'Пользователь не найден');
      return null;
    }
    return { viewer, profile };
  };
  const editTarget = (req, res) => {
    const found = target(req, res);
    if (!found) return null;
    if (!editable(found.viewer, found.profile)) {
      res.error(403, 'Этого пользователя нельзя изменить');
      return null;
    }
    return found;
  };

  service.get('/api/mobile/v2/school/users', (req, res) => {
    if (!admin(req, res)) return;
    let list;
    if (req.query.search !== undefined) {
      const text = req.query.search.trim().toLowerCase();
      list = service.schoolUsers().filter((u) => text === '' || u.name.toLowerCase().includes(text));
    } else if (req.query.filter === 'staff') {
      list = staff();
    } else {
      list = req.query.subfilter === 'inactive' ? inactive : active;
    }
    const offset = Number(req.query.offset || 0);
    const limit = Number(req.query.limit || 10);
    return { status: 'success', users: list.slice(offset, offset + limit), total: list.length };
  });

  service.get('/api/mobile/v2/school/users/:id', (req, res) => {
    const found = target(req, res);
    if (!found) return;
    const p = found.profile;
    if (req.query.mini === 'true') {
      return { status: 'success', profile: { id: p.id, name: p.name, image: p.image || '', phone: p.phone || '',
        email: p.email, permission_level: p.permission_level, max_tracks: p.max_tracks ?? null,
        driving_disabled: p.driving_disabled ? 1 : 0 } };
    }
    return { status: 'success', profile: p, editable: editable(found.viewer, p) };
  });

  service.post('/api/mobile/v2/school/users/:id', (req, res) => {
    const found = editTarget(req, res);
    if (!found) return;
    const body = req.json || {};
    if (typeof body.name !== 'string' || typeof body.phone !== 'string' || typeof body.max_tracks !== 'string'
      || typeof body.driving_disabled !== 'boolean') return res.error(422, 'Некорректные данные');
    if (!body.name.trim()) return res.error(422, 'Укажите фамилию, имя и отчество');
    const tracks = body.max_tracks.trim();
    if (tracks !== '' && !/^\d{1,3}$/.test(tracks)) return res.error(422, 'Число занятий вождения — целое число от 0 до 999');
    Object.assign(found.profile, { name: body.name.trim(), phone: body.phone.trim(),
      max_tracks: tracks === '' ? null : Number(tracks), driving_disabled: body.driving_disabled ? 1 : 0 });
    // The driving tile counts against the lessons allotted.
    if (found.profile.driving_stats) found.profile.driving_stats.max = found.profile.max_tracks ?? 20;
    return { status: 'success' };
  });

  service.post('/api/mobile/v2/school/users/:id/photo', (req, res) => {
    const found = editTarget(req, res);
    if (!found) return;
    if (req.json && req.json.delete_photo === true) {
      found.profile.image = '';
      return { status: 'success' };
    }
    const file = service.uploadedFile(req);
    if (!file || !file.data.length) return res.error(422, 'Файл не получен');
    found.profile.image = service.keepPhoto(found.profile.id, file);
    return { status: 'success', file: found.profile.image };
  });

  service.post('/api/mobile/v2/school/users/:id/password', (req, res) => {
    const found = editTarget(req, res);
    if (!found) return;
    const body = req.json || {};
    const password = typeof body.password === 'string' ? body.password : '';
    if (password.length < 6 || password.length > 20) return res.error(422, 'Пароль должен быть от 6 до 20 символов');
    if (password !== body.password_confirmation) return res.error(422, 'Пароли не совпадают');
    const account = service.userById(found.profile.id);
    if (account) account.password = password; // a demo user signs in with it from now on
    else passwords.set(found.profile.id, password);
    return { status: 'success' };
  });
};
