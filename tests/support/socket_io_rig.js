#!/usr/bin/env node
// The socket.io server library on loopback over TLS, driven by a test through JSON lines.
//
//   node socket_io_rig.js --cert FILE --key FILE [--ping-interval MS] [--ping-timeout MS]
//
// Writes {"type":"ready","port":N} once it listens, then one line per thing it sees:
// {"type":"connection","socket":n}, {"type":"event","socket":n,"event":"…","args":[…]},
// {"type":"pong","socket":n}, {"type":"disconnect","socket":n,"reason":"…"}, and
// {"type":"transport_pong"} for every pong, before any namespace is joined too.
// Reads commands, one JSON object a line, acting on the newest socket:
//   {"cmd":"emit","event":"user","arg":{…}}      ("arg" left out: no argument)
//   {"cmd":"kill"}        drops the transport without a word
//   {"cmd":"disconnect"}  the server leaves the socket ("41")
//   {"cmd":"reject","on":true}  refuses every namespace connect in a middleware ("44")
//   {"cmd":"stall"}       stops pinging and reading the newest connection
//   {"cmd":"pings","interval":MS,"timeout":MS}  for connections from now on
//   {"cmd":"echo","on":true}  answers each "echo" event with the same event and argument
//   {"cmd":"hold","on":true}  leaves every namespace connect unanswered (no "40", no "44")
//   {"cmd":"raw","data":"2[\"connect\"]"}  one socket.io packet as written ("4" + data)
//   {"cmd":"huge","bytes":N}  streams one text frame of N bytes, 42["user",{"name":"aaa…"}],
//                             without holding it (answered once it is all written)
// Every command is answered with {"type":"done","cmd":"…"}.
'use strict';

const fs = require('fs');
const path = require('path');
const https = require('https');
const readline = require('readline');

const modules = path.join(__dirname, '..', '..', 'tools', 'dev-service', 'node_modules');
const { Server } = require(require.resolve('socket.io', { paths: [modules] }));

const args = { pingInterval: 25000, pingTimeout: 20000 };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--cert') args.cert = process.argv[++i];
  else if (a === '--key') args.key = process.argv[++i];
  else if (a === '--ping-interval') args.pingInterval = Number(process.argv[++i]);
  else if (a === '--ping-timeout') args.pingTimeout = Number(process.argv[++i]);
}

const out = (obj) => process.stdout.write(JSON.stringify(obj) + '\n');

const httpsServer = https.createServer({ cert: fs.readFileSync(args.cert), key: fs.readFileSync(args.key) });
const io = new Server(httpsServer, {
  path: '/socket.io',
  transports: ['websocket'],
  pingInterval: args.pingInterval,
  pingTimeout: args.pingTimeout,
});

let reject = false;
let hold = false;
let echo = false;
let count = 0;
let newest = null;

io.use((socket, next) => {
  if (hold) return;
  if (reject) next(new Error('refused'));
  else next();
});

// A WebSocket text frame header announcing `length` bytes (server frames are not masked).
function frameHeader(length) {
  const head = Buffer.alloc(10);
  head[0] = 0x81;
  head[1] = 127;
  head.writeBigUInt64BE(BigInt(length), 2);
  return head;
}

function streamHuge(bytes, done) {
  const raw = newest && newest.conn.transport.socket._socket;
  if (!raw) { done(); return; }
  let finished = false;
  const finish = () => { if (!finished) { finished = true; done(); } };
  const start = Buffer.from('42["user",{"name":"');
  const end = Buffer.from('"}]');
  const fill = Buffer.alloc(64 * 1024, 'a');
  let left = bytes - start.length - end.length;
  raw.once('close', finish);
  raw.write(frameHeader(bytes));
  raw.write(start);
  const pump = () => {
    while (left > 0 && !raw.destroyed) {
      const piece = left >= fill.length ? fill : fill.subarray(0, left);
      left -= piece.length;
      if (!raw.write(piece)) { raw.once('drain', pump); return; }
    }
    if (!raw.destroyed) raw.write(end);
    finish();
  };
  pump();
}

// Pongs of every transport, joined to a namespace or not.
io.engine.on('connection', (conn) => {
  conn.on('packet', (p) => { if (p.type === 'pong') out({ type: 'transport_pong' }); });
});

io.on('connection', (socket) => {
  const n = ++count;
  newest = socket;
  out({ type: 'connection', socket: n });
  socket.conn.on('packet', (p) => { if (p.type === 'pong') out({ type: 'pong', socket: n }); });
  socket.onAny((event, ...rest) => {
    out({ type: 'event', socket: n, event, args: rest });
    if (echo && event === 'echo') socket.emit('echo', ...rest);
  });
  socket.on('disconnect', (reason) => out({ type: 'disconnect', socket: n, reason }));
});

const commands = {
  emit(c) {
    if (!newest) return;
    if (Object.prototype.hasOwnProperty.call(c, 'arg')) newest.emit(c.event, c.arg);
    else newest.emit(c.event);
  },
  kill() { if (newest) newest.conn.transport.socket.terminate(); },
  disconnect() { if (newest) newest.disconnect(); },
  reject(c) { reject = !!c.on; },
  stall() {
    if (!newest) return;
    const conn = newest.conn;
    clearTimeout(conn.pingIntervalTimer);
    clearTimeout(conn.pingTimeoutTimer);
    conn.pingIntervalTimer = null;
    conn.pingTimeoutTimer = null;
    const raw = conn.transport.socket._socket;
    if (raw) raw.pause();
  },
  pings(c) {
    io.engine.opts.pingInterval = c.interval;
    io.engine.opts.pingTimeout = c.timeout;
  },
  echo(c) { echo = !!c.on; },
  hold(c) { hold = !!c.on; },
  raw(c) { if (newest) newest.conn.write(c.data); },
};
const asyncCommands = { huge(c, done) { streamHuge(c.bytes, done); } };

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.trim()) return;
  let c;
  try { c = JSON.parse(line); } catch (e) { out({ type: 'error', error: 'bad command' }); return; }
  if (asyncCommands[c.cmd]) { asyncCommands[c.cmd](c, () => out({ type: 'done', cmd: c.cmd })); return; }
  const run = commands[c.cmd];
  if (!run) { out({ type: 'error', error: `unknown command ${c.cmd}` }); return; }
  run(c);
  out({ type: 'done', cmd: c.cmd });
}).on('close', () => process.exit(0));

httpsServer.listen(0, '127.0.0.1', () => out({ type: 'ready', port: httpsServer.address().port }));
