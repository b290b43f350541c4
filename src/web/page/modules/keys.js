// The keyboard: the game's shortcuts become menu commands, every other key
// the main window takes goes to the core as the desktop's virtual key, which
// the core's key table gives it (KeyCodes.cpp).
import { $ } from './dom.js';
import { Kind } from './generated.js';
import { post, session } from './events.js';
import { isMenuKey, menuKey, menuKeyUp, menuActive } from './menus.js';
import { shortcutOf } from './shortcuts.js';
import { modalOpen } from './stage.js';
import { startAudio } from './sound.js';
import { watchKey } from './replays.js';

function shiftOf(ev) { return (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0); }

// Through buffers of the core's: it waits inside an asynchronous call, where
// a string passed the usual way would come back as a promise.
export function virtualKey(ev) {
  Module.stringToUTF8(ev.code || '', Module._sk_key_name_buffer(0), 64);
  Module.stringToUTF8(ev.key || '', Module._sk_key_name_buffer(1), 64);
  return Module._sk_virtual_key_of_buffers();
}

export function mainTakesKeys() { return !$('frmSkidpelt').hidden && !modalOpen() && !menuActive(); }

// The browser's own fullscreen and its tools stay the browser's.
const BROWSER_KEYS = new Set(['F11', 'F12']);

// The key each held place was sent as, so that its release goes out as the
// same key whatever the modifiers do meanwhile.
let heldByMain = {};

document.addEventListener('keydown', (ev) => {
  startAudio();
  if (!session.running) return;
  if (session.watching) return watchKey(ev);
  if (BROWSER_KEYS.has(ev.code)) return;
  const shown = !$('frmSkidpelt').hidden, main = shown && !modalOpen();
  if (main && menuKey(ev)) return;
  if (shown && !main && isMenuKey(ev)) return ev.preventDefault();
  const command = shortcutOf(ev);
  if (command >= 0) {
    ev.preventDefault();
    // A held shortcut acts once.
    if (mainTakesKeys() && !ev.repeat) post({ kind: Kind.Menu, a: command });
    return;
  }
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
  const shown = !$('frmSkidpelt').hidden;
  if (shown && !modalOpen()) menuKeyUp(ev);
  else if (shown && ev.key === 'Alt') ev.preventDefault();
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
