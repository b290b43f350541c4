// The web edition in the browsers, served from build-web on 127.0.0.1 as a web
// host serves it (precompressed files where the browser takes them). For each
// browser: round 4 at full speed with Up held, beside two floor pages measured
// in the same run (a page that does nothing, and a bare canvas painted every
// frame, alone and with Up repeated as in the round); the start screen, Select Car open there and a paused round, with
// sound on as a player has it. CPU is read from /proc for every process of the
// browser, by kind, beside what the browser itself reports. Then Lighthouse on
// its mobile profile, over HTTP/1.1 and over HTTP/2 (TLS, on the same port).
//   node bench/web/page-bench.mjs
// BENCH_PORT the server's port (0: any free one); BENCH_SITE the folder served
// (build-web), so that another build can be set beside this one; BENCH_SECONDS how long the
// rounds and the painter are measured (20), BENCH_IDLE_SECONDS the pages where
// nothing moves (10); BENCH_ONLY a comma-separated choice of chromium,
// chromium-phone, chromium-headed, firefox, lighthouse; BENCH_DISPLAY the X
// display for the headed browser (else Xvfb picks a free one);
// BENCH_LIGHTHOUSE_RUNS (3); BENCH_JSON a file for every figure; BENCH_TRACE a
// file for Chromium's trace of the headless round (bench/web/trace-top.mjs
// sums it up).
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createSecureSiteServer, createSiteServer } from '../../scripts/serve-web.mjs';
import { sample, cpuBetween, memory, KINDS } from './procs.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BENCH_SITE || path.join(root, 'build-web'));
const env = (name, fallback) => (process.env[name] === undefined || process.env[name] === '' ? fallback : process.env[name]);
const SECONDS = Number(env('BENCH_SECONDS', 20));
const IDLE_SECONDS = Number(env('BENCH_IDLE_SECONDS', 10));
const PORT = Number(env('BENCH_PORT', 0));
const ONLY = env('BENCH_ONLY', 'chromium,chromium-phone,chromium-headed,firefox,lighthouse').split(',');
const LIGHTHOUSE_RUNS = Number(env('BENCH_LIGHTHOUSE_RUNS', 3));
const KEY_REPEAT_MS = 33;
const SETTLE_MS = 1500;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the floor: what the browser costs with next to nothing to do ---
const FLOOR = {
  '/bench/idle.html': '<!doctype html><html lang="en"><title>Idle</title><p>Nothing happens here.</p></html>',
  // One fill and seven rectangles each animation frame on a 655x440 CSS px
  // canvas at the page's devicePixelRatio, and nothing else.
  '/bench/painter.html': `<!doctype html><html lang="en"><title>Painter</title>
<style>body{margin:0}canvas{width:655px;height:440px;display:block}</style><canvas></canvas>
<script>
const c = document.querySelector('canvas'), d = devicePixelRatio;
c.width = Math.round(655 * d);
c.height = Math.round(440 * d);
const g = c.getContext('2d');
let n = 0;
function frame() {
  g.fillStyle = '#3a8a2e';
  g.fillRect(0, 0, c.width, c.height);
  for (let i = 0; i < 7; ++i) {
    g.fillStyle = i % 2 ? '#fff' : '#000';
    g.fillRect((i * 90 * d) % c.width, ((n * 3 + i * 60) * d) % c.height, 32 * d, 64 * d);
  }
  ++n;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></html>`,
  // What the browser itself costs a page that can take a gamepad: it listens
  // for one and asks for them twice a second, as the game's page does.
  '/bench/pads.html': `<!doctype html><html lang="en"><title>Pads</title><p>Waiting for a pad.</p>
<script>
addEventListener('gamepadconnected', () => {});
setInterval(() => navigator.getGamepads(), 500);
</script></html>`,
  // The same, with a loop playing through Web Audio from the first click, as a
  // tune does.
  '/bench/tune.html': `<!doctype html><html lang="en"><title>Tune</title><p>A loop plays.</p>
<script>
addEventListener('gamepadconnected', () => {});
setInterval(() => navigator.getGamepads(), 500);
addEventListener('mousedown', () => {
  const a = new AudioContext(), b = a.createBuffer(2, a.sampleRate * 2, a.sampleRate);
  for (let c = 0; c < 2; ++c) b.getChannelData(c).forEach((_, i, d) => { d[i] = 0.1 * Math.sin(i / 20); });
  const s = a.createBufferSource();
  s.buffer = b;
  s.loop = true;
  s.connect(a.destination);
  s.start();
}, { once: true });
</script></html>`,
};
const sent = new Map();
const extra = (req, res) => {
  const page = FLOOR[new URL(req.url, 'http://host').pathname];
  if (!page) return false;
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(page);
  return true;
};
const plain = createSiteServer(site, { sent, extra });
// The same site over TLS and HTTP/2 on the same port, for Lighthouse to see
// the page as most hosts serve it: a certificate made for this run alone,
// which the browser is told to take.
const certs = fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-bench-'));
execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
  '-days', '1', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout',
  path.join(certs, 'key.pem'), '-out', path.join(certs, 'cert.pem')], { stdio: 'ignore' });
