// The windows and dialogs: each built afresh when the core opens it, from the
// layout its desktop window is built from too (frontend/DialogLayouts.h), its
// buttons handed to the core as events. What they show the core writes
// through texts.js.
import { $, el, stage } from './dom.js';
import { Dialogs, Kind, Layout, MainWindow, Win } from './generated.js';
import { post } from './events.js';
import { open, layout, rescale } from './stage.js';
import { bitmapFor } from './paint.js';
import { buildGauges } from './gauges.js';
import { virtualKey } from './keys.js';

const T = Layout.twipsPerPixel;

function box(l, t, w, h) {
  return 'left:' + l / T + 'px;top:' + t / T + 'px;' +
         (w !== undefined ? 'width:' + w / T + 'px;' : '') + (h !== undefined ? 'height:' + h / T + 'px;' : '');
}

// A dialog window: title bar, close box where it has one, a client of the
// layout's size. A window without a title has no bar, and the layout's size
// is the whole window's.
function dialog(id, title, w, h, closeBox) {
  const win = el('div', 'window', '');
  win.id = id;
  if (!title) {
    win.classList.add('untitled');
    win.style.cssText = 'width:' + w / T + 'px;height:' + h / T + 'px';
    return { win, body: win };
  }
  win.setAttribute('role', 'dialog');
  win.setAttribute('aria-label', title);
  const bar = el('div', 'titlebar', '');
  bar.appendChild(el('span', '', '', title));
  if (closeBox) {
    const x = el('button', 'close', '', '\u00d7');
    x.type = 'button';
    x.setAttribute('aria-label', 'Close');
    x.addEventListener('click', closeBox);
    bar.appendChild(x);
  }
  win.appendChild(bar);
  const body = el('div', 'body', 'width:' + w / T + 'px;height:' + h / T + 'px');
  win.appendChild(body);
  return { win, body };
}

// A control's style names its word ("bottom", "fit", "own"...).
const styled = (c, word) => c.style.split(' ').includes(word);

// One control of a dialog's layout (the core's table, in generated.js).
const makers = {
  Label: (c) => el('div', 'label' + (c.style ? ' ' + c.style : ''), '', c.caption),
  Button: (c) => {
    const b = el('button', 'push', '', c.caption);
    b.type = 'button';
    return b;
  },
  List: (c) => {
    const list = el('ul', 'list', '');
    list.tabIndex = 0;
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-label', c.caption);
    return list;
  },
  Picture: () => el('div', 'picture', ''),
  // A picture of the game's first files takes its bytes from them (files.js),
  // rather than asking for them a second time.
  Image: (c, first) => {
    const img = el('img', '', styled(c, 'own') ? '' : 'object-fit:contain;image-rendering:auto');
    if (first) img.dataset.file = c.file;
    else img.src = 'data/' + c.file;
    img.alt = '';
    return img;
  },
  Frame: (c) => {
    const g = el('div', 'groupbox', '');
    if (c.caption) g.appendChild(el('span', 'caption', '', c.caption));
    return g;
  },
  TextBox: (c) => {
    const t = el('textarea', 'textbox', '');
    t.readOnly = true;
    t.setAttribute('aria-label', c.caption);
    return t;
  },
  Sunken: () => el('div', 'frame sunken', ''),
  StatusLine: (c) => {
    const s = el('div', 'label statusline', '', c.caption);
    s.setAttribute('role', 'status');
    return s;
  },
};

// The dialog of `kind` as its layout has it; `on` gives what its close box and
// its buttons do, by the buttons' names. `first`: it is built before the
// game's files come.
function build(kind, on, first = false) {
  const layout = Dialogs[kind];
  const d = dialog(layout.name, layout.title, layout.width, layout.height, layout.closeBox ? on.closeBox : null);
  const byName = {};
  for (const c of layout.controls) {
    const e = makers[c.kind](c, first);
    e.id = c.id;
    // A label that fits its text keeps its box's height at least; a picture of
    // its own size only its place.
    if (styled(c, 'fit')) e.style.cssText += box(c.left, c.top) + 'min-height:' + c.height / T + 'px;';
    else if (styled(c, 'own')) e.style.cssText += box(c.left, c.top);
    else e.style.cssText += box(c.left, c.top, c.width, c.height);
    // A face of its own size takes its box's height as its line.
    if (c.pixels !== Layout.dialogPixels) e.style.cssText += 'font-size:' + c.pixels + 'px;line-height:' + c.height / T + 'px;';
    if (c.indent) e.style.cssText += 'box-sizing:border-box;padding-left:' + c.indent / T + 'px';
    if (c.kind === 'Button' && on[c.name]) e.addEventListener('click', on[c.name]);
    (c.parent ? byName[c.parent] : d.body).appendChild(e);
    byName[c.name] = e;
  }
  return { win: d.win, byName };
}

