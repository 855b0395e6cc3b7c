// The monthly lesson summary per instructor and the lesson history as a PDF report.
const path = require('path');
const PDFDocument = require('pdfkit');

const FONT_DIR = path.join(__dirname, '..', '..', '..', 'assets', 'fonts', 'node_modules', '@expo-google-fonts', 'montserrat');
const FONT = path.join(FONT_DIR, '400Regular', 'Montserrat_400Regular.ttf');
const FONT_BOLD = path.join(FONT_DIR, '700Bold', 'Montserrat_700Bold.ttf');

const DRIVERS = [
  { id: 103, name: 'Игорь Петров', image: '' },
  { id: 201, name: 'Алексей Смирнов', image: '' },
  { id: 202, name: 'Наталья Орлова', image: '' },
];
const STUDENTS = [
  { id: 102, name: 'Анна Соколова', image: '' },
  { id: 101, name: 'Демо Ученик', image: '' },
  { id: 301, name: 'Дмитрий Кузнецов', image: '' },
  { id: 302, name: 'Елена Попова', image: '' },
  { id: 303, name: 'Павел Морозов', image: '' },
];

const pad = (n) => String(n).padStart(2, '0');
const stamp = (y, m, d, h, min) => `${y}-${pad(m)}-${pad(d)} ${pad(h)}:${pad(min)}:00`;

// The lessons with learners of one month, the same on every call.
function monthLessons(year, month) {
  const days = new Date(year, month, 0).getDate();
  const out = [];
  let id = year * 10000 + month * 100;
  DRIVERS.forEach((driver, di) => {
    for (let day = 1 + di; day <= days; day += 3 + di) {
      const hour = 9 + ((day + di) % 8);
      const student = STUDENTS[(day + di) % STUDENTS.length];
      const kind = (day * 7 + di) % 11;
      out.push({
        id: ++id,
        driver,
        student,
        scheduled_start: stamp(year, month, day, hour, 0),
        scheduled_end: stamp(year, month, day, hour + 1, 30),
        is_student_not_come: kind === 3,
        is_late_canceled: kind === 5 || kind === 3 && day % 2 === 0,
      });
    }
  });
  return out;
}

function visibleDrivers(user) {
  const level = user.profile.permission_level;
  if (level >= 2) return DRIVERS;
  if (level === 1) return DRIVERS.filter((d) => d.id === user.profile.id);
  return [];
}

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
      doc.font(FONT).text(`   ${l.driver.name} · ${l.student.name}${mark}`);
    }
    doc.end();
  });
}

module.exports = function (service) {
  service.get('/api/mobile/schedule/summary', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(req.query.date || '');
    if (!m) return res.error(400, 'invalid_date');
    const lessons = monthLessons(Number(m[1]), Number(m[2]));
    const drivers = visibleDrivers(user).map((driver) => ({
      driver,
      schedule: lessons.filter((l) => l.driver.id === driver.id).map(({ driver: _d, ...rest }) => rest),
    })).filter((d) => d.schedule.length > 0);
    return { status: 'success', drivers };
  });

  service.get('/api/mobile/v2/pdf', async (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    const year = Number(req.query.year) || new Date().getFullYear();
    const month = Number(req.query.month) || new Date().getMonth() + 1;
    const driverId = Number(req.query.driver_id) || null;
    const studentId = Number(req.query.student_id) || null;
    let lessons = monthLessons(year, month);
    const level = user.profile.permission_level;
    if (level < 1) lessons = lessons.filter((l) => l.student.id === user.profile.id);
    else if (level === 1) lessons = lessons.filter((l) => l.driver.id === user.profile.id);
    if (driverId) lessons = lessons.filter((l) => l.driver.id === driverId);
    if (studentId) lessons = lessons.filter((l) => l.student.id === studentId);
    if (req.query.filter === 'cancels') lessons = lessons.filter((l) => l.is_late_canceled || l.is_student_not_come);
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