const secure = createSecureSiteServer(site, { key: fs.readFileSync(path.join(certs, 'key.pem')),
                                              cert: fs.readFileSync(path.join(certs, 'cert.pem')), extra });
fs.rmSync(certs, { recursive: true, force: true });
const sessions = new Set();
secure.on('session', (s) => {
  sessions.add(s);
  s.on('close', () => sessions.delete(s));
});
// A connection opening with a TLS handshake goes to the secure server.
const server = net.createServer((socket) => {
  socket.once('data', (chunk) => {
    socket.pause();
    socket.unshift(chunk);
    (chunk[0] === 0x16 ? secure : plain).emit('connection', socket);
    process.nextTick(() => socket.resume());
  });
  socket.on('error', () => socket.destroy());
});
await new Promise((resolve, reject) => {
  server.once('error', reject);
  server.listen(PORT, '127.0.0.1', resolve);
});
const base = `http://127.0.0.1:${server.address().port}/`;
const secureBase = `https://127.0.0.1:${server.address().port}/`;

// --- in every page, before its own scripts: frames as the page draws them ---
// Each animation frame's callbacks timed together (the page's own work for the
// frame), and when the splash first shows.
function frameWatch() {
  const raf = window.requestAnimationFrame.bind(window);
  const w = (window.__bench = { on: false, times: [], work: [], splashAt: undefined });
  let frameAt = -1;
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (!w.on) return cb(t);
    const t0 = performance.now();
    try {
      cb(t);
    } finally {
      const dt = performance.now() - t0;
      if (t !== frameAt) {
        frameAt = t;
        w.times.push(t);
        w.work.push(dt);
      } else {
        w.work[w.work.length - 1] += dt;
      }
    }
  });
  w.start = () => { w.times = []; w.work = []; w.on = true; };
  w.stop = () => { w.on = false; return { times: w.times, work: w.work }; };
  new MutationObserver(() => {
    const s = document.getElementById('frmSplash');
    if (s && !s.hidden && w.splashAt === undefined) w.splashAt = performance.now();
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['hidden'] });
}

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))] : NaN;
};
function frameFigures({ times, work }) {
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  const span = times.length > 1 ? (times.at(-1) - times[0]) / 1000 : NaN;
  return { fps: (times.length - 1) / span, workP50: quantile(work, 0.5), workP99: quantile(work, 0.99),
           workMax: quantile(work, 1), gapP99: quantile(gaps, 0.99), gapMax: quantile(gaps, 1),
           late: gaps.filter((g) => g > 25).length };
}

