// The page as an installed app: kept by its service worker, it starts again
// without a network, and says what a phone asks of an app it installs.
import assert from 'node:assert/strict';
import { inEachBrowser, open, serveSite, waitText, mainWindow, pickCar } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('once loaded, the game starts again without a network and is installable', async () => {
    // A server of its own, to take away: the page then has no network at all.
    const server = await serveSite();
    const { browser, page } = await open(b, { site: server.base });
    try {
      await mainWindow(page);
      const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
      assert.equal(manifest.name, 'Skidpelt');
      assert.ok(manifest.id, 'the app has no id');
      assert.equal(manifest.theme_color, await page.$eval('meta[name=theme-color]', (m) => m.content));
      const icons = await page.evaluate((list) => Promise.all(list.map((i) => new Promise((ok) => {
        const img = new Image();
        img.onload = () => ok({ sizes: i.sizes, purpose: i.purpose || 'any', drawn: `${img.naturalWidth}x${img.naturalHeight}` });
        img.onerror = () => ok({ sizes: i.sizes, purpose: i.purpose || 'any', drawn: 'none' });
        img.src = new URL(i.src, document.querySelector('link[rel=manifest]').href);
      }))), manifest.icons);
      for (const i of icons) assert.equal(i.drawn, i.sizes, `icon ${i.sizes} (${i.purpose})`);
      for (const size of ['192x192', '512x512']) assert.ok(icons.some((i) => i.sizes === size), `no ${size} icon`);
      assert.ok(icons.some((i) => i.purpose.split(' ').includes('maskable')), 'no maskable icon');

      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => caches.open('skidpelt').then((c) => c.match('data/files.json')).then((r) => !!r));
      await server.close();
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
      await pickCar(page, 'stinger.cfo');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
    } finally {
      await browser.close();
      await server.close();
    }
  });
});
