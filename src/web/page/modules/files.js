// The game's files in the core's file system, and the pictures among them
// decoded by the browser, which the core asks for by path. The player's own
// files stay in the browser's store: each has an empty stand-in in the core's
// car folder, and its bytes come in when the game first reads it.
import { Limits } from './generated.js';
import { readOwn } from './store.js';

export const DATA = '/skidpelt/';
export const OWN = '/user/cars/';

// A picture the browser decodes stays within what a replay keeps of one.
const PICTURE_BYTES = Limits.pictureBytes, PICTURE_PIXELS = Limits.pictureBytes / 4;
const pictures = {};  // path -> {width, height, rgba} or null
const waves = {};     // path -> the bytes of a sound, decoded when it first plays

function isPictureName(name) { return /\.(gif|png|jpe?g|bmp|webp|ico)$/i.test(name); }

function decodePicture(path, bytes) {
  if (!bytes.length || bytes.length > PICTURE_BYTES) {
    pictures[path] = null;
    return Promise.resolve();
  }
  return createImageBitmap(new Blob([bytes])).then((bmp) => {
    if (bmp.width * bmp.height > PICTURE_PIXELS) {
      bmp.close();
      pictures[path] = null;
      return;
    }
    const c = document.createElement('canvas');
    c.width = bmp.width;
    c.height = bmp.height;
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    pictures[path] = { width: c.width, height: c.height, rgba: g.getImageData(0, 0, c.width, c.height).data };
    bmp.close();
  }, () => { pictures[path] = null; });
}

export function picture(path) { return pictures[path] || null; }

// The size the browser decodes a picture file's bytes to, or null when they
// are no picture it can decode; the pixels are not kept.
export function pictureSize(bytes) {
  if (!bytes.length) return Promise.resolve(null);
  return createImageBitmap(new Blob([bytes])).then((bmp) => {
    const size = { width: bmp.width, height: bmp.height };
    bmp.close();
    return size;
  }, () => null);
}

// For a replay's car: the same decoding and limits, for bytes that have no path.
export function decodeBytes(bytes) {
  const key = '\u0000bytes';
  return decodePicture(key, bytes).then(() => {
    const p = pictures[key];
    delete pictures[key];
    return p || null;
  });
}

// A picture is decoded as it is written, because the core asks for it at once
// and cannot wait.
export function writeFile(path, bytes) {
  const dir = path.substring(0, path.lastIndexOf('/'));
  Module.FS.mkdirTree(dir);
  Module.FS.writeFile(path, bytes);
  if (isPictureName(path)) return decodePicture(path, bytes);
  pictures[path] = undefined;
  return Promise.resolve();
}

export function waveBytes(path) { return waves[path]; }

// A sound asked for before its bytes came: fn runs once they are here.
const waveWaiting = {};
export function whenWave(path, fn) { waveWaiting[path] = fn; }

// The player's files whose bytes are in the core's file system, oldest read
// first. A car's files are read again when it is clicked again, so only the
// last few stay: clicking through a thousand cars holds no more than these.
const fetched = new Set();
const KEEP_FETCHED = 16;

// The core is about to read one of the player's files: its bytes come from
// the store; a file no longer kept loses its stand-in.
export function fetchOwnFile(path, asPicture) {
  const name = path.substring(OWN.length);
  if (!path.startsWith(OWN) || name.indexOf('/') >= 0) return Promise.resolve(false);
  const inPlace = fetched.has(name) ? Promise.resolve(true) : readOwn(name).then((bytes) => {
    if (!bytes) {
      forgetOwn(name);
      return false;
    }
    Module.FS.writeFile(path, bytes);
    fetched.add(name);
    pictures[path] = undefined;
    for (const old of fetched) {
      if (fetched.size <= KEEP_FETCHED) break;
      standIn(old);
    }
    return true;
  });
  return inPlace.then((kept) => {
    if (!kept || !asPicture || pictures[path] !== undefined) return kept;
    return decodePicture(path, Module.FS.readFile(path)).then(() => true);
  });
}

// A file the player added: an empty stand-in until the game reads it.
export function standIn(name) {
  Module.FS.mkdirTree(OWN.slice(0, -1));
  Module.FS.writeFile(OWN + name, new Uint8Array(0));
  fetched.delete(name);
  delete pictures[OWN + name];
}

export function forgetOwn(name) {
  try {
    Module.FS.unlink(OWN + name);
  } catch (e) {}  // never placed
  fetched.delete(name);
  delete pictures[OWN + name];
}

export function fetchBytes(url) {
  return fetch(url).then((r) => {
    if (!r.ok) throw new Error(url + ': ' + r.status);
    return r.arrayBuffer();
  }).then((b) => new Uint8Array(b));
}

let manifest = null;
// data/files.json: every data file, what of them data/files.pack holds, and
// how the tunes were rendered.
export function dataManifest() { return manifest; }

// The pictures and cars the core reads at its start come in one file. A
// picture the page shows from its markup takes its bytes from there too
// (data-file names it), rather than asking for them a second time.
export function loadGameData() {
  return fetch('data/files.json').then((r) => r.json()).then((m) => {
    manifest = m;
    Module.FS.mkdirTree('/user/cars');
    // The sounds and the tunes come later; their folders are there from the start, as on the desktop.
    Module.FS.mkdirTree(DATA + 'sounds');
    Module.FS.mkdirTree(DATA + 'music');
    return fetchBytes('data/' + m.pack.file).then((pack) => Promise.all(m.pack.files.map(([f, at, size]) => {
      const bytes = pack.subarray(at, at + size);
      for (const img of document.querySelectorAll('img[data-file]')) {
        if (img.dataset.file === f) img.src = URL.createObjectURL(new Blob([bytes], { type: 'image/' + f.split('.').pop() }));
      }
      return writeFile(DATA + f, bytes);
    })));
  });
}

// The sounds, once the main window is up: the first hit is a while off.
let lateAsked = false;
export function loadLateData() {
  if (!manifest || lateAsked) return;
  lateAsked = true;
  for (const f of manifest.files) {
    if (!/^sounds\//.test(f)) continue;
    fetchBytes('data/' + f).then((bytes) => {
      waves[DATA + f] = bytes;
      writeFile(DATA + f, bytes);
      const waiting = waveWaiting[DATA + f];
      delete waveWaiting[DATA + f];
      if (waiting) waiting();
    }, (e) => { console.warn('skidpelt: cannot load sound ' + f + ': ' + e.message); });
  }
}