// --- browsers ---
const asRoot = process.getuid?.() === 0;
const chromiumArgs = [...(asRoot ? ['--no-sandbox'] : []), '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check'];
// The window fits the browser window by any fraction up to 2x: the desktop's
// viewport is the main window's width (the client, its 2 px frame a side and
// its 1 px shadow), so that the round is drawn at 1x, pixel for pixel what the
// 655x440 painter draws, and not at a larger scale that costs the GPU more.
const { Layout } = await import(path.join(site, 'modules/generated.js'));
const desktop = { width: Layout.clientWidth / Layout.twipsPerPixel + 5, height: 800, deviceScaleFactor: 1 };
const at = `${desktop.width}x${desktop.height} CSS px at 1x`;
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const configs = [
  { name: 'chromium', title: `Chromium, headless, ${at}`, browser: 'chrome',
    executablePath: '/usr/bin/chromium', viewport: desktop, all: true },
  // Chromium throttles by stopping the renderer's main thread from a thread of
  // its own that spins: /proc counts that spinning, so here the frames and the
  // main thread's work are the figures that tell.
  { name: 'chromium-phone', title: 'Chromium, headless, phone: 390x844 at 3x, CPU throttled 4x (the throttle itself ' +
    'spins in the renderer: see the frames)', browser: 'chrome',
    executablePath: '/usr/bin/chromium', viewport: phone, throttle: 4 },
  { name: 'chromium-headed', title: `Chromium, headed under Xvfb, ${at}`, browser: 'chrome',
    executablePath: '/usr/bin/chromium', viewport: desktop, headed: true },
  { name: 'firefox', title: `Firefox, headless, ${at} (WebDriver BiDi: no CPU figure of its own)`,
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', viewport: desktop, all: true },
].filter((c) => ONLY.includes(c.name));

// An X server for the headed browser, ended with the benchmark.
let xvfb = null, display = env('BENCH_DISPLAY', '');
// One for the whole run: each headed launch asks for it again.
async function startXvfb() {
  if (display) return `:${display.replace(/^:/, '')}`;
  display = await spawnXvfb();
  return display;
}
async function spawnXvfb() {
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
               { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
    xvfb.once('error', reject);
  });
  return `:${number}`;
}
function endXvfb() {
  if (xvfb && xvfb.exitCode === null) xvfb.kill();
}
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => { endXvfb(); process.exit(1); });

async function launch(config) {
  const options = { headless: !config.headed, executablePath: config.executablePath, browser: config.browser,
                    defaultViewport: null };
  if (config.browser === 'chrome') options.args = [...chromiumArgs];
  else options.protocol = 'webDriverBiDi';
  if (config.headed) options.env = { ...process.env, DISPLAY: await startXvfb() };
  const browser = await puppeteer.launch(options);
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport(config.viewport);
  await page.evaluateOnNewDocument(frameWatch);
  const session = { browser, page, config, pid: browser.process().pid, cdp: null, systemInfo: null };
  if (config.browser === 'chrome') {
    session.cdp = await page.createCDPSession();
    await session.cdp.send('Performance.enable');
    if (config.throttle) await session.cdp.send('Emulation.setCPUThrottlingRate', { rate: config.throttle });
    session.systemInfo = await browser.target().createCDPSession();
  }
  return session;
}
async function close(session) {
  const proc = session.browser.process();
  await Promise.race([session.browser.close().catch(() => {}), sleep(10000)]);
  if (proc && proc.exitCode === null) proc.kill('SIGKILL');
}

