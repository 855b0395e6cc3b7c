// The school's inner exams: current and past lists with every state, results and summaries, and
// the running state-examination one's questions for the runner.
'use strict';

module.exports = function (service) {
  const abm = { id: 23, title: 'ABM', description: 'Легковые автомобили и мотоциклы' };
  const scooters = { id: 5, title: 'СИМ', description: 'Электросамокаты' };
  const theme = (id, title) => ({ id, title, order: id % 100, is_available: true });
  const at = (days, hour, minute = 0) => {
    const d = new Date();
    d.setDate(d.getDate() + days);
    d.setHours(hour, minute, 0, 0);
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}:00`;
  };
  const exam = (fields) => ({
    driving_school_id: 12,
    title: '',
    category: abm,
    themes: [],
    summary: [],
    user_result: false,
    ...fields,
  });
  const result = (examId, status, elapsed, extra, days) => ({
    exam_id: examId, user_id: 1, result: status, status, result_date: at(days, 16, 10), elapsed, elapsed_extra: extra,
  });

  // Id 7702 is the running state-examination exam (answered below for the runner).
  const current = () => [
    exam({ id: 7701, title: '', themes: [theme(23001, 'Общие положения'), theme(23002, 'Дорожные знаки'), theme(23003, 'Разметка')],
      sets_count: 2, fails_count: 2, time: 30, current_state: 'ongoing', start_date: at(-1, 9), end_date: at(2, 18) }),
    exam({ id: 7702, title: 'Экзамен как в ГИБДД', current_state: 'ongoing', start_date: at(0, 8, 30), end_date: at(0, 21) }),
    exam({ id: 7703, title: 'A', category: scooters, sets_count: 2, current_state: 'not_started', start_date: at(5, 14, 30), end_date: at(6, 18) }),
    exam({ id: 7704, title: 'Зачет по блоку 3', themes: [theme(23010, 'Скорость движения')], sets_count: 1, fails_count: 1,
      current_state: 'finished_no_result', start_date: at(-10, 10), end_date: at(-3, 18) }),
  ];
  const past = () => [
    exam({ id: 7601, title: 'Итоговый внутренний экзамен', sets_count: 1, fails_count: 2, time: 20, current_state: 'finished',
      start_date: at(-30, 10), end_date: at(-29, 18), user_result: result(7601, 'success', '00:14:52', '00:04:10', -30),
      summary: [
        { sets: ['Билет 3', 'Тема «Знаки»'], correct_answers: '2', answered: '2' },
        { sets: ['Билет 7'], correct_answers: '1', answered: '3' },
        { sets: ['Билет 11'], correct_answers: '1,3', answered: '1,3' },
      ] }),
    exam({ id: 7602, title: '', themes: [theme(23004, 'Обгон'), theme(23005, 'Остановка и стоянка')], sets_count: 2, fails_count: 1,
      current_state: 'finished', start_date: at(-20, 9), end_date: at(-19, 18), user_result: result(7602, 'fail', '00:19:40', '', -20),
      summary: [{ sets: ['Тема «Обгон»'], correct_answers: '2', answered: '1' }, { sets: ['Тема «Стоянка»'], answered: '4' }] }),
    exam({ id: 7603, title: 'Пробный экзамен', sets_count: 999, current_state: 'finished', start_date: at(-15, 9), end_date: at(-15, 12),
      user_result: result(7603, 'checking', '00:18:00', '', -15) }),
    exam({ id: 7604, title: 'Зачет по первой помощи', sets_count: 1, current_state: 'archived', start_date: at(-60, 9), end_date: at(-59, 18) }),
  ];

  const answer = (res, list) => {
    const fail = process.env.VELORA_DEV_INNER_EXAMS_FAIL;
    if (fail) return res.error(400, fail);
    const exams = list();
    if (process.env.VELORA_DEV_INNER_EXAMS_BAD_DATE) exams[0].start_date = 'вчера утром';
    return { exams, timezone: '3' };
  };
  service.get('/api/mobile/v2/inner_exams/current', (req, res) => answer(res, current));
  service.get('/api/mobile/v2/inner_exams/past', (req, res) => answer(res, past));

  // The runner's sample answers other inner exams as plain inner exams; this one runs under the
  // state-examination rules.
  service.get('/api/mobile/v2/start/inner_exams/7702', () => {
    const issues = [];
    for (let k = 0; k < 20; k++) {
      const q = service.examQuestion(3000 + k);
      q.order = k + 1;
      issues.push(q);
    }
    return { exam: { id: '7702', title: 'Экзамен как в ГИБДД', type: 'inner_gibdd_exam', max_fails: 2, time: service.examMinutes(20) }, issues };
  });
};
