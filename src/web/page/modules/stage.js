// The stage: the windows in their stacking order, centred, and scaled up by
// whole steps where the browser window has room.
import { $, stage } from './dom.js';
import { Layout } from './generated.js';
import { fitScale, centred } from './fit.js';

const T = Layout.twipsPerPixel;
// The main window's outer size in CSS pixels: the client, and the frame,
// title bar and menu bar around it.
const WINDOW_WIDTH = Layout.clientWidth / T + 8, WINDOW_HEIGHT = Layout.clientHeight / T + 45;
// The page's own bar below the stage.
const PAGE_BAR = 28;

// scale: CSS pixels to a window pixel; density: device pixels to one.
export const view = { scale: 1, density: 1 };
// Windows shown, bottom first: {kind, el, modal}.
export const open = [];

const rescaled = [];
// Painting at a new density is each painter's business: it says so here.
export function onRescale(fn) { rescaled.push(fn); }
export function rescale() {
  view.density = view.scale * (window.devicePixelRatio || 1);
  rescaled.forEach((fn) => fn());
}

export function layout() {
  const main = $('frmSkidpelt');
  const roomW = innerWidth, roomH = innerHeight - PAGE_BAR;
  const s = fitScale(roomW, roomH, WINDOW_WIDTH, WINDOW_HEIGHT);
  if (s !== view.scale) {
    view.scale = s;
    rescale();
  }
  stage.style.transform = 'scale(' + s + ')';
  stage.style.width = roomW / s + 'px';
  stage.style.height = roomH / s + 'px';
  const vw = roomW / s, vh = roomH / s;
  open.forEach((o) => centre(o.el, vw, vh));
  if (!main.hidden) centre(main, vw, vh);
}

function centre(el, vw, vh) {
  if (el.dataset.placed) return;
  el.style.left = centred(vw, el.offsetWidth) + 'px';
  el.style.top = centred(vh, el.offsetHeight) + 'px';
}

export function modalOpen() { return open.some((o) => o.modal); }
