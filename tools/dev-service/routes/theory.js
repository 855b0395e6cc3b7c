// The theory library: rule chapters, sign and marking chapters, the chip pop-ups and their pictures.
'use strict';

const fs = require('fs');
const path = require('path');

const imagesDir = path.join(__dirname, '..', 'theory-images');

// Numbers like "1.2" and "1.10" in their natural order.
function natural(a, b) {
  return String(a).localeCompare(String(b), 'ru', { numeric: true });
}

module.exports = function (service) {
  const theory = () => service.data.theory;
  const ruleChapters = () => theory().rule_chapters;
  const allRules = () => ruleChapters().flatMap((c) => c.rules);
  const allSigns = () => theory().sign_chapters.flatMap((c) => c.signs);
  const allMarks = () => theory().mark_chapters.flatMap((c) => c.marks);

  service.get('/api/mobile/v2/theory/pdd_chapters', () => ({
    status: 'success',
    pdd: ruleChapters().map((c) => ({ id: c.id, num: c.num, title: c.title })),
  }));

  service.get('/api/mobile/v2/theory/pdd_chapters/:num', (req, res) => {
    const chapter = ruleChapters().find((c) => String(c.num) === req.params.num);
    if (!chapter) return res.error(404, 'Раздел не найден');
    return { status: 'success', chapter };
  });

  service.get('/api/mobile/v2/theory/signs_and_marks_chapters', () => ({
    status: 'success',
    signs: theory().sign_chapters,
    marks: theory().mark_chapters,
  }));

  service.get('/api/mobile/v2/theory/signs_chapters/:num', (req, res) => {
    const chapter = theory().sign_chapters.find((c) => c.num === req.params.num);
    if (!chapter) return res.error(404, 'Глава знаков не найдена');
    return { status: 'success', chapter };
  });

  service.get('/api/mobile/v2/theory/marks_chapters/:num', (req, res) => {
    const chapter = theory().mark_chapters.find((c) => c.num === req.params.num);
    if (!chapter) return res.error(404, 'Глава разметки не найдена');
    return { status: 'success', chapter };
  });

  // A chapter number answers with its rules; a rule with sub-rules answers with them; a single
  // rule answers with its text.
  service.get('/api/mobile/v2/theory/pdd/:num', (req, res) => {
    const num = req.params.num;
    const chapter = ruleChapters().find((c) => String(c.num) === num);
    if (chapter) {
      return {
        status: 'success',
        rule: { title: chapter.title, description: '', image: '' },
        rules: [...chapter.rules].sort((a, b) => natural(a.title, b.title)),
      };
    }
    const rule = allRules().find((r) => r.title === num);
    const children = allRules().filter((r) => r.title.startsWith(num + '.'));
    if (!rule && children.length === 0) return res.error(404, 'Пункт правил не найден');
    return {
      status: 'success',
      rule: { title: num, description: rule ? rule.description : '', image: '' },
      rules: children.sort((a, b) => natural(a.title, b.title)),
    };
  });

  service.get('/api/mobile/v2/theory/signs/:num', (req, res) => {
    const sign = allSigns().find((s) => s.num === req.params.num);
    if (!sign) return res.error(404, 'Знак не найден');
    return { status: 'success', sign };
  });

  service.get('/api/mobile/v2/theory/marks/:num', (req, res) => {
    const mark = allMarks().find((m) => m.num === req.params.num);
    if (!mark) return res.error(404, 'Разметка не найдена');
    return { status: 'success', mark };
  });

  // Pictures of signs and markings, and the pictures inside rule texts.
  service.get('/uploads/theory/*', (req, res) => {
    const rest = req.params['*'] || '';
    if (!/^[\w.\-/]+\.svg$/.test(rest) || rest.split('/').includes('..')) return res.error(404, 'not_found');
    const file = path.join(imagesDir, rest);
    if (!file.startsWith(imagesDir + path.sep) || !fs.existsSync(file)) return res.error(404, 'not_found');
    res.send(200, fs.readFileSync(file), 'image/svg+xml', { 'Cache-Control': 'max-age=86400' });
  });
};
