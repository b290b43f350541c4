// Replays both ways between the page and the desktop, and a file that is none.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { inEachBrowser, open, waitText, click, menu, mainWindow, pickCar, typeCode, root, site, nativeGame,
  nativeEnv } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('a session played in the page and saved verifies natively and in node alike', async () => {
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
      const natively = execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', env: nativeEnv });
      assert.equal(natively, inNode);
    } finally {
      await browser.close();
    }
  });

  test('a replay recorded on the desktop plays in the page to its recorded end, asked in the game\'s box mid-game', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const file = path.join(root, 'tests', 'core', 'fixtures', 'desktop-round-left-by-exit.skr');
      const natively = execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', env: nativeEnv }).trim();
      // In the middle of a game, which the page asks in the game's own box
      // before ending; the game stands still while it asks.
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      const picker = await page.$('#replayFile');
      await picker.uploadFile(file);
      const question = 'Watching desktop-round-left-by-exit.skr ends this game, and its replay is not saved. Watch it?';
      const asked = `xpath/.//div[@role="alertdialog"][@aria-label="Skidpelt"]//p[text()="${question}"]`;
      await page.waitForSelector(asked);
      const clock = await page.$eval('#Panel1', (e) => e.textContent);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
      assert.equal(await page.$eval('#Panel1', (e) => e.textContent), clock, 'the round went on beneath the question');
      await click(page, `${asked}/following::button[text()="No"]`);
      await page.waitForSelector(asked, { hidden: true });
      await page.waitForFunction((c) => document.querySelector('#Panel1').textContent !== c, { timeout: 5000 }, clock);
      await picker.uploadFile(file);
      await page.waitForSelector(asked);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), click(page, `${asked}/following::button[text()="Yes"]`)]);
      assert.deepEqual(warnings.filter((w) => w.startsWith('asked: ')), [], 'the browser asked in its own box');
      await waitText(page, '#pagenote', 'Replay: F4 pauses');
      await page.waitForFunction(() => window.skidpeltWatched, { timeout: 120000 });
      assert.deepEqual(await page.evaluate(() => window.skidpeltWatched), { ok: true, stopped: false, summary: natively });
      // Its last frame stays on the playfield.
      const road = await page.$eval('#road', (c) => Array.from(c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data));
      assert.notEqual(road[3], 0, 'the playfield was never painted');
      assert.deepEqual(warnings.filter((w) => w.startsWith('skidpelt:')), []);
      // Escape starts the page afresh; a browser may have reloaded before a
      // wait begun after the press would be listening.
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Escape')]);
      await mainWindow(page);
    } finally {
      await browser.close();
    }
  });

  test('a file that is no replay is refused in the game\'s box in the desktop\'s words, and the game plays', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-web-')), 'notes.skr');
      fs.writeFileSync(file, 'not a replay\n');
      let why = '';
      try {
        execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', stdio: 'pipe', env: nativeEnv });
      } catch (e) {
        why = e.stderr.trim().slice(`skidpelt: ${file}: `.length);
      }
      assert.notEqual(why, '');
      const picker = await page.$('#replayFile');
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), picker.uploadFile(file)]);
      const ok = await page.waitForSelector(
        `xpath/.//div[@role="dialog"][@aria-label="Skidpelt"]//p[text()="notes.skr: ${why}"]/following::button[text()="OK"]`);
      assert.ok(warnings.includes(`skidpelt: notes.skr: ${why}`), warnings.join('\n'));
      await ok.click();
      await mainWindow(page);
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
    } finally {
      await browser.close();
    }
  });
});
