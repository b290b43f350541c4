// The playfield: the road beneath the banner, everything else above it, on
// two canvases in device pixels so that the sprites stay crisp at every
// scale; with no banner, everything on the road's. A frame is asked for only
// once the core has handled an event, and painted only where it differs from
// the one before: the rest of each canvas keeps its pixels, so nothing runs
// while nothing moves.
//
// The canvases cover only what is in sight of the playfield, between the
// status box and the status bar, and a sliver of one beside the box: a
// canvas beneath those would make the browser keep each of them on a layer
// of its own and draw them again with every frame.
import { $ } from './dom.js';
import { Layout } from './generated.js';
import { emptyFrame, readFrame } from './frame.js';
import { view, onRescale } from './stage.js';
import { session, onCoreWaits } from './events.js';
import { frameTimers, onFrameWanted } from './timers.js';

const T = Layout.twipsPerPixel;
const CLIENT_W = Layout.clientWidth / T, CLIENT_H = Layout.clientHeight / T;
const BOX_BOTTOM = (Layout.frame1.top + Layout.frame1.height) / T;
const BOX_RIGHT = (Layout.frame1.left + Layout.frame1.width) / T;
const BAR_TOP = Layout.statusBar.top / T;

const road = $('road'), upper = $('upper'), banner = $('lblStart');
const strip = document.createElement('canvas');
strip.setAttribute('aria-hidden', 'true');
road.after(strip);

// A canvas over a part of the client, {x, y, w, h} in its CSS pixels. Its
// pixels are those a canvas over the whole client would have there, k device
// pixels to a CSS one and offset by whole ones, so the look is the same at
// every scale.
function surface(el, x, y, w, h, options) {
  el.style.position = 'absolute';
  el.style.imageRendering = 'pixelated';
  return { el, ctx: el.getContext('2d', options), x, y, w, h, kx: 1, ky: 1, ox: 0, oy: 0, back: null, shown: null };
}
// The browser hands a canvas drawn on in 2D to its compositor with every
// frame it draws, drawn on since or not; one that shows a picture made apart
// (the context this gives, or null where there is none) costs nothing until
// the picture changes. Such a canvas is painted whole each time.
export function bitmapContext(el) {
  return typeof OffscreenCanvas === 'function' && el.getContext('bitmaprenderer');
}
function shownApart(el, x, y, w, h, options) {
  const shown = bitmapContext(el);
  if (!shown) return surface(el, x, y, w, h, options);
  el.style.position = 'absolute';
  el.style.imageRendering = 'pixelated';
  const back = new OffscreenCanvas(1, 1);
  return { el, ctx: back.getContext('2d', options), x, y, w, h, kx: 1, ky: 1, ox: 0, oy: 0, back, shown };
}
// The road's canvas is painted whole, background and all: opaque, so that the
// compositor need draw nothing beneath it.
const roadS = surface(road, 0, BOX_BOTTOM, CLIENT_W, BAR_TOP - BOX_BOTTOM, { alpha: false });
const upperS = surface(upper, 0, BOX_BOTTOM, CLIENT_W, BAR_TOP - BOX_BOTTOM);
const stripS = shownApart(strip, BOX_RIGHT, 0, CLIENT_W - BOX_RIGHT, BOX_BOTTOM, { alpha: false });
const surfaces = [roadS, upperS, stripS];
if (stripS.w <= 0) strip.hidden = true;

let background = null;  // the road and verges over the whole client, which never move
const bitmaps = {};     // picture id -> canvas
const carCanvas = document.createElement('canvas');
let carRevision = -1;
let frameStats = null;  // the benchmark's, when it asks

// The frame on the canvases and the one coming; `painted` false when the
// canvases hold nothing of it (at the start, and once they are resized).
let shown = emptyFrame(), coming = emptyFrame(), painted = false, haveFrame = false;
let bannerLeft = null, bannerTop = null;
let upperEmpty = false;  // the upper canvas holds nothing: nothing to clear
let upperHidden = false;
let fullW = 1, fullH = 1;

onRescale(() => {
  fullW = Math.round(CLIENT_W * view.density);
  fullH = Math.round(CLIENT_H * view.density);
  for (const s of surfaces) {
    s.kx = fullW / CLIENT_W;
    s.ky = fullH / CLIENT_H;
    s.ox = Math.round(s.x * s.kx);
    s.oy = Math.round(s.y * s.ky);
    s.el.width = Math.max(1, Math.round((s.x + s.w) * s.kx) - s.ox);
    s.el.height = Math.max(1, Math.round((s.y + s.h) * s.ky) - s.oy);
    if (s.back) {
      s.back.width = s.el.width;
      s.back.height = s.el.height;
    }
    s.el.style.left = s.ox / s.kx + 'px';
    s.el.style.top = s.oy / s.ky + 'px';
    s.el.style.width = s.el.width / s.kx + 'px';
    s.el.style.height = s.el.height / s.ky + 'px';
  }
  background = null;
  painted = false;
  upperEmpty = true;  // a canvas resized is cleared
  if (haveFrame) paint(shown, null);
});

