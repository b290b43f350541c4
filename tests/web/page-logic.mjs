// The page's own arithmetic, held to its cases under node: the fit of the
// stage and the touch controls' place, the shortcuts, the pad's way round a
// dialog, the reading of the playfield's block, against a block the core
// itself made, and a replay's link.
//   node --test tests/web/page-logic.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const modules = path.join(root, 'build-web', 'modules');
const { fitScale, arrange, centred } = await import(path.join(modules, 'fit.js'));
const { letterOf, shortcutOf, shownShortcut } = await import(path.join(modules, 'shortcuts.js'));
const { nextStop } = await import(path.join(modules, 'focus.js'));
const { readFrame } = await import(path.join(modules, 'frame.js'));
const { Menu, PadDirection } = await import(path.join(modules, 'generated.js'));
const { linkFragment, replayOfFragment, LINK_PREFIX } = await import(path.join(modules, 'links.js'));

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
  assert.equal(shownShortcut({ command: Menu.NewGame, shortcut: 'Ctrl+N' }), 'Alt+N', 'the menu names the key a browser leaves');
  assert.equal(shownShortcut({ command: Menu.Exit, shortcut: 'Ctrl+E' }), 'Ctrl+E');
  assert.equal(letterOf('ArrowUp', 'ArrowUp'), '');
  assert.equal(letterOf('1', 'Digit1'), '');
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
  // The style sheet draws the main window with generated.css's lengths and
  // colours, and the page's markup places no window's parts itself.
  const styles = fs.readFileSync(path.join(root, 'build-web', 'generated.css'), 'utf8');
  const values = new Set(styles.match(/#[0-9a-f]{6}\b|\b\d{3,}px\b/g));
  const page = path.join(root, 'src', 'web', 'page');
  const css = fs.readFileSync(path.join(page, 'skidpelt.css'), 'utf8').replace(/\/\*[^]*?\*\//g, '');
  for (const v of css.match(/#[0-9a-f]{6}\b|\b\d+px\b/gi) || []) if (values.has(v.toLowerCase())) copies.push(`skidpelt.css: ${v}`);
  const html = fs.readFileSync(path.join(page, 'index.html'), 'utf8');
  for (const v of html.match(/style="[^"]*"/g) || []) copies.push(`index.html: ${v}`);
  assert.deepEqual(copies, []);
});

test('a link gives back the replay it was made of, and a damaged one what it still holds', async () => {
  const replay = new Uint8Array(50000);
  for (let i = 0; i < replay.length; ++i) replay[i] = (i * 7919) % 251 & (i % 3 ? 0xff : 0x0f);
  const link = await linkFragment(replay);
  assert.match(link, /^[A-Za-z0-9_-]+$/, 'only what an address holds as it is');
  assert.deepEqual(await replayOfFragment(LINK_PREFIX + link, 1 << 20), replay);
  assert.deepEqual(await replayOfFragment(await linkFragment(new Uint8Array(0)), 1 << 20), new Uint8Array(0));
  const cut = await replayOfFragment(link.slice(0, link.length >> 1), 1 << 20);
  assert.ok(cut.length > 0 && cut.length < replay.length, `${cut.length} bytes from half a link`);
  assert.deepEqual(cut, replay.subarray(0, cut.length), 'a cut link holds the start of the replay');
  for (const garbage of ['', '!!!!', 'A', LINK_PREFIX + '%%%']) {
    assert.deepEqual(await replayOfFragment(garbage, 1 << 20), new Uint8Array(0), JSON.stringify(garbage));
  }
  const standard = link.replace(/-/g, '+').replace(/_/g, '/') + '==';
  assert.deepEqual(await replayOfFragment(standard, 1 << 20), replay, 'base64 of the usual alphabet, padded');
  assert.equal((await replayOfFragment(link, 1000)).length, 1000, 'never more than asked for');
});

// A firing the next frame would have woken the core with must reach it ahead
// of a key pressed after it came due: handed after the key, it takes the
// key's later moment, and the tick loses the firings between.
test('a firing that came due goes to the core ahead of the next key', async () => {
  globalThis.document ??= { hidden: false, addEventListener() {} };
  let now = 1000;
  const clock = performance.now;
  performance.now = () => now;
  try {
    const { Kind } = await import(path.join(modules, 'generated.js'));
    const { post, waitEvent } = await import(path.join(modules, 'events.js'));
    const { armTimer, frameTimers } = await import(path.join(modules, 'timers.js'));
    // As the core takes them: one at a time, asking for the next once done.
    let got = [];
    const take = (e) => {
      got.push(e.kind === Kind.Timer ? `timer ${e.a}` : `key ${e.a}`);
      waitEvent(take);
    };
    waitEvent(take);
    const taken = () => {
      const out = got;
      got = [];
      return out;
    };
    const cases = [
      { wait: 5, expect: ['timer 0', 'key 38'], after: [] },
      { wait: 3, expect: ['key 38'], after: ['timer 0'] },  // not yet due: it waits for its frame
    ];
    for (const c of cases) {
      armTimer(0, 4);
      now += c.wait;
      post({ kind: Kind.KeyDown, a: 38 });
      assert.deepEqual(taken(), c.expect, `a key ${c.wait} ms after the timer was armed for 4`);
      now += 4;
      frameTimers(now);
      assert.deepEqual(taken(), c.after);
    }
  } finally {
    performance.now = clock;
  }
});
