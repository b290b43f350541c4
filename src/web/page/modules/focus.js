// Which control the pad moves the focus to in a dialog: pure, so that node can
// hold it to its cases without a browser. Where a key or the d-pad moves a
// list, the C++ says (frontend/ListKeys.h), for both editions alike.
import { PadDirection } from './generated.js';

// The next of `stops` controls after the one at `at` (-1: none), as Tab and
// Shift+Tab go round: up and left go back, down and right on.
export function nextStop(direction, at, stops) {
  const step = direction === PadDirection.Up || direction === PadDirection.Left ? -1 : 1;
  return (at + step + stops) % stops;
}
