// The monthly lesson summary per instructor and the lesson history as a PDF report, from the
// lessons of routes/schedule.js.
const path = require('path');
const PDFDocument = require('pdfkit');

const FONT_DIR = path.join(__dirname, '..', '..', '..', 'assets', 'fonts', 'node_modules', '@expo-google-fonts', 'montserrat');
const FONT = path.join(FONT_DIR, '400Regular', 'Montserrat_400Regular.ttf');
const FONT_BOLD = path.join(FONT_DIR, '700Bold', 'Montserrat_700Bold.ttf');

const pad = (n) => String(n).padStart(2, '0');

function reportPdf(lessons, title) {
  return new Promise((resolve, reject) => {
    const doc = new PDFDocument({ size: 'A4', margin: 48, info: { Title: title } });
    const chunks = [];
    doc.on('data', (c) => chunks.push(c));
    doc.on('end', () => resolve(Buffer.concat(chunks)));
    doc.on('error', reject);
    doc.font(FONT_BOLD).fontSize(18).text(title);
    doc.moveDown(0.5).font(FONT).fontSize(11).text(`Всего записей: ${lessons.length}`);
    doc.moveDown();
    for (const l of lessons) {
      const mark = l.is_student_not_come ? ' — ученик не пришел' : l.is_late_canceled ? ' — поздняя отмена' : '';
      doc.font(FONT_BOLD).fontSize(11).text(l.scheduled_start.slice(0, 16), { continued: true });
      doc.font(FONT).text(`   ${l.driverName} · ${l.studentName}${mark}`);
    }
    doc.end();
  });
}

module.exports = function (service) {
  // Both read the lessons of routes/schedule.js (service.schedule) when a request comes.
  const schedule = () => service.schedule;

  service.get('/api/mobile/schedule/summary', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(req.query.date || '');
    if (!m) return res.error(400, 'invalid_date');
    const s = schedule();
    const year = Number(m[1]);
    const month = Number(m[2]);
    const level = Number(user.profile.permission_level);
    const lessons = s.visibleTo(user).filter((l) => {
      const t = s.parseLocal(l.start);
      return l.student_id && t.getFullYear() === year && t.getMonth() + 1 === month;
    });
    const drivers = s.data.drivers
      .filter((d) => level >= 2 || (level === 1 && d.id === user.profile.id))
      .map((d) => ({
        driver: s.driverJson(d),
        schedule: lessons.filter((l) => l.driver_id === d.id).sort((a, b) => (a.start < b.start ? -1 : 1)).map((l) => s.itemJson(l, user)),
      }))
      .filter((d) => d.schedule.length > 0);
    return { status: 'success', drivers };
  });

  service.get('/api/mobile/v2/pdf', async (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const s = schedule();
    const year = Number(req.query.year) || new Date().getFullYear();
    const month = Number(req.query.month) || new Date().getMonth() + 1;
    const rows = service.history.monthRows({ query: { ...req.query, year: String(year), month: String(month) } }, user);
    const lessons = rows.map((l) => {
      const item = s.itemJson(l, user);
      return { ...item, driverName: item.driver ? item.driver.name : '', studentName: item.student ? item.student.name : 'Нет ученика' };
    });
    const pdf = await reportPdf(lessons, `Отчет о занятиях за ${pad(month)}.${year}`);
    // Switches to try the client's progress: a slow answer, an answer without its length.
    const slow = process.env.VELORA_DEV_PDF_SLOW === '1';
    const noLength = process.env.VELORA_DEV_PDF_NO_LENGTH === '1';
    const headers = { 'Content-Type': 'application/pdf' };
    if (!noLength) headers['Content-Length'] = pdf.length;
    const out = res.stream(200, headers);
    if (!slow) {
      out.end(pdf);
      return;
    }
    const piece = Math.max(1024, Math.ceil(pdf.length / 40));
    let offset = 0;
    const timer = setInterval(() => {
      if (out.destroyed) { clearInterval(timer); return; }
      out.write(pdf.subarray(offset, offset + piece));
      offset += piece;
      if (offset >= pdf.length) { clearInterval(timer); out.end(); }
    }, 100);
  });
};
