// How the stage fits the browser window: pure arithmetic, so that node can
// hold it to its cases without a browser.

// The whole steps the window is drawn at: as many as the room holds around
// the window and its margin, never fewer than one.
export function fitScale(roomWidth, roomHeight, windowWidth, windowHeight) {
  return Math.max(1, Math.floor(Math.min(roomWidth / (windowWidth + 16), roomHeight / (windowHeight + 8))));
}

// Where a box of `size` starts to stand in the middle of `room`; never off
// its top or left edge, where the title bar and the menus are.
export function centred(room, size) {
  return Math.max(0, Math.round((room - size) / 2));
}
