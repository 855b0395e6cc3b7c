// The exam runner's loads: runs of questions by id, trials, inner exams, the most-failed and the
// bookmarked questions, and the pictures of the questions (drawn here as SVG).
'use strict';

const PICTURE_COLOURS = ['#5B8DEF', '#F2A541', '#4CAF50', '#E35D6A', '#8E6FD8', '#2BB3A3'];

// A small road scene with a number, so each picture of a question looks different.
function pictureSvg(issueId, index) {
  const c = PICTURE_COLOURS[(issueId + index) % PICTURE_COLOURS.length];
  const c2 = PICTURE_COLOURS[(issueId + index + 2) % PICTURE_COLOURS.length];
  return `<svg xmlns="http://www.w3.org/2000/svg" width="800" height="450" viewBox="0 0 800 450">
<rect width="800" height="450" fill="#CFE8F3"/>
<rect y="250" width="800" height="200" fill="#7A8A8F"/>
<rect x="0" y="340" width="800" height="6" fill="#FFFFFF" stroke-dasharray="40 30" stroke="#FFFFFF"/>
<path d="M0 345 H800" stroke="#FFFFFF" stroke-width="6" stroke-dasharray="50 35"/>
<rect x="${120 + index * 140}" y="280" width="170" height="60" rx="14" fill="${c}"/>
<circle cx="${160 + index * 140}" cy="345" r="16" fill="#222"/><circle cx="${250 + index * 140}" cy="345" r="16" fill="#222"/>
<rect x="560" y="120" width="14" height="140" fill="#555"/>
<circle cx="567" cy="110" r="46" fill="#FFFFFF" stroke="${c2}" stroke-width="14"/>
<text x="567" y="124" font-family="sans-serif" font-size="40" font-weight="700" text-anchor="middle" fill="#222">${index + 1}</text>
<text x="40" y="70" font-family="sans-serif" font-size="34" fill="#23414D">Вопрос ${issueId}</text>
</svg>`;
}

const EXPLANATION = (topic, n) =>
  `<p>Правильный ответ — <strong>«${topic.answers[Array.isArray(topic.correct) ? topic.correct[0] : topic.correct]}»</strong>.</p>` +
  `<p>Водитель должен учитывать интенсивность движения, особенности и состояние транспортного средства, ` +
  `дорожные и метеорологические условия, в частности видимость в направлении движения. См. [[p10.1]] и знак [[z3.20]].</p>` +
  `<ul><li>Сначала оцените обстановку.</li><li>Затем примите решение, не создавая помех.</li></ul>` +
  (n % 3 === 0 ? '<p><i>Совет:</i> перечитайте раздел о манёврировании перед экзаменом.</p>' : '');