const event = (kind, a) => () => post(a === undefined ? { kind } : { kind, a });

// Each dialog's handlers, and the control that has the focus as it opens.
const builders = {};

builders[Win.SelectCar] = () => {
  const d = build(Win.SelectCar, { closeBox: event(Kind.CarCloseBox), cmdOK: event(Kind.CarOK),
                                   cmdCancel: event(Kind.CarCancel) });
  const list = d.byName.File1;
  // The core says where a key moves the list, as the desktop's list moves.
  list.addEventListener('keydown', (ev) => {
    const cur = selectedRow(list);
    const next = Module._sk_list_step(virtualKey(ev), cur, list.querySelectorAll('li').length);
    if (next < 0) return;
    ev.preventDefault();
    if (next !== cur) pickCar(next);
  });
  return { el: d.win, focus: list };
};

// The row the core last marked as picked, or -1.
export function selectedRow(list) {
  let cur = -1;
  list.querySelectorAll('li').forEach((r, i) => { if (r.getAttribute('aria-selected') === 'true') cur = i; });
  return cur;
}

// The row is marked at once, so that the next key moves on from it before the
// core has read the car.
export function pickCar(i) {
  const row = $('File1-' + i);
  if (row) {
    row.scrollIntoView({ block: 'nearest' });
    $('File1').querySelectorAll('li').forEach((r) => r.setAttribute('aria-selected', r === row ? 'true' : 'false'));
  }
  post({ kind: Kind.CarClicked, a: i });
}

export function addCar(index, name) {
  const list = $('File1');
  const li = el('li', '', '', name);
  li.id = 'File1-' + index;
  li.setAttribute('role', 'option');
  li.setAttribute('aria-selected', 'false');
  li.addEventListener('mousedown', (ev) => {
    ev.preventDefault();
    list.focus();
    pickCar(index);
  });
  list.appendChild(li);
}

// The box takes the picture's size, as the desktop's picture box does; the
// empty box keeps the layout's.
export function setCarImage(id) {
  const pic = $('frmSelectCar-Image1');
  if (!pic) return;
  pic.textContent = '';
  if (!id) {
    const empty = Dialogs[Win.SelectCar].controls.find((c) => c.id === pic.id);
    pic.style.width = empty.width / T + 'px';
    pic.style.height = empty.height / T + 'px';
    return;
  }
  const bmp = bitmapFor(id);
  const c = document.createElement('canvas');
  c.width = bmp.width;
  c.height = bmp.height;
  c.getContext('2d').drawImage(bmp, 0, 0);
  c.style.width = bmp.width + 'px';
  c.style.height = bmp.height + 'px';
  pic.style.width = bmp.width + 2 + 'px';
  pic.style.height = bmp.height + 2 + 'px';
  pic.appendChild(c);
}

builders[Win.RoundOver] = () => {
  const d = build(Win.RoundOver, { Command1: event(Kind.ReportOK) });
  return { el: d.win, focus: d.byName.Command1 };
};

builders[Win.Cheat] = () => {
  const on = { closeBox: event(Kind.CheatCloseBox) };
  for (let n = 1; n <= 4; ++n) on['cmdSkill' + n] = event(Kind.SkillChosen, n);
  const d = build(Win.Cheat, on);
  return { el: d.win, focus: d.byName.cmdSkill1 };
};

builders[Win.About] = () => {
  const d = build(Win.About, { Command1: event(Kind.AboutOK) });
  return { el: d.win, focus: d.byName.Command1 };
};

// Modeless; its buttons show once the challenge is typed out.
builders[Win.WinGame] = () => {
  const d = build(Win.WinGame, { Command1: event(Kind.VictoryButton, 1), Command2: event(Kind.VictoryButton, 0) });
  d.byName.Command1.hidden = true;
  d.byName.Command2.hidden = true;
  return { el: d.win, focus: null, modeless: true };
};

