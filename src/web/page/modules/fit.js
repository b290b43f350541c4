// How the stage fits the browser window: pure arithmetic, so that node can
// hold it to its cases without a browser.

// The scale a window of `width` × `height` takes in a room: as large as the
// room holds it, by whole steps where two or more fit (every sprite pixel
// then the same size), by any fraction below that.
export function fitScale(roomWidth, roomHeight, width, height) {
  const s = Math.min(roomWidth / width, roomHeight / height);
  if (!(s > 0)) return 0;
  return s >= 2 ? Math.floor(s) : s;
}

// The touch controls cost the window at most this much of its size to stand
// outside it; a room that cannot spare that puts them over the verges.
export const OUTSIDE_AT_LEAST = 0.85;

// Where the window and the touch controls go in `room` ({width, height}, CSS
// pixels). `win` is the window's outer size at scale 1. `pad` is null while
// no touch control shows, otherwise what the controls need: `column`, the
// width of a column on each side of the window; `band`, the height of a band
// below it; `verge`, the verges' width at scale 1, and `button`, the least
// size of a control. Returns the scale, the window's box and where the
// controls stand: 'beside', 'below', 'verges' or null.
export function arrange(room, win, pad) {
  const box = (scale, width, height, top) => {
    const w = win.width * scale, h = win.height * scale;
    return { scale, width: w, height: h, left: (width - w) / 2, top: top === undefined ? (height - h) / 2 : top };
  };
  const full = fitScale(room.width, room.height, win.width, win.height);
  if (!pad) return { ...box(full, room.width, room.height), pad: null };
  const beside = fitScale(room.width - 2 * pad.column, room.height, win.width, win.height);
  const below = fitScale(room.width, room.height - pad.band, win.width, win.height);
  const outside = Math.max(beside, below);
  if (outside >= full * OUTSIDE_AT_LEAST || pad.verge * full < pad.button) {
    if (beside >= below) return { ...box(beside, room.width, room.height), pad: 'beside' };
    // The window and the band beneath it, together in the middle of the room.
    const h = win.height * below + pad.band;
    return { ...box(below, room.width, room.height, Math.max(0, (room.height - h) / 2)), pad: 'below' };
  }
  return { ...box(full, room.width, room.height), pad: 'verges' };
}

// Where a box of `size` starts to stand in the middle of `room`; never off
// its top or left edge, where the title bar and the menus are. `step` is how
// many device pixels a unit is: the start falls on a whole device pixel, so
// that the window's pixels meet the screen's.
export function centred(room, size, step = 1) {
  return Math.max(0, Math.round((room - size) / 2 * step) / step);
}
