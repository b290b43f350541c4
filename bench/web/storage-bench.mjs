// What the player's own files cost the page at start, in headless Chromium:
// the browser's store is filled with CARS car files and a picture for each
// (FILE_MB in all), then the page is opened afresh; the time from navigation to
// the main window's banner, the JS heap and the array buffers behind it, after
// a collection, and the core's memory.
//   node bench/web/storage-bench.mjs [CARS [FILE_MB]]      (3000 and 600 by default)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const cars = Number(process.argv[2] || 3000), megabytes = Number(process.argv[3] || 600);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
  const file = path.join(site, path.normalize(rel));
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({ headless: true, executablePath: '/usr/bin/chromium',
  args: [...(asRoot ? ['--no-sandbox'] : []), '--mute-audio', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--enable-precise-memory-info'],
  protocolTimeout: 600000 });
const page = await browser.newPage();
await page.setViewport({ width: 1100, height: 800 });
// The moment the banner first shows, on the page's own clock (from navigation).
await page.evaluateOnNewDocument(() => {
  const seen = () => {
    const b = document.getElementById('lblStart');
    if (b && !b.hidden && b.textContent) { window.mainAt = performance.now(); return true; }
    return false;
  };
  new MutationObserver((_, o) => { if (seen()) o.disconnect(); })
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
});
const mainWindow = () => page.waitForFunction(() => window.mainAt !== undefined, { timeout: 600000 });
await page.goto(base, { waitUntil: 'load' });
await mainWindow();

// The store as the page keeps it: name -> bytes. Each car is a copy of a
// sample car; the pictures are one picture of noise, kept under many names.
const filled = await page.evaluate(async (cars, megabytes) => {
  const car = new Uint8Array(await (await fetch('data/cars/hatch.cfo')).arrayBuffer());
  const side = Math.max(1, Math.round(Math.sqrt((megabytes << 20) / cars / 4 / 1.01)));
  const c = new OffscreenCanvas(side, side), g = c.getContext('2d');
  const img = g.createImageData(side, side);
  for (let i = 0; i < img.data.length; i += 65536) crypto.getRandomValues(img.data.subarray(i, i + 65536));
  for (let i = 3; i < img.data.length; i += 4) img.data[i] = 255;
  g.putImageData(img, 0, 0);
  const pic = new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer());
  const db = await new Promise((resolve, reject) => {
    // The store the page made as it loaded, at whatever version it keeps.
    const r = indexedDB.open('skidpelt');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  const pictureCount = Math.max(1, Math.round(((megabytes << 20) - cars * car.length) / pic.length));
  let bytes = 0;
  for (let from = 0; from < Math.max(cars, pictureCount); from += 200) {
    await new Promise((resolve, reject) => {
      const t = db.transaction('cars', 'readwrite'), s = t.objectStore('cars');
      for (let i = from; i < Math.min(from + 200, Math.max(cars, pictureCount)); ++i) {
        const n = String(i).padStart(5, '0');
        if (i < cars) { s.put(car, 'car' + n + '.cfo'); bytes += car.length; }
        if (i < pictureCount) { s.put(pic, 'car' + n + '.png'); bytes += pic.length; }
      }
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
    });
  }
  db.close();
  return { bytes, pictureBytes: pic.length, pictures: pictureCount };
}, cars, megabytes);

const cdp = await page.createCDPSession();
const runs = [];
for (let i = 0; i < 3; ++i) {
  await page.reload({ waitUntil: 'load' });
  await mainWindow();
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const at = await page.evaluate(() => ({ mainAt: window.mainAt, core: Module.HEAP8.length,
    used: performance.memory.usedJSHeapSize }));
  runs.push({ ms: at.mainAt, heap: heap.usedSize, buffers: heap.backingStorageSize || 0, core: at.core, used: at.used });
}
// How long Select Car takes to open with all of them listed.
const opened = await page.evaluate(() => new Promise((resolve) => {
  const t0 = performance.now();
  new MutationObserver((_, o) => {
    if (document.querySelectorAll('#File1 li').length) { o.disconnect(); resolve(performance.now() - t0); }
  }).observe(document.getElementById('stage'), { subtree: true, childList: true });
  document.getElementById('mnuFile').click();
  document.getElementById('mnuNew').click();
}));
const listed = await page.$$eval('#File1 li', (ls) => ls.length);
await browser.close();
server.close();

const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[runs.length >> 1];
const mb = (n) => (n / (1 << 20)).toFixed(1) + ' MB';
console.log(`stored:          ${cars} cars and ${filled.pictures} pictures of ${(filled.pictureBytes / 1024).toFixed(0)} KB, ${mb(filled.bytes)}`);
console.log(`to main window:  ${median('ms').toFixed(0)} ms (median of ${runs.length}: ${runs.map((r) => r.ms.toFixed(0)).join(', ')})`);
console.log(`JS heap:         ${mb(median('heap'))} used, ${mb(median('buffers'))} in array buffers; ` +
            `performance.memory ${mb(median('used'))}`);
console.log(`core's memory:   ${mb(median('core'))}`);
console.log(`Select Car:      ${listed} cars listed in ${opened.toFixed(0)} ms`);
