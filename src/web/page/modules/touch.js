// The touch controls: steering, accelerating and braking as the d-pad of a
// pad of the page's own, so that the core gives them the pad's meanings and
// repeat and records them as it records any key; Pause, Music and Sound as
// the menu's commands. Shown where the pointer is coarse or after the first
// touch; placed when the page is laid out, never per frame. A touch beside a
// dialog's button takes the button within half its height.
import { $ } from './dom.js';
import { Keys, Kind, Layout, Pad, Touch } from './generated.js';
import { post, session } from './events.js';
import { layout, modalOpen, open, useControls } from './stage.js';

const T = Layout.twipsPerPixel;
const BUTTON = 64, LEAST = 48, SWITCH = 48, GAP = 8;
// Beside the window, a column on each side holds the steering pair or the
// three switches side by side; below it, a band holds the speed pair or the
// switches stacked: the same span either way.
const SPAN = Math.max(2 * BUTTON + GAP, 3 * SWITCH + 2 * GAP) + 2 * GAP;
const COLUMN = SPAN, BAND = SPAN;
// Slack after a repeat falls due, so that the core's clock has passed it.
const SLACK_MS = 2;

const pad = $('touchpad');
const clusters = { steer: $('touchSteer'), speed: $('touchSpeed'), switches: $('touchSwitches') };
const drives = Array.from(pad.querySelectorAll('[data-pad]'));
const driveOf = {};  // pad button -> its control
drives.forEach((el) => { driveOf[Pad[el.dataset.pad]] = el; });
let shown = false;

// The controls held, by pad button: the pointers on each and when the first came.
const held = new Map();
// Which control each pointer holds.
const pointers = new Map();
let boxes = [];  // the drive controls' rectangles, as last laid out
let pollTimer = 0;

function press(button) {
  let h = held.get(button);
  if (!h) {
    h = { count: 0, since: performance.now() };
    held.set(button, h);
  }
  if (h.count++ === 0) {
    post({ kind: Kind.PadButton, a: Touch.pad, b: button, c: 1 });
    driveOf[button].classList.add('held');
    poll();
  }
}

function release(button) {
  const h = held.get(button);
  if (!h || --h.count > 0) return;
  held.delete(button);
  post({ kind: Kind.PadButton, a: Touch.pad, b: button, c: 0 });
  driveOf[button].classList.remove('held');
  poll();
}

function releaseAll() {
  pointers.clear();
  Array.from(held.keys()).forEach((b) => {
    held.get(b).count = 1;
    release(b);
  });
}

// The core repeats a held control on the pad's beat when the pad is read;
// the page reads this pad just as each repeat falls due.
function poll() {
  clearTimeout(pollTimer);
  pollTimer = 0;
  if (!held.size) return;
  const now = performance.now();
  let next = Infinity;
  held.forEach((h) => {
    let due = h.since + Touch.repeatDelayMs;
    if (due < now) due += Math.ceil((now - due) / Touch.repeatIntervalMs) * Touch.repeatIntervalMs;
    next = Math.min(next, due);
  });
  pollTimer = setTimeout(() => {
    post({ kind: Kind.PadPoll });
    poll();
  }, next - now + SLACK_MS);
}

function driveAt(x, y) {
  for (const b of boxes) {
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return b.button;
  }
  return null;
}

drives.forEach((el) => {
  const button = Pad[el.dataset.pad];
  el.addEventListener('pointerdown', (ev) => {
    ev.preventDefault();
    if (session.watching || pointers.has(ev.pointerId)) return;
    // Its release comes here wherever the pointer goes meanwhile.
    el.setPointerCapture(ev.pointerId);
    pointers.set(ev.pointerId, button);
    press(button);
  });
  // A button pressed without a pointer (a screen reader, the keyboard) is a tap.
  el.addEventListener('click', (ev) => {
    if (ev.detail !== 0 || session.watching) return;
    press(button);
    release(button);
  });
  el.addEventListener('contextmenu', (ev) => ev.preventDefault());
});

// A thumb sliding from one control onto another takes the other; sliding
// off them all keeps what it had.
pad.addEventListener('pointermove', (ev) => {
  const had = pointers.get(ev.pointerId);
  if (had === undefined) return;
  const now = driveAt(ev.clientX, ev.clientY);
  if (now === null || now === had) return;
  pointers.set(ev.pointerId, now);
  press(now);
  release(had);
});

const letGo = (ev) => {
  const had = pointers.get(ev.pointerId);
  if (had === undefined) return;
  pointers.delete(ev.pointerId);
  release(had);
};
pad.addEventListener('pointerup', letGo);
pad.addEventListener('pointercancel', letGo);
// A touch browser keeps a pointer on the element it went down on, wherever it goes.
pad.addEventListener('lostpointercapture', letGo);
window.addEventListener('blur', releaseAll);
document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });

// Pause, Music and Sound do what their menu items do, and show their checks.
pad.querySelectorAll('[data-item]').forEach((el) => {
  const item = $(el.dataset.item);
  const mirror = () => el.setAttribute('aria-pressed', item.getAttribute('aria-checked'));
  new MutationObserver(mirror).observe(item, { attributes: true, attributeFilter: ['aria-checked'] });
  mirror();
  el.addEventListener('pointerdown', (ev) => ev.preventDefault());
  el.addEventListener('click', () => {
    // A replay being watched pauses as F4 pauses it.
    if (session.watching && item.id === 'mnuPause') return post({ kind: Kind.KeyDown, a: Keys.F4, b: 0, c: 1 });
    if (session.watching || !session.running || modalOpen() || $('frmSkidpelt').hidden) return;
    post({ kind: Kind.Menu, a: +item.dataset.command });
  });
});

function put(el, left, top) {
  el.style.left = Math.round(left) + 'px';
  el.style.top = Math.round(top) + 'px';
}

