// Gamepads, read here through the Gamepad API and handed to the core as their
// buttons and axes; the core gives them the desktop's meanings (PadMapping).
// In a dialog the core asks the page to move the focus and press what has it.
import { Axis, Keys, Kind, PadDirection, StandardPad, Win } from './generated.js';
import { post } from './events.js';
import { open } from './stage.js';
import { pickCar, selectedRow } from './windows.js';
import { nextStop } from './focus.js';

const padsSeen = {};  // index -> {buttons: [], axes: []}

function axisValue(v) { return Math.max(-32768, Math.min(32767, Math.round(v * 32767))); }

// Only what changed goes to the core; a poll with a pad there is the moment
// for the core's repeats.
function readPads() {
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  const present = {};
  for (let i = 0; i < pads.length; ++i) {
    const p = pads[i];
    if (!p || !p.connected) continue;
    present[p.index] = true;
    let seen = padsSeen[p.index];
    if (!seen) {
      seen = padsSeen[p.index] = { buttons: [], axes: [] };
      post({ kind: Kind.PadConnected, a: p.index, text: p.id || 'unnamed pad' });
    }
    StandardPad.buttons.forEach(([index, meaning]) => {
      const down = !!(p.buttons[index] && p.buttons[index].pressed);
      if (down !== !!seen.buttons[meaning]) {
        seen.buttons[meaning] = down;
        post({ kind: Kind.PadButton, a: p.index, b: meaning, c: down ? 1 : 0 });
      }
    });
    const trigger = (n) => (p.buttons[n] ? p.buttons[n].value : 0);
    const axes = [[Axis.LeftX, p.axes[0] || 0], [Axis.LeftY, p.axes[1] || 0],
                  [Axis.TriggerLeft, trigger(StandardPad.leftTrigger)],
                  [Axis.TriggerRight, trigger(StandardPad.rightTrigger)]];
    axes.forEach(([axis, value]) => {
      const v = axisValue(value);
      if (v !== seen.axes[axis]) {
        seen.axes[axis] = v;
        post({ kind: Kind.PadAxis, a: p.index, b: axis, c: v });
      }
    });
  }
  let any = false;
  Object.keys(padsSeen).forEach((k) => {
    if (present[k]) {
      any = true;
      return;
    }
    delete padsSeen[k];
    post({ kind: Kind.PadDisconnected, a: +k });
  });
  if (any) post({ kind: Kind.PadPoll });
  setTimeout(readPads, any ? 8 : 500);
}

export function startPads() { readPads(); }

// The window the pad works: the innermost modal one, or the victory dialog.
function padWindow() {
  for (let i = open.length - 1; i >= 0; --i) {
    if (open[i].modal || open[i].kind === Win.WinGame) return open[i].el;
  }
  return null;
}

// As Tab and Space would: through a list's rows up and down, from one
// control to the next otherwise.
export function padFocus(direction) {
  const w = padWindow();
  if (!w) return;
  const list = w.querySelector('.list');
  const vertical = direction === PadDirection.Up || direction === PadDirection.Down;
  if (list && vertical && document.activeElement === list) {
    const cur = selectedRow(list);
    const key = direction === PadDirection.Down ? Keys.Down : Keys.Up;
    const next = Module._sk_list_step(key, cur, list.querySelectorAll('li').length);
    if (next >= 0 && next !== cur) pickCar(next);
    return;
  }
  const stops = Array.from(w.querySelectorAll('button.push, .list')).filter((e) =>
    !e.hidden && e.offsetParent !== null && !e.disabled);
  if (!stops.length) return;
  stops[nextStop(direction, stops.indexOf(document.activeElement), stops.length)].focus();
}

export function padActivate() {
  const w = padWindow();
  if (!w) return;
  const f = document.activeElement;
  if (f && w.contains(f) && f.tagName === 'BUTTON') return f.click();
  if (f && f.classList.contains('list')) {
    const ok = w.querySelector('#cmdOK');
    if (ok) ok.click();
  }
}

export function padCancel() {
  const w = padWindow();
  const cancel = w && w.querySelector('#cmdCancel');
  if (cancel && !cancel.disabled) cancel.click();
}