// What Chromium says of itself: the page's main thread (CDP's Performance
// metrics) and each process's CPU time (SystemInfo.getProcessInfo).
async function chromiumFigures(session) {
  if (!session.cdp) return null;
  const metrics = Object.fromEntries((await session.cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const byKind = {};
  for (const p of (await session.systemInfo.send('SystemInfo.getProcessInfo')).processInfo) {
    const kind = p.type === 'gpu-process' ? 'gpu' : p.type;
    byKind[kind] = (byKind[kind] || 0) + p.cpuTime;
  }
  return { metrics, byKind };
}
function chromiumBetween(a, b, seconds) {
  if (!a || !b) return null;
  const pct = (x) => (100 * x) / seconds;
  const m = (name) => b.metrics[name] - a.metrics[name];
  const processes = {};
  for (const kind of Object.keys(b.byKind)) processes[kind] = pct(b.byKind[kind] - (a.byKind[kind] || 0));
  return { task: pct(m('TaskDuration')), script: pct(m('ScriptDuration')), layout: pct(m('LayoutDuration')),
           style: pct(m('RecalcStyleDuration')), layoutsPerS: m('LayoutCount') / seconds,
           stylesPerS: m('RecalcStyleCount') / seconds, processes };
}

// One stretch measured: CPU by process from /proc, the browser's own
// figures, and the frames drawn. during() runs while it lasts.
async function measure(session, name, seconds, during) {
  const { page } = session;
  await page.evaluate(() => window.__bench.start());
  const ticks = () => page.evaluate(() => (window.Module && Module._sk_timer_firings ? Module._sk_timer_firings(0) : null));
  const k0 = await ticks();
  const c0 = await chromiumFigures(session);
  const p0 = sample(session.pid);
  const end = Date.now() + seconds * 1000;
  if (during) await during(end);
  else await sleep(end - Date.now());
  const p1 = sample(session.pid);
  const wall = Number(p1.at - p0.at) / 1e9;
  const c1 = await chromiumFigures(session);
  const frames = await page.evaluate(() => window.__bench.stop());
  const k1 = await ticks();
  return { name, seconds: wall, cpu: cpuBetween(p0, p1), chromium: chromiumBetween(c0, c1, wall),
           ticksPerS: k0 === null || k1 === null ? undefined : (k1 - k0) / wall,
           frames: frames.times.length > 10 ? frameFigures(frames) : null };
}

// --- the game, driven as a player drives it ---
const shown = (sel) => `(() => { const e = document.querySelector(${JSON.stringify(sel)});
  return !!e && !e.hidden && e.offsetParent !== null; })()`;
async function until(page, expression, what, timeout = 15000) {
  try {
    await page.waitForFunction(expression, { timeout, polling: 100 });
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message.split('\n')[0]}`);
  }
}
// A click as the mouse gives it; where the window does not fit the screen (a
// phone), the control's own click.
async function click(page, sel) {
  await until(page, shown(sel), sel);
  try {
    await page.click(sel);
  } catch {
    await page.$eval(sel, (e) => e.click());
  }
}
const atStartScreen = `${shown('#frmSkidpelt')} && !${shown('#frmSplash')} && ${shown('#lblStart')}
  && document.querySelector('#lblStart').textContent.trim() !== ''`;
const roundRunning = `${shown('#frmSkidpelt')} && document.querySelector('#lblStart').hidden
  && document.querySelector('#Panel5').textContent.trim() !== ''`;
const speed = "Number(document.querySelector('#Gauge1').getAttribute('aria-valuenow'))";
const checked = (sel) => `document.querySelector('${sel}').getAttribute('aria-checked') === 'true'`;

// A car that does not wreck in the time measured: the fastest sample car to
// wind up, with the damage limit the only value changed. Added as a player
// adds a car, through the page's file input.
function benchCar() {
  const cars = path.join(site, 'data', 'cars');
  const bytes = Buffer.from(fs.readFileSync(path.join(cars, 'stinger.cfo')));
  bytes.writeInt16LE(30000, 768);
  const picture = bytes.toString('latin1', 130, 130 + bytes.readUInt16LE(128));
  return [{ name: 'benchcar.cfo', bytes: [...bytes] },
          { name: picture, bytes: [...fs.readFileSync(path.join(cars, picture))] }];
}
async function addBenchCar(page) {
  await page.evaluate((files) => {
    const input = document.querySelector('#carFiles');
    const t = new DataTransfer();
    for (const f of files) t.items.add(new File([new Uint8Array(f.bytes)], f.name));
    input.files = t.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, benchCar());
}

// Up held, as a keyboard repeats it, until the deadline.
async function holdUp(page, end) {
  while (Date.now() < end) {
    await page.keyboard.down('ArrowUp');
    await sleep(Math.min(KEY_REPEAT_MS, Math.max(0, end - Date.now())));
  }
}
async function fullSpeed(page) {
  const end = Date.now() + 15000;
  while (Date.now() < end && (await page.evaluate(speed)) < 200) await holdUp(page, Date.now() + 200);
  if ((await page.evaluate(speed)) < 200) throw new Error('the car did not reach full speed');
}

async function game(session, results) {
  const { page, config } = session;
  const loaded = Date.now();
  await page.goto(base, { waitUntil: 'load' });
  await until(page, atStartScreen, 'the start screen', 30000);
  results.toSplash = await page.evaluate(() => window.__bench.splashAt);
  // The scale the fit gave the window, as the stage is drawn.
  results.scale = await page.evaluate(() => {
    const m = /scale\(([\d.]+)\)/.exec(document.getElementById('stage').style.transform);
    return m ? Number(m[1]) : 1;
  });
  results.toStartScreen = Date.now() - loaded;
  await addBenchCar(page);
  // The first click starts the sound, as browsers require: on the page's
  // corner, away from the window.
  await page.mouse.click(2, 2);
  if (config.all) {
    await sleep(SETTLE_MS);
    results.scenarios.push(await measure(session, 'start screen, sound on', IDLE_SECONDS));
  }
  await click(page, '#mnuFile');
  await click(page, '#mnuNew');
  await until(page, shown('#frmSelectCar'), 'Select Car');
  const car = await page.waitForSelector('xpath/.//li[text()="benchcar.cfo"]', { timeout: 10000 });
  if (config.all) {
    await sleep(SETTLE_MS);
    results.scenarios.push(await measure(session, 'Select Car open, sound on', IDLE_SECONDS));
  }
  await car.click().catch(() => car.evaluate((e) => e.click()));
  await until(page, "document.querySelector('#frmSelectCar-Label10').textContent === '30000'", 'the bench car read');
  await click(page, '#cmdOK');
  await until(page, roundRunning, 'round 1', 15000);
  // The skill code, and round 4 chosen in the skill dialog.
  for (const c of 'GULLWHISK') await page.keyboard.press(`Key${c}`);
  await click(page, '#cmdSkill4');
  await click(page, '#frmRoundOver-Command1');
  await until(page, `${roundRunning} && /4$/.test(document.querySelector('#Panel5').textContent.trim())`, 'round 4');
  await fullSpeed(page);
  // BENCH_TRACE=FILE: Chromium's trace of this round (it costs CPU of its own,
  // so the figures of a traced run are not the ones to compare).
  const trace = config.browser === 'chrome' && config.name === 'chromium' && process.env.BENCH_TRACE;
  if (trace) {
    await page.tracing.start({ path: trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
      'toplevel', 'blink', 'cc', 'gpu', 'viz', 'benchmark', 'v8.execute', 'disabled-by-default-devtools.timeline.frame'] });
  }
  const round = await measure(session, 'round 4, full speed, sound on', SECONDS, (end) => holdUp(page, end));
  if (trace) await page.tracing.stop();
  await page.keyboard.up('ArrowUp');
  if ((await page.evaluate(roundRunning)) !== true) throw new Error('round 4 ended while it was measured');
  results.scenarios.push(round);
  results.memory = { ...memory(session.pid), ...(await page.evaluate(() => ({
    jsHeap: performance.memory ? performance.memory.usedJSHeapSize / 1048576 : undefined,
    wasm: window.Module && Module.HEAPU8 ? Module.HEAPU8.byteLength / 1048576 : undefined }))) };
  if (!config.all) return;
  await page.keyboard.press('F4');
  await until(page, checked('#mnuPause'), 'the pause');
  await sleep(SETTLE_MS);
  results.scenarios.push(await measure(session, 'round 4 paused, tune playing', IDLE_SECONDS));
  await page.keyboard.press('F4');
  await until(page, `!(${checked('#mnuPause')})`, 'the end of the pause');
  await page.keyboard.press('F2');
  await page.keyboard.press('F3');
  await until(page, `!(${checked('#mnuMusic')}) && !(${checked('#mnuSound')})`, 'music and sound off');
  await fullSpeed(page);
  const quiet = await measure(session, 'round 4, full speed, sound off', SECONDS, (end) => holdUp(page, end));
  await page.keyboard.up('ArrowUp');
  if ((await page.evaluate(roundRunning)) !== true) throw new Error('round 4 ended while it was measured');
  results.scenarios.push(quiet);
}

async function floorPage(config, file, name, seconds, during, { click = false } = {}) {
  const session = await launch(config);
  try {
    await session.page.goto(base + file.slice(1), { waitUntil: 'load' });
    if (click) await session.page.mouse.click(2, 2);
    await sleep(SETTLE_MS);
    return await measure(session, name, seconds, during && ((end) => during(session.page, end)));
  } finally {
    await close(session);
  }
}

async function runConfig(config) {
  const results = { config: config.name, title: config.title, scenarios: [] };
  results.scenarios.push(await floorPage(config, '/bench/idle.html', 'idle page', IDLE_SECONDS));
  results.scenarios.push(await floorPage(config, '/bench/painter.html', 'bare 60 Hz painter', SECONDS));
  // The same painter with Up repeated as the rounds have it: what delivering
  // the keys costs the browser itself, page or no page. A reference only: the
  // round is set against the painter alone.
  results.scenarios.push(await floorPage(config, '/bench/painter.html', 'painter, Up repeated', SECONDS, holdUp));
  if (config.all) {
    results.scenarios.push(await floorPage(config, '/bench/pads.html', 'a page listening for pads', IDLE_SECONDS));
    results.scenarios.push(await floorPage(config, '/bench/tune.html', 'a page listening for pads, a loop playing', IDLE_SECONDS,
                                           null, { click: true }));
  }
  const session = await launch(config);
  try {
    await game(session, results);
  } finally {
    await close(session);
  }
  return results;
}

// --- Lighthouse, mobile profile (its default): a phone's first visit ---
async function runLighthouse(url, args = []) {
  const { default: lighthouse } = await import('lighthouse');
  const runs = [];
  for (let i = 0; i < LIGHTHOUSE_RUNS; ++i) {
    const browser = await puppeteer.launch({ headless: true, executablePath: '/usr/bin/chromium',
      args: [...chromiumArgs, ...args] });
    try {
      const port = Number(new URL(browser.wsEndpoint()).port);
      const { lhr } = await lighthouse(url, { port, output: 'json', logLevel: 'error',
        onlyCategories: ['performance', 'accessibility'] });
      const a = lhr.audits;
      const requests = a['network-requests']?.details?.items || [];
      runs.push({ performance: lhr.categories.performance.score * 100,
                  accessibility: lhr.categories.accessibility.score * 100,
                  fcp: a['first-contentful-paint'].numericValue, lcp: a['largest-contentful-paint'].numericValue,
                  tbt: a['total-blocking-time'].numericValue, cls: a['cumulative-layout-shift'].numericValue,
                  si: a['speed-index'].numericValue, kib: a['total-byte-weight'].numericValue / 1024,
                  requests: requests.length, protocol: requests[0]?.protocol, error: lhr.runtimeError?.message,
                  // What costs accessibility its points, and on what.
                  unmet: lhr.categories.accessibility.auditRefs.map((r) => a[r.id])
                    .filter((x) => x && x.score !== null && x.score < 1)
                    .map((x) => `${x.id} (${(x.details?.items || []).map((i) => i.node?.selector).filter(Boolean).join(', ')})`) });
    } finally {
      const proc = browser.process();
      await Promise.race([browser.close().catch(() => {}), sleep(10000)]);
      if (proc && proc.exitCode === null) proc.kill('SIGKILL');
    }
  }
  return runs;
}

// --- the report ---
const f1 = (x) => (x === undefined || x === null || Number.isNaN(x) ? '-' : x.toFixed(1));
const f2 = (x) => (x === undefined || x === null || Number.isNaN(x) ? '-' : x.toFixed(2));
function report(r) {
  const lines = [`\n${r.title}` + (r.scale ? `; the window drawn at ${+r.scale.toFixed(3)}x` : '')];
  const pad = (s, n) => String(s).padEnd(n);
  const rpad = (s, n) => String(s).padStart(n);
  lines.push(`  ${pad('% of one core, from /proc', 43)}${[...KINDS, 'all'].map((k) => rpad(k, 9)).join('')}` +
             `${rpad('CDP:all', 9)}${rpad('CDP:main', 9)}   frames`);
  for (const s of r.scenarios) {
    const c = s.chromium;
    const cdpAll = c ? Object.values(c.processes).reduce((a, b) => a + b, 0) : undefined;
    const fr = s.frames ? `${f1(s.frames.fps)}/s, work p50 ${f2(s.frames.workP50)} p99 ${f2(s.frames.workP99)} ` +
      `max ${f2(s.frames.workMax)} ms, gap p99 ${f1(s.frames.gapP99)} max ${f1(s.frames.gapMax)} ms, ` +
      `${s.frames.late} late` : '';
    const pace = s.ticksPerS > 0 ? `, ${f1(s.ticksPerS)} ticks/s` : '';
    lines.push(`  ${pad(s.name, 43)}${[...KINDS, 'all'].map((k) => rpad(f2(s.cpu[k]), 9)).join('')}` +
               `${rpad(f2(cdpAll), 9)}${rpad(f2(c?.task), 9)}   ${fr}${pace}`);
  }
  const by = (name) => r.scenarios.find((s) => s.name === name);
  const idle = by('idle page'), painter = by('bare 60 Hz painter'), keyed = by('painter, Up repeated');
  if (keyed) {
    lines.push(`  the keys' delivery alone: the painter with Up repeated ${f2(keyed.cpu.all - painter.cpu.all)} points ` +
               `above the painter (renderer ${f2(keyed.cpu.renderer - painter.cpu.renderer)}, browser ` +
               `${f2(keyed.cpu.browser - painter.cpu.browser)})`);
  }
  for (const s of r.scenarios.filter((x) => x.name.startsWith('round 4, full speed'))) {
    lines.push(`  ${s.name}: ${f2(s.cpu.all / painter.cpu.all)}x the painter (renderer ` +
               `${f2(s.cpu.renderer / painter.cpu.renderer)}x, GPU ${f2(s.cpu.gpu / painter.cpu.gpu)}x)` +
               (keyed ? `, ${f2(s.cpu.all / keyed.cpu.all)}x the painter with Up repeated` : ''));
    if (s.chromium) {
      lines.push(`    the page's main thread (CDP): script ${f2(s.chromium.script)}%, layout ${f2(s.chromium.layout)}% ` +
                 `(${f1(s.chromium.layoutsPerS)}/s), style ${f2(s.chromium.style)}% (${f1(s.chromium.stylesPerS)}/s)`);
    }
  }
  const pads = by('a page listening for pads'), tune = by('a page listening for pads, a loop playing');
  for (const s of r.scenarios.filter((x) => /sound on|tune/.test(x.name) && !x.name.startsWith('round 4, full'))) {
    const floor = /tune/.test(s.name) ? tune : pads;
    lines.push(`  ${s.name}: ${f2(s.cpu.all - idle.cpu.all)} points of a core above the idle page` +
               (floor ? `, ${f2(s.cpu.all - floor.cpu.all)} above ${floor.name}` : ''));
  }
  if (r.memory) {
    const m = r.memory;
    const kind = (k) => (m[k] ? `${k} ${m[k].processes}x: RSS ${f1(m[k].rss)} (largest ${f1(m[k].largestRss)}), ` +
                                `PSS ${f1(m[k].pss)}` : `${k} -`);
    lines.push(`  memory in round 4: JS heap ${f1(m.jsHeap)} MB, WebAssembly ${f1(m.wasm)} MB; MB resident by process:`);
    lines.push(`    ${['renderer', 'gpu', 'browser', 'audio', 'other'].map(kind).join('; ')}`);
    lines.push(`    all ${m.all?.processes} processes: PSS ${f1(m.all?.pss)} MB`);
  }
  if (r.toSplash !== undefined) lines.push(`  navigation to the splash ${f1(r.toSplash)} ms, to the start screen ${r.toStartScreen} ms`);
  return lines.join('\n');
}

