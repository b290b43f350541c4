// The main window's menus, worked with the mouse and the keyboard as a menu
// bar of the game's look is: Alt and an underlined letter opens a menu, F10
// or Alt alone selects the bar, the arrows move, Enter chooses, Escape goes
// back, and inside an open menu its underlined letters choose. A command goes
// to the core as the menu's number.
import { el } from './dom.js';
import { Kind, MainWindow } from './generated.js';
import { post } from './events.js';
import { letterOf, shownShortcut } from './shortcuts.js';

const bar = document.querySelector('.menubar');

// "E&xit": the letter after & underlined.
function captioned(node, caption) {
  const at = caption.indexOf('&');
  if (at < 0) node.textContent = caption;
  else node.append(caption.slice(0, at), el('u', '', '', caption[at + 1]), caption.slice(at + 2));
}

// The bar as the shared table has it, each item its command's number.
for (const m of MainWindow.menus) {
  const menu = el('div', 'menu', '');
  menu.setAttribute('role', 'none');
  const title = el('button', 'menutitle', '');
  title.setAttribute('role', 'menuitem');
  title.setAttribute('aria-haspopup', 'true');
  title.id = m.name;
  captioned(title, m.caption);
  const drop = el('div', 'dropdown', '');
  drop.setAttribute('role', 'menu');
  for (const i of m.items) {
    const b = el('button', '', '');
    b.id = i.name;
    b.dataset.command = i.command;
    b.setAttribute('role', i.checkable ? 'menuitemcheckbox' : 'menuitem');
    if (i.checkable) b.setAttribute('aria-checked', String(i.checked));
    const caption = el('span', '', '');
    captioned(caption, i.caption);
    b.append(caption, el('kbd', '', '', shownShortcut(i)));
    drop.appendChild(b);
  }
  menu.append(title, drop);
  bar.appendChild(menu);
}

const menus = Array.from(bar.querySelectorAll('.menu'));
const titleOf = (m) => m.querySelector('.menutitle');
const itemsOf = (m) => Array.from(m.querySelectorAll('.dropdown button'));
const underlined = (el) => { const u = el.querySelector('u'); return u ? u.textContent.toUpperCase() : ''; };

// The bar is selected from the keyboard, with or without a menu open.
let selected = false;
// Where the focus was before the bar took it.
let before = null;
// Alt went down with nothing else pressed since.
let altAlone = false;

export function closeMenus() {
  menus.forEach((m) => {
    m.classList.remove('open');
    titleOf(m).setAttribute('aria-expanded', 'false');
  });
}

export function menuOpen() { return menus.some((m) => m.classList.contains('open')); }
// The menus have the keyboard. A dialog that took the focus took it from them.
export function menuActive() {
  if (selected && !bar.contains(document.activeElement)) leave(false);
  return selected || menuOpen();
}

function openMenu(m) {
  m.classList.add('open');
  titleOf(m).setAttribute('aria-expanded', 'true');
}

function select(m, opened) {
  if (!selected) {
    selected = true;
    const f = document.activeElement;
    before = f && !bar.contains(f) ? f : null;
    bar.classList.add('keys');
  }
  closeMenus();
  if (opened) {
    openMenu(m);
    itemsOf(m)[0].focus();
  } else {
    titleOf(m).focus();
  }
}

function leave(restore = true) {
  closeMenus();
  if (!selected) return;
  selected = false;
  bar.classList.remove('keys');
  if (bar.contains(document.activeElement)) document.activeElement.blur();
  if (restore && before && before.isConnected) before.focus();
  before = null;
}

function choose(item) {
  leave();
  post({ kind: Kind.Menu, a: +item.dataset.command });
}

const current = () => menus.findIndex((m) => m.contains(document.activeElement) || m.classList.contains('open'));
const byLetter = (letter) => menus.find((m) => underlined(titleOf(m)) === letter);
const step = (from, by, n) => (from + by + n) % n;

