// The web edition as a player meets it, in the system's Chromium (DevTools
// protocol) and Firefox (WebDriver BiDi), headless and offline: the page is
// served from build-web on 127.0.0.1 by this script itself.
//   node --test tests/web/journeys.mjs
import { test as testIn, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const nativeGame = path.join(root, 'build', 'skidpelt');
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

// A pad the test holds the buttons of, in the standard layout.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.testPad = { index: 0, id: 'Test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
  navigator.getGamepads = () => [window.testPad];
}

async function open(b, { scale = 1, pad = false } = {}) {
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

const visibleText = (page, sel) => page.$eval(sel, (e) => (e.hidden ? null : e.textContent));
async function waitText(page, sel, text, timeout = 10000) {
  await page.waitForFunction((s, t) => {
    const e = document.querySelector(s);
    return e && !e.hidden && e.offsetParent !== null && e.textContent.includes(t);
  }, { timeout }, sel, text);
}
async function click(page, sel) {
  await page.waitForSelector(sel, { visible: true });
  await page.click(sel);
}
async function menu(page, title, item) {
  const t = await page.$(`#${title}`);
  await t.click();
  await click(page, `#${item}`);
}
async function mainWindow(page) {
  await waitText(page, '#lblStart', 'Press Ctrl-N to start game');
}
async function pickCar(page, name = 'hatch.cfo') {
  await menu(page, 'mnuFile', 'mnuNew');
  await page.waitForSelector('#frmSelectCar', { visible: true });
  const row = await page.waitForSelector(`xpath/.//li[text()="${name}"]`);
  await row.click();
  await waitText(page, '#frmSelectCar-Label2', ' ');
  await click(page, '#cmdOK');
}
async function typeCode(page) {
  for (const c of 'GULLWHISK') await page.keyboard.press(`Key${c}`);
}

for (const b of browsers) {
  // A browser that is not installed is said so, not passed over in silence.
  const missing = fs.existsSync(b.executablePath) ? false : `${b.executablePath} is not installed`;
  const test = (name, fn) => testIn(name, { skip: missing }, fn);
  test(`${b.name}: the page loads to the splash and then the main window`, async () => {
    const { browser, page } = await open(b);
    try {
      await waitText(page, '#lblVersion', 'Version 0.7.1', 5000);
      assert.equal(await visibleText(page, '#lblTitle'), 'Skidpelt');
      await mainWindow(page);
      assert.equal(await page.$eval('#frmSplash', (e) => e.hidden), true);
      assert.equal(await page.title(), 'Skidpelt');
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: New Game opens Select Car with the three cars`, async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await menu(page, 'mnuFile', 'mnuNew');
      await page.waitForSelector('#frmSelectCar', { visible: true });
      const cars = await page.$$eval('#File1 li', (ls) => ls.map((l) => l.textContent));
      assert.deepEqual(cars, ['hatch.cfo', 'hauler.cfo', 'stinger.cfo']);
      const row = await page.waitForSelector('xpath/.//li[text()="stinger.cfo"]');
      await row.click();
      await page.waitForFunction(() => document.querySelector('#frmSelectCar-Label2').textContent !== '');
      assert.match(await visibleText(page, '#frmSelectCar-Label10'), /^-?\d+$/);
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a round driven with the keys ends in the report, through the skill dialog`, async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.keyboard.down('ArrowUp');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.up('ArrowUp');
      await page.waitForFunction(() => document.querySelector('#Gauge1').getAttribute('aria-valuenow') !== '0');
      await typeCode(page);
      await waitText(page, '#frmCheat-StatusBar1', 'Skill: 1');
      // Round 2 chosen: the report is of round 1, which shows six kinds of animal.
      await click(page, '#cmdSkill2');
      await waitText(page, '#frmRoundOver-Label1', 'You hit 25 animals');
      assert.equal(await visibleText(page, '#frmRoundOver-Label2_0'), 'Rabbits:');
      assert.equal(await page.$eval('#frmRoundOver-Label2_6', (e) => e.hidden), true);
      await click(page, '#frmRoundOver-Command1');
      await waitText(page, '#lblStart', 'Ready');
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a tab put out of sight pauses the round, as F4 does`, async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 10000 });
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.waitForFunction(() => document.querySelector('#mnuPause').getAttribute('aria-checked') === 'true');
      await waitText(page, '#lblStart', 'Paused');
      const clock = await visibleText(page, '#Panel1');
      await new Promise((r) => setTimeout(r, 1500));
      assert.equal(await visibleText(page, '#Panel1'), clock, 'the clock ran while the tab was out of sight');
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a gamepad starts a game, picks the car and drives, as on the desktop`, async () => {
    const { browser, page, warnings } = await open(b, { pad: true });
    try {
      await mainWindow(page);
      const hold = (button, down) => page.evaluate((i, d) => {
        window.testPad.buttons[i] = { pressed: d, value: d ? 1 : 0 };
      }, button, down);
      const tap = async (button) => {
        await hold(button, true);
        await new Promise((r) => setTimeout(r, 100));
        await hold(button, false);
        await new Promise((r) => setTimeout(r, 100));
      };
      await tap(8);  // Back: New Game
      await page.waitForSelector('#frmSelectCar', { visible: true });
      await tap(13);  // the d-pad down takes the first car
      await waitText(page, '#frmSelectCar-Label2', 'Bluebird');
      await tap(0);  // A on the list: OK
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await hold(7, true);  // the right trigger accelerates
      await page.waitForFunction(() => document.querySelector('#Gauge1').getAttribute('aria-valuenow') !== '0');
      await hold(7, false);
      await tap(9);  // Start: Pause
      await page.waitForFunction(() => document.querySelector('#mnuPause').getAttribute('aria-checked') === 'true');
      assert.ok(warnings.includes('skidpelt: gamepad connected: Test pad'), warnings.join('\n'));
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a session played in the page and saved verifies natively and in node alike`, async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await pickCar(page, 'hauler.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.keyboard.down('ArrowUp');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.up('ArrowUp');
      await typeCode(page);
      await click(page, '#cmdSkill3');
      await click(page, '#frmRoundOver-Command1');
      await waitText(page, '#Panel5', 'Skill: 3', 6000);
      await menu(page, 'mnuFile', 'mnuExit');
      await page.waitForSelector('#saveReplay', { visible: true });
      const bytes = await page.evaluate(() => Array.from(window.skidpeltReplay));
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-web-')), 'session.skr');
      fs.writeFileSync(file, Buffer.from(bytes));
      const inNode = execFileSync('node', [path.join(site, 'skidpelt-verify.js'), file], { encoding: 'utf8' });
      assert.match(inNode, /rounds played 2/);
      assert.ok(fs.existsSync(nativeGame), `no native game at ${nativeGame} to verify the replay with`);
      const natively = execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8',
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
      assert.equal(natively, inNode);
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a replay recorded on the desktop plays in the page to its recorded end`, async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const file = path.join(root, 'tests', 'core', 'fixtures', 'desktop-round-left-by-exit.skr');
      const natively = execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8',
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' } }).trim();
      // In the middle of a game, which the page asks before ending.
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      const picker = await page.$('#replayFile');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), picker.uploadFile(file)]);
      assert.ok(warnings.some((w) => w.startsWith('asked: Watching desktop-round-left-by-exit.skr ends this game')),
        warnings.join('\n'));
      await waitText(page, '#pagenote', 'Replay: F4 pauses');
      await page.waitForFunction(() => window.skidpeltWatched, { timeout: 120000 });
      assert.deepEqual(await page.evaluate(() => window.skidpeltWatched), { ok: true, stopped: false, summary: natively });
      // Its last frame stays on the playfield.
      const road = await page.$eval('#road', (c) => Array.from(c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data));
      assert.notEqual(road[3], 0, 'the playfield was never painted');
      assert.deepEqual(warnings.filter((w) => w.startsWith('skidpelt:')), []);
      await page.keyboard.press('Escape');
      await page.waitForNavigation({ waitUntil: 'load' });
      await mainWindow(page);
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a file that is no replay is refused as the desktop refuses it, and the game plays`, async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-web-')), 'notes.skr');
      fs.writeFileSync(file, 'not a replay\n');
      let why = '';
      try {
        execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', stdio: 'pipe',
          env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
      } catch (e) {
        why = e.stderr.trim().slice(`skidpelt: ${file}: `.length);
      }
      assert.notEqual(why, '');
      const picker = await page.$('#replayFile');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), picker.uploadFile(file)]);
      await mainWindow(page);
      assert.ok(warnings.includes(`skidpelt: notes.skr: ${why}`), warnings.join('\n'));
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: a hostile car file added by the player is refused with "Invalid File" and the page plays on`, async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-cars-'));
      const hostile = path.join(dir, 'zz-hostile.cfo');
      fs.writeFileSync(hostile, Buffer.concat([Buffer.from('\xff\xfe'), Buffer.alloc(4000, 0x41)]));
      const picker = await page.$('#carFiles');
      await picker.uploadFile(hostile);
      await waitText(page, '#pagenote', 'Cars added');
      await menu(page, 'mnuFile', 'mnuNew');
      await page.waitForSelector('#frmSelectCar', { visible: true });
      const cars = await page.$$eval('#File1 li', (ls) => ls.map((l) => l.textContent));
      assert.deepEqual(cars, ['hatch.cfo', 'hauler.cfo', 'stinger.cfo', 'zz-hostile.cfo']);
      const row = await page.waitForSelector('xpath/.//li[text()="zz-hostile.cfo"]');
      await row.click();
      const ok = await page.waitForSelector('xpath/.//div[@role="dialog"]//p[text()="Invalid File"]/following::button[text()="OK"]');
      assert.ok(warnings.some((w) => /^skidpelt: invalid car file .*zz-hostile\.cfo: /.test(w)), warnings.join('\n'));
      await ok.click();
      await page.waitForSelector('xpath/.//p[text()="Invalid File"]', { hidden: true });
      // Select Car stays open after the refusal: the player picks another car in it.
      const good = await page.waitForSelector('xpath/.//li[text()="hatch.cfo"]');
      await good.click();
      await waitText(page, '#frmSelectCar-Label2', ' ');
      await click(page, '#cmdOK');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      // The browser keeps the player's cars for the next visit.
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
      await menu(page, 'mnuFile', 'mnuNew');
      await page.waitForSelector('xpath/.//li[text()="zz-hostile.cfo"]');
    } finally {
      await browser.close();
    }
  });

  // Going offline is emulated over the DevTools protocol, which WebDriver BiDi has no word for here.
  testIn(`${b.name}: once loaded, the game starts again without a network and is installable`,
    { skip: missing || (b.launch.protocol === 'webDriverBiDi' && 'no offline emulation over WebDriver BiDi') }, async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
      assert.equal(manifest.name, 'Skidpelt');
      assert.deepEqual(manifest.icons.map((i) => i.sizes), ['48x48', '128x128', '256x256']);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => caches.open('skidpelt').then((c) => c.match('data/files.json')).then((r) => !!r));
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
      await pickCar(page, 'stinger.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
    } finally {
      await browser.close();
    }
  });

  test(`${b.name}: at devicePixelRatio 2 no text is clipped`, async () => {
    const { browser, page } = await open(b, { scale: 2 });
    try {
      await mainWindow(page);
      await pickCar(page, 'stinger.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await typeCode(page);
      await page.waitForSelector('#frmCheat', { visible: true });
      const clipped = await page.evaluate(() => {
        const out = [];
        document.querySelectorAll('.label, .panel, button, .caption, #lblStart, .gauge span').forEach((e) => {
          if (e.hidden || e.offsetParent === null || !e.textContent.trim()) return;
          if (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) out.push(e.id || e.textContent);
        });
        return out;
      });
      assert.deepEqual(clipped, []);
    } finally {
      await browser.close();
    }
  });
}
