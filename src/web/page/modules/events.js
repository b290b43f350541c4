// The core's events, one at a time. The core waits in sk_wait_event for the
// next one; whatever the page hears while the core is busy queues here, in
// the order it happened, so that the core sees what a desktop event loop sees.
import { Kind } from './generated.js';

// What every section of the page may ask about the session.
export const session = {
  running: false,   // the core has started: events reach it
  ended: false,     // the program has ended: nothing reaches it any more
  played: false,    // a car was taken: the session is worth its replay
  watching: false,  // a replay runs in place of a game
};

let queue = [];
let waiter = null;

export function post(e) {
  if (session.ended) return;
  if (e.kind === Kind.CarOK) session.played = true;
  if (waiter) {
    const w = waiter;
    waiter = null;
    w(e);
  } else {
    queue.push(e);
  }
}

// Called each time the core has done with an event and asks for the next:
// the moment its models may have changed.
let settled = () => {};
export function onCoreWaits(fn) { settled = fn; }

export function waitEvent(cb) {
  settled();
  if (queue.length) cb(queue.shift());
  else waiter = cb;
}

// Events that must not reach the core after all (a player's end, once the
// player was paused or halted before the core took it).
export function dropQueued(unwanted) {
  queue = queue.filter((e) => !unwanted(e));
}