// The controls' places for the window's: `fit` as arrange() gave it.
function place(fit, room) {
  pad.dataset.arrangement = fit.pad;
  const s = fit.scale;
  const wl = fit.left, wt = fit.top, ww = fit.width, wh = fit.height;
  let size = BUTTON;
  if (fit.pad === 'beside') {
    const col = (room.width - ww) / 2;
    setSize(size, false);
    const cx = (c) => c === 'left' ? col / 2 : wl + ww + col / 2;
    put(clusters.steer, cx('left') - (2 * size + GAP) / 2, wt + wh * 0.62 - size / 2);
    put(clusters.switches, cx('right') - (3 * SWITCH + 2 * GAP) / 2, wt + GAP);
    put(clusters.speed, cx('right') - size / 2, Math.max(wt + SWITCH + 2 * GAP, wt + wh * 0.62 - size - GAP / 2));
    clusters.switches.classList.remove('stacked');
  } else if (fit.pad === 'below') {
    setSize(size, false);
    const top = wt + wh + GAP;
    const margin = Math.max(GAP, (room.width - (2 * size + GAP) - SWITCH - size - 2 * GAP) / 4);
    put(clusters.steer, margin, top + (BAND - 2 * GAP - size) / 2);
    put(clusters.speed, room.width - margin - size, top);
    clusters.switches.classList.add('stacked');
    put(clusters.switches, (room.width - SWITCH) / 2, top);
  } else {
    // Over the verges, between the status frame and the status bar.
    const client = $('client').getBoundingClientRect();
    const x = (t) => client.left + t / T * s, y = (t) => client.top + t / T * s;
    const lv = Layout.leftVerge, rv = Layout.rightVerge;
    const lvl = Math.max(x(lv.left), client.left), lvr = x(lv.left + lv.width);
    const rvl = x(rv.left), rvr = Math.min(x(rv.left + rv.width), client.right);
    const top = y(Layout.frame1.top + Layout.frame1.height), bottom = y(Layout.statusBar.top);
    size = Math.max(LEAST, Math.min(BUTTON, Math.floor(Math.min(lvr - lvl, rvr - rvl) - GAP)));
    const sideBySide = 2 * size + GAP <= lvr - lvl - GAP;
    setSize(size, !sideBySide);
    const steerH = sideBySide ? size : 2 * size + GAP;
    put(clusters.steer, (lvl + lvr) / 2 - (sideBySide ? 2 * size + GAP : size) / 2, bottom - GAP - steerH);
    put(clusters.speed, (rvl + rvr) / 2 - size / 2, bottom - GAP - (2 * size + GAP));
    clusters.switches.classList.add('stacked');
    put(clusters.switches, (rvl + rvr) / 2 - SWITCH / 2, top + GAP);
  }
  boxes = drives.map((el) => {
    const r = el.getBoundingClientRect();
    return { button: Pad[el.dataset.pad], left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
}

let sizeShown = -1, stackedShown = null;
function setSize(size, stacked) {
  if (size === sizeShown && stacked === stackedShown) return;
  sizeShown = size;
  stackedShown = stacked;
  pad.style.setProperty('--button', size + 'px');
  clusters.steer.classList.toggle('stacked', stacked);
}

function needs() {
  return { column: COLUMN, band: BAND, verge: Math.min(Layout.leftVerge.width, Layout.rightVerge.width) / T,
           button: LEAST + GAP };
}

function show() {
  if (shown) return;
  shown = true;
  pad.hidden = false;
  document.documentElement.classList.add('touching');
  useControls({ needs, place });
  layout();
}

if (window.matchMedia && matchMedia('(pointer: coarse)').matches) show();
// After the first touch has done what it touched: the window moves to make
// room, and must not move from under the finger first.
let firstTouch = false;
document.addEventListener('pointerdown', (ev) => { if (ev.pointerType === 'touch') firstTouch = true; }, true);
const afterFirstTouch = () => { if (firstTouch) setTimeout(show, 0); };
document.addEventListener('click', afterFirstTouch);
document.addEventListener('pointercancel', afterFirstTouch);
document.addEventListener('pointerup', (ev) => { if (ev.pointerType === 'touch') setTimeout(afterFirstTouch, 500); });

// A fingertip is larger than a button at a phone's scale: a tap that falls
// beside a dialog's button, within half the button's height, presses it.
let lastPointer = '';
document.addEventListener('pointerdown', (ev) => { lastPointer = ev.pointerType; }, true);
document.addEventListener('click', (ev) => {
  if (lastPointer !== 'touch' || ev.detail === 0) return;
  const t = ev.target;
  if (!t.closest || t.closest('button, a, input, textarea, .list, .menubar, #touchpad, #pagebar, dialog')) return;
  if (document.querySelector('dialog[open]')) return;  // the page's own box has the page
  // The innermost modal window's buttons, or those of every window open; a
  // button near its window's edge is reached from beside the window too.
  const modal = open.filter((o) => o.modal).pop();
  const windows = modal ? [modal.el] : open.map((o) => o.el);
  let best = null, bestDistance = Infinity;
  windows.forEach((win) => win.querySelectorAll('button.push').forEach((b) => {
    if (b.hidden || b.disabled || b.offsetParent === null) return;
    const r = b.getBoundingClientRect();
    const dx = Math.max(r.left - ev.clientX, 0, ev.clientX - r.right);
    const dy = Math.max(r.top - ev.clientY, 0, ev.clientY - r.bottom);
    const d = Math.hypot(dx, dy);
    if (d <= r.height / 2 && d < bestDistance) {
      best = b;
      bestDistance = d;
    }
  }));
  if (!best) return;
  ev.preventDefault();
  ev.stopPropagation();
  best.click();
}, true);
