// Timers: the core keeps their phase (TimerPhase), the page only wakes it
// when the next firing is due. A firing due within a display frame wakes it
// with that frame, before the frame is painted, rather than on a timer of
// its own: at full speed the tick is due every 4 ms, and the core takes the
// firings that came due since the last frame together (WebPlatform), so the
// page wakes once a frame, not four times.
import { Kind } from './generated.js';
import { post, beforeEachEvent } from './events.js';

const FRAME_MS = 16;
const timers = [];     // id -> the browser's timeout
const inFrame = [];    // id -> when it is due, for the next frame to wake
let frameWanted = () => {};
export function onFrameWanted(fn) { frameWanted = fn; }

function fire(id) { post({ kind: Kind.Timer, a: id }); }

function onTimeout(id, delay) {
  timers[id] = setTimeout(() => {
    timers[id] = undefined;
    fire(id);
  }, delay);
}

export function armTimer(id, delay) {
  if (timers[id] !== undefined) clearTimeout(timers[id]);
  timers[id] = undefined;
  inFrame[id] = undefined;
  if (delay < 0) return;
  // A hidden page has no frames.
  if (delay >= FRAME_MS || document.hidden) return onTimeout(id, delay);
  inFrame[id] = performance.now() + delay;
  frameWanted();
}

// At the start of a frame: the firings due by now. One that comes due later
// in this frame waits for the next; the core never fires early.
export function frameTimers(now) {
  for (let id = 0; id < inFrame.length; ++id) {
    const due = inFrame[id];
    if (due === undefined) continue;
    if (due > now) {
      frameWanted();
      continue;
    }
    inFrame[id] = undefined;
    fire(id);
  }
}

beforeEachEvent(() => frameTimers(performance.now()));

// Going out of sight, the frames stop: what waits for one waits on a timeout.
document.addEventListener('visibilitychange', () => {
  if (!document.hidden) return;
  const now = performance.now();
  for (let id = 0; id < inFrame.length; ++id) {
    const due = inFrame[id];
    if (due === undefined) continue;
    inFrame[id] = undefined;
    onTimeout(id, Math.max(0, due - now));
  }
});

export function stopTimers() {
  timers.forEach((t) => { if (t !== undefined) clearTimeout(t); });
  inFrame.length = 0;
}