// Rounded as the desktop rounds twips to pixels.
function twipsRect(ctx, r) {
  ctx.fillRect(Math.round(r.left / T), Math.round(r.top / T), Math.round(r.width / T), Math.round(r.height / T));
}

function makeBackground() {
  const c = document.createElement('canvas');
  c.width = fullW;
  c.height = fullH;
  const g = c.getContext('2d');
  g.setTransform(c.width / CLIENT_W, 0, 0, c.height / CLIENT_H, 0, 0);
  g.fillStyle = Layout.windowColour;
  g.fillRect(0, 0, CLIENT_W, CLIENT_H);
  g.fillStyle = Layout.roadColour;
  twipsRect(g, Layout.road);
  g.fillStyle = Layout.vergeColour;
  twipsRect(g, Layout.rightVerge);
  twipsRect(g, Layout.leftVerge);
  return c;
}

// A picture of the core's, uploaded once: the core hands each picture one id.
export function bitmapFor(id) {
  let b = bitmaps[id];
  if (b) return b;
  const w = Module._sk_picture_width(id), h = Module._sk_picture_height(id);
  const ptr = Module._sk_picture_argb(id);
  b = document.createElement('canvas');
  b.width = Math.max(w, 1);
  b.height = Math.max(h, 1);
  if (ptr && w > 0 && h > 0) {
    const img = b.getContext('2d').createImageData(w, h);
    const src = new Uint32Array(Module.HEAPU8.buffer, ptr, w * h), d = img.data;
    for (let i = 0; i < w * h; ++i) {
      const c = src[i];
      d[4 * i] = (c >>> 16) & 255;
      d[4 * i + 1] = (c >>> 8) & 255;
      d[4 * i + 2] = c & 255;
      d[4 * i + 3] = c >>> 24;
    }
    b.getContext('2d').putImageData(img, 0, 0);
  }
  bitmaps[id] = b;
  return b;
}

const dashLeft = Math.round(Layout.dashLeft / T), dashW = Math.round(Layout.dashWidth / T);
const dashH = Math.round(Layout.dashHeight / T);

// The regions to paint anew on each canvas, in its device pixels: x0, y0, x1,
// y1 in a row, kept from frame to frame.
const MAX_RECTS = 96;
const dirty = (s) => ({ s, n: 0, r: new Int32Array(4 * MAX_RECTS), all: false });
const roadDirty = dirty(roadS), upperDirty = dirty(upperS), stripDirty = dirty(stripS);

function addRect(d, left, top, width, height) {
  if (d.all) return;
  const s = d.s;
  const x0 = Math.max(0, Math.floor(left * s.kx) - s.ox), y0 = Math.max(0, Math.floor(top * s.ky) - s.oy);
  const x1 = Math.min(s.el.width, Math.ceil((left + width) * s.kx) - s.ox);
  const y1 = Math.min(s.el.height, Math.ceil((top + height) * s.ky) - s.oy);
  if (x1 <= x0 || y1 <= y0) return;
  if (d.n === MAX_RECTS) {
    d.all = true;
    return;
  }
  const at = 4 * d.n++;
  d.r[at] = x0;
  d.r[at + 1] = y0;
  d.r[at + 2] = x1;
  d.r[at + 3] = y1;
}

// Something moved from one place to another: one region where the two
// overlap, as a sprite that moves a few pixels a frame does, else two.
function addMove(d, aL, aT, aW, aH, bL, bT, bW, bH) {
  if (aL < bL + bW && bL < aL + aW && aT < bT + bH && bT < aT + aH) {
    const l = Math.min(aL, bL), t = Math.min(aT, bT);
    addRect(d, l, t, Math.max(aL + aW, bL + bW) - l, Math.max(aT + aH, bT + bH) - t);
  } else {
    addRect(d, aL, aT, aW, aH);
    addRect(d, bL, bT, bW, bH);
  }
}

// Without the banner everything goes on the road's canvas and the upper one
// stays as it is, empty: one layer changes a frame, not two. The sliver
// beside the status box holds everything: the banner is never there.
const spriteOnRoad = (f, i) => !f.banner || i < f.below;

function changed(d1, d2, a, b) {
  if (a && b) {
    addMove(d1, a.left, a.top, a.width, a.height, b.left, b.top, b.width, b.height);
    if (d2) addMove(d2, a.left, a.top, a.width, a.height, b.left, b.top, b.width, b.height);
    return;
  }
  const r = a || b;
  if (!r) return;
  addRect(d1, r.left, r.top, r.width, r.height);
  if (d2) addRect(d2, r.left, r.top, r.width, r.height);
}

