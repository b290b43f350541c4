// Which letter a key press is and which menu command it is the shortcut of:
// pure, so that node can hold it to its cases without a browser.
import { MainWindow, Menu } from './generated.js';

// The letter the key makes on the player's layout, as the desktop takes its
// shortcuts; where a modifier makes it something else (Option on a Mac turns
// Alt+N into a dead key) or the layout has no Latin letters, the letter of
// its place. '' for a key that is no letter.
export function letterOf(key, code) {
  if (typeof key === 'string' && /^[a-z]$/i.test(key)) return key.toUpperCase();
  const m = /^Key([A-Z])$/.exec(code || '');
  return m ? m[1] : '';
}

// The menus' shortcuts as the shared table writes them ("Ctrl+E", "F2").
const keyed = MainWindow.menus.flatMap((m) => m.items).filter((i) => i.shortcut).map((i) => {
  const [, ctrl, key] = /^(Ctrl\+)?(.+)$/.exec(i.shortcut);
  return { command: i.command, ctrl: !!ctrl, key };
});

// The shortcut the page's menu shows: the browser keeps Ctrl+N for a new
// window, so New Game answers Alt+N too, and the menu says so.
export function shownShortcut(item) {
  return item.command === Menu.NewGame ? item.shortcut.replace('Ctrl+', 'Alt+') : item.shortcut;
}

// The menu command `ev` (a KeyboardEvent's key, code, ctrlKey and altKey) is
// the shortcut of, or -1. Ctrl and Alt together are AltGr on some systems, and
// no shortcut. The function keys go by their place.
export function shortcutOf(ev) {
  const ctrl = ev.ctrlKey, alt = ev.altKey;
  if (ctrl && alt) return -1;
  const letter = letterOf(ev.key, ev.code);
  for (const k of keyed) {
    if (k.ctrl ? letter === k.key && (ctrl || (alt && k.command === Menu.NewGame)) : !ctrl && !alt && ev.code === k.key) {
      return k.command;
    }
  }
  return -1;
}
