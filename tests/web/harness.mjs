// What every browser journey shares: the page served from build-web on
// 127.0.0.1 by the test process itself, the system's Chromium (DevTools
// protocol) and Firefox (WebDriver BiDi), headless and offline, and the steps a
// player takes. Each file in journeys/ holds the journeys of one area:
//   node --test tests/web/journeys/
import { test as testIn, before, after } from 'node:test';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(root, 'build-web');
export const nativeGame = path.join(root, 'build', 'skidpelt');
// The desktop's program as the journeys run it: no display, no sound card.
export const nativeEnv = { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.json': 'application/json', '.png': 'image/png', '.gif': 'image/gif', '.ttf': 'font/ttf',
                '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.webmanifest': 'application/manifest+json' };
let server, base;

before(async () => {
  server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(site, path.normalize(rel));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server.close());

// Chromium refuses to start as root inside its sandbox; players are not root.
const asRoot = process.getuid?.() === 0;
const browsers = [
  { name: 'chromium', executablePath: '/usr/bin/chromium', launch: { browser: 'chrome',
    args: [...(asRoot ? ['--no-sandbox'] : []), '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'] } },
  { name: 'firefox', executablePath: '/usr/bin/firefox-esr', launch: { browser: 'firefox', protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'media.autoplay.default': 0 } } },
];

// Registers the journeys `define` makes once for each browser. `define` is
// given the browser and a `test(name, fn, {skip})`; a browser that is not
// installed is said so, not passed over in silence.
export function inEachBrowser(define) {
  for (const b of browsers) {
    const missing = fs.existsSync(b.executablePath) ? false : `${b.executablePath} is not installed`;
    const test = (name, fn, { skip = false } = {}) => testIn(`${b.name}: ${name}`, { skip: missing || skip }, fn);
    define(b, test);
  }
}

export const overBiDi = (b) => b.launch.protocol === 'webDriverBiDi';

// A pad the test holds the buttons of, in the standard layout.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.testPad = { index: 0, id: 'Test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
  navigator.getGamepads = () => [window.testPad];
}

export async function open(b, { scale = 1, pad = false } = {}) {
  const browser = await puppeteer.launch({ headless: true, executablePath: b.executablePath, ...b.launch });
  const page = await browser.newPage();
  if (pad) await page.evaluateOnNewDocument(fakePad);
  await page.setViewport({ width: 1100, height: 800, deviceScaleFactor: scale });
  const warnings = [];
  page.on('console', (m) => warnings.push(m.text()));
  page.on('pageerror', (e) => warnings.push('error: ' + e.message));
  page.on('dialog', (d) => { warnings.push('asked: ' + d.message()); d.accept(); });
  await page.goto(base, { waitUntil: 'load' });
  return { browser, page, warnings };
}

export const visibleText = (page, sel) => page.$eval(sel, (e) => (e.hidden ? null : e.textContent));

export async function waitText(page, sel, text, timeout = 10000) {
  await page.waitForFunction((s, t) => {
    const e = document.querySelector(s);
    return e && !e.hidden && e.offsetParent !== null && e.textContent.includes(t);
  }, { timeout }, sel, text);
}

export async function click(page, sel) {
  await page.waitForSelector(sel, { visible: true });
  await page.click(sel);
}

export async function menu(page, title, item) {
  const t = await page.$(`#${title}`);
  await t.click();
  await click(page, `#${item}`);
}

export async function mainWindow(page) {
  await waitText(page, '#lblStart', 'Press Ctrl-N to start game');
}

export async function pickCar(page, name = 'hatch.cfo') {
  await menu(page, 'mnuFile', 'mnuNew');
  await page.waitForSelector('#frmSelectCar', { visible: true });
  const row = await page.waitForSelector(`xpath/.//li[text()="${name}"]`);
  await row.click();
  await waitText(page, '#frmSelectCar-Label2', ' ');
  await click(page, '#cmdOK');
}

export async function typeCode(page) {
  for (const c of 'GULLWHISK') await page.keyboard.press(`Key${c}`);
}
