// The keyboard: the game's shortcuts become menu commands, every other key
// the main window takes goes to the core as the desktop's virtual key, which
// the core's key table gives it (KeyCodes.cpp).
import { $ } from './dom.js';
import { Kind, Menu } from './generated.js';
import { post, session } from './events.js';
import { closeMenus, menuOpen } from './menus.js';
import { modalOpen } from './stage.js';
import { startAudio } from './sound.js';
import { watchKey } from './replays.js';

// The browser keeps Ctrl+N for a new window, so New Game also answers Alt+N,
// which the menu shows.
function shortcut(ev) {
  if (ev.repeat) return -2;  // a held shortcut acts once
  const code = ev.code, ctrl = ev.ctrlKey, alt = ev.altKey;
  if ((ctrl || alt) && code === 'KeyN' && !(ctrl && alt)) return Menu.NewGame;
  if (ctrl && !alt && code === 'KeyE') return Menu.Exit;
  if (!ctrl && !alt && code === 'F2') return Menu.Music;
  if (!ctrl && !alt && code === 'F3') return Menu.Sound;
  if (!ctrl && !alt && code === 'F4') return Menu.Pause;
  return -1;
}

function isShortcut(ev) {
  const code = ev.code;
  return ((ev.ctrlKey || ev.altKey) && code === 'KeyN') || (ev.ctrlKey && code === 'KeyE') ||
         code === 'F2' || code === 'F3' || code === 'F4';
}

function shiftOf(ev) { return (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0); }

// Through buffers of the core's: it waits inside an asynchronous call, where
// a string passed the usual way would come back as a promise.
export function virtualKey(ev) {
  Module.stringToUTF8(ev.code || '', Module._sk_key_name_buffer(0), 64);
  Module.stringToUTF8(ev.key || '', Module._sk_key_name_buffer(1), 64);
  return Module._sk_virtual_key_of_buffers();
}

function mainTakesKeys() { return !$('frmSkidpelt').hidden && !modalOpen() && !menuOpen(); }

// The key each held place was sent as, so that its release goes out as the
// same key whatever the modifiers do meanwhile.
let heldByMain = {};

document.addEventListener('keydown', (ev) => {
  startAudio();
  if (!session.running) return;
  if (session.watching) return watchKey(ev);
  if (isShortcut(ev)) {
    ev.preventDefault();
    if (!mainTakesKeys()) return;
    const s = shortcut(ev);
    if (s >= 0) post({ kind: Kind.Menu, a: s });
    return;
  }
  if (ev.key === 'Escape' && menuOpen()) return closeMenus();
  if (!mainTakesKeys()) return;
  // No control of the main window has any use for keys, and the browser's
  // own (Alt opening its menu, F3 its search, Space scrolling) stay out.
  ev.preventDefault();
  const vk = virtualKey(ev);
  if (!vk) return;
  heldByMain[ev.code] = vk;
  post({ kind: Kind.KeyDown, a: vk, b: shiftOf(ev), c: 1 });
}, true);

document.addEventListener('keyup', (ev) => {
  if (!session.running || session.watching) return;
  const vk = heldByMain[ev.code];
  if (vk === undefined) return;
  delete heldByMain[ev.code];
  ev.preventDefault();
  post({ kind: Kind.KeyUp, a: vk, b: shiftOf(ev), c: 1 });
}, true);

// Keys let go elsewhere never come back up here: the core hears them all go.
window.addEventListener('blur', () => {
  heldByMain = {};
  post({ kind: Kind.KeyboardLost });
});
