// The update feed; routes/home_by_role.js answers the home dashboard.
'use strict';

module.exports = function (service) {
  // The update feed announces a newer version whose package is signed at start with the
  // update key tools/setup.sh made in .dev-run (DSA over the file's SHA-256, DER, base64, as
  // "openssl dgst -sha256 -sign" makes it). VELORA_DEV_UPDATE=unsigned leaves the item unsigned;
  // =changed serves a file changed after signing; =none announces the current version only.
  const crypto = require('crypto');
  const fs = require('fs');
  const path = require('path');
  const mode = process.env.VELORA_DEV_UPDATE || 'signed';
  const keyFile = process.env.VELORA_DEV_UPDATE_KEY || path.join(__dirname, '..', '..', '..', '.dev-run', 'update_key.pem');
  const newer = '1.3.6+27';
  const pkg = Buffer.concat([Buffer.from('Velora 1.3.6+27 package\n'), crypto.randomBytes(256 * 1024)]);
  let signature = null;
  if (mode !== 'unsigned' && fs.existsSync(keyFile)) {
    signature = crypto.sign('sha256', pkg, fs.readFileSync(keyFile, 'utf8')).toString('base64');
  }
  const served = mode === 'changed' ? Buffer.concat([pkg, Buffer.from('changed')]) : pkg;
  service.get('/downloads/velora-1.3.6.zip', (req, res) => {
    res.send(200, served, 'application/octet-stream');
  });
  service.get('/appcast.xml', (req, res) => {
    const newerItem = mode === 'none' ? '' : `
    <item>
      <title>Версия 1.3.6</title>
      <enclosure url="${service.baseUrl}/downloads/velora-1.3.6.zip" version="${newer}" os="windows" length="${served.length}" type="application/octet-stream"${signature ? ` dsaSignature="${signature}"` : ''}/>
    </item>`;
    res.send(200, `<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0">
  <channel>
    <title>Велора</title>${newerItem}
    <item>
      <title>Версия 1.3.5</title>
      <enclosure url="${service.baseUrl}/downloads/velora-1.3.5.zip" version="1.3.5+26" os="windows" length="0" type="application/octet-stream"/>
    </item>
  </channel>
</rss>
`, 'application/xml; charset=utf-8');
  });
};
