// The demo school's pictures and the school record with absolute picture addresses.
'use strict';
const fs = require('fs');
const path = require('path');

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
};
