// The battle channel on the socket.io server library, with a bot rival for every player.
//
// Listens on service.battlePort (1349; --battle-port or VELORA_DEV_BATTLE_PORT; a free one with
// --port 0) over the service's TLS certificate. A player sends "token"; "lobby" offers a bot
// with ten statements; the bot is ready a few seconds later, "start" follows once both are, the
// bot answers while the player does, and "result" ends the battle when both are done or the
// clock (plus a grace period) runs out. Other modules may listen: service.battleHooks.finished
// receives ({ user, rival, userPoints, rivalPoints, winner }) after every result, and each of
// service.battleHooks.lobby (user, socket) may refuse a "lobby" by returning false.
// VELORA_DEV_BATTLE_DURATION sets the battle clock (60 s), VELORA_DEV_BATTLE_PACE scales the bot's waits.
'use strict';

const path = require('path');
const https = require('https');

const modules = path.join(__dirname, '..', 'node_modules');
const { Server } = require(require.resolve('socket.io', { paths: [modules] }));

const DURATION = Number(process.env.VELORA_DEV_BATTLE_DURATION || 60);
// Smoke tests play faster: every wait of the bot is multiplied by this.
const PACE = Number(process.env.VELORA_DEV_BATTLE_PACE || 1);
const BOT_READY_MS = 3000 * PACE;
const START_COUNT_MS = 6000 * PACE; // the client counts 5 to 0 and deals the cards on the sixth second

const STATEMENTS = [
  ['На знак «Уступите дорогу» нужно остановиться в любом случае.', false,
    '<p>Знак требует уступить дорогу, а останавливаться обязательно только перед знаком «Движение без остановки запрещено».</p>'],
  ['В населённом пункте легковому автомобилю разрешено ехать не быстрее 60 км/ч.', true,
    '<p>Пункт 10.2: в населённых пунктах скорость не более 60 км/ч.</p>'],
  ['Ближний свет фар днём за городом можно не включать.', false,
    '<p>Пункт 19.5: днём на движущемся транспортном средстве включают ближний свет или дневные ходовые огни.</p>'],
  ['Обгон на пешеходном переходе запрещён.', true,
    '<p>Пункт 11.4: обгон запрещён на пешеходных переходах.</p>'],
  ['Пристёгиваться ремнём безопасности на заднем сиденье необязательно.', false,
    '<p>Пункт 2.1.2: пристёгнутыми должны быть водитель и все пассажиры, если ремни предусмотрены конструкцией.</p>'],
  ['Жёлтый мигающий сигнал светофора разрешает движение.', true,
    '<p>Пункт 6.2: жёлтый мигающий сигнал разрешает движение и предупреждает о нерегулируемом перекрёстке.</p>'],
  ['Разворот на мосту разрешён, если нет встречных машин.', false,
    '<p>Пункт 8.11: разворот запрещён на мостах, путепроводах, эстакадах и под ними.</p>'],
  ['Пешеход, вступивший на переход, имеет преимущество перед поворачивающим автомобилем.', true,
    '<p>Пункт 13.1: при повороте водитель уступает дорогу пешеходам, переходящим проезжую часть.</p>'],
  ['Стоянка ближе 5 м от пешеходного перехода разрешена.', false,
    '<p>Пункт 12.4: остановка запрещена ближе 5 м перед пешеходным переходом.</p>'],
  ['Аварийную сигнализацию включают при вынужденной остановке там, где она запрещена.', true,
    '<p>Пункт 7.1: аварийная сигнализация включается при вынужденной остановке в местах, где остановка запрещена.</p>'],
  ['На трамвайных путях попутного направления можно развернуться на любом перекрёстке.', false,
    '<p>Пункт 8.5: разворот с трамвайных путей разрешён, если знаки не предписывают иного порядка.</p>'],
  ['Буксировка на гибкой сцепке запрещена в гололедицу.', true,
    '<p>Пункт 20.4: буксировка на гибкой сцепке в гололедицу запрещена.</p>'],
];

const BOTS = [
  // bot-4.svg is drawn too, for the leader tables' pictures
  { id: 9001, name: 'Робот Вольт', image: 'dev/battle/bot-1.svg', city: 'Самара' },
  { id: 9002, name: 'Робот Искра', image: 'dev/battle/bot-2.svg', city: '' },
  { id: 9003, name: 'Робот Мотор', image: '', city: 'Тверь' },
];

