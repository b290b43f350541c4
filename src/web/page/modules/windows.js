// The windows and dialogs: each built afresh when the core opens it, with the
// layout of its desktop window in twips, and its buttons handed to the core as
// events. What they show the core writes through texts.js.
import { $, el, stage } from './dom.js';
import { Kind, Layout, Win } from './generated.js';
import { post } from './events.js';
import { open, layout, rescale } from './stage.js';
import { bitmapFor } from './paint.js';
import { buildGauges } from './gauges.js';
import { listStep } from './focus.js';

const T = Layout.twipsPerPixel;

function box(l, t, w, h) {
  return 'left:' + l / T + 'px;top:' + t / T + 'px;' +
         (w !== undefined ? 'width:' + w / T + 'px;' : '') + (h !== undefined ? 'height:' + h / T + 'px;' : '');
}

function label(parent, id, l, t, w, h, text, cls) {
  const e = el('div', 'label' + (cls ? ' ' + cls : ''), box(l, t, w, h), text || '');
  if (id) e.id = id;
  parent.appendChild(e);
  return e;
}

function button(parent, id, text, l, t, w, h, onClick) {
  const b = el('button', 'push', box(l, t, w, h), text);
  if (id) b.id = id;
  b.type = 'button';
  b.addEventListener('click', onClick);
  parent.appendChild(b);
  return b;
}

function groupBox(parent, id, caption, l, t, w, h) {
  const g = el('div', 'groupbox', box(l, t, w, h));
  if (id) g.id = id;
  if (caption) g.appendChild(el('span', 'caption', '', caption));
  parent.appendChild(g);
  return g;
}

// A dialog window: title bar, close box where it has one, a client of the
// layout's size.
function dialog(id, title, w, h, closeBox) {
  const win = el('div', 'window', '');
  win.id = id;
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

const builders = {};

builders[Win.SelectCar] = () => {
  const d = dialog('frmSelectCar', 'Select Car', 7125, 2850, () => post({ kind: Kind.CarCloseBox }));
  const b = d.body;
  const list = el('ul', 'list', box(0, 0, 1935, 2820));
  list.id = 'File1';
  list.tabIndex = 0;
  list.setAttribute('role', 'listbox');
  list.setAttribute('aria-label', 'Cars');
  list.addEventListener('keydown', (ev) => {
    const rows = list.querySelectorAll('li');
    const cur = selectedRow(list);
    const next = listStep(ev.key, cur, rows.length);
    if (next === null) return;
    ev.preventDefault();
    if (next !== cur) pickCar(next);
  });
  b.appendChild(list);
  const pic = el('div', 'picture', box(2040, 60, 1215, 495));
  pic.id = 'frmSelectCar-Image1';
  b.appendChild(pic);
  const caps = ['Name:', 'Accel:', 'Braking:', 'Coasting:', 'Damage:'];
  caps.forEach((c, i) => {
    const top = 60 + 240 * i;
    label(b, 'frmSelectCar-Label' + (2 * i + 1), 3540, top, 780, 240, c);
    label(b, 'frmSelectCar-Label' + (2 * i + 2), 4320, top, 2760, 240, '');
  });
  const f = groupBox(b, 'frmSelectCar-Frame1', 'Comments', 3540, 1320, 3555, 1515);
  const t = el('textarea', 'textbox', box(60, 180, 3435, 1275));
  t.id = 'frmSelectCar-Text1';
  t.readOnly = true;
  t.setAttribute('aria-label', 'Comments');
  f.appendChild(t);
  button(b, 'cmdOK', 'OK', 2160, 1860, 1215, 495, () => post({ kind: Kind.CarOK }));
  button(b, 'cmdCancel', 'Cancel', 2160, 2340, 1215, 495, () => post({ kind: Kind.CarCancel }));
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
    pic.style.width = 1215 / T + 'px';
    pic.style.height = 495 / T + 'px';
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
  const d = dialog('frmRoundOver', 'Round Over', 4680, 4305, null);
  const b = d.body;
  label(b, 'frmRoundOver-Label1', 60, 120, 4575, 195, '', 'bottom centre');
  label(b, 'frmRoundOver-Label4', 2100, 600, 1020, 195, 'Time Bonus: ', 'bottom');
  label(b, 'frmRoundOver-Label5', 3120, 600, 975, 195, '', 'bottom');
  const f = groupBox(b, 'frmRoundOver-Frame1', 'Breakdown of Smites', 0, 420, 1995, 3435);
  for (let k = 0; k < Layout.speciesRows; ++k) {
    const top = 300 + 240 * k;
    label(f, 'frmRoundOver-Label2_' + k, 60, top, 900, 240, '');
    label(f, 'frmRoundOver-Label3_' + k, 960, top, 975, 240, '');
  }
  const ok = button(b, 'frmRoundOver-Command1', 'OK', 3420, 3780, 1215, 495, () => post({ kind: Kind.ReportOK }));
  return { el: d.win, focus: ok };
};

builders[Win.Cheat] = () => {
  const d = dialog('frmCheat', 'Cheater!!', 1440, 2310, () => post({ kind: Kind.CheatCloseBox }));
  const b = d.body;
  const f = groupBox(b, 'frmCheat-Frame1', 'Change Skill To:', 0, 0, 1395, 1995);
  let first = null;
  [240, 660, 1080, 1500].forEach((top, i) => {
    const n = i + 1;
    const btn = button(f, 'cmdSkill' + n, String(n), 60, top, 1275, 435, () => post({ kind: Kind.SkillChosen, a: n }));
    first = first || btn;
  });
  const s = label(b, 'frmCheat-StatusBar1', 0, 2310 - 285, 1440, 285, '', 'statusline');
  s.setAttribute('role', 'status');
  return { el: d.win, focus: first };
};

builders[Win.About] = () => {
  const d = dialog('frmAbout', 'About Skidpelt', 5265, 2490, null);
  const b = d.body;
  label(b, 'frmAbout-lblVersion', 45, 45, 2205, 240, '');
  for (let i = 0; i < 5; ++i) label(b, 'frmAbout-lblCredit' + (i + 1), 0, 315 + (1665 - 315) * i / 4, 2250, 337.5, '', 'wrap');
  label(b, 'frmAbout-lblJoke', 0, 2295, 4050, 195, '', 'bottom');
  const img = el('img', '', box(2250, 0, 2970, 1605) + 'object-fit:contain;image-rendering:auto');
  img.src = 'data/graphics/title.png';
  img.alt = '';
  b.appendChild(img);
  const ok = button(b, 'frmAbout-Command1', 'OK', 4050, 1980, 1185, 510, () => post({ kind: Kind.AboutOK }));
  return { el: d.win, focus: ok };
};

builders[Win.WinGame] = () => {
  const d = dialog('frmWinGame', 'You Won!!', 4695, 2835, null);
  const b = d.body;
  label(b, 'frmWinGame-Label1', 0, 0, 4635, 315, '', 'centre');
  label(b, 'frmWinGame-Label2', 0, 420, 4695, 1755, '', 'wrap');
  const yes = button(b, 'frmWinGame-Command1', 'Yes', 60, 2280, 1215, 495, () => post({ kind: Kind.VictoryButton, a: 1 }));
  const no = button(b, 'frmWinGame-Command2', 'No', 1380, 2280, 1215, 495, () => post({ kind: Kind.VictoryButton, a: 0 }));
  yes.hidden = true;
  no.hidden = true;
  return { el: d.win, focus: null, modeless: true };
};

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
    const s = $('frmSplash');
    s.hidden = false;
    open.push({ kind, el: s, modal: false });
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
