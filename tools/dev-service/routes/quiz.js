// The question of the day: the home answer's "quiz" from data/home.json, dated today, with the
// answers given in this run counted in; answers kept per user (POST "/api/mobile/v2/quiz").
// VELORA_DEV_QUIZ_PLAIN=1 serves it without pictures and without counts.
'use strict';

const pad = (n) => String(n).padStart(2, '0');

module.exports = function (service) {
  const answers = new Map(); // user id -> answer index

  function today() {
    const d = new Date();
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} 00:00:00`;
  }

  service.quizForHome = (user) => {
    const base = service.data.home.quiz;
    if (!base) return null;
    const q = JSON.parse(JSON.stringify(base));
    q.date = today();
    q.quiz_stats = q.quiz_stats || q.issue.answers.map(() => 0);
    for (const a of answers.values()) {
      q.quiz_stats[a] = (q.quiz_stats[a] || 0) + 1;
      if (q.issue.correct_answers.includes(a)) q.success = (q.success || 0) + 1;
      else q.fail = (q.fail || 0) + 1;
    }
    if (process.env.VELORA_DEV_QUIZ_PLAIN) {
      q.issue.images = [];
      delete q.success;
      delete q.fail;
      q.quiz_stats = q.issue.answers.map(() => 0);
    }
    q.issue.answered = user && answers.has(user.profile.id) ? [answers.get(user.profile.id)] : [];
    return q;
  };

  service.post('/api/mobile/v2/quiz', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    const q = service.data.home.quiz;
    const answer = req.json ? req.json.answer : undefined;
    if (!q) return res.error(404, 'Сегодня нет вопроса дня');
    if (!Number.isInteger(answer) || answer < 0 || answer >= q.issue.answers.length) {
      return res.error(422, 'Выберите один из вариантов ответа');
    }
    if (answers.has(user.profile.id)) return res.error(422, 'Вы уже ответили на вопрос дня');
    answers.set(user.profile.id, answer);
    console.log(`quiz: user ${user.profile.id} answered ${answer}`);
    return { status: 'success' };
  });
};
