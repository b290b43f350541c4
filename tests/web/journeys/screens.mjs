// Phones and tablets by touch alone, and the window fitted to every screen (a
// phone, a laptop at its browser's zoom, a tablet, a 4K monitor) and to the
// whole of one.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { inEachBrowser, overBiDi, open, screens, turned, fingers, tap, middleOf, click, waitText, mainWindow, site,
  nativeGame, nativeEnv } from '../harness.mjs';
import { watchDrawing, driveByTouch } from '../touch-driver.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where everything stands, in CSS pixels of the page.
function measure() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const vv = window.visualViewport;
  const client = box(document.querySelector('#client'));
  const k = client.width / 657;  // the window's scale
  const road = { left: client.left + 990 / 15 * k, right: client.left + (990 + 7815) / 15 * k };
  const controls = Array.from(document.querySelectorAll('#touchpad button')).filter((b) => b.offsetParent)
    .map((b) => ({ name: b.getAttribute('aria-label') || b.textContent, ...box(b) }));
  return {
    view: { width: vv.width, height: vv.height }, scrollWidth: document.documentElement.scrollWidth,
    innerWidth, window: box(document.querySelector('#frmSkidpelt')), bar: box(document.querySelector('#pagebar')),
    scale: k, canvas: document.querySelector('#road').width, dpr: devicePixelRatio, road, controls,
    arrangement: document.querySelector('#touchpad').hidden ? null : document.querySelector('#touchpad').dataset.arrangement,
  };
}

const inside = (r, v) => r.left >= -0.5 && r.top >= -0.5 && r.right <= v.width + 0.5 && r.bottom <= v.height + 0.5;
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function assertFits(m, what) {
  assert.ok(inside(m.window, m.view), `${what}: the window ${JSON.stringify(m.window)} leaves the view ${JSON.stringify(m.view)}`);
  assert.ok(m.scrollWidth <= m.innerWidth, `${what}: the page scrolls sideways (${m.scrollWidth} > ${m.innerWidth})`);
  assert.ok(m.bar.top >= m.window.bottom - 0.5, `${what}: the page bar covers the window`);
  if (m.scale >= 2) assert.ok(Math.abs(m.scale - Math.round(m.scale)) < 0.001, `${what}: scale ${m.scale}`);
  assert.equal(m.canvas, Math.round(657 * m.scale * m.dpr), `${what}: the playfield is not drawn in device pixels`);
  for (const c of m.controls) {
    assert.ok(inside(c, m.view), `${what}: ${c.name} is off the screen`);
    if (['Accelerate', 'Brake', 'Steer left', 'Steer right'].includes(c.name)) {
      assert.ok(c.width >= 48 && c.height >= 48, `${what}: ${c.name} is ${c.width}×${c.height}`);
    }
    assert.ok(c.right <= m.road.left || c.left >= m.road.right || c.bottom <= m.window.top || c.top >= m.window.bottom,
      `${what}: ${c.name} covers the road`);
    if (m.arrangement !== 'verges') assert.ok(!overlaps(c, m.window), `${what}: ${c.name} covers the window`);
  }
}

