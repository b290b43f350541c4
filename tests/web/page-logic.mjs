// The page's own arithmetic, held to its cases under node: the fit of the
// stage, the pad's way round a dialog, and the reading of the
// playfield's block, against a block the core itself made.
//   node --test tests/web/page-logic.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const modules = path.join(root, 'build-web', 'modules');
const { fitScale, centred } = await import(path.join(modules, 'fit.js'));
const { nextStop } = await import(path.join(modules, 'focus.js'));
const { readFrame } = await import(path.join(modules, 'frame.js'));
const { PadDirection } = await import(path.join(modules, 'generated.js'));

test('the stage takes whole steps where the room holds them, and never less than one', () => {
  const cases = [
    { room: [1100, 772], scale: 1 },
    { room: [1920, 1052], scale: 1 },  // twice as wide, but not twice as high
    { room: [1362, 1186], scale: 2 },  // just twice, margins included
    { room: [1361, 1186], scale: 1 },
    { room: [3840, 2132], scale: 3 },
    { room: [390, 816], scale: 1 },    // smaller than the window: still one
  ];
  for (const c of cases) assert.equal(fitScale(c.room[0], c.room[1], 665, 585), c.scale, JSON.stringify(c.room));
  assert.equal(centred(1000, 600), 200);
  assert.equal(centred(500, 600), 0, 'a window larger than the room keeps its top left in sight');
});

test('the pad moves round a dialog\'s controls as Tab does', () => {
  assert.equal(nextStop(PadDirection.Right, 2, 3), 0, 'past the last goes round to the first');
  assert.equal(nextStop(PadDirection.Left, 0, 3), 2);
  assert.equal(nextStop(PadDirection.Down, -1, 3), 0, 'with nothing focused, on is the first');
});

test('the page reads the playfield\'s block as the core writes it', () => {
  const tables = path.join(root, 'build-wasm', 'skidpelt-page-tables.js');
  const sample = JSON.parse(execFileSync('node', [tables, '--sample-frame'], { encoding: 'utf8' }));
  assert.deepEqual(readFrame(Int32Array.from(sample.words)), sample.expect);
});

// A number the page needs from the C++ comes through the generated module; a
// copy of one written into the page would go stale when the C++ changes.
test('the page keeps no copy of the layouts the core hands it', async () => {
  const generated = await import(path.join(modules, 'generated.js'));
  const numbers = new Set();
  const collect = (v) => {
    if (typeof v === 'number' && Math.abs(v) >= 100) numbers.add(String(v));
    else if (v && typeof v === 'object') Object.values(v).forEach(collect);
  };
  collect(generated.Layout);
  collect(generated.Dialogs);
  const sources = path.join(root, 'src', 'web', 'page', 'modules');
  const copies = [];
  for (const name of fs.readdirSync(sources).filter((n) => n.endsWith('.js'))) {
    const text = fs.readFileSync(path.join(sources, name), 'utf8').replace(/\/\/.*$/gm, '');
    for (const n of text.match(/\b\d+(\.\d+)?\b/g) || []) if (numbers.has(n)) copies.push(`${name}: ${n}`);
  }
  assert.deepEqual(copies, []);
});