// The splash is there from the start, so that its picture loads with the
// core; the core shows it.
const splash = build(Win.Splash, {}, true).win;
splash.hidden = true;
stage.insertBefore(splash, $('frmSkidpelt'));

// The main window's status frame and bar, as the shared table names them.
$('Frame1').querySelector('.caption').textContent = MainWindow.statusCaption;
for (let n = 1; n <= MainWindow.panels; ++n) {
  const p = el('div', 'panel', '');
  p.id = MainWindow.panelName + n;
  $('StatusBar1').appendChild(p);
}

// Covers everything beneath the innermost modal window, as a modal dialog
// keeps the clicks from the windows behind it.
const blocker = el('div', 'blocker', '');

function restack() {
  let z = 10, lastModal = -1;
  open.forEach((o, i) => { if (o.modal) lastModal = i; });
  if (blocker.parentNode) blocker.parentNode.removeChild(blocker);
  open.forEach((o, i) => {
    if (i === lastModal) {
      blocker.style.zIndex = z++;
      stage.appendChild(blocker);
    }
    o.el.style.zIndex = z++;
  });
  $('frmSkidpelt').inert = lastModal >= 0;
  open.forEach((o, i) => { o.el.inert = i < lastModal; });
}

function show(kind, w) {
  stage.appendChild(w.el);
  open.push({ kind, el: w.el, modal: !w.modeless });
  restack();
  layout();
  if (w.focus) w.focus.focus();
}

export function openWindow(kind) {
  if (kind === Win.Main) {
    const main = $('frmSkidpelt');
    main.hidden = false;
    buildGauges();
    rescale();
    layout();
    main.focus();
    return;
  }
  if (kind === Win.Splash) {
    splash.hidden = false;
    open.push({ kind, el: splash, modal: false });
    restack();
    layout();
    if (window.skidpeltSplashShown) window.skidpeltSplashShown();
    return;
  }
  show(kind, builders[kind]());
}

export function closeWindow(kind) {
  if (kind === Win.Main) {
    $('frmSkidpelt').hidden = true;
    return;
  }
  for (let i = open.length - 1; i >= 0; --i) {
    if (open[i].kind !== kind) continue;
    const o = open.splice(i, 1)[0];
    if (kind === Win.Splash) o.el.hidden = true;
    else o.el.remove();
    break;
  }
  restack();
  focusTop();
}

// The focus goes back where a closed dialog had taken it from.
function focusTop() {
  for (let i = open.length - 1; i >= 0; --i) {
    if (!open[i].modal) continue;
    const f = open[i].el.querySelector('button.push:not([hidden]), .list');
    if (f) f.focus();
    return;
  }
  $('frmSkidpelt').focus();
}

const messages = [];

export function messageBox(text, title, yesNo) {
  const win = el('div', 'window', '');
  win.setAttribute('role', yesNo ? 'alertdialog' : 'dialog');
  win.setAttribute('aria-label', title);
  const bar = el('div', 'titlebar', '');
  bar.appendChild(el('span', '', '', title));
  win.appendChild(bar);
  const body = el('div', 'message', '');
  body.appendChild(el('p', '', '', text));
  const buttons = el('div', 'buttons', '');
  const answer = (yes) => () => post({ kind: Kind.MessageAnswer, a: yes ? 1 : 0 });
  let first;
  if (yesNo) {
    first = el('button', 'push', '', 'Yes');
    first.addEventListener('click', answer(true));
    const no = el('button', 'push', '', 'No');
    no.addEventListener('click', answer(false));
    buttons.appendChild(first);
    buttons.appendChild(no);
  } else {
    first = el('button', 'push', '', 'OK');
    first.addEventListener('click', answer(true));
    buttons.appendChild(first);
  }
  body.appendChild(buttons);
  win.appendChild(body);
  messages.push(win);
  show(-1, { el: win, focus: first });
}

export function closeMessageBox() {
  const win = messages.pop();
  if (!win) return;
  for (let i = open.length - 1; i >= 0; --i) {
    if (open[i].el === win) {
      open.splice(i, 1);
      break;
    }
  }
  win.remove();
  restack();
  focusTop();
}

// The program has ended: no window of the game's is left to cover.
export function closeAll() {
  open.forEach((o) => { if (o.kind !== Win.Splash) o.el.remove(); });
  open.length = 0;
  $('frmSkidpelt').hidden = true;
  blocker.remove();
}
