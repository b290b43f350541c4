// The web edition's figures in headless Chromium, on the page served from
// build-web on 127.0.0.1: navigation to the splash, what a first visit
// transfers (and gzipped, as a web host would send it), and a round at full
// speed: frames a second, the page's paint times, the renderer's CPU.
//   node bench/web/page-bench.mjs
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json' };
const sent = new Map();  // path -> bytes
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
  const file = path.join(site, path.normalize(rel));
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  sent.set(rel, fs.statSync(file).size);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({ headless: true, executablePath: '/usr/bin/chromium',
  args: [...(asRoot ? ['--no-sandbox'] : []), '--mute-audio', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'] });
const page = await browser.newPage();
await page.setViewport({ width: 1100, height: 800 });
await page.evaluateOnNewDocument(() => {
  window.skidpeltSplashShown = () => { window.splashAt = performance.now(); };
});
await page.goto(base, { waitUntil: 'load' });
await page.waitForFunction(() => window.splashAt !== undefined);
const toSplash = await page.evaluate(() => window.splashAt);
// The main window up with its banner, whatever key the banner names.
await page.waitForFunction(() => !document.querySelector('#frmSkidpelt').hidden && !document.querySelector('#lblStart').hidden,
  { timeout: 15000 });

// A round at full speed.
await page.click('#mnuFile');
await page.click('#mnuNew');
const row = await page.waitForSelector('xpath/.//li[text()="stinger.cfo"]');
await row.click();
await page.click('#cmdOK');
await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 10000 });
for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowUp');
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const cpu = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
await page.evaluate(() => {
  SkidpeltPage.benchFrames(true);
  window.rafTimes = [];
  const tick = (t) => { window.rafTimes.push(t); if (window.rafTimes.length < 100000) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
});
const cpu0 = await cpu();
const wall0 = Date.now();
for (let i = 0; i < 16; ++i) {
  await page.keyboard.press('ArrowUp');  // coasting takes a little off each second
  await new Promise((r) => setTimeout(r, 250));
}
const wall = (Date.now() - wall0) / 1000;
const busy = (await cpu()) - cpu0;
const { paints, rafs, speed } = await page.evaluate(() => ({
  paints: SkidpeltPage.benchFrames(false).slice(), rafs: window.rafTimes.slice(),
  speed: document.querySelector('#Gauge1').getAttribute('aria-valuenow') }));
await browser.close();
server.close();

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
let raw = 0, gz = 0;
for (const rel of sent.keys()) {
  const bytes = fs.readFileSync(path.join(site, rel));
  raw += bytes.length;
  gz += zlib.gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
console.log(`navigation to the splash: ${toSplash.toFixed(0)} ms`);
console.log(`first visit: ${sent.size} files, ${mb(raw)} (${mb(gz)} gzipped)`);
console.log(`full speed (gauge at ${speed}): ${(rafs.length / wall).toFixed(1)} frames a second, ` +
  `${paints.length} painted; paint p50 ${quantile(paints, 0.5).toFixed(2)} ms, p99 ${quantile(paints, 0.99).toFixed(2)} ms`);
console.log(`renderer's main thread busy: ${(100 * busy / wall).toFixed(0)}% of one core`);