const was1 = { left: 0, top: 0, width: 0, height: 0 }, now1 = { left: 0, top: 0, width: 0, height: 0 };
function spriteBox(into, s) {
  if (!s) return null;
  const b = bitmapFor(s.picture);
  into.left = s.left;
  into.top = s.top;
  into.width = b.width;
  into.height = b.height;
  return into;
}

// What differs between the frame shown and the coming one, on each canvas.
function findChanges(was, now) {
  roadDirty.n = upperDirty.n = stripDirty.n = 0;
  roadDirty.all = upperDirty.all = stripDirty.all = !painted || !was || !was.banner !== !now.banner;
  if (roadDirty.all) return;
  // The dashes move together down one narrow column: one region for all.
  let dashTop = Infinity, dashBottom = -Infinity;
  for (let i = 0; i < now.dashTops.length; ++i) {
    const a = was.dashTops[i], b = now.dashTops[i];
    if (a === b) continue;
    dashTop = Math.min(dashTop, a, b);
    dashBottom = Math.max(dashBottom, a + dashH, b + dashH);
  }
  if (dashBottom > dashTop) addRect(roadDirty, dashLeft, dashTop, dashW, dashBottom - dashTop);
  const n = Math.max(was.sprites.length, now.sprites.length);
  for (let i = 0; i < n; ++i) {
    const a = was.sprites[i], b = now.sprites[i];
    const aRoad = spriteOnRoad(was, i), bRoad = spriteOnRoad(now, i);
    if (a && b && aRoad === bRoad && a.left === b.left && a.top === b.top && a.picture === b.picture) continue;
    if (a && b && aRoad === bRoad) {
      changed(aRoad ? roadDirty : upperDirty, stripDirty, spriteBox(was1, a), spriteBox(now1, b));
    } else {
      if (a) changed(aRoad ? roadDirty : upperDirty, stripDirty, spriteBox(was1, a), null);
      if (b) changed(bRoad ? roadDirty : upperDirty, stripDirty, null, spriteBox(now1, b));
    }
  }
  const ca = was.car, cb = now.car;
  if (!ca || !cb || ca.left !== cb.left || ca.top !== cb.top || ca.width !== cb.width || ca.height !== cb.height ||
      ca.revision !== cb.revision) {
    changed(now.banner ? upperDirty : roadDirty, stripDirty, ca, cb);
  }
}

function overlaps(d, at, left, top, width, height) {
  const s = d.s;
  return left * s.kx - s.ox < d.r[at + 2] && (left + width) * s.kx - s.ox > d.r[at] &&
         top * s.ky - s.oy < d.r[at + 3] && (top + height) * s.ky - s.oy > d.r[at + 1];
}

function uploadCar(car) {
  const sw = car.surfaceWidth, sh = car.surfaceHeight;
  if (car.revision === carRevision && carCanvas.width === sw && carCanvas.height === sh) return;
  carRevision = car.revision;
  carCanvas.width = sw;
  carCanvas.height = sh;
  const ptr = Module._sk_car_rgba();
  if (ptr) {
    const img = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer.slice(ptr, ptr + sw * sh * 4)), sw, sh);
    carCanvas.getContext('2d').putImageData(img, 0, 0);
  }
}

// One region of an opaque canvas: the background, the dashes and the sprites
// from..to, then the car when it goes there, clipped to the region.
function paintOpaque(d, at, f, from, to, car) {
  const s = d.s, r = s.ctx, x0 = d.r[at], y0 = d.r[at + 1], w = d.r[at + 2] - x0, h = d.r[at + 3] - y0;
  r.save();
  r.beginPath();
  r.rect(x0, y0, w, h);
  r.clip();
  r.drawImage(background, x0 + s.ox, y0 + s.oy, w, h, x0, y0, w, h);
  r.setTransform(s.kx, 0, 0, s.ky, -s.ox, -s.oy);
  for (let i = 0; i < f.dashTops.length; ++i) {
    const top = f.dashTops[i];
    if (!overlaps(d, at, dashLeft, top, dashW, dashH)) continue;
    r.fillStyle = '#000';
    r.fillRect(dashLeft, top, dashW, dashH);
    r.fillStyle = '#fff';
    r.fillRect(dashLeft + 1, top + 1, dashW - 2, dashH - 2);
  }
  for (let i = from; i < to; ++i) {
    const sp = f.sprites[i], b = bitmapFor(sp.picture);
    if (overlaps(d, at, sp.left, sp.top, b.width, b.height)) r.drawImage(b, sp.left, sp.top);
  }
  if (car && overlaps(d, at, car.left, car.top, car.width, car.height)) {
    r.drawImage(carCanvas, car.left, car.top, car.width, car.height);
  }
  r.restore();
}

