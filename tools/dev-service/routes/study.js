// The study plan: a category's numbered blocks with the learner's progress, and each block's
// elements (videos, themes, trials, custom text) with their materials from the library's data.
'use strict';

const fs = require('fs');
const path = require('path');

module.exports = function (service) {
  const categories = service.data.testings.categories;
  const theory = service.data.theory;
  const videos = service.data.videos;
  const lessons = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'data', 'lessons', 'lessons.json'), 'utf8'));
  const categoryOf = (id) => categories.find((c) => String(c.id) === String(Number(id) === 0 ? 23 : id));

  // Plans by category: 23 without skipping (two blocks solved), 21 with skipping, the others short.
  const plans = {
    23: { skipable: false, last_solved_block: 2, blocks: 7 },
    21: { skipable: true, last_solved_block: 0, blocks: 5 },
    24: { skipable: false, last_solved_block: 0, blocks: 3 },
    95: { skipable: true, last_solved_block: 0, blocks: 2 },
  };

  const ruleChapter = (n) => theory.rule_chapters[n % theory.rule_chapters.length];
  const signChapter = (n) => theory.sign_chapters[n % theory.sign_chapters.length];
  const markChapter = (n) => theory.mark_chapters[n % theory.mark_chapters.length];
  const lessonList = () => {
    const out = [];
    for (const [typeId, list] of Object.entries(lessons.lessons || {}))
      for (const l of list) out.push({ id: l.id, type_id: Number(typeId), title: l.title });
    return out;
  };
  const osvVideo = (n) => {
    const v = videos.videos[n % videos.videos.length];
    return { id: v.id, title: v.title, video_preview: v.preview };
  };
  const studyVideo = (n, type) => {
    const v = videos.study_videos[n % videos.study_videos.length];
    const preview = videos.videos[n % videos.videos.length].preview;
    return { id: v.id, title: v.title, video_preview: service.baseUrl + preview, video_type: type };
  };

  // Block `num` of `category`: its elements and how many of its themes and trials are solved.
  function blockOf(category, num, count, user) {
    const base = category.id * 1000;
    const solvedBlock = user && num <= plans[category.id].last_solved_block;
    const partly = user && num === plans[category.id].last_solved_block + 1;
    const theme = (n, title, extra = {}) => ({
      type: 'theme',
      solved: solvedBlock || (partly && n % 2 === 1),
      theme: { title, main_examtype_id: base + n },
      ...extra,
    });
    let elements;
    if (count > 1 && num === count) {
      elements = [{ type: 'custom_block', title: 'Повторите материалы всех занятий и решите несколько билетов перед внутренним экзаменом школы.' }];
    } else {
      const n = num * 3;
      const lessonsHere = lessonList().slice(num % 3, (num % 3) + 2);
      elements = [
        { type: 'video', video: studyVideo(num, ['vk_video', 'kinescope_video', 'video'][num % 3]) },
        theme(n + 1, service.data.testings.themes[(n + 1) % service.data.testings.themes.length], {
          lessons: lessonsHere,
          pdd_rule: { id: ruleChapter(num).num, title: ruleChapter(num).title },
          sign_types: [{ id: signChapter(num).num, title: signChapter(num).title }],
          videos: [osvVideo(num), osvVideo(num + 1)],
        }),
        // Only marking chapters, and no test: "Изучение темы".
        {
          type: 'theme',
          theme: { title: 'Дорожная разметка и ее характеристики', main_examtype_id: 0 },
          mark_types: [{ id: markChapter(num).num, title: markChapter(num).title }],
          videos: [],
        },
        theme(n + 2, service.data.testings.themes[(n + 2) % service.data.testings.themes.length], {
          pdd_rule: { id: ruleChapter(num + 1).num, title: ruleChapter(num + 1).title },
        }),
        {
          type: 'trial',
          solved: solvedBlock,
          trial: {
            id: base + 900 + num,
            themes_count: num === 2 ? 21 : 3,
            solvable: Boolean(solvedBlock || partly),
            themes: [
              { title: 'Тестирование по теме «Общие положения»', main_examtype_id: base + n + 1, solved: solvedBlock || partly },
              { title: 'Обзорная тема без теста', main_examtype_id: 0, solved: false },
              { title: 'Тестирование по теме «Дорожные знаки»', main_examtype_id: base + n + 2, solved: solvedBlock },
            ],
          },
        },
      ];
      // A trial that cannot be taken yet and a trial without themes.
      if (num === 3) {
        elements.push({ type: 'trial', solved: false, trial: { id: base + 950, themes_count: 12, solvable: false, themes: [
          { title: 'Тестирование по теме «Скорость движения»', main_examtype_id: base + 10, solved: false },
        ] } });
        elements.push({ type: 'trial', solved: false, trial: { id: base + 960, themes_count: 22, solvable: true, themes: [] } });
      }
    }
    let toSolve = 0;
    let solved = 0;
    for (const e of elements) {
      if (e.type === 'theme' && e.theme.main_examtype_id) { toSolve += 1; solved += e.solved ? 1 : 0; }
      if (e.type === 'trial') { toSolve += 1; solved += e.solved ? 1 : 0; }
    }
    return { elements, solved, to_solve: toSolve };
  }

  function plan(category, user) {
    const p = plans[category.id];
    const blocks = [];
    let allToSolve = 0;
    let allSolved = 0;
    for (let num = 1; num <= p.blocks; num += 1) {
      const b = blockOf(category, num, p.blocks, user);
      const themes = b.elements.filter((e) => e.type === 'theme' && e.theme.main_examtype_id);
      const trials = b.elements.filter((e) => e.type === 'trial');
      allToSolve += b.to_solve;
      allSolved += b.solved;
      blocks.push({
        num,
        // In category 23 block 5 is closed by the school for now.
        available: !(category.id === 23 && num === 5),
        themes_to_solve: themes.length,
        themes_solved: themes.filter((e) => e.solved).length,
        trials: trials.length,
        trials_solved: trials.filter((e) => e.solved).length,
      });
    }
    return {
      category,
      skipable: p.skipable,
      totals: {
        last_solved_block: user ? p.last_solved_block : 0,
        to_solve: allToSolve,
        solved: allSolved,
        solved_percent: allToSolve ? Math.round((allSolved * 100) / allToSolve) : 0,
      },
      blocks,
    };
  }

  service.get('/api/mobile/v2/study/:category', (req, res) => {
    const category = categoryOf(req.params.category);
    if (!category || !plans[category.id]) return res.error(404, 'План не найден');
    return plan(category, req.user);
  });

  service.get('/api/mobile/v2/study/:category/:block', (req, res) => {
    const category = categoryOf(req.params.category);
    const num = Number(req.params.block);
    if (!category || !plans[category.id] || !(num >= 1 && num <= plans[category.id].blocks))
      return res.error(404, 'Занятие не найдено');
    const answer = blockOf(category, num, plans[category.id].blocks, req.user);
    if (num < plans[category.id].blocks) answer.has_next = num + 1;
    return answer;
  });
};
