// Lesson videos: the list with watched marks, the video records, previews, the clip that the
// short-link address leads to and the embed page of the content host.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');

const HEIGHTS = [360, 720, 1080];
const PREVIEWS = path.join(__dirname, '..', 'data', 'videos', 'previews');

function stateDir() {
  const i = process.argv.indexOf('--state-dir');
  return i > 0 ? path.resolve(process.argv[i + 1]) : path.join(os.tmpdir(), 'velora-dev-service');
}

// A 4-second VP8/Vorbis clip per height, drawn by GStreamer's test sources at first start.
function makeClip(height) {
  const dir = path.join(stateDir(), 'clips');
  const file = path.join(dir, `clip-${height}.webm`);
  if (fs.existsSync(file)) return Promise.resolve(file);
  fs.mkdirSync(dir, { recursive: true });
  const width = Math.round((height * 16) / 9);
  const partial = `${file}.part`;
  const args = ['-q', 'webmmux', 'name=mux', '!', 'filesink', `location=${partial}`,
    'videotestsrc', 'num-buffers=120', 'pattern=smpte', 'horizontal-speed=4', '!',
    `video/x-raw,width=${width},height=${height},framerate=30/1`, '!',
    'vp8enc', 'deadline=1', 'cpu-used=8', `target-bitrate=${height * 2000}`, '!', 'mux.',
    'audiotestsrc', 'num-buffers=172', 'volume=0.1', '!', 'audioconvert', '!', 'vorbisenc', '!', 'mux.'];
  return new Promise((resolve, reject) => {
    execFile('gst-launch-1.0', args, (err) => {
      if (err) return reject(err);
      fs.renameSync(partial, file);
      resolve(file);
    });
  });
}

module.exports = function (service) {
  const data = service.data.videos;
  // Watched marks of signed-in users, by user id, for this run.
  const marks = new Map();
  const clips = {};
  for (const h of HEIGHTS) {
    clips[h] = makeClip(h);
    clips[h].catch((e) => console.error(`cannot make the ${h} clip: ${e.message}`));
  }

  const marksOf = (user) => {
    if (!marks.has(user.profile.id)) marks.set(user.profile.id, new Set(data.watched.default));
    return marks.get(user.profile.id);
  };
  const absolute = (p) => (p && p.startsWith('/') ? service.baseUrl + p : p);
  const byId = (id) => data.videos.find((v) => String(v.id) === String(id));

  service.get('/api/mobile/v2/videos', (req) => {
    let watched;
    if (req.user) {
      watched = marksOf(req.user);
    } else {
      // A guest's list comes in the query as the client stores it.
      watched = new Set(String(req.query.watched || '').split(',').filter(Boolean).map(Number));
    }
    console.log(`videos: watched=${JSON.stringify(req.query.watched === undefined ? null : req.query.watched)}`);
    return {
      videos: data.videos.map((v) => {
        const out = { ...v, watched: watched.has(v.id) };
        if (v.preview) out.preview = absolute(v.preview);
        if (!req.user) out.is_available = data.guest_available.includes(v.id);
        return out;
      }),
    };
  });

  service.post('/api/mobile/v2/videos/:id/watched', (req, res) => {
    const user = service.requireUser(req, res);
    if (!user) return undefined;
    if (!byId(req.params.id)) return res.error(404, 'Видео не найдено');
    marksOf(user).add(Number(req.params.id));
    return { status: 'success' };
  });

  const record = (v, extra) => {
    const out = { id: v.id, title: v.title };
    if (extra.video_id !== undefined) out.video_id = extra.video_id;
    if (extra.embed_url !== undefined) out.embed_url = absolute(extra.embed_url);
    return out;
  };

  service.get('/api/mobile/v2/videos/study/:id', (req, res) => {
    const v = data.study_videos.find((s) => String(s.id) === req.params.id);
    if (!v) return res.error(404, 'Видео не найдено');
    return { video: record(v, v) };
  });

  service.get('/api/mobile/v2/videos/:id', (req, res) => {
    const v = byId(req.params.id);
    if (!v) return res.error(404, 'Видео не найдено');
    const extra = data.records[String(v.id)] || { video_id: v.youtube };
    return { video: record(v, extra) };
  });

  service.get('/dev/videos/previews/:file', (req, res) => {
    const name = path.basename(req.params.file);
    const file = path.join(PREVIEWS, name);
    if (!/^\d+\.svg$/.test(name) || !fs.existsSync(file)) return res.error(404, 'not_found');
    return res.send(200, fs.readFileSync(file), 'image/svg+xml', { 'Cache-Control': 'max-age=86400' });
  });

  // What the short-link address of a video shows: a page whose <video> offers three heights,
  // which the stream extractor reads as the video's formats.
  service.get('/v/:id', (req, res) => {
    const sources = HEIGHTS.map((h) =>
      `<source src="/dev/videos/clip-${h}.webm" type="video/webm" res="${h}" label="${h}p">`).join('\n');
    res.send(200, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${req.params.id}</title></head>
<body><video controls>\n${sources}\n</video></body></html>\n`, 'text/html; charset=utf-8');
  });

  service.get('/dev/videos/:file', async (req, res) => {
    const m = /^clip-(\d+)\.webm$/.exec(req.params.file);
    if (!m || !clips[m[1]]) return res.error(404, 'not_found');
    let file;
    try { file = await clips[m[1]]; } catch (e) { return res.error(503, 'clip_unavailable'); }
    const bytes = fs.readFileSync(file);
    const range = /^bytes=(\d+)-(\d*)$/.exec(String(req.headers.range || ''));
    const head = { 'Accept-Ranges': 'bytes' };
    if (!range) return res.send(200, bytes, 'video/webm', head);
    const from = Number(range[1]);
    const to = range[2] ? Math.min(Number(range[2]), bytes.length - 1) : bytes.length - 1;
    if (from >= bytes.length || from > to) {
      return res.send(416, Buffer.alloc(0), 'video/webm', { 'Content-Range': `bytes */${bytes.length}` });
    }
    return res.send(206, bytes.subarray(from, to + 1), 'video/webm',
      { ...head, 'Content-Range': `bytes ${from}-${to}/${bytes.length}` });
  });

  // The embed page of the content host: the same clip in the page's own player.
  service.get('/embed/videos/:id', (req, res) => {
    const v = byId(req.params.id) || data.study_videos.find((s) => String(s.id) === req.params.id);
    const title = v ? v.title.replace(/[<>&"]/g, '') : 'Видео';
    res.send(200, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${title}</title>
<style>html,body{margin:0;height:100%;background:#111;color:#eee;font-family:sans-serif}
body{display:flex;flex-direction:column;align-items:center;justify-content:center}
video{width:100%;max-height:90vh;background:#000}p{margin:8px}</style></head>
<body><video controls autoplay playsinline src="/dev/videos/clip-720.webm"></video><p>${title}</p></body></html>\n`,
    'text/html; charset=utf-8');
  });
};