// Beneath the banner; with none, everything.
function paintRoad(d, at, f) {
  paintOpaque(d, at, f, 0, f.banner ? f.below : f.sprites.length, f.banner ? null : f.car);
}

function paintStrip(d, at, f) { paintOpaque(d, at, f, 0, f.sprites.length, f.car); }

function paintUpper(d, at, f) {
  const s = d.s, u = s.ctx, x0 = d.r[at], y0 = d.r[at + 1], w = d.r[at + 2] - x0, h = d.r[at + 3] - y0;
  u.save();
  u.beginPath();
  u.rect(x0, y0, w, h);
  u.clip();
  u.clearRect(x0, y0, w, h);
  u.setTransform(s.kx, 0, 0, s.ky, -s.ox, -s.oy);
  if (!f.banner) {
    u.restore();
    return;
  }
  for (let i = f.below; i < f.sprites.length; ++i) {
    const sp = f.sprites[i], b = bitmapFor(sp.picture);
    if (overlaps(d, at, sp.left, sp.top, b.width, b.height)) u.drawImage(b, sp.left, sp.top);
  }
  const car = f.car;
  if (car && overlaps(d, at, car.left, car.top, car.width, car.height)) {
    u.drawImage(carCanvas, car.left, car.top, car.width, car.height);
  }
  u.restore();
}

const whole = { s: null, n: 1, r: new Int32Array(4), all: false };

function paintCanvas(d, f, paintRegion) {
  if (d.s.w <= 0) return;
  if (d.s.back && d.n) d.all = true;  // the picture handed on leaves nothing behind
  if (d.all) {
    if (d === upperDirty && !f.banner && upperEmpty) return;
    whole.s = d.s;
    whole.r[0] = 0;
    whole.r[1] = 0;
    whole.r[2] = d.s.el.width;
    whole.r[3] = d.s.el.height;
    paintRegion(whole, 0, f);
    if (d.s.back) d.s.shown.transferFromImageBitmap(d.s.back.transferToImageBitmap());
    return;
  }
  for (let i = 0; i < d.n; ++i) paintRegion(d, 4 * i, f);
}

// `was` is the frame on the canvases, or null to paint `f` whole.
function paint(f, was) {
  const t0 = frameStats ? performance.now() : 0;
  if (!background) background = makeBackground();
  for (const s of surfaces) s.ctx.imageSmoothingEnabled = false;
  if (f.car) uploadCar(f.car);
  findChanges(was, f);
  paintCanvas(roadDirty, f, paintRoad);
  paintCanvas(upperDirty, f, paintUpper);
  paintCanvas(stripDirty, f, paintStrip);
  // An empty canvas over the road would still be blended over it every frame.
  if (upperHidden !== !f.banner) {
    upperHidden = !f.banner;
    upper.style.visibility = upperHidden ? 'hidden' : '';
  }
  upperEmpty = !f.banner;
  painted = true;
  // The banner is an element between the two canvases: what the core put
  // beneath it goes on the road's.
  if (f.banner && (f.banner.left !== bannerLeft || f.banner.top !== bannerTop)) {
    bannerLeft = f.banner.left;
    bannerTop = f.banner.top;
    banner.style.left = bannerLeft + 'px';
    banner.style.top = bannerTop + 'px';
  }
  if (frameStats) frameStats.push(performance.now() - t0);
}

// The core's block seen through a view of the heap that is made again only
// when the heap grows.
let heap = null;
const views = new Map();
function frameWords(ptr) {
  if (heap !== Module.HEAP32.buffer) {
    heap = Module.HEAP32.buffer;
    views.clear();
  }
  let v = views.get(ptr);
  if (!v) {
    if (views.size > 4) views.clear();
    v = Module.HEAP32.subarray(ptr >> 2);
    views.set(ptr, v);
  }
  return v;
}

let asked = false;
function animate() {
  asked = false;
  if (!session.running) return;
  // The firings due by this frame first, so that it shows them.
  frameTimers(performance.now());
  const ptr = Module._sk_frame();
  if (!ptr) return;
  readFrame(frameWords(ptr), coming);
  paint(coming, haveFrame ? shown : null);
  const t = shown;
  shown = coming;
  coming = t;
  haveFrame = true;
}

// At most one frame a display frame, and none while the core does nothing.
function askFrame() {
  if (asked) return;
  asked = true;
  requestAnimationFrame(animate);
}

export function startPainting() {
  onCoreWaits(askFrame);
  onFrameWanted(askFrame);
  askFrame();
}

// The benchmark's paint times: on starts a count, off hands it over.
export function benchFrames(on) {
  frameStats = on ? [] : frameStats;
  return frameStats;
}
