// Which letter a key press is and which menu command it is the shortcut of:
// pure, so that node can hold it to its cases without a browser.
import { Menu } from './generated.js';

// The letter the key makes on the player's layout, as the desktop takes its
// shortcuts; where a modifier makes it something else (Option on a Mac turns
// Alt+N into a dead key) or the layout has no Latin letters, the letter of
// its place. '' for a key that is no letter.
export function letterOf(key, code) {
  if (typeof key === 'string' && /^[a-z]$/i.test(key)) return key.toUpperCase();
  const m = /^Key([A-Z])$/.exec(code || '');
  return m ? m[1] : '';
}

// The menu command `ev` (a KeyboardEvent's key, code, ctrlKey and altKey) is
// the shortcut of, or -1. The browser keeps Ctrl+N for a new window, so New
// Game also answers Alt+N, which the menu shows; Ctrl and Alt together are
// AltGr on some systems, and no shortcut. The function keys go by their place.
export function shortcutOf(ev) {
  const ctrl = ev.ctrlKey, alt = ev.altKey;
  if (ctrl && alt) return -1;
  const letter = letterOf(ev.key, ev.code);
  if ((ctrl || alt) && letter === 'N') return Menu.NewGame;
  if (ctrl && letter === 'E') return Menu.Exit;
  if (ctrl || alt) return -1;
  switch (ev.code) {
    case 'F2': return Menu.Music;
    case 'F3': return Menu.Sound;
    case 'F4': return Menu.Pause;
  }
  return -1;
}
