// From loading the page to a car picked.
import assert from 'node:assert/strict';
import { inEachBrowser, open, visibleText, waitText, menu, mainWindow } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('the page loads to the splash and then the main window', async () => {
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
});
