// The player's own cars, added in the page and kept by the browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { inEachBrowser, open, waitText, click, menu, mainWindow } from '../harness.mjs';

inEachBrowser((b, test) => {
  test('a hostile car file added by the player is refused with "Invalid File" and the page plays on', async () => {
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
});
