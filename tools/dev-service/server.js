#!/usr/bin/env node
// Local double of the service: HTTPS on loopback with its own CA, REST routes from routes/*.js,
// sample content from data/*.json.
//
//   node tools/dev-service/server.js --state-dir DIR [--port 8443] [--battle-port 1349]
//
// Writes DIR/ca.pem (the CA the client is told to trust), then DIR/ready once it listens: the
// REST port on the first line, the battle channel's port on the second. A route module exports `function (service) { service.get(...); ... }`;
// see README.md beside this file for the service object.
'use strict';

const fs = require('fs');
const path = require('path');
const https = require('https');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const DEFAULT_KEY = '0123456789abcdef0123456789abcdef';

function parseArgs(argv) {
  const args = { stateDir: null, port: Number(process.env.VELORA_DEV_PORT || 8443), battlePort: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--state-dir') args.stateDir = argv[++i];
    else if (argv[i] === '--port') args.port = Number(argv[++i]);
    else if (argv[i] === '--battle-port') args.battlePort = Number(argv[++i]);
  }
  // A free REST port takes a free battle port too, so parallel runs never clash.
  if (args.battlePort === null || Number.isNaN(args.battlePort)) {
    args.battlePort = process.env.VELORA_DEV_BATTLE_PORT ? Number(process.env.VELORA_DEV_BATTLE_PORT)
      : (args.port === 0 ? 0 : 1349);
  }
  if (!args.stateDir) {
    console.error('usage: server.js --state-dir DIR [--port N]');
    process.exit(2);
  }
  return args;
}

