// The playfield: the road beneath the banner, everything else above it, on
// two canvases in device pixels so that the sprites stay crisp at every
// scale; with no banner, everything on the road's. A frame is asked for only once the core has handled an event, and
// painted only where it differs from the one before: the rest of each canvas
// keeps its pixels, so nothing runs while nothing moves.
import { $ } from './dom.js';
import { Layout } from './generated.js';
import { emptyFrame, readFrame } from './frame.js';
import { view, onRescale } from './stage.js';
import { session, onCoreWaits } from './events.js';
import { frameTimers, onFrameWanted } from './timers.js';

const T = Layout.twipsPerPixel;
const CLIENT_W = Layout.clientWidth / T, CLIENT_H = Layout.clientHeight / T;

const road = $('road'), upper = $('upper'), banner = $('lblStart');
// The road's canvas is painted whole, background and all: opaque, so that the
// compositor need draw nothing beneath it.
const roadCtx = road.getContext('2d', { alpha: false }), upperCtx = upper.getContext('2d');
let background = null;  // the road and verges, which never move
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

onRescale(() => {
  [road, upper].forEach((c) => {
    c.width = Math.round(CLIENT_W * view.density);
    c.height = Math.round(CLIENT_H * view.density);
  });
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
  c.width = road.width;
  c.height = road.height;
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

// The regions to paint anew on each canvas, in device pixels: x0, y0, x1, y1
// in a row, kept from frame to frame.
const MAX_RECTS = 96;
const roadDirty = { n: 0, r: new Int32Array(4 * MAX_RECTS), all: false };
const upperDirty = { n: 0, r: new Int32Array(4 * MAX_RECTS), all: false };

function addRect(d, canvas, left, top, width, height) {
  if (d.all) return;
  if (d.n === MAX_RECTS) {
    d.all = true;
    return;
  }
  const kx = canvas.width / CLIENT_W, ky = canvas.height / CLIENT_H;
  const x0 = Math.max(0, Math.floor(left * kx)), y0 = Math.max(0, Math.floor(top * ky));
  const x1 = Math.min(canvas.width, Math.ceil((left + width) * kx));
  const y1 = Math.min(canvas.height, Math.ceil((top + height) * ky));
  if (x1 <= x0 || y1 <= y0) return;
  const at = 4 * d.n++;
  d.r[at] = x0;
  d.r[at + 1] = y0;
  d.r[at + 2] = x1;
  d.r[at + 3] = y1;
}

function spriteRect(d, canvas, s) {
  const b = bitmapFor(s.picture);
  addRect(d, canvas, s.left, s.top, b.width, b.height);
}

// Without the banner everything goes on the road's canvas and the upper one
// stays as it is, empty: one layer changes a frame, not two.
const spriteOnRoad = (f, i) => !f.banner || i < f.below;

// What differs between the frame shown and the coming one, on each canvas.
function findChanges(was, now) {
  roadDirty.n = upperDirty.n = 0;
  roadDirty.all = upperDirty.all = !painted || !was || !was.banner !== !now.banner;
  if (roadDirty.all) return;
  for (let i = 0; i < now.dashTops.length; ++i) {
    if (was.dashTops[i] === now.dashTops[i]) continue;
    addRect(roadDirty, road, dashLeft, was.dashTops[i], dashW, dashH);
    addRect(roadDirty, road, dashLeft, now.dashTops[i], dashW, dashH);
  }
  const n = Math.max(was.sprites.length, now.sprites.length);
  for (let i = 0; i < n; ++i) {
    const a = was.sprites[i], b = now.sprites[i];
    const aRoad = spriteOnRoad(was, i), bRoad = spriteOnRoad(now, i);
    if (a && b && aRoad === bRoad && a.left === b.left && a.top === b.top && a.picture === b.picture) continue;
    if (a) spriteRect(aRoad ? roadDirty : upperDirty, aRoad ? road : upper, a);
    if (b) spriteRect(bRoad ? roadDirty : upperDirty, bRoad ? road : upper, b);
  }
  const ca = was.car, cb = now.car;
  if (!ca || !cb || ca.left !== cb.left || ca.top !== cb.top || ca.width !== cb.width || ca.height !== cb.height ||
      ca.revision !== cb.revision) {
    const d = now.banner ? upperDirty : roadDirty, c = now.banner ? upper : road;
    if (ca) addRect(d, c, ca.left, ca.top, ca.width, ca.height);
    if (cb) addRect(d, c, cb.left, cb.top, cb.width, cb.height);
  }
}

function overlaps(d, at, canvas, left, top, width, height) {
  const kx = canvas.width / CLIENT_W, ky = canvas.height / CLIENT_H;
  return left * kx < d.r[at + 2] && (left + width) * kx > d.r[at] &&
         top * ky < d.r[at + 3] && (top + height) * ky > d.r[at + 1];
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

// One region of the road's canvas: the background, the dashes and what lies
// below the banner, clipped to it.
function paintRoad(f, d, at) {
  const r = roadCtx, x0 = d.r[at], y0 = d.r[at + 1], w = d.r[at + 2] - x0, h = d.r[at + 3] - y0;
  r.save();
  r.beginPath();
  r.rect(x0, y0, w, h);
  r.clip();
  r.drawImage(background, x0, y0, w, h, x0, y0, w, h);
  r.setTransform(road.width / CLIENT_W, 0, 0, road.height / CLIENT_H, 0, 0);
  for (let i = 0; i < f.dashTops.length; ++i) {
    const top = f.dashTops[i];
    if (!overlaps(d, at, road, dashLeft, top, dashW, dashH)) continue;
    r.fillStyle = '#000';
    r.fillRect(dashLeft, top, dashW, dashH);
    r.fillStyle = '#fff';
    r.fillRect(dashLeft + 1, top + 1, dashW - 2, dashH - 2);
  }
  const onRoad = f.banner ? f.below : f.sprites.length;
  for (let i = 0; i < onRoad; ++i) {
    const s = f.sprites[i], b = bitmapFor(s.picture);
    if (overlaps(d, at, road, s.left, s.top, b.width, b.height)) r.drawImage(b, s.left, s.top);
  }
  const car = f.car;
  if (car && !f.banner && overlaps(d, at, road, car.left, car.top, car.width, car.height)) {
    r.drawImage(carCanvas, car.left, car.top, car.width, car.height);
  }
  r.restore();
}

function paintUpper(f, d, at) {
  const u = upperCtx, x0 = d.r[at], y0 = d.r[at + 1], w = d.r[at + 2] - x0, h = d.r[at + 3] - y0;
  u.save();
  u.beginPath();
  u.rect(x0, y0, w, h);
  u.clip();
  u.clearRect(x0, y0, w, h);
  u.setTransform(upper.width / CLIENT_W, 0, 0, upper.height / CLIENT_H, 0, 0);
  if (!f.banner) {
    u.restore();
    return;
  }
  for (let i = f.below; i < f.sprites.length; ++i) {
    const s = f.sprites[i], b = bitmapFor(s.picture);
    if (overlaps(d, at, upper, s.left, s.top, b.width, b.height)) u.drawImage(b, s.left, s.top);
  }
  const car = f.car;
  if (car && overlaps(d, at, upper, car.left, car.top, car.width, car.height)) {
    u.drawImage(carCanvas, car.left, car.top, car.width, car.height);
  }
  u.restore();
}

const whole = { n: 1, r: new Int32Array(4), all: false };

function paintCanvas(d, canvas, f, paintRegion) {
  if (d.all) {
    if (canvas === upper && !f.banner && upperEmpty) return;
    whole.r[0] = 0;
    whole.r[1] = 0;
    whole.r[2] = canvas.width;
    whole.r[3] = canvas.height;
    paintRegion(f, whole, 0);
    return;
  }
  for (let i = 0; i < d.n; ++i) paintRegion(f, d, 4 * i);
}

// `was` is the frame on the canvases, or null to paint `f` whole.
function paint(f, was) {
  const t0 = frameStats ? performance.now() : 0;
  if (!background) background = makeBackground();
  roadCtx.imageSmoothingEnabled = false;
  upperCtx.imageSmoothingEnabled = false;
  if (f.car) uploadCar(f.car);
  findChanges(was, f);
  paintCanvas(roadDirty, road, f, paintRoad);
  paintCanvas(upperDirty, upper, f, paintUpper);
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
