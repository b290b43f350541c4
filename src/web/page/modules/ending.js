// The end of the program: the game's windows go, and the page offers the
// session's replay and a new game in their place.
import { el, stage } from './dom.js';
import { session } from './events.js';
import { stopTimers } from './timers.js';
import { silence } from './sound.js';
import { open, layout } from './stage.js';
import { closeAll } from './windows.js';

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
  const again = el('button', '', '', 'Play again');
  again.addEventListener('click', () => location.reload());
  buttons.appendChild(again);
  w.appendChild(buttons);
  stage.appendChild(w);
  window.skidpeltReplay = replay;  // for the tests, which take it as a player saves it
  open.push({ kind: 0, el: w, modal: false });
  layout();
  save.focus();
}
