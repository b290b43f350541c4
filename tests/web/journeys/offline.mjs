// The page as an installed app: kept by its service worker, it starts again
// without a network.
import assert from 'node:assert/strict';
import { inEachBrowser, overBiDi, open, waitText, mainWindow, pickCar } from '../harness.mjs';

inEachBrowser((b, test) => {
  // Going offline is emulated over the DevTools protocol, which WebDriver BiDi has no word for here.
  test('once loaded, the game starts again without a network and is installable', async () => {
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
  }, { skip: overBiDi(b) && 'no offline emulation over WebDriver BiDi' });
});