const all = { base, seconds: SECONDS, idleSeconds: IDLE_SECONDS, results: [], lighthouse: null, errors: [] };
console.log(`Serving ${site} at ${base}; rounds and painter ${SECONDS} s, still pages ${IDLE_SECONDS} s`);
try {
  for (const config of configs) {
    if (!fs.existsSync(config.executablePath)) {
      console.log(`\n${config.title}: ${config.executablePath} is not installed`);
      continue;
    }
    try {
      const r = await runConfig(config);
      all.results.push(r);
      console.log(report(r));
    } catch (e) {
      all.errors.push(`${config.name}: ${e.message}`);
      console.log(`\n${config.title}: FAILED: ${e.message}`);
    }
  }
  if (configs.some((c) => c.name === 'chromium')) {
    let raw = 0, wire = 0;
    for (const [rel, bytes] of sent) {
      raw += fs.statSync(path.join(site, rel)).size;
      wire += bytes;
    }
    console.log(`\nA first visit: ${sent.size} files, ${(raw / 1048576).toFixed(2)} MB, ` +
                `${(wire / 1048576).toFixed(2)} MB as sent compressed`);
  }
  if (ONLY.includes('lighthouse')) {
    all.lighthouse = {};
    const ways = [['HTTP/1.1', base, []], ['HTTP/2 over TLS', secureBase, ['--ignore-certificate-errors']]];
    for (const [way, url, args] of ways) {
      try {
        const runs = all.lighthouse[way] = await runLighthouse(url, args);
        const med = (k) => quantile(runs.map((x) => x[k]), 0.5);
        console.log(`\nLighthouse ${LIGHTHOUSE_RUNS}x, mobile profile (simulated slow 4G, 4x CPU), served compressed ` +
          `over ${way} (${runs[0].protocol}, ${runs[0].requests} requests): ` +
          `median performance ${med('performance')}, accessibility ${med('accessibility')}, ` +
          `LCP ${(med('lcp') / 1000).toFixed(2)} s, FCP ${(med('fcp') / 1000).toFixed(2)} s, TBT ${med('tbt').toFixed(0)} ms, ` +
          `CLS ${med('cls').toFixed(3)}, speed index ${(med('si') / 1000).toFixed(2)} s, ${med('kib').toFixed(0)} KiB`);
        for (const x of runs) {
          console.log(`  performance ${x.performance}, LCP ${(x.lcp / 1000).toFixed(2)} s, ${x.kib.toFixed(0)} KiB` +
                      (x.unmet.length ? `, accessibility short on ${x.unmet.join('; ')}` : '') +
                      (x.error ? `, error: ${x.error}` : ''));
        }
      } catch (e) {
        all.errors.push(`lighthouse over ${way}: ${e.message}`);
        console.log(`\nLighthouse over ${way}: FAILED: ${e.message}`);
      }
    }
  }
} finally {
  endXvfb();
  server.close();
  plain.closeAllConnections();
  for (const s of sessions) s.destroy();
}
if (process.env.BENCH_JSON) fs.writeFileSync(process.env.BENCH_JSON, JSON.stringify(all, null, 1));
if (all.errors.length) {
  console.log(`\npage-bench: ${all.errors.length} failed`);
  process.exit(1);
}
