// The player's own cars: judged as they are added, kept by the browser, read
// only when the game reads them, and removed again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { inEachBrowser, open, waitText, click, menu, mainWindow, site } from '../harness.mjs';

// A picture of noise, w x h, as PNG.
function png(w, h) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const rows = Buffer.alloc((w * 3 + 1) * h, 0x5a);
  for (let y = 0; y < h; ++y) rows[y * (w * 3 + 1)] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// Files on the disk by name: bytes, or a size for a file of holes (sparse).
function files(entries) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-cars-'));
  return Object.entries(entries).map(([name, bytes]) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, typeof bytes === 'number' ? '' : bytes);
    if (typeof bytes === 'number') fs.truncateSync(file, bytes);
    return file;
  });
}

const sample = (name) => fs.readFileSync(path.join(site, 'data', 'cars', name));
const listedCars = async (page) => {
  await menu(page, 'mnuFile', 'mnuNew');
  await page.waitForSelector('#frmSelectCar', { visible: true });
  return page.$$eval('#File1 li', (ls) => ls.map((l) => l.textContent));
};
const noteLines = (page) => page.$eval('#pagenote', (e) => e.textContent.split('\n'));

// Files handed to the page as a drop, for names no file on a disk can have.
async function drop(page, named) {
  await page.evaluate((named) => {
    const dt = new DataTransfer();
    for (const [name, text] of named) dt.items.add(new File([text], name));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, named);
}

// Puts files in the browser's store as an earlier page kept them, unjudged.
async function keepUnjudged(page, named) {
  await page.evaluate((named) => new Promise((resolve, reject) => {
    const r = indexedDB.open('skidpelt');
    r.onsuccess = () => {
      const t = r.result.transaction('cars', 'readwrite');
      for (const [name, bytes] of named) t.objectStore('cars').put(new Uint8Array(bytes), name);
      t.oncomplete = () => { r.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
    r.onerror = () => reject(r.error);
  }), named.map(([n, b]) => [n, Array.from(b)]));
}

inEachBrowser((b, test) => {
  test('files the game cannot take are refused as they are added, each on a line with its reason', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const picker = await page.$('#carFiles');
      await picker.uploadFile(...files({
        'mine.cfo': sample('hatch.cfo'),
        'hatch.gif': sample('hatch.gif'),
        'zz-hostile.cfo': Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.alloc(4000, 0x41)]),
        'short.cfo': sample('hatch.cfo').subarray(0, 700),
        'wide.png': png(1001, 10),
        'notes.txt': 'not a car\n',
        // Larger than the core's sizes count: judged by its size, never read.
        'huge.png': 2 ** 32 + 10,
      }));
      await waitText(page, '#pagenote', 'Not added');
      const lines = await noteLines(page);
      assert.match(lines.shift(), /^Added (mine\.cfo, hatch\.gif|hatch\.gif, mine\.cfo); cars are listed in Select Car\.$/);
      assert.deepEqual(lines.sort(), [
        'Not added: invalid car file short.cfo: too short',
        'Not added: invalid car file zz-hostile.cfo: a text is longer than 126 bytes',
        'Not added: invalid picture huge.png: too large',
        'Not added: invalid picture wide.png: 1001 x 10 pixels, larger than 1000 x 1000',
        'Not added: notes.txt is neither a car file (.cfo) nor a picture the game can show',
      ].sort());
      await drop(page, [['.', 'x'], ['..', 'x']]);
      await waitText(page, '#pagenote', '".."');
      assert.deepEqual(await noteLines(page), ['Not added: "." cannot name a file in the car folder',
        'Not added: ".." cannot name a file in the car folder']);
      assert.deepEqual(await listedCars(page), ['hatch.cfo', 'hauler.cfo', 'stinger.cfo', 'mine.cfo']);
      assert.deepEqual(warnings.filter((w) => /error/i.test(w)), []);
    } finally {
      await browser.close();
    }
  });

  test('a kept car is read only when it is clicked, plays, stays for the next visit, and is removed', async () => {
    const { browser, page, warnings } = await open(b);
    try {
      await mainWindow(page);
      const picker = await page.$('#carFiles');
      await picker.uploadFile(...files({ 'mine.cfo': sample('hatch.cfo'), 'hatch.gif': sample('hatch.gif') }));
      await waitText(page, '#pagenote', 'Added');
      // Kept by an earlier page before adding judged files: a hostile car, and
      // a name the core's paths cannot hold.
      await keepUnjudged(page, [['zz-hostile.cfo', Buffer.from([0xff, 0xfe, 1, 2])], ['..', Buffer.from('x')]]);
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
      // At the start each is only named: an empty stand-in until the game reads it.
      const sizes = () => page.evaluate(() => ['mine.cfo', 'hatch.gif'].map((n) => Module.FS.stat('/user/cars/' + n).size));
      assert.deepEqual(await sizes(), [0, 0]);
      assert.deepEqual(await listedCars(page), ['hatch.cfo', 'hauler.cfo', 'stinger.cfo', 'mine.cfo', 'zz-hostile.cfo']);
      const hostile = await page.waitForSelector('xpath/.//li[text()="zz-hostile.cfo"]');
      await hostile.click();
      const ok = await page.waitForSelector('xpath/.//div[@role="dialog"]//p[text()="Invalid File"]/following::button[text()="OK"]');
      assert.ok(warnings.includes('skidpelt: invalid car file /user/cars/zz-hostile.cfo: a text is longer than 126 bytes'), warnings.join('\n'));
      await ok.click();
      const mine = await page.waitForSelector('xpath/.//li[text()="mine.cfo"]');
      await mine.click();
      await waitText(page, '#frmSelectCar-Label2', 'Hatch');
      assert.deepEqual(await sizes(), [sample('hatch.cfo').length, sample('hatch.gif').length]);
      await click(page, '#cmdOK');
      await waitText(page, '#Panel5', 'Skill: 1', 6000);

      // Remove cars lists all the player's files, the unusable ones too; the
      // round stands still beneath it, and its keys are the dialog's.
      await click(page, '#removeCarsButton');
      await page.waitForSelector('#removeCars[open]');
      const rows = await page.$$eval('#removeList label', (ls) => ls.map((l) => l.textContent));
      assert.deepEqual(rows, ['..', 'hatch.gif', 'mine.cfo', 'zz-hostile.cfo']);
      const clock = await page.$eval('#Panel1', (e) => e.textContent);
      await page.keyboard.press(' ');
      assert.equal(await page.$eval('#remove-0', (c) => c.checked), true, 'Space went to the game');
      await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
      assert.equal(await page.$eval('#Panel1', (e) => e.textContent), clock, 'the round went on beneath the dialog');
      for (const name of ['mine.cfo', 'zz-hostile.cfo']) {
        await page.click(`xpath/.//ul[@id="removeList"]//label[text()="${name}"]`);
      }
      await click(page, '#removeChosen');
      await waitText(page, '#pagenote', 'Removed .., mine.cfo, zz-hostile.cfo.');
      assert.equal(await page.$eval('#removeCars', (d) => d.open), false);
      // The session in the car read from the store replays as it went.
      await menu(page, 'mnuFile', 'mnuExit');
      await page.waitForSelector('#saveReplay', { visible: true });
      const replay = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-cars-')), 'mine.skr');
      fs.writeFileSync(replay, Buffer.from(await page.evaluate(() => Array.from(window.skidpeltReplay))));
      const summary = await page.$eval('.ended p:nth-child(2)', (e) => e.textContent);
      const verified = execFileSync('node', [path.join(site, 'skidpelt-verify.js'), replay], { encoding: 'utf8' });
      assert.equal(`This session: ${verified.trim()}.`, summary);
      await page.reload({ waitUntil: 'load' });
      await mainWindow(page);
      assert.deepEqual(await listedCars(page), ['hatch.cfo', 'hauler.cfo', 'stinger.cfo']);
      await click(page, '#frmSelectCar .close');
      await click(page, '#removeCarsButton');
      await page.waitForSelector('#removeCars[open]');
      assert.deepEqual(await page.$$eval('#removeList label', (ls) => ls.map((l) => l.textContent)), ['hatch.gif']);
      assert.deepEqual(warnings.filter((w) => /FS error|error:/.test(w)), []);
    } finally {
      await browser.close();
    }
  });
});