function botProfile(bot) {
  return {
    id: bot.id, name: bot.name, image: bot.image, city: bot.city, permission_level: 0, email: '@',
    quiz_battle_wins: 12, quiz_battle_loses: 7, quiz_battle_points: 131,
  };
}

// The player's profile as the channel sends it: "image" a path on the service host.
function playerProfile(user) {
  const p = { ...user.profile };
  p.image = p.battle_image || '';
  return p;
}

function shuffled(list) {
  const out = list.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

function makeQuiz() {
  return shuffled(STATEMENTS.map((s, i) => ({ n: i + 1, s }))).slice(0, 10).map(({ n, s }) => ({
    id: 500 + n,
    title: s[0],
    comment: s[2],
    correct_answers: [s[1] ? 0 : 1],
    images: [`/dev/battle/q${n}.svg`],
    answered: [],
    sets: [],
  }));
}

const PALETTE = ['#0098B8', '#66BB6A', '#FFA726', '#EF5350', '#7E57C2', '#26A69A'];

function statementPicture(n) {
  const colour = PALETTE[n % PALETTE.length];
  return `<svg xmlns="http://www.w3.org/2000/svg" width="640" height="360" viewBox="0 0 640 360">
<rect width="640" height="360" fill="#BFE3F2"/>
<rect y="220" width="640" height="140" fill="#6D7B85"/>
<rect y="284" width="640" height="8" fill="#FFFFFF" stroke-dasharray="40 30" stroke="#FFFFFF"/>
<rect x="452" y="120" width="10" height="110" fill="#9E9E9E"/>
<circle cx="457" cy="110" r="56" fill="#FFFFFF" stroke="${colour}" stroke-width="14"/>
<text x="457" y="128" font-family="sans-serif" font-size="52" font-weight="700" text-anchor="middle" fill="#263238">${n}</text>
<rect x="90" y="230" width="170" height="60" rx="18" fill="${colour}"/>
<rect x="120" y="200" width="100" height="40" rx="12" fill="${colour}"/>
<circle cx="130" cy="292" r="18" fill="#263238"/><circle cx="222" cy="292" r="18" fill="#263238"/>
</svg>`;
}

function botPicture(n) {
  const colour = PALETTE[(n * 2) % PALETTE.length];
  return `<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
<rect width="160" height="160" fill="${colour}"/>
<rect x="40" y="46" width="80" height="70" rx="16" fill="#FFFFFF"/>
<circle cx="62" cy="78" r="9" fill="#263238"/><circle cx="98" cy="78" r="9" fill="#263238"/>
<rect x="60" y="98" width="40" height="6" rx="3" fill="#263238"/>
<rect x="76" y="26" width="8" height="20" fill="#FFFFFF"/><circle cx="80" cy="24" r="7" fill="#FFFFFF"/>
</svg>`;
}

module.exports = function (service) {
  let nextBot = 0;

  service.get('/dev/battle/:file', (req, res) => {
    const q = /^q(\d+)\.svg$/.exec(req.params.file);
    const b = /^bot-(\d+)\.svg$/.exec(req.params.file);
    if (q) return res.send(200, statementPicture(Number(q[1])), 'image/svg+xml', { 'Cache-Control': 'max-age=86400' });
    if (b) return res.send(200, botPicture(Number(b[1])), 'image/svg+xml', { 'Cache-Control': 'max-age=86400' });
    return res.error(404, 'not_found');
  });

  function play(socket) {
    const s = {
      user: null, bot: null, issues: [], ready: false, botReady: false, started: false, finished: false,
      answers: [], botAnswers: [], timers: [],
    };
    const later = (ms, fn) => { s.timers.push(setTimeout(fn, ms)); };
    const stop = () => { s.timers.forEach(clearTimeout); s.timers = []; };
    const progress = () => {
      socket.emit('progress', {
        [String(s.user.profile.id)]: s.answers.filter((a) => a !== undefined).length,
        [String(s.bot.id)]: String(s.botAnswers.length),
      });
    };
    const outcome = (given, issue) => (given === issue.correct_answers[0] ? 1 : 0);

    const finish = () => {
      if (s.finished) return;
      s.finished = true;
      stop();
      const uid = s.user.profile.id;
      const mine = s.issues.map((issue, i) => outcome(s.answers[i], issue));
      const theirs = s.issues.map((issue, i) => outcome(s.botAnswers[i], issue));
      const up = mine.filter((x) => x === 1).length;
      const rp = theirs.filter((x) => x === 1).length;
      const winner = up > rp ? uid : rp > up ? s.bot.id : 0;
      const loser = winner === uid ? s.bot.id : winner === 0 ? 0 : uid;
      const description = winner === 0
        ? `Равный счёт: по ${up} верных ответов у каждого.`
        : `Верных ответов: у вас ${up} из ${s.issues.length}, у соперника ${rp}.`;
      socket.emit('result', {
        status: 'success', description, winner, loser,
        answers: { [String(uid)]: mine, [String(s.bot.id)]: theirs },
      });
      for (const hook of service.battleHooks.finished) {
        try {
          hook({ user: s.user, rival: botProfile(s.bot), userPoints: up, rivalPoints: rp, winner });
        } catch (e) { console.error(e); }
      }
    };
    const maybeFinish = () => {
      const mineDone = s.answers.filter((a) => a !== undefined).length >= s.issues.length;
      if (mineDone && s.botAnswers.length >= s.issues.length) finish();
    };
    const botStep = () => {
      if (s.finished || s.botAnswers.length >= s.issues.length) return;
      const issue = s.issues[s.botAnswers.length];
      const right = Math.random() < 0.7;
      s.botAnswers.push(right ? issue.correct_answers[0] : 1 - issue.correct_answers[0]);
      progress();
      maybeFinish();
      later((2500 + Math.floor(Math.random() * 2500)) * PACE, botStep);
    };
    const maybeStart = () => {
      if (!s.ready || !s.botReady || s.started) return;
      s.started = true;
      socket.emit('start');
      later(START_COUNT_MS + 2000 * PACE, botStep);
      later(START_COUNT_MS + (DURATION + 3) * 1000 * PACE, finish);
    };
    const offer = () => {
      stop();
      s.bot = BOTS[nextBot++ % BOTS.length];
      s.issues = makeQuiz();
      s.ready = false; s.botReady = false; s.started = false; s.finished = false;
      s.answers = []; s.botAnswers = [];
      socket.emit('enemy', botProfile(s.bot));
      socket.emit('quiz', {
        duration: DURATION,
        battles: { [String(s.user.profile.id)]: 3, [String(s.bot.id)]: '5' },
        issues: s.issues,
      });
      later(BOT_READY_MS, () => {
        s.botReady = true;
        socket.emit('enemy_ready');
        maybeStart();
      });
    };

    socket.on('token', (token) => {
      const user = typeof token === 'string' ? service.userByToken(token) : null;
      if (!user) return; // the client keeps waiting, as with an unknown token
      s.user = user;
      socket.emit('user', playerProfile(user));
    });
    socket.on('lobby', () => {
      if (!s.user) return;
      for (const hook of service.battleHooks.lobby) {
        if (hook(s.user, socket) === false) return; // e.g. no energy left
      }
      offer();
    });
    socket.on('ready', () => { if (s.bot && !s.started) { s.ready = true; maybeStart(); } });
    socket.on('cancel_enemy', () => { if (s.user && !s.started) offer(); });
    socket.on('answer', (a) => {
      if (!s.started || s.finished || !a || !Number.isInteger(a.index)) return;
      if (a.index < 0 || a.index >= s.issues.length || s.answers[a.index] !== undefined) return;
      s.answers[a.index] = a.answer;
      progress();
      maybeFinish();
    });
    socket.on('disconnect', stop);
  }

  const previous = service.onListening;
  service.onListening = async () => {
    if (typeof previous === 'function') await previous();
    const primary = https.createServer({ key: service.tls.key, cert: service.tls.cert });
    const io = new Server(primary, { path: '/socket.io', transports: ['websocket'] });
    io.on('connection', play);
    await new Promise((resolve, reject) => {
      primary.once('error', reject);
      primary.listen(service.battlePort, '127.0.0.1', resolve);
    });
    service.battlePort = primary.address().port;
    // "localhost" may resolve to ::1 first.
    const v6 = https.createServer({ key: service.tls.key, cert: service.tls.cert });
    await new Promise((resolve) => {
      v6.once('error', () => resolve());
      v6.listen(service.battlePort, '::1', () => {
        new Server(v6, { path: '/socket.io', transports: ['websocket'] }).on('connection', play);
        resolve();
      });
    });
    service.battleIo = io;
    console.log(`battle channel on port ${service.battlePort}`);
  };
};
