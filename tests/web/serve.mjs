// The server `make serve-web` runs: precompressed files to the browsers that
// take them, the plain ones to the others, nothing from outside the site.
//   node --test tests/web/serve.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createSiteServer, acceptsGzip } from '../../scripts/serve-web.mjs';

const site = fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-serve-'));
const page = '<!doctype html><title>x</title>' + 'padding '.repeat(200);
fs.writeFileSync(path.join(site, 'index.html'), page);
fs.writeFileSync(path.join(site, 'index.html.gz'), zlib.gzipSync(page));
fs.mkdirSync(path.join(site, 'data'));
fs.writeFileSync(path.join(site, 'data', 'title.png'), 'not compressed');
fs.writeFileSync(path.join(os.tmpdir(), 'skidpelt-serve-secret'), 'outside');
let server, port;
before(async () => {
  server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  port = server.address().port;
});
after(() => server.close());

// The raw answer, undecoded, to a request with the given headers.
function get(url, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    http.request({ host: '127.0.0.1', port, path: url, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

test('a browser that takes gzip gets the precompressed file, one that does not the plain one', async () => {
  const cases = [
    { accept: 'gzip, deflate, br', gz: true },
    { accept: 'br;q=1.0, gzip;q=0.8', gz: true },
    { accept: '*', gz: true },
    { accept: 'gzip;q=0', gz: false },
    { accept: 'identity', gz: false },
    { accept: undefined, gz: false },
  ];
  for (const c of cases) {
    const r = await get('/', c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
    assert.equal(r.status, 200, c.accept);
    assert.equal(r.headers['content-encoding'], c.gz ? 'gzip' : undefined, c.accept);
    assert.equal(r.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(r.headers.vary, 'Accept-Encoding');
    assert.equal(Number(r.headers['content-length']), r.body.length);
    assert.equal((c.gz ? zlib.gunzipSync(r.body) : r.body).toString(), page, c.accept);
  }
  assert.equal(acceptsGzip('deflate, GZIP'), false, 'encodings are matched as sent');
});

test('a file with no .gz beside it goes as it is; a missing one or one outside the site is not found', async () => {
  const png = await get('/data/title.png', { 'Accept-Encoding': 'gzip' });
  assert.equal(png.headers['content-encoding'], undefined);
  assert.equal(png.headers['content-type'], 'image/png');
  assert.equal(png.body.toString(), 'not compressed');
  for (const url of ['/missing.js', '/../skidpelt-serve-secret', '/%2e%2e/skidpelt-serve-secret', '/data/%00', '/%E0%A4%A']) {
    assert.equal((await get(url)).status, 404, url);
  }
  assert.equal((await get('/', {}, 'POST')).status, 405);
  const head = await get('/', { 'Accept-Encoding': 'gzip' }, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
});

test('a copy the browser holds is answered with 304 until the file changes', async () => {
  const first = await get('/data/title.png');
  const again = await get('/data/title.png', { 'If-Modified-Since': first.headers['last-modified'] });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(path.join(site, 'data', 'title.png'), later, later);
  assert.equal((await get('/data/title.png', { 'If-Modified-Since': first.headers['last-modified'] })).status, 200);
});
