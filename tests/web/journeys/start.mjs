// From loading the page to a car picked.
import assert from 'node:assert/strict';
import { inEachBrowser, open, visibleText, waitText, menu, mainWindow, pickCar } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('the page loads to the splash and then the main window', async () => {
    const { browser, page } = await open(b);
    try {
      await waitText(page, '#lblVersion', 'Version 0.7.1', 5000);
      assert.equal(await visibleText(page, '#lblTitle'), 'Skidpelt');
      // At its own size, in the middle of the room the main window will take, its title inside its frame.
      const splash = await page.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect();
        const w = r('#frmSplash'), stage = r('#stage'), frame = r('#frmSplash .frame'), title = r('#lblTitle');
        const k = w.width / document.querySelector('#frmSplash').offsetWidth;
        return { width: w.width / k, height: w.height / k, dx: (w.left + w.right - stage.left - stage.right) / 2,
                 dy: (w.top + w.bottom - stage.top - stage.bottom) / 2, titleInside: title.right <= frame.right };
      });
      const round = (x) => Math.round(x) + 0;
      assert.deepEqual({ width: round(splash.width), height: round(splash.height), titleInside: splash.titleInside },
        { width: 492, height: 283, titleInside: true });
      // Within a pixel: it stands on whole device pixels.
      assert.ok(Math.abs(splash.dx) <= 1 && Math.abs(splash.dy) <= 1, `off the middle by ${splash.dx}, ${splash.dy}`);
      await mainWindow(page);
      assert.equal(await page.$eval('#frmSplash', (e) => e.hidden), true);
      // The banner names the key that works in a browser, which keeps Ctrl+N for itself.
      assert.equal(await visibleText(page, '#lblStart'), 'Press Alt-N to start game');
      assert.equal(await page.title(), 'Skidpelt');
    } finally {
      await browser.close();
    }
  });

  test('New Game opens Select Car with the three cars', async () => {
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

  test('a reload in the middle of a round leaves the console clean', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      await pickCar(page);
      await waitText(page, '#Panel5', 'Skill: 1', 6000);
      for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowUp');
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
    } finally {
      await browser.close();
    }
    assert.deepEqual(warnings, []);
  });
});
