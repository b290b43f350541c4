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
// The answer to a box of the page's own, while one is up: until then the core
// takes nothing, and the game stands still beneath the box.
let asked = null;

export function post(e) {
  if (session.ended) return;
  if (e.kind === Kind.CarOK) session.played = true;
  if (asked) {
    if (e.kind !== Kind.MessageAnswer) return queue.push(e);
    const answer = asked;
    asked = null;
    answer(e.a === 1);
    if (waiter && queue.length) waitEvent(waiter);
    return;
  }
  if (waiter) {
    const w = waiter;
    waiter = null;
    w(e);
  } else {
    queue.push(e);
  }
}

export function waitEvent(cb) {
  if (queue.length && !asked) {
    waiter = null;
    cb(queue.shift());
  } else {
    waiter = cb;
  }
}

// Shows a box of the page's own in the game's look (`show` opens it, with
// its buttons answering as the core's boxes' do) and holds the core until it
// is answered: true for OK or Yes. The box is closed before the core goes on,
// so that no box the core opens next is taken for it. One at a time.
export function askOverGame(show, close) {
  if (asked) return Promise.resolve(false);
  return new Promise((resolve) => {
    asked = (yes) => {
      close();
      resolve(yes);
    };
    show();
  });
}

// Events that must not reach the core after all (a player's end, once the
// player was paused or halted before the core took it).
export function dropQueued(unwanted) {
  queue = queue.filter((e) => !unwanted(e));
}
