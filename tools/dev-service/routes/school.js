// The demo school (its record, pictures and map tiles) and other schools by id.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// 3 by 5 glyphs for the tile labels.
const GLYPHS = {
  0: ['111', '101', '101', '101', '111'], 1: ['010', '110', '010', '010', '111'], 2: ['111', '001', '111', '100', '111'],
  3: ['111', '001', '111', '001', '111'], 4: ['101', '101', '111', '001', '001'], 5: ['111', '100', '111', '001', '111'],
  6: ['111', '100', '111', '101', '111'], 7: ['111', '001', '010', '010', '010'], 8: ['111', '101', '111', '101', '111'],
  9: ['111', '101', '111', '001', '111'], '/': ['001', '001', '010', '100', '100'],
};

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

// A plain 256-pixel tile: a grid and its own z/x/y written in the middle.
function tilePng(label) {
  const S = 256;
  const px = Buffer.alloc(S * S * 3);
  const set = (x, y, r, g, b) => { const i = (y * S + x) * 3; px[i] = r; px[i + 1] = g; px[i + 2] = b; };
  for (let y = 0; y < S; y++) for (let x = 0; x < S; x++) {
    const line = x === 0 || y === 0 || x % 64 === 0 || y % 64 === 0;
    if (line) set(x, y, 200, 205, 210); else set(x, y, 236, 238, 232);
  }
  const scale = 4;
  const width = label.length * 4 * scale;
  const x0 = Math.max(2, Math.floor((S - width) / 2));
  const y0 = Math.floor((S - 5 * scale) / 2);
  [...label].forEach((ch, i) => {
    const g = GLYPHS[ch];
    if (!g) return;
    for (let gy = 0; gy < 5; gy++) for (let gx = 0; gx < 3; gx++) {
      if (g[gy][gx] !== '1') continue;
      for (let dy = 0; dy < scale; dy++) for (let dx = 0; dx < scale; dx++) {
        const x = x0 + (i * 4 + gx) * scale + dx, y = y0 + gy * scale + dy;
        if (x < S && y < S) set(x, y, 120, 130, 140);
      }
    }
  });
  const raw = Buffer.alloc(S * (S * 3 + 1));
  for (let y = 0; y < S; y++) px.copy(raw, y * (S * 3 + 1) + 1, y * S * 3, (y + 1) * S * 3);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(S, 0); ihdr.writeUInt32BE(S, 4); ihdr[8] = 8; ihdr[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = function (service) {
  const dir = path.join(__dirname, '..', 'school-images');
  // "logo" and "background" are kept as paths and sent as addresses on the service host.
  service.schoolRecord = (school) => {
    const out = JSON.parse(JSON.stringify(school));
    for (const key of ['logo', 'background']) {
      if (out[key] && out[key].startsWith('/')) out[key] = service.baseUrl + out[key];
    }
    return out;
  };
  service.get('/uploads/school/:name', (req, res) => {
    const name = req.params.name;
    if (!/^[a-z0-9-]+\.svg$/.test(name)) return res.error(404, 'Файл не найден');
    const file = path.join(dir, name);
    if (!fs.existsSync(file)) return res.error(404, 'Файл не найден');
    return res.send(200, fs.readFileSync(file), 'image/svg+xml', { 'Cache-Control': 'max-age=86400' });
  });

  service.get('/api/mobile/v2/school', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return;
    return { status: 'success', school: service.schoolRecord(service.data.school.school) };
  });

  service.get('/api/mobile/v2/schools/:id', (req, res) => {
    const id = Number(req.params.id);
    const all = [service.data.school.school, ...(service.data.school.others || [])];
    const school = all.find((s) => s.id === id);
    if (!school) return res.error(404, 'Автошкола не найдена');
    return { status: 'success', school: service.schoolRecord(school) };
  });

  // Map tiles on the tile host (the same host here).
  service.get('/:z/:x/:y', (req, res) => {
    const m = /^(\d+)\.png$/.exec(req.params.y);
    if (!/^\d+$/.test(req.params.z) || !/^\d+$/.test(req.params.x) || !m) return res.error(404, 'Нет такой плитки');
    return res.send(200, tilePng(`${req.params.z}/${req.params.x}/${m[1]}`), 'image/png', { 'Cache-Control': 'max-age=86400' });
  });
  // Any other three-part path is more specific: the tiles go last in the matching order.
  service.routes.unshift(service.routes.pop());
};
