// Playing a round: with the keys, with a pad, in a tab put out of sight, and
// at a high pixel density.
import assert from 'node:assert/strict';
import { inEachBrowser, open, visibleText, waitText, click, mainWindow, pickCar, typeCode } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('a round driven with the keys ends in the report, through the skill dialog', async () => {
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

  test('a tab put out of sight pauses the round, as F4 does', async () => {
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

  test('a gamepad starts a game, picks the car and drives, as on the desktop', async () => {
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

  // The playfield is painted frame by frame only where it changed: held
  // still at a frame, it must be what painting that frame whole gives.
  test('the playfield painted where it changed is the playfield painted whole', async () => {
    const { browser, page } = await open(b);
    try {
      await mainWindow(page);
      await pickCar(page, 'stinger.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.waitForFunction(() => document.querySelector('#lblStart').hidden, { timeout: 10000 });
      for (let i = 0; i < 60; ++i) {
        await page.keyboard.down('ArrowUp');
        await new Promise((r) => setTimeout(r, 33));
      }
      await page.keyboard.up('ArrowUp');
      // No frame after this one: the core plays on, the canvases keep what they have.
      await page.evaluate(() => { window.requestAnimationFrame = () => 0; });
      await new Promise((r) => setTimeout(r, 200));
      const pixels = () => page.evaluate(() => [document.querySelector('#road'), document.querySelector('#road + canvas')]
        .map((c) => {
          const g = Object.assign(document.createElement('canvas'), { width: c.width, height: c.height }).getContext('2d');
          g.drawImage(c, 0, 0);
          return Array.from(g.getImageData(0, 0, c.width, c.height).data).join();
        }));
      const byParts = await pixels();
      // Room for the window twice as large, and back: each paints the frame shown whole.
      await page.setViewport({ width: 1400, height: 1220, deviceScaleFactor: 1 });
      await page.waitForFunction(() => document.querySelector('#road').width > 1000, { polling: 50 });
      await page.setViewport({ width: 1100, height: 800, deviceScaleFactor: 1 });
      await page.waitForFunction(() => document.querySelector('#road').width < 1000, { polling: 50 });
      const whole = await pixels();
      assert.ok(byParts[0] === whole[0], 'the road\'s canvas differs from the frame painted whole');
      assert.ok(byParts[1] === whole[1], 'the sliver beside the status box differs from the frame painted whole');
    } finally {
      await browser.close();
    }
  });

  test('at devicePixelRatio 2 no text is clipped', async () => {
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
});
