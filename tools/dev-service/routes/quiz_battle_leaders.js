// Quiz battle leader tables (users and schools, in tiles and in lists, an empty table, a school
// without a logo, a user without a city or picture) and the battle history of each learner: 25 past
// battles of the README's learner, to which every battle played against the bot is added.
// VELORA_DEV_LEADERS_MALFORMED=1 puts a row without "points" into the users' tables.
'use strict';

function person(id, name, city, image) {
  return { id, name, image: image || '', city: city || '', permission_level: 0, email: '@' };
}

const USERS = [
  person(201, 'Ирина Лебедева', 'Казань', 'dev/battle/bot-1.svg'),
  person(202, 'Павел Орлов', 'Самара', 'dev/battle/bot-2.svg'),
  person(203, 'Дарья Никитина', '', ''),
  person(204, 'Тимур Галиев', 'Казань', 'dev/battle/bot-3.svg'),
  person(205, 'Олеся Фомина', 'Уфа', ''),
  person(206, 'Никита Зайцев', 'Пермь', 'dev/battle/bot-4.svg'),
];

module.exports = function (service) {
  const base = () => service.baseUrl;
  // The table's schools are those the school routes know, so each one opens.
  const schoolOf = (id) => {
    const school = [service.data.school.school, ...(service.data.school.others || [])].find((s) => s.id === id);
    return service.schoolRecord(school);
  };

  service.get('/api/mobile/v2/quiz_battle/leaders', (req) => {
    const rows = (list, wins) => list.map((user, i) => ({ wins: wins - i * 2, points: (wins - i * 2) * 7 + 3, user }));
    if (req.query.type === 'schools') {
      const schools = [
        { wins: 48, points: 390, users_count: 120, school: schoolOf(7) },
        { wins: 31, points: 244, users_count: 64, school: schoolOf(8) },
        { wins: 12, points: 97, school: schoolOf(9) },
      ];
      return {
        status: 'success',
        datas: [
          { title: 'Лучшие автошколы недели', date: 'с 16 по 22 декабря', compact: false, total: schools.length, leaders: schools },
          { title: 'Автошколы сегодня', date: '26 декабря', compact: true, total: schools.length, leaders: schools },
          { title: 'Автошколы вчера', date: '25 декабря', compact: true, total: 0, leaders: [] },
        ],
      };
    }
    const today = rows(USERS.slice(0, 3), 9);
    if (process.env.VELORA_DEV_LEADERS_MALFORMED === '1') today.push({ wins: 1, user: USERS[5] });
    return {
      status: 'success',
      datas: [
        { title: 'Лидеры недели', date: 'с 16 по 22 декабря', compact: false, total: 6, leaders: rows(USERS, 15) },
        { title: 'Лидеры сегодня', date: '26 декабря', compact: true, total: today.length, leaders: today },
        { title: 'Лидеры вчера', date: '25 декабря', compact: true, total: 0, leaders: [] },
      ],
    };
  });

  // History: newest first.
  const histories = new Map();
  const fullImage = (p) => ({ ...p, image: p.image ? `${base()}/${p.image}` : '' });
  const stamp = (msAgo) => new Date(Date.now() - msAgo).toISOString().slice(0, 19).replace('T', ' ');
  const historyOf = (user) => {
    if (!histories.has(user.profile.id)) {
      const list = [];
      if (user.profile.id === 102) {
        const me = { ...user.profile, image: '' };
        for (let i = 0; i < 25; i++) {
          const rival = USERS[i % USERS.length];
          const won = i % 3 !== 1;
          const mine = 4 + (i % 6);
          const theirs = won ? Math.max(0, mine - 2) : mine + 1;
          list.push({
            winner: won ? me : fullImage(rival),
            loser: won ? fullImage(rival) : me,
            winner_points: won ? mine : theirs,
            loser_points: won ? theirs : mine,
            created_at: stamp((i * 7 + 1) * 3600 * 1000 + 90 * 60 * 1000),
          });
        }
      }
      histories.set(user.profile.id, list);
    }
    return histories.get(user.profile.id);
  };

  service.get('/api/mobile/v2/profile/quiz_battles', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const list = historyOf(user);
    const offset = Math.max(0, Number(req.query.offset) || 0);
    return { status: 'success', battles: list.slice(offset, offset + 10), total_battles: list.length };
  });

  service.battleHooks.finished.push(({ user, rival, userPoints, rivalPoints, winner }) => {
    const me = { ...user.profile, image: '' };
    const them = fullImage(rival);
    const won = winner === user.profile.id;
    historyOf(user).unshift({
      winner: won ? me : them,
      loser: won ? them : me,
      winner_points: won ? userPoints : rivalPoints,
      loser_points: won ? rivalPoints : userPoints,
      created_at: stamp(0),
    });
  });
};
