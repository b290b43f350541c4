// A replay in a link: copied after a game, opened to watch it, and a damaged
// one refused in the desktop's words.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { inEachBrowser, open, overBiDi, waitText, click, menu, mainWindow, pickCar, root, site, nativeGame,
  nativeEnv } from '../harness.mjs';

const { linkFragment, replayOfFragment, LINK_PREFIX } = await import(path.join(site, 'modules', 'links.js'));

// What the desktop says of these bytes as a replay: its summary, or its refusal.
function desktopOn(bytes) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-link-')), 'link.skr');
  fs.writeFileSync(file, bytes);
  try {
    return { summary: execFileSync(nativeGame, ['--replay', file, '--verify'], { encoding: 'utf8', env: nativeEnv }).trim() };
  } catch (e) {
    return { why: e.stderr.trim().slice(`skidpelt: ${file}: `.length) };
  }
}

inEachBrowser((b, test) => {
  test('a replay link copied after a game plays that game when it is opened', async () => {
    const { browser, page } = await open(b);
    try {
      if (!overBiDi(b)) {
        await browser.defaultBrowserContext().overridePermissions(new URL(page.url()).origin,
          ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      }
      await mainWindow(page);
      await pickCar(page, 'hauler.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.keyboard.down('ArrowUp');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.up('ArrowUp');
      await menu(page, 'mnuFile', 'mnuExit');
      await click(page, '#copyReplayLink');
      await page.waitForFunction(() => /copied|Copy the link/.test(document.querySelector('.linknote').textContent));
      const link = await page.evaluate(() => window.skidpeltReplayLink);
      assert.ok(link.startsWith(new URL(page.url()).origin + '/' + LINK_PREFIX), link.slice(0, 80));
      const held = await page.evaluate(() => (document.querySelector('.linkfield')
        ? document.querySelector('.linkfield').value : navigator.clipboard.readText()));
      assert.equal(held, link);
      const bytes = Buffer.from(await page.evaluate(() => Array.from(window.skidpeltReplay)));
      const { summary } = desktopOn(bytes);
      assert.match(summary, /^rounds played 1, /);

      await page.goto('about:blank');
      await page.goto(link, { waitUntil: 'load' });
      await waitText(page, '#pagenote', 'Replay: F4 pauses');
      assert.equal(await page.evaluate(() => location.hash), '', 'the link stayed in the address');
      await page.waitForFunction(() => window.skidpeltWatched, { timeout: 120000 });
      assert.deepEqual(await page.evaluate(() => window.skidpeltWatched), { ok: true, stopped: false, summary });
    } finally {
      await browser.close();
    }
  });

  test('a link opened mid-game asks in the game\'s box, and a damaged one is refused in the desktop\'s words', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      const fixture = fs.readFileSync(path.join(root, 'tests', 'core', 'fixtures', 'bot-four-rounds-won.skr'));
      const whole = await linkFragment(new Uint8Array(fixture));
      assert.deepEqual(Buffer.from(await replayOfFragment(whole, 1 << 28)), fixture);
      const damaged = whole.slice(0, whole.length >> 1);
      const { why } = desktopOn(await replayOfFragment(damaged, 1 << 28));
      assert.ok(why, 'the desktop took the damaged replay');

      await mainWindow(page);
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      await page.evaluate((f) => { location.hash = f; }, LINK_PREFIX + damaged);
      const question = 'Watching the replay link ends this game, and its replay is not saved. Watch it?';
      const yes = `xpath/.//div[@role="alertdialog"]//p[text()="${question}"]/following::button[text()="Yes"]`;
      await page.waitForSelector(yes);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), click(page, yes)]);
      const ok = await page.waitForSelector(
        `xpath/.//div[@role="dialog"][@aria-label="Skidpelt"]//p[text()="Replay link: ${why}"]/following::button[text()="OK"]`);
      assert.ok(warnings.includes(`skidpelt: Replay link: ${why}`), warnings.join('\n'));
      await ok.click();
      await mainWindow(page);
      assert.equal(await page.evaluate(() => location.hash), '');
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
    } finally {
      await browser.close();
    }
  });
});
