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
// Boxes of the page's own now up: until they go the core takes nothing, and
// the game stands still beneath them.
let still = 0;
// The answer to the page's own message box, while it is up.
let answerPage = null;

// Before any other event, the firings that came due ahead of it, so that the
// core takes them in the order they happened: a key handed first would stamp
// the firings waiting for the next frame with its own later moment, and the
// tick would lose them.
let dueFirst = () => {};
export function beforeEachEvent(fn) { dueFirst = fn; }

export function post(e) {
  if (session.ended) return;
  if (e.kind !== Kind.Timer) dueFirst();
  if (e.kind === Kind.CarOK) session.played = true;
  if (answerPage && e.kind === Kind.MessageAnswer) {
    const answer = answerPage;
    answerPage = null;
    answer(e.a === 1);
    return;
  }
  if (waiter && !still) {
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
  if (queue.length && !still) {
    waiter = null;
    cb(queue.shift());
  } else {
    waiter = cb;
  }
}

// Holds the core until `until` settles; what happens meanwhile reaches it
// after, in order.
export function standStill(until) {
  ++still;
  const go = () => {
    if (--still === 0 && waiter && queue.length) waitEvent(waiter);
  };
  until.then(go, go);
  return until;
}

// Shows a box of the page's own in the game's look (`show` opens it, with
// its buttons answering as the core's boxes' do), the game standing still
// until it is answered: true for OK or Yes. The box is closed before the core
// goes on, so that no box the core opens next is taken for it. One at a time.
export function askOverGame(show, close) {
  if (answerPage) return Promise.resolve(false);
  return standStill(new Promise((resolve) => {
    answerPage = (yes) => {
      close();
      resolve(yes);
    };
    show();
  }));
}

// Events that must not reach the core after all (a player's end, once the
// player was paused or halted before the core took it).
export function dropQueued(unwanted) {
  queue = queue.filter((e) => !unwanted(e));
}
