// The stage: the windows in their stacking order, scaled as one to the
// largest size the visible part of the browser window holds, and centred.
// Laid out when the room changes or a window opens, never per frame.
import { $, stage } from './dom.js';
import { Layout } from './generated.js';
import { arrange, centred } from './fit.js';

const T = Layout.twipsPerPixel;
// The main window's outer size in CSS pixels: the client, and the frame
// (2 px a side), title bar (18) and menu bar (20) around it, as skidpelt.css
// draws them.
export const WINDOW = { width: Layout.clientWidth / T + 4, height: Layout.clientHeight / T + 42 };
// Its shadow, which the room must hold too.
const SHADOW = 1;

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

// The touch controls, once they show: what room they need beside the
// window, and where they go once the window has its place.
let controls = null;
export function useControls(c) { controls = c; }

// The part of the page the player sees: the visual viewport, which is
// smaller than the layout one where a phone's bars or keyboard cover some.
export function visibleRoom() {
  const vv = window.visualViewport;
  const width = vv ? vv.width * vv.scale : innerWidth, height = vv ? vv.height * vv.scale : innerHeight;
  const bar = $('pagebar');
  return { width: width - SHADOW, height: height - (bar.hidden ? 0 : bar.offsetHeight) - SHADOW };
}

export function layout() {
  const room = visibleRoom();
  const fit = arrange(room, WINDOW, controls ? controls.needs() : null);
  const s = fit.scale || 1;
  if (s !== view.scale) {
    view.scale = s;
    rescale();
  }
  // The stage is the room, in window pixels; the main window stands where the
  // fit puts it, on whole device pixels, and the other windows in its middle.
  // Its top is also where the game takes the window to stand on the screen.
  const step = s * (window.devicePixelRatio || 1);
  const snap = (x) => Math.round(x * step) / step;
  stage.style.transform = 'scale(' + s + ')';
  stage.style.width = room.width / s + 'px';
  stage.style.height = room.height / s + 'px';
  const left = snap(fit.left / s), top = snap(fit.top / s);
  const main = $('frmSkidpelt');
  main.style.left = left + 'px';
  main.style.top = top + 'px';
  open.forEach((o) => {
    o.el.style.left = left + centred(WINDOW.width, o.el.offsetWidth, step) + 'px';
    o.el.style.top = top + centred(WINDOW.height, o.el.offsetHeight, step) + 'px';
  });
  if (controls) controls.place(fit, room);
}

export function modalOpen() { return open.some((o) => o.modal); }

// A phone's bars coming and going, or its keyboard, change only the visual viewport.
if (window.visualViewport) visualViewport.addEventListener('resize', () => layout());
// The page bar grows when its face arrives or its line wraps anew.
if (window.ResizeObserver) {
  let barHeight = -1;
  new ResizeObserver(() => {
    const h = $('pagebar').offsetHeight;
    if (h !== barHeight && barHeight >= 0) layout();
    barHeight = h;
  }).observe($('pagebar'));
}
