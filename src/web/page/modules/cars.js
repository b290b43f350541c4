// The player's own cars: files added below the window or dropped on the page
// are judged by the core as they come (game/OwnFiles.h), kept in this
// browser if the game can take them, and listed after the game's in Select
// Car; "Remove cars…" lets the player take them out again.
import { $, el } from './dom.js';
import { pictureSize, standIn, forgetOwn } from './files.js';
import { ownNames, keepOwn, removeOwn } from './store.js';
import { standStill } from './events.js';
import { watchReplay } from './replays.js';

// The core's verdict on a file the player adds: "" when it is kept, otherwise
// why not, in the words of its readers. Without bytes, by name and size alone.
function refusal(name, size, bytes, decoded) {
  const nameBytes = new TextEncoder().encode(name);
  const n = Module._malloc(nameBytes.length + 1);
  const b = bytes ? Module._malloc(bytes.length + 1) : 0;
  try {
    Module.HEAPU8.set(nameBytes, n);
    if (bytes) Module.HEAPU8.set(bytes, b);
    const why = Module._sk_own_file_refusal(n, nameBytes.length, size, b, bytes ? bytes.length : 0,
      decoded ? decoded.width : 0, decoded ? decoded.height : 0);
    return Module.UTF8ToString(why);
  } finally {
    Module._free(n);
    if (b) Module._free(b);
  }
}

export function nameRefusal(name) { return refusal(name, 0, null, null); }

// A name with half of a character pair in it cannot travel to the core and
// back; it is kept with the mark that stands for a character lost.
function wellFormed(name) {
  if (name.toWellFormed) return name.toWellFormed();
  let out = '';
  for (let i = 0; i < name.length; ++i) {
    const c = name.charCodeAt(i);
    const pair = c >= 0xd800 && c < 0xdc00 && i + 1 < name.length && (name.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
    if (pair) out += name[i] + name[++i];
    else out += (c & 0xf800) === 0xd800 ? '\ufffd' : name[i];
  }
  return out;
}

let ready = null;

// The player's files as the page starts: each name the core's paths can hold
// gets its stand-in; the others wait to be removed.
export function placeOwnFiles(names) {
  names.forEach((name) => {
    if (!nameRefusal(name)) standIn(name);
  });
  ready = Promise.resolve();
}

function note(lines) {
  $('pagenote').textContent = lines.join('\n');
}

async function addOne(f) {
  const name = wellFormed(f.name);
  let why = refusal(name, f.size, null, null);
  if (why) return why;
  let bytes;
  try {
    bytes = new Uint8Array(await f.arrayBuffer());
  } catch (e) {
    return name + ': cannot be read: ' + e.message;
  }
  why = refusal(name, bytes.length, bytes, await pictureSize(bytes));
  if (why) return why;
  try {
    await keepOwn(name, bytes);
  } catch (e) {
    return name + ': cannot be kept in this browser: ' + e.message;
  }
  standIn(name);
  return '';
}

// One at a time, so that a heap of large files is never all in memory at once.
async function addOwnFiles(files, refused = []) {
  if (!ready) return note(['The game is still loading: add the files again in a moment.']);
  await ready;
  const added = [];
  for (const f of files) {
    const why = await addOne(f);
    if (why) {
      refused.push('Not added: ' + why);
      console.warn('skidpelt: not added: ' + why);
    } else {
      added.push(f.name);
    }
  }
  const lines = added.length ? ['Added ' + listed(added) + '; cars are listed in Select Car.'] : [];
  note(lines.concat(refused));
}

function listed(names) {
  return names.length <= 3 ? names.join(', ') : names.length + ' files';
}

$('addCars').addEventListener('click', () => $('carFiles').click());
$('carFiles').addEventListener('change', (ev) => {
  addOwnFiles(Array.from(ev.target.files));
  ev.target.value = '';
});

// A replay dropped is watched; anything else dropped is taken for cars.
document.addEventListener('dragover', (ev) => ev.preventDefault());
document.addEventListener('drop', (ev) => {
  ev.preventDefault();
  const files = [], refused = [];
  Array.from(ev.dataTransfer.items || []).forEach((item) => {
    if (item.kind !== 'file') return;
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    const f = item.getAsFile();
    if (entry && entry.isDirectory) refused.push('Not added: ' + entry.name + ' is a folder, not a car file or a picture');
    else if (f) files.push(f);
  });
  const replays = files.filter((f) => /\.skr$/i.test(f.name));
  if (replays.length) return watchReplay(replays[0]);
  addOwnFiles(files, refused);
});

// Remove cars: every file of the player's that the browser keeps, to tick
// and take out. The game stands still while it is open, and its keys are the
// dialog's, not the game's.
const remover = $('removeCars');
window.addEventListener('keydown', (ev) => {
  if (remover.open) ev.stopPropagation();
}, true);

function byName(a, b) {
  const la = a.toLowerCase(), lb = b.toLowerCase();
  return la < lb ? -1 : la > lb ? 1 : a < b ? -1 : a > b ? 1 : 0;
}

function fillRemover(names) {
  const list = $('removeList');
  list.textContent = '';
  names.sort(byName).forEach((name, i) => {
    const row = el('li', '', '');
    const box = el('input', '', '');
    box.type = 'checkbox';
    box.id = 'remove-' + i;
    box.value = name;
    const label = el('label', '', '', name);
    label.htmlFor = box.id;
    row.appendChild(box);
    row.appendChild(label);
    list.appendChild(row);
  });
  $('removeNone').hidden = names.length > 0;
  list.hidden = names.length === 0;
  $('removeChosen').disabled = names.length === 0;
}

$('removeCarsButton').addEventListener('click', () => {
  const shown = (names) => {
    fillRemover(names);
    remover.showModal();
    standStill(new Promise((r) => remover.addEventListener('close', r, { once: true })));
    const first = $('removeList').querySelector('input');
    (first || $('removeCancel')).focus();
  };
  ownNames().then(shown, (e) => {
    note(['The cars kept in this browser cannot be read: ' + e.message]);
  });
});

$('removeCancel').addEventListener('click', () => remover.close());
$('removeClose').addEventListener('click', () => remover.close());
$('removeChosen').addEventListener('click', () => {
  const chosen = Array.from($('removeList').querySelectorAll('input:checked')).map((b) => b.value);
  if (!chosen.length) return remover.close();
  removeOwn(chosen).then(() => {
    chosen.forEach(forgetOwn);
    remover.close();
    note(['Removed ' + listed(chosen) + '.']);
  }, (e) => {
    remover.close();
    note(['Not removed: ' + e.message]);
  });
});