module.exports = function (service) {
  const data = service.data.exams;

  // The question bank: stable ids, so bookmarks and comments keep to their questions.
  const bank = new Map();
  function question(id, { multi = false } = {}) {
    const key = `${id}:${multi ? 'm' : 's'}`;
    if (bank.has(key)) return JSON.parse(JSON.stringify(bank.get(key)));
    const topics = multi ? data.multi_topics : data.topics;
    const topic = topics[id % topics.length];
    const pictures = id % 3 === 0 ? 0 : id % 3 === 1 ? 1 : 3;
    const correct = Array.isArray(topic.correct) ? topic.correct : [topic.correct];
    const q = {
      id,
      title: topic.title,
      comment: EXPLANATION(topic, id),
      order: (id % 20) + 1,
      answers: topic.answers,
      correct_answers: correct,
      has_multiple_answers: multi,
      images: Array.from({ length: pictures }, (_, k) => `/uploads/issues/${id}-${k}.svg`),
      answered: [],
      bookmarked: false,
      comments_count: 0,
      sets: [{ id: 500 + (id % 40), title: `Билет ${1 + (id % 40)}`, category_id: 23, order: (id % 20) + 1 }],
    };
    bank.set(key, q);
    return JSON.parse(JSON.stringify(q));
  }
  service.examQuestion = question;

  function hash(text) {
    let h = 0;
    for (const ch of String(text)) h = (h * 31 + ch.codePointAt(0)) % 100000;
    return h;
  }


  // VELORA_DEV_EXAM_MINUTES=1 gives every run a one-minute clock, to try the time-out by hand.
  const shortMinutes = Number(process.env.VELORA_DEV_EXAM_MINUTES) > 0 ? Number(process.env.VELORA_DEV_EXAM_MINUTES) : null;
  service.examMinutes = (minutes) => (shortMinutes === null || minutes === undefined ? minutes : shortMinutes);

  function runOf(id, kind) {
    const known = data.runs[id];
    // The catalogue's tickets (1000 * category + 500 + n) run under the state-examination rules.
    const numeric = /^\d+$/.test(String(id)) ? Number(id) : null;
    const ticket = numeric !== null && numeric >= 1000 && numeric % 1000 > 500;
    const gibdd = String(id).startsWith('gibdd') || (ticket && kind === 'plain');
    let type = known ? known.type : gibdd ? 'gibdd' : 'theme';
    if (kind === 'trial') type = gibdd ? 'gibdd' : 'trial';
    if (kind === 'inner') type = gibdd ? 'inner_gibdd_exam' : 'inner_exam';
    const run = { title: `Тест ${id}`, time: 20, max_fails: 2, count: 20, ...(known || {}), type };
    if (gibdd && !known) run.title = ticket ? `Билет ${numeric % 500}` : `Билет ${String(id).slice(5) || 1}`;
    return run;
  }

  function answerFor(req, res, id, kind) {
    const err = data.errors[id];
    if (err) return res.json({ status: 'error', error: err.error }, err.status);
    const run = runOf(id, kind);
    const base = 1000 + (hash(`${kind}:${id}`) % 200) * 20;
    const issues = [];
    for (let k = 0; k < run.count; k++) {
      const q = question(base + k, { multi: !!run.multi && k % 2 === 0 });
      q.order = k + 1;
      issues.push(service.examHooks.decorate(q, req.user));
    }
    const exam = { id: String(id), title: run.title, type: run.type, max_fails: run.max_fails };
    if (run.time !== undefined) exam.time = service.examMinutes(run.time);
    return { exam, issues };
  }

  // Specific paths after the general one: later routes win.
  service.get('/api/mobile/v2/start/:id', (req, res) => answerFor(req, res, req.params.id, 'plain'));
  service.get('/api/mobile/v2/start/most-failed', (req) => {
    const ids = req.user ? service.examHooks.mostFailedIds(req.user, req.query.category_id) : [];
    console.log(`most-failed: category_id=${JSON.stringify(req.query.category_id === undefined ? null : req.query.category_id)}`);
    return {
      exam: { id: 'most-failed', title: 'Самые сложные вопросы', type: 'most_failed', time: service.examMinutes(20), max_fails: 2 },
      issues: ids.map((id) => service.examHooks.decorate(question(id), req.user)),
    };
  });
  service.get('/api/mobile/v2/start/bookmarked', (req) => {
    const ids = req.user ? service.examHooks.bookmarkedIds(req.user) : [];
    return {
      exam: { id: 'bookmarked', title: 'Закладки', type: 'bookmarked', time: service.examMinutes(20), max_fails: 2 },
      issues: ids.map((id) => service.examHooks.decorate(question(id), req.user)),
    };
  });
  service.get('/api/mobile/v2/start/trials/:id', (req, res) => answerFor(req, res, req.params.id, 'trial'));
  service.get('/api/mobile/v2/start/inner_exams/:id', (req, res) => answerFor(req, res, req.params.id, 'inner'));

  // Statistics kept per user for this run: answers by question, results by kind.
  const stats = new Map();
  const statsOf = (user) => {
    if (!stats.has(user.profile.id)) stats.set(user.profile.id, { answers: new Map(), exams: [], trials: [], inner: [] });
    return stats.get(user.profile.id);
  };
  service.examHooks.mostFailedIds = (user) => {
    const s = statsOf(user);
    return [...s.answers.entries()].filter(([, a]) => a.fail > 0)
      .sort((a, b) => b[1].fail - a[1].fail).slice(0, 20).map(([id]) => id);
  };
  service.examStats = statsOf;

  // Five new questions per block; switches: VELORA_DEV_EXTRA_FAIL, VELORA_DEV_EXTRA_EMPTY.
  let extraSerial = 0;
  service.post('/api/mobile/v2/start/extra_issues', (req, res) => {
    const body = req.json || {};
    console.log(`extra_issues: ${JSON.stringify(body)}`);
    if (process.env.VELORA_DEV_EXTRA_FAIL) return res.error(500, 'Не удалось подобрать дополнительные вопросы');
    if (process.env.VELORA_DEV_EXTRA_EMPTY) return { issues: [] };
    const blocks = Array.isArray(body.blocks) ? body.blocks : [];
    const issues = [];
    for (const block of blocks) {
      for (let k = 0; k < 5; k++) {
        const q = question(9000 + ((extraSerial++) % 500));
        q.order = issues.length + 1;
        issues.push(service.examHooks.decorate(q, req.user));
      }
    }
    return { issues };
  });

  service.post('/api/mobile/v2/stats/issues', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    const answers = (req.json && Array.isArray(req.json.answers)) ? req.json.answers : [];
    const s = statsOf(user);
    for (const [id, verdict] of answers) {
      const a = s.answers.get(Number(id)) || { success: 0, fail: 0 };
      if (verdict === 'success') a.success += 1; else a.fail += 1;
      s.answers.set(Number(id), a);
    }
    console.log(`stats/issues: ${answers.length} answers from user ${user.profile.id}`);
    return { result: answers.length };
  });
  // VELORA_DEV_RESULT_NO_RESULT: result uploads answer without "result".
  const resultAnswer = () => (process.env.VELORA_DEV_RESULT_NO_RESULT ? { status: 'success' } : { result: true });
  service.post('/api/mobile/v2/stats/exams', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    statsOf(user).exams.push(req.json);
    const p = user.profile;
    if (req.json && req.json.result === 'success') p.sum_exams_success = (p.sum_exams_success || 0) + 1;
    else p.sum_exams_fail = (p.sum_exams_fail || 0) + 1;
    console.log(`stats/exams: ${JSON.stringify(req.json)}`);
    return resultAnswer();
  });
  service.post('/api/mobile/v2/stats/trials', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    statsOf(user).trials.push(req.json);
    console.log(`stats/trials: ${JSON.stringify(req.json)}`);
    return resultAnswer();
  });
  service.post('/api/mobile/v2/stats/inner_exams', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    statsOf(user).inner.push(req.json);
    console.log(`stats/inner_exams: ${JSON.stringify(req.json)}`);
    return resultAnswer();
  });

  service.get('/uploads/issues/:name', (req, res) => {
    const m = /^(\d+)-(\d+)\.svg$/.exec(req.params.name);
    if (!m) return res.error(404, 'not_found');
    return res.send(200, pictureSvg(Number(m[1]), Number(m[2])), 'image/svg+xml');
  });
};
