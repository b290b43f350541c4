// The page's own arithmetic, held to its cases under node: the fit of the
// stage and the touch controls' place, the shortcuts, the keys and the pad in
// lists and dialogs, and the reading of the playfield's block, against a
// block the core itself made.
//   node --test tests/web/page-logic.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const modules = path.join(root, 'build-web', 'modules');
const { fitScale, arrange, centred } = await import(path.join(modules, 'fit.js'));
const { letterOf, shortcutOf } = await import(path.join(modules, 'shortcuts.js'));
const { listStep, padRow, nextStop } = await import(path.join(modules, 'focus.js'));
const { readFrame } = await import(path.join(modules, 'frame.js'));
const { Menu, PadDirection } = await import(path.join(modules, 'generated.js'));

test('the window takes the largest size the room holds: whole steps from two on, a fraction below', () => {
  const cases = [
    { room: [1100, 772], scale: 772 / 582 },
    { room: [1920, 1050], scale: 1050 / 582 },  // wider than tall: the height decides
    { room: [1322, 1164], scale: 2 },            // just twice
    { room: [1321, 1164], scale: 1321 / 661 },   // a pixel short of it
    { room: [3840, 2130], scale: 3 },            // 3.66: whole steps
    { room: [390, 816], scale: 390 / 661 },      // a phone: smaller than the window
    { room: [911, 410], scale: 410 / 582 },      // a laptop at 150%
    { room: [0, 0], scale: 0 },
  ];
  for (const c of cases) assert.equal(fitScale(c.room[0], c.room[1], 661, 582), c.scale, JSON.stringify(c.room));
  assert.equal(centred(1000, 600), 200);
  assert.equal(centred(500, 600), 0, 'a window larger than the room keeps its top left in sight');
  assert.equal(centred(101, 100, 1.5), 2 / 3, 'a start on a whole device pixel');
});

test('the touch controls stand beside or below the window where there is room, over the verges where not', () => {
  const win = { width: 661, height: 582 };
  const pad = { column: 176, band: 176, verge: 70, button: 56 };
  const cases = [
    // room, where they go, the scale
    [[390, 780], 'below', 390 / 661],
    [[844, 330], 'beside', 330 / 582],
    [[1024, 1300], 'below', 1024 / 661],
    [[1366, 990], 'beside', (1366 - 352) / 661],  // 0.9 of the full size
    [[1000, 870], 'verges', 870 / 582],            // outside would cost a fifth
    [[500, 440], 'below', (440 - 176) / 582],      // the verges are too narrow at this size
  ];
  for (const [[width, height], where, scale] of cases) {
    const a = arrange({ width, height }, win, pad);
    assert.equal(a.pad, where, `${width}×${height}`);
    assert.ok(Math.abs(a.scale - scale) < 1e-9, `${width}×${height}: ${a.scale}, not ${scale}`);
    assert.ok(a.left >= 0 && a.top >= 0 && a.left + a.width <= width + 1e-9 && a.top + a.height <= height + 1e-9);
    if (where === 'beside') assert.ok(a.left >= pad.column - 1e-9, 'the columns beside hold the controls');
    if (where === 'below') assert.ok(a.top + a.height + pad.band <= height + 1e-9, 'the band below holds them');
  }
  assert.equal(arrange({ width: 1100, height: 772 }, win, null).pad, null, 'no touch, nothing placed');
});

test('shortcuts go by the letter a key makes, by its place where a modifier or the layout makes no letter', () => {
  const key = (k, code, mods = '') => ({ key: k, code, ctrlKey: mods.includes('c'), altKey: mods.includes('a') });
  const cases = [
    [key('n', 'KeyN', 'a'), Menu.NewGame],
    [key('n', 'KeyN', 'c'), Menu.NewGame],
    [key('N', 'KeyN', 'a'), Menu.NewGame],         // with Shift
    [key('n', 'KeyL', 'a'), Menu.NewGame],         // Dvorak's N
    [key('b', 'KeyN', 'a'), -1],                   // Dvorak's B, where QWERTY has N
    [key('Dead', 'KeyN', 'a'), Menu.NewGame],      // Option+N on a Mac
    [key('\u0442', 'KeyN', 'c'), Menu.NewGame],    // a Russian layout
    [key('n', 'KeyN', 'ca'), -1],                  // AltGr
    [key('e', 'KeyE', 'c'), Menu.Exit],
    [key('e', 'KeyE', 'a'), -1],
    [key('F2', 'F2'), Menu.Music], [key('F3', 'F3'), Menu.Sound], [key('F4', 'F4'), Menu.Pause],
    [key('F4', 'F4', 'a'), -1],
    [key('n', 'KeyN'), -1],
  ];
  for (const [ev, command] of cases) assert.equal(shortcutOf(ev), command, JSON.stringify(ev));
  assert.equal(letterOf('ArrowUp', 'ArrowUp'), '');
  assert.equal(letterOf('1', 'Digit1'), '');
});

test('a list follows the desktop list\'s keys, with no row picked and with one', () => {
  const cases = [
    ['ArrowDown', -1, 3, 0], ['ArrowUp', -1, 3, 0], ['Home', -1, 3, 0], ['End', -1, 3, 2],
    ['ArrowDown', 2, 3, 2], ['ArrowUp', 0, 3, 0], ['ArrowDown', 0, 3, 1], ['End', 0, 3, 2],
    ['PageDown', 0, 3, null], ['End', -1, 0, null],
  ];
  for (const [key, current, rows, next] of cases)
    assert.equal(listStep(key, current, rows), next, `${key} from ${current} of ${rows}`);
});

test('the pad moves through a list\'s rows and round a dialog\'s controls', () => {
  assert.equal(padRow(PadDirection.Down, -1, 3), 0);
  assert.equal(padRow(PadDirection.Up, -1, 3), 0);
  assert.equal(padRow(PadDirection.Down, 2, 3), 2);
  assert.equal(padRow(PadDirection.Up, 2, 3), 1);
  assert.equal(nextStop(PadDirection.Right, 2, 3), 0, 'past the last goes round to the first');
  assert.equal(nextStop(PadDirection.Left, 0, 3), 2);
  assert.equal(nextStop(PadDirection.Down, -1, 3), 0, 'with nothing focused, on is the first');
});

test('the page reads the playfield\'s block as the core writes it', () => {
  const tables = path.join(root, 'build-wasm', 'skidpelt-page-tables.js');
  const sample = JSON.parse(execFileSync('node', [tables, '--sample-frame'], { encoding: 'utf8' }));
  assert.deepEqual(readFrame(Int32Array.from(sample.words)), sample.expect);
});
