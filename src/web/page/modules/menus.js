// The main window's menus, opened and crossed with the mouse as a menu bar of
// the game's look is; a command goes to the core as the menu's number.
import { Kind } from './generated.js';
import { post } from './events.js';

const menus = Array.from(document.querySelectorAll('.menu'));

export function closeMenus() {
  menus.forEach((m) => {
    m.classList.remove('open');
    m.querySelector('.menutitle').setAttribute('aria-expanded', 'false');
  });
}

export function menuOpen() { return menus.some((m) => m.classList.contains('open')); }

function openMenu(m) {
  m.classList.add('open');
  m.querySelector('.menutitle').setAttribute('aria-expanded', 'true');
}

menus.forEach((m) => {
  const title = m.querySelector('.menutitle');
  title.addEventListener('mousedown', (ev) => {
    ev.preventDefault();
    const wasOpen = m.classList.contains('open');
    closeMenus();
    if (!wasOpen) openMenu(m);
  });
  // With one menu open, the others open as the pointer crosses their titles.
  title.addEventListener('mouseenter', () => {
    if (menuOpen() && !m.classList.contains('open')) {
      closeMenus();
      openMenu(m);
    }
  });
  m.querySelectorAll('.dropdown button').forEach((b) => {
    b.addEventListener('click', () => {
      closeMenus();
      post({ kind: Kind.Menu, a: +b.dataset.command });
    });
  });
});

document.addEventListener('mousedown', (ev) => {
  if (!ev.target.closest || !ev.target.closest('.menu')) closeMenus();
});
