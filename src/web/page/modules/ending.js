// The end of the program: the game's windows go, and the page offers the
// session's replay and a new game in their place.
import { el, stage } from './dom.js';
import { session } from './events.js';
import { stopTimers } from './timers.js';
import { silence } from './sound.js';
import { open, layout } from './stage.js';
import { closeAll } from './windows.js';
import { LINK_PREFIX, LINK_LIMIT, linkFragment } from './links.js';

// The session's link, made as the window opens so that the click only copies
// it (a browser lets a page write to the clipboard only just after a click).
function offerLink(button, replay) {
  const note = el('p', 'linknote', '');
  note.setAttribute('role', 'status');
  const made = linkFragment(replay).then((fragment) => {
    const link = location.origin + location.pathname + location.search + LINK_PREFIX + fragment;
    window.skidpeltReplayLink = link;  // for the tests, which open it as a player would
    return link;
  });
  made.catch(() => { note.textContent = 'This browser cannot make a link of the replay; save the replay instead.'; });
  button.addEventListener('click', () => made.then((link) => {
    const kb = (link.length / 1000).toFixed(1) + ' kB';
    if (link.length > LINK_LIMIT) {
      note.textContent = 'This session is too long for a link (' + kb + '; a link holds ' + LINK_LIMIT / 1000 +
        ' kB): save the replay instead.';
      return;
    }
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
    copied.then(() => {
      note.textContent = 'The link is copied (' + kb + '): opening it plays this session.';
    }, () => {
      // No clipboard for the page: the link to copy by hand.
      note.textContent = '';
      const field = el('input', 'linkfield', '');
      field.readOnly = true;
      field.value = link;
      field.setAttribute('aria-label', 'Replay link');
      note.appendChild(document.createTextNode('Copy the link (' + kb + '): '));
      note.appendChild(field);
      field.focus();
      field.select();
    });
  }, () => {}));
  return note;
}

export function programEnded(replay, summary) {
  session.ended = true;
  session.running = false;
  stopTimers();
  silence();
  closeAll();
  const w = el('div', 'window ended', '');
  w.setAttribute('role', 'dialog');
  w.setAttribute('aria-label', 'Skidpelt has ended');
  w.appendChild(el('p', '', '', 'Skidpelt has ended.'));
  w.appendChild(el('p', '', '', 'This session: ' + summary + '.'));
  const buttons = el('div', 'buttons', '');
  const save = el('a', '', '', 'Save the replay');
  save.href = URL.createObjectURL(new Blob([replay], { type: 'application/octet-stream' }));
  save.download = 'skidpelt-' + new Date().toISOString().replace(/[:.]/g, '-').slice(0, 19) + '.skr';
  save.id = 'saveReplay';
  buttons.appendChild(save);
  const copy = el('button', '', '', 'Copy replay link');
  copy.id = 'copyReplayLink';
  copy.type = 'button';
  buttons.appendChild(copy);
  const again = el('button', '', '', 'Play again');
  again.addEventListener('click', () => location.reload());
  buttons.appendChild(again);
  w.appendChild(buttons);
  w.appendChild(offerLink(copy, replay));
  stage.appendChild(w);
  window.skidpeltReplay = replay;  // for the tests, which take it as a player saves it
  open.push({ kind: 0, el: w, modal: false });
  layout();
  save.focus();
}
