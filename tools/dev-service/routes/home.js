// The home dashboard and the update feed.
'use strict';

module.exports = function (service) {
  service.get('/api/mobile/v2/home', (req) => {
    const home = JSON.parse(JSON.stringify(service.data.home));
    // A guest has no school and no counters of his own.
    if (!req.user) {
      home.school = null;
      home.notify = null;
      home.progress = null;
    } else {
      home.school = service.data.school.school;
    }
    return home;
  });

  // The current version: the updater finds nothing newer.
  service.get('/appcast.xml', (req, res) => {
    res.send(200, `<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0">
  <channel>
    <title>Велора</title>
    <item>
      <title>Версия 1.3.5</title>
      <enclosure url="${service.baseUrl}/downloads/velora-1.3.5.zip" version="1.3.5+26" os="windows" length="0" type="application/octet-stream"/>
    </item>
  </channel>
</rss>
`, 'application/xml; charset=utf-8');
  });
};