// A CA of our own and a certificate for localhost, 127.0.0.1 and ::1, made once per state dir.
function ensureCertificates(dir) {
  const files = ['ca.pem', 'ca.key', 'server.pem', 'server.key'].map((f) => path.join(dir, f));
  if (files.every((f) => fs.existsSync(f))) {
    try {
      execFileSync('openssl', ['x509', '-checkend', '86400', '-noout', '-in', files[2]], { stdio: 'ignore' });
      return;
    } catch (e) {
      // expires within a day: make new ones
    }
  }
  const run = (args) => execFileSync('openssl', args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run(['req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '825',
    '-subj', '/CN=Velora Dev Service CA', '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
  run(['req', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=localhost']);
  fs.writeFileSync(path.join(dir, 'server.ext'),
    'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n' +
    'extendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n');
  run(['x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-out', 'server.pem', '-days', '397', '-extfile', 'server.ext']);
  fs.chmodSync(path.join(dir, 'ca.key'), 0o600);
  fs.chmodSync(path.join(dir, 'server.key'), 0o600);
}

function loadData(dir) {
  const data = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.json')).sort()) {
    data[path.basename(file, '.json')] = JSON.parse(fs.readFileSync(path.join(dir, file), 'utf8'));
  }
  return data;
}

function compile(pattern) {
  const segments = pattern.split('/').filter(Boolean);
  return (pathname) => {
    const parts = pathname.split('/').filter(Boolean);
    const params = {};
    for (let i = 0; i < segments.length; i++) {
      const s = segments[i];
      if (s === '*') {
        params['*'] = parts.slice(i).map(decodeURIComponent).join('/');
        return params;
      }
      if (i >= parts.length) return null;
      let value;
      try { value = decodeURIComponent(parts[i]); } catch (e) { return null; }
      if (s.startsWith(':')) params[s.slice(1)] = value;
      else if (s !== value) return null;
    }
    return parts.length === segments.length ? params : null;
  };
}

function createService(options) {
  const routes = [];
  const data = loadData(path.join(__dirname, 'data'));

  const service = {
    data,
    host: options.host,
    port: options.port,
    tls: options.tls,
    battlePort: options.battlePort,
    serviceKey: process.env.VELORA_SERVICE_KEY || DEFAULT_KEY,
    get baseUrl() { return `https://${service.host}:${service.port}`; },

    route(method, pattern, handler) { routes.push({ method, match: compile(pattern), handler }); },
    get(pattern, handler) { service.route('GET', pattern, handler); },
    post(pattern, handler) { service.route('POST', pattern, handler); },

    users() { return data.users.users; },
    userById(id) { return service.users().find((u) => u.profile.id === Number(id)) || null; },
    userByEmail(email) {
      const e = String(email || '').trim().toLowerCase();
      return service.users().find((u) => u.email.toLowerCase() === e) || null;
    },
    // Tokens stay the same across restarts, so a signed-in client keeps its session.
    tokenFor(user) {
      const token = `dev-token-${user.profile.id}`;
      return token;
    },
    userByToken(token) {
      const m = /^dev-token-(\d+)$/.exec(token || '');
      return m ? service.userById(m[1]) : null;
    },
    // The signed-in user of a request, or a 401 answer and null.
    requireUser(req, res) {
      if (req.user) return req.user;
      res.error(401, 'unauthorized');
      return null;
    },

    // What route modules share, filled by the module named (see README.md). Declared here so that
    // a module reads them without caring which file loads first.
    battleHooks: { lobby: [], finished: [] }, // quiz_battle_channel.js calls them
    examHooks: { // exams.js calls them; bookmarks.js and comments.js chain onto decorate
      bookmarkedIds: () => [],
      mostFailedIds: () => [],
      decorate: (question) => question,
    },
    examQuestion: null, // exams.js: (id) => a sample question
    examMinutes: (minutes) => minutes, // exams.js: the run's clock, shortened by a switch
    examStats: null, // exams.js
    schedule: null, // schedule.js: the lessons and their JSON
    history: null, // schedule_history.js: { monthRows }
    schoolRecord: (school) => school, // school.js: the school as the service sends it
    schoolOptions: null, // school_options.js: (user) => the school's switches for him
    schoolUsers: null, // school_users.js: () => every person of the school
    quizForHome: null, // quiz.js: (user) => the question of the day
    pairContacts: null, // messaging_chat.js: (user) => the conversations of his own
    uploadedFile: null, // profile.js: (req) => the multipart "file" part
    keepPhoto: null, // profile.js: (ownerId, file) => the photo's address
    battleIo: null, // quiz_battle_channel.js: the socket.io server
    onListening: null, // async, run once the REST port listens
  };
  service.routes = routes;
  return service;
}

function makeResponder(req, nodeRes) {
  let sent = false;
  const accept = String(req.headers['accept-encoding'] || '');
  const res = {
    get sent() { return sent; },
    send(status, body, contentType = 'application/json; charset=utf-8', headers = {}) {
      if (sent) return;
      sent = true;
      let buffer = Buffer.isBuffer(body) ? body : Buffer.from(String(body));
      const out = { 'Content-Type': contentType, ...headers };
      // Answer compressed like the real service, so the client's inflation is used.
      if (buffer.length > 512 && /^(application\/json|text\/)/.test(contentType)) {
        if (/\bbr\b/.test(accept)) {
          buffer = zlib.brotliCompressSync(buffer);
          out['Content-Encoding'] = 'br';
        } else if (/\bgzip\b/.test(accept)) {
          buffer = zlib.gzipSync(buffer);
          out['Content-Encoding'] = 'gzip';
        }
      }
      out['Content-Length'] = buffer.length;
      nodeRes.writeHead(status, out);
      nodeRes.end(buffer);
    },
    json(object, status = 200) { res.send(status, JSON.stringify(object)); },
    // An answer written piece by piece: marks it sent and hands over the node response.
    stream(status, headers = {}) {
      sent = true;
      nodeRes.writeHead(status, headers);
      return nodeRes;
    },
    error(status, text) { res.json({ status: 'error', error: text }, status); },
  };
  return res;
}

function handler(service) {
  return (nodeReq, nodeRes) => {
    const chunks = [];
    nodeReq.on('data', (c) => chunks.push(c));
    nodeReq.on('end', async () => {
      const url = new URL(nodeReq.url, service.baseUrl);
      const body = Buffer.concat(chunks);
      const req = {
        method: nodeReq.method,
        path: url.pathname,
        rawQuery: url.search.replace(/^\?/, ''),
        query: Object.fromEntries(url.searchParams.entries()),
        headers: nodeReq.headers,
        body,
        json: undefined,
        params: {},
        token: null,
        user: null,
      };
      if (body.length && /json/.test(String(nodeReq.headers['content-type'] || ''))) {
        try { req.json = JSON.parse(body.toString('utf8')); } catch (e) { req.json = undefined; }
      }
      const res = makeResponder(req, nodeRes);
      const done = () => console.log(`${req.method} ${req.path} -> ${nodeRes.statusCode}`);
      nodeRes.on('finish', done);

      const isApi = req.path.startsWith('/api/');
      if (isApi && nodeReq.headers.apikey !== service.serviceKey) {
        res.error(403, 'wrong_api_key');
        return;
      }
      const auth = /^Bearer (.+)$/.exec(String(nodeReq.headers.authorization || ''));
      if (auth) {
        req.token = auth[1];
        req.user = service.userByToken(req.token);
        if (isApi && !req.user) {
          res.error(401, 'unauthorized');
          return;
        }
        // The blocked page leads to the school's page: its contacts stay open to a blocked user.
        const openWhenBlocked = req.path.startsWith('/api/mobile/v2/profile/') || req.path === '/api/mobile/v2/school';
        if (req.user && req.user.blocked && !openWhenBlocked) {
          res.error(403, 'user_blocked');
          return;
        }
      }
      for (let i = service.routes.length - 1; i >= 0; i--) {
        const route = service.routes[i];
        if (route.method !== req.method) continue;
        const params = route.match(req.path);
        if (!params) continue;
        req.params = params;
        try {
          const result = await route.handler(req, res);
          if (!res.sent && result !== undefined) res.json(result);
          if (!res.sent) res.json({ status: 'success' });
        } catch (e) {
          console.error(e);
          res.error(500, 'Внутренняя ошибка сервера');
        }
        return;
      }
      res.error(404, 'not_found');
    });
  };
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server.address().port));
  });
}

