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

// Serves the site (or another folder); `close` takes the network away from a
// page that has it.
export async function serveSite(folder = site) {
  const sockets = new Set();
  const s = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(folder, path.normalize(rel));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  s.on('connection', (c) => {
    sockets.add(c);
    c.on('close', () => sockets.delete(c));
  });
  await new Promise((r) => s.listen(0, '127.0.0.1', r));
  const close = () => new Promise((r) => {
    s.close(r);
    sockets.forEach((c) => c.destroy());
  });
  return { base: `http://127.0.0.1:${s.address().port}/`, close };
}

before(async () => {
  server = await serveSite();
  base = server.base;
});
after(() => server.close());

// Chromium refuses to start as root inside its sandbox; players are not root.
const asRoot = process.getuid?.() === 0;
const browsers = [
  { name: 'chromium', executablePath: '/usr/bin/chromium', launch: { browser: 'chrome',
    args: [...(asRoot ? ['--no-sandbox'] : []), '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'] } },
  { name: 'firefox', executablePath: '/usr/bin/firefox-esr', launch: { browser: 'firefox', protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'dom.w3c_touch_events.enabled': 1,
      'browser.dom.window.dump.enabled': true, 'devtools.console.stdout.content': true } } },
];

export const overBiDi = (b) => b.launch.protocol === 'webDriverBiDi';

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


// A pad the test holds the buttons of, in the standard layout.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.testPad = { index: 0, id: 'Test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
  navigator.getGamepads = () => [window.testPad];
}

// The screens the journeys play on, in CSS pixels: a phone and a tablet by
// touch, and a 1366×768 laptop's browser at zoom 125% and 150%.
export const screens = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  tablet: { width: 1024, height: 1366, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  laptop125: { width: 1093, height: 526, deviceScaleFactor: 1.25 },
  laptop150: { width: 911, height: 438, deviceScaleFactor: 1.5 },
};
export const turned = (s) => ({ ...s, width: s.height, height: s.width, isLandscape: true });

// `init`: functions the page runs before its own scripts. `warnings` gathers
// what the page writes to its console, its errors, the questions it asks;
// in Firefox also the errors the browser only prints, of a page going away,
// which come once the browser has closed.
export async function open(b, { scale = 1, pad = false, screen = null, site = base, init = [] } = {}) {
  const browser = await puppeteer.launch({ headless: true, executablePath: b.executablePath, ...b.launch });
  const warnings = [];
  if (overBiDi(b)) {
    let rest = '';
    browser.process()?.stderr?.on('data', (d) => {
      const lines = (rest + d).split('\n');
      rest = lines.pop();
      for (const l of lines) {
        const m = /^JavaScript error: (.*)$/.exec(l);
        if (m && !/^(resource|chrome):/.test(m[1])) warnings.push('error: ' + m[1]);
      }
    });
  }
  const page = await browser.newPage();
  if (pad) await page.evaluateOnNewDocument(fakePad);
  for (const f of init) await page.evaluateOnNewDocument(f);
  // WebDriver BiDi sets the size and the density; a phone's viewport and touch
  // are the DevTools protocol's, and Firefox takes touches without them.
  const { isMobile, hasTouch, isLandscape, ...size } = screen || { width: 1100, height: 800, deviceScaleFactor: scale };
  await page.setViewport(overBiDi(b) ? size : { ...size, isMobile: !!isMobile, hasTouch: !!hasTouch, isLandscape: !!isLandscape });
  page.on('console', (m) => warnings.push(m.text()));
  page.on('pageerror', (e) => warnings.push('error: ' + e.message));
  page.on('dialog', (d) => { warnings.push('asked: ' + d.message()); d.accept(); });
  await page.goto(site, { waitUntil: 'load' });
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
  await waitText(page, '#lblStart', 'Press Alt-N to start game');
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

// Fingers on the screen, any number at once: `down` puts one at x, y (CSS
// pixels) and gives it back, `up` lifts it. Firefox's are WebDriver BiDi's
// touch pointers, one source a finger, with no more than a place.
export async function fingers(page, b) {
  if (!overBiDi(b)) {
    return { down: (x, y) => page.touchscreen.touchStart(x, y), up: (finger) => finger.end() };
  }
  const context = page.mainFrame().browsingContext;
  let next = 1;
  const act = (id, actions) => context.performActions([
    { type: 'pointer', id, parameters: { pointerType: 'touch' }, actions }]);
  return {
    async down(x, y) {
      const id = `finger${next++}`;
      await act(id, [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }]);
      return id;
    },
    up: (id) => act(id, [{ type: 'pointerUp', button: 0 }]),
  };
}

// The middle of what `sel` finds, where a finger would go.
export async function middleOf(page, sel) {
  const el = await page.waitForSelector(sel, { visible: true });
  return el.evaluate((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
}

export async function tap(page, hands, sel) {
  const { x, y } = await middleOf(page, sel);
  await hands.up(await hands.down(x, y));
}
