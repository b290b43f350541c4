// Timers: the core keeps their phase (TimerPhase), the page only wakes it
// when the next firing is due.
import { Kind } from './generated.js';
import { post } from './events.js';

const timers = [];

export function armTimer(id, delay) {
  if (timers[id] !== undefined) clearTimeout(timers[id]);
  timers[id] = undefined;
  if (delay < 0) return;
  timers[id] = setTimeout(() => {
    timers[id] = undefined;
    post({ kind: Kind.Timer, a: id });
  }, delay);
}

export function stopTimers() {
  timers.forEach((t) => { if (t !== undefined) clearTimeout(t); });
}