const args = parseArgs(process.argv.slice(2));

async function main() {
  const stateDir = path.resolve(args.stateDir);
  fs.mkdirSync(stateDir, { recursive: true });
  fs.rmSync(path.join(stateDir, 'ready'), { force: true });
  ensureCertificates(stateDir);
  const tls = {
    key: fs.readFileSync(path.join(stateDir, 'server.key')),
    cert: fs.readFileSync(path.join(stateDir, 'server.pem')),
    ca: fs.readFileSync(path.join(stateDir, 'ca.pem')),
  };
  const service = createService({ host: 'localhost', port: args.port, battlePort: args.battlePort, tls });
  const routesDir = path.join(__dirname, 'routes');
  for (const file of fs.readdirSync(routesDir).filter((f) => f.endsWith('.js')).sort()) {
    require(path.join(routesDir, file))(service);
  }

  const primary = https.createServer({ key: tls.key, cert: tls.cert }, handler(service));
  service.port = await listen(primary, args.port, '127.0.0.1');
  // "localhost" may resolve to ::1 first; answer there too when the machine has IPv6.
  const v6 = https.createServer({ key: tls.key, cert: tls.cert }, handler(service));
  await listen(v6, service.port, '::1').catch(() => null);
  service.httpsServer = primary;
  if (typeof service.onListening === 'function') await service.onListening();

  // Written aside and renamed: a reader that sees "ready" always finds both ports in it.
  const readyPart = path.join(stateDir, 'ready.part');
  fs.writeFileSync(readyPart, `${service.port}\n${service.battlePort}\n`);
  fs.renameSync(readyPart, path.join(stateDir, 'ready'));
  console.log(`dev service on ${service.baseUrl} (CA: ${path.join(stateDir, 'ca.pem')})`);
  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((e) => {
  if (e && e.code === 'EADDRINUSE') {
    // A newcomer's most likely failure: say what to change, not where Node was.
    const which = e.port === args.battlePort ? 'DEV_BATTLE_PORT (the battle channel)' : 'DEV_SERVICE_PORT';
    console.error(`port ${e.port} is already taken by another program: pick another with ${which}, e.g. ${which.split(' ')[0]}=0 for a free one`);
  } else {
    console.error(e);
  }
  process.exit(1);
});