inEachBrowser((b, test) => {
  test('the window takes the largest size each screen holds, the touch controls beside, below or over the verges', async () => {
    const desks = [
      // A 1366×768 laptop at its browser's zoom of 125% and 150%: the whole window shows.
      { name: 'laptop at 125%', screen: screens.laptop125 },
      { name: 'laptop at 150%', screen: screens.laptop150 },
      { name: '1920×1080', screen: { width: 1920, height: 1080, deviceScaleFactor: 1 } },
      { name: '4K', screen: { width: 3840, height: 2160, deviceScaleFactor: 1 } },
    ];
    const touching = [
      { name: 'phone', screen: screens.phone, arrangement: 'below' },
      { name: 'phone on its side', screen: turned(screens.phone), arrangement: 'beside' },
      { name: 'tablet', screen: screens.tablet, arrangement: 'below' },
      { name: 'tablet on its side', screen: turned(screens.tablet), arrangement: 'beside' },
      { name: 'a squarish touch screen', screen: { ...screens.tablet, width: 1000, height: 900 }, arrangement: 'verges' },
    ];
    for (const [cases, touch] of [[desks, false], [touching, true]]) {
      const { browser, page } = await open(b, { screen: cases[0].screen });
      try {
        await mainWindow(page);
        if (touch) {
          // Firefox has no coarse pointer here: its first touch brings the controls.
          const hands = await fingers(page, b);
          await tap(page, hands, '#howto');
          await page.waitForFunction(() => !document.querySelector('#touchpad').hidden);
        }
        for (const c of cases) {
          if (c !== cases[0]) {
            const { isMobile, hasTouch, isLandscape, ...size } = c.screen;
            await page.setViewport(overBiDi(b) ? size : c.screen);
          }
          // A resize is laid out before the next frame is.
          await page.waitForFunction((w, h) => Math.abs(visualViewport.width - w) < 1 && Math.abs(visualViewport.height - h) < 1,
            {}, c.screen.width, c.screen.height);
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          const m = await page.evaluate(measure);
          assertFits(m, c.name);
          if (touch) assert.equal(m.arrangement, c.arrangement, c.name);
          else {
            assert.equal(m.controls.length, 0, `${c.name}: touch controls without a touch`);
            // As large as the room holds: by whole steps from two on, by a fraction below.
            const room = Math.min((m.view.width - 1) / 661, (m.bar.top - 1) / 582);
            const largest = room >= 2 ? Math.floor(room) : room;
            assert.ok(Math.abs(m.scale - largest) < 0.005, `${c.name}: scale ${m.scale}, not ${largest}`);
          }
        }
      } finally {
        await browser.close();
      }
    }
  });

  test('Full screen gives the window the whole screen, and leaving it gives the page bar back', async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      const before = await page.evaluate(measure);
      await click(page, '#fullscreen');
      await page.waitForFunction(() => !!document.fullscreenElement && document.querySelector('#pagebar').hidden);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const full = await page.evaluate(measure);
      assert.ok(inside(full.window, full.view), 'the window leaves the screen');
      assert.ok(full.window.height > before.window.height, 'the page bar\'s room went to nobody');
      assert.equal(await page.$eval('#fullscreen', (e) => e.getAttribute('aria-pressed')), 'true');
      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => !document.fullscreenElement && !document.querySelector('#pagebar').hidden);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assertFits(await page.evaluate(measure), 'after full screen');
    } finally {
      await browser.close();
    }
  });

  for (const [name, screen] of [['phone', screens.phone], ['tablet', screens.tablet]]) {
    test(`on a ${name} a round plays by touch alone to its report, and its replay verifies`, async () => {
      const { browser, page, warnings } = await open(b, { screen, init: [watchDrawing] });
      try {
        await mainWindow(page);
        const hands = await fingers(page, b);
        await tap(page, hands, '#mnuFile');
        await page.waitForFunction(() => !document.querySelector('#touchpad').hidden);
        await tap(page, hands, '#mnuNew');
        await tap(page, hands, 'xpath/.//li[text()="stinger.cfo"]');
        await waitText(page, '#frmSelectCar-Label2', ' ');
        await tap(page, hands, '#cmdOK');
        await waitText(page, '#Panel5', 'Skill: 1', 6000);
        await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 10000 });
        assertFits(await page.evaluate(measure), name);
        const speed = () => page.$eval('#Gauge1', (g) => +g.getAttribute('aria-valuenow'));
        const carLeft = () => page.evaluate(() => window.skidpeltSeen.car.x);

        // A tap is one press; held, the control repeats as a held key does.
        await tap(page, hands, '#touchDpadUp');
        await page.waitForFunction(() => document.querySelector('#Gauge1').getAttribute('aria-valuenow') !== '0');
        const once = await speed();
        // Two thumbs: accelerating and steering at once.
        const left = await carLeft();
        const up = await middleOf(page, '#touchDpadUp'), steer = await middleOf(page, '#touchDpadLeft');
        const thumb1 = await hands.down(up.x, up.y), thumb2 = await hands.down(steer.x, steer.y);
        await page.waitForFunction((s) => +document.querySelector('#Gauge1').getAttribute('aria-valuenow') > 4 * s, {}, once);
        await hands.up(thumb1);
        await hands.up(thumb2);
        assert.ok(await carLeft() < left, 'the car did not steer left while accelerating');

        // Pause and back, by tap.
        await tap(page, hands, 'xpath/.//div[@id="touchSwitches"]/button[text()="Pause"]');
        await waitText(page, '#lblStart', 'Paused');
        assert.equal(await page.$eval('#touchSwitches button', (e) => e.getAttribute('aria-pressed')), 'true');
        // Turned on its side while paused: laid out anew, and the paused road drawn at once at the new size.
        for (const s of [turned(screen), screen]) {
          const { isMobile, hasTouch, isLandscape, ...size } = s;
          await page.setViewport(overBiDi(b) ? size : s);
          await page.waitForFunction((w) => Math.abs(visualViewport.width - w) < 1, {}, s.width);
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          assertFits(await page.evaluate(measure), `${name} turned`);
          const road = await page.$eval('#road', (c) => Array.from(c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data));
          assert.notEqual(road[3], 0, 'the paused road went blank');
        }
        await tap(page, hands, 'xpath/.//div[@id="touchSwitches"]/button[text()="Pause"]');
        await page.waitForFunction(() => document.querySelector('#lblStart').hidden);

        await driveByTouch(page, hands, { done: () => page.evaluate(() => !!document.querySelector('#frmRoundOver')) });
        await waitText(page, '#frmRoundOver-Label1', 'You hit');
        // A fingertip just below the drawn OK still presses it.
        const ok = await page.$eval('#frmRoundOver-Command1', (e) => {
          const r = e.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.bottom + r.height * 0.4 };
        });
        await hands.up(await hands.down(ok.x, ok.y));
        await page.waitForSelector('#frmRoundOver', { hidden: true });

        // What was played by touch is recorded as any play is.
        if (await page.evaluate(() => !!document.querySelector('[role=alertdialog]'))) {
          await tap(page, hands, 'xpath/.//div[@role="alertdialog"]//button[text()="No"]');
        } else {
          await tap(page, hands, '#mnuFile');
          await tap(page, hands, '#mnuExit');
        }
        await page.waitForSelector('#saveReplay', { visible: true });
        const bytes = await page.evaluate(() => Array.from(window.skidpeltReplay));
        const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-touch-')), 'touch.skr');
        fs.writeFileSync(file, Buffer.from(bytes));
        const inNode = execFileSync('node', [path.join(site, 'skidpelt-verify.js'), file], { encoding: 'utf8' });
        assert.match(inNode, /rounds played 1/);
        const natively = execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', env: nativeEnv });
        assert.equal(natively, inNode);
        // The page's own lines and errors; the touch controls are no gamepad to announce.
        assert.deepEqual(warnings.filter((w) => /^(skidpelt|error|asked)/.test(w)), []);
      } finally {
        await browser.close();
      }
    });
  }
});