// The keys that work the menus: while a dialog is up they do nothing, as on
// the desktop, and the browser's own menus do not take them either.
export function isMenuKey(ev) {
  if (ev.key === 'Alt' || (ev.key === 'F10' && !ev.ctrlKey && !ev.altKey && !ev.metaKey)) return true;
  const letter = letterOf(ev.key, ev.code);
  return ev.altKey && !ev.ctrlKey && !ev.metaKey && !!letter && !!byLetter(letter);
}

// A key pressed while the main window has the keyboard: true when the menus
// took it. Every key is theirs while they are selected.
export function menuKey(ev) {
  if (ev.key !== 'Alt') altAlone = false;
  else if (!ev.repeat) altAlone = !ev.ctrlKey && !ev.shiftKey && !ev.metaKey;
  const letter = letterOf(ev.key, ev.code);
  const plain = !ev.ctrlKey && !ev.altKey && !ev.metaKey;
  if (!menuActive()) {
    if (ev.altKey && !ev.ctrlKey && !ev.metaKey && letter && byLetter(letter)) {
      ev.preventDefault();
      select(byLetter(letter), true);
      return true;
    }
    if (ev.key === 'F10' && plain) {
      ev.preventDefault();
      select(menus[0], false);
      return true;
    }
    return false;
  }
  if (ev.key === 'Alt' || ev.key === 'Shift' || ev.key === 'Control' || ev.key === 'Meta') return true;
  ev.preventDefault();
  const at = Math.max(0, current());
  const m = menus[at], open = m.classList.contains('open');
  const items = itemsOf(m), item = items.indexOf(document.activeElement);
  switch (ev.key) {
    case 'ArrowLeft':
    case 'ArrowRight':
      select(menus[step(at, ev.key === 'ArrowLeft' ? -1 : 1, menus.length)], open);
      return true;
    case 'ArrowDown':
    case 'ArrowUp':
      if (!open) select(m, true);
      else items[step(item < 0 ? (ev.key === 'ArrowDown' ? -1 : 0) : item, ev.key === 'ArrowDown' ? 1 : -1, items.length)].focus();
      return true;
    case 'Enter':
    case ' ':
      if (open && item >= 0) choose(items[item]);
      else select(m, true);
      return true;
    case 'Escape':
      if (open) select(m, false);
      else leave();
      return true;
    case 'F10':
      leave();
      return true;
    case 'Tab':
      return true;
  }
  if (letter && !ev.ctrlKey && !ev.metaKey) {
    // Alt and a letter goes to that menu; a letter alone chooses in the open
    // one, or opens the menu it names on the bar.
    const named = items.find((b) => underlined(b) === letter);
    if (open && !ev.altKey && named) choose(named);
    else if (byLetter(letter)) select(byLetter(letter), true);
  }
  return true;
}

// Alt let go with nothing pressed since selects the bar, or leaves it.
export function menuKeyUp(ev) {
  if (ev.key !== 'Alt') return;
  const alone = altAlone;
  altAlone = false;
  if (!alone) return;
  ev.preventDefault();
  if (menuActive()) leave();
  else select(menus[0], false);
}

menus.forEach((m) => {
  const title = titleOf(m);
  title.addEventListener('mousedown', (ev) => {
    ev.preventDefault();
    const wasOpen = m.classList.contains('open');
    // A click takes the bar from the keys, so no title stays lit where they left it.
    leave();
    if (!wasOpen) openMenu(m);
  });
  // With one menu open, the others open as the pointer crosses their titles.
  title.addEventListener('mouseenter', () => {
    if (menuOpen() && !m.classList.contains('open')) {
      closeMenus();
      openMenu(m);
    }
  });
  itemsOf(m).forEach((b) => b.addEventListener('click', () => choose(b)));
});

document.addEventListener('mousedown', (ev) => {
  altAlone = false;
  if (!ev.target.closest || !ev.target.closest('.menu')) leave();
}, true);
window.addEventListener('blur', () => {
  altAlone = false;
  leave();
});
