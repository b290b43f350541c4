// Which row or control a key or the pad moves to: pure, so that node can hold
// it to its cases without a browser.
import { PadDirection } from './generated.js';

// A list's row after a key, as the desktop's list moves: with no row picked
// yet every move lands on the first, but End on the last. Null where the key
// does not move through the list.
export function listStep(key, current, rows) {
  if (rows <= 0) return null;
  switch (key) {
    case 'ArrowDown': return Math.min(rows - 1, current + 1);
    case 'ArrowUp': return Math.max(0, current - 1);
    case 'Home': return 0;
    case 'End': return rows - 1;
  }
  return null;
}

// The pad's d-pad over a list: one row up or down, the first row when none is picked.
export function padRow(direction, current, rows) {
  if (current < 0) return 0;
  return Math.max(0, Math.min(rows - 1, current + (direction === PadDirection.Down ? 1 : -1)));
}

// The next of `stops` controls after the one at `at` (-1: none), as Tab and
// Shift+Tab go round: up and left go back, down and right on.
export function nextStop(direction, at, stops) {
  const step = direction === PadDirection.Up || direction === PadDirection.Left ? -1 : 1;
  return (at + step + stops) % stops;
}
