// The demo school's users for its administration: learners (active and inactive) and staff.
'use strict';

const SURNAMES = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев'];
const NAMES = ['Алексей', 'Мария', 'Дмитрий', 'Анна', 'Сергей', 'Ольга', 'Иван'];

function person(id, i, level, extra = {}) {
  // Every other learner is an "Иванов" or has the first name "Иван", so one search finds 14.
  const surname = i % 2 === 0 ? 'Иванов' : SURNAMES[(i % 6) + 1];
  const name = `${surname} ${NAMES[i % 6]} ${i % 3 === 0 ? 'Петрович' : 'Андреевич'}`;
  return {
    id, name, image: '', email: `user${id}@velora.local`, phone: `+7 900 000-${String(id).padStart(4, '0')}`,
    permission_level: level, vk_user_id: i % 4 === 1 ? 1000 + id : null, ya_user_id: i % 5 === 2 ? 2000 + id : null,
    max_tracks: i % 3 === 0 ? null : 20, driving_disabled: i % 7 === 3 ? 1 : 0, ...extra,
  };
}

module.exports = function (service) {
  const active = Array.from({ length: 25 }, (_, i) => person(300 + i, i, 0));
  const inactive = Array.from({ length: 6 }, (_, i) => person(340 + i, i + 25, -1));
  const staff = [
    { id: 103, name: 'Игорь Петров', image: '', email: 'instructor@velora.local', phone: '+7 900 000-01-03', permission_level: 1, vk_user_id: 5103, ya_user_id: null },
    { id: 104, name: 'Мария Козлова', image: '', email: 'methodist@velora.local', phone: '+7 900 000-01-04', permission_level: 2, vk_user_id: null, ya_user_id: 6104 },
    { id: 105, name: 'Сергей Волков', image: '', email: 'admin@velora.local', phone: '+7 900 000-01-05', permission_level: 3, vk_user_id: null, ya_user_id: null },
    { id: 201, name: 'Алексей Смирнов', image: '', email: 'driver201@velora.local', phone: '+7 900 000-02-01', permission_level: 1, vk_user_id: null, ya_user_id: null },
  ];
  service.schoolUsers = () => [...active, ...inactive, ...staff];

  const admin = (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return null;
    const level = user.profile ? user.profile.permission_level : user.permission_level;
    if (level < 2) {
      res.error(403, 'Недостаточно прав');
      return null;
    }
    return user;
  };

  service.get('/api/mobile/v2/school/users', (req, res) => {
    if (!admin(req, res)) return;
    let list;
    if (req.query.search !== undefined) {
      const text = req.query.search.trim().toLowerCase();
      list = service.schoolUsers().filter((u) => text === '' || u.name.toLowerCase().includes(text));
    } else if (req.query.filter === 'staff') {
      list = staff;
    } else {
      list = req.query.subfilter === 'inactive' ? inactive : active;
    }
    const offset = Number(req.query.offset || 0);
    const limit = Number(req.query.limit || 10);
    return { status: 'success', users: list.slice(offset, offset + limit), total: list.length };
  });
};
