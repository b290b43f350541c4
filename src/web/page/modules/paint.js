// The playfield: the road beneath the banner, everything else above it, on
// two canvases in device pixels so that the sprites stay crisp at every
// scale. Only a frame the core says has changed is painted.
import { $ } from './dom.js';
import { Layout } from './generated.js';
import { readFrame } from './frame.js';
import { view, onRescale } from './stage.js';
import { session } from './events.js';

const T = Layout.twipsPerPixel;
const CLIENT_W = Layout.clientWidth / T, CLIENT_H = Layout.clientHeight / T;

const road = $('road'), upper = $('upper');
const roadCtx = road.getContext('2d'), upperCtx = upper.getContext('2d');
let background = null;  // the road and verges, which never move
const bitmaps = {};     // picture id -> canvas
const carCanvas = document.createElement('canvas');
let carRevision = -1;
let frameStats = null;  // the benchmark's, when it asks

onRescale(() => {
  [road, upper].forEach((c) => {
    c.width = Math.round(CLIENT_W * view.density);
    c.height = Math.round(CLIENT_H * view.density);
  });
  background = null;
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

function paint(words) {
  const t0 = frameStats ? performance.now() : 0;
  const f = readFrame(words);
  if (!background) background = makeBackground();
  const r = roadCtx, u = upperCtx;
  r.setTransform(1, 0, 0, 1, 0, 0);
  r.imageSmoothingEnabled = false;
  r.drawImage(background, 0, 0);
  r.setTransform(road.width / CLIENT_W, 0, 0, road.height / CLIENT_H, 0, 0);
  r.imageSmoothingEnabled = false;
  for (const top of f.dashTops) {
    r.fillStyle = '#000';
    r.fillRect(dashLeft, top, dashW, dashH);
    r.fillStyle = '#fff';
    r.fillRect(dashLeft + 1, top + 1, dashW - 2, dashH - 2);
  }
  u.setTransform(1, 0, 0, 1, 0, 0);
  u.clearRect(0, 0, upper.width, upper.height);
  u.setTransform(upper.width / CLIENT_W, 0, 0, upper.height / CLIENT_H, 0, 0);
  u.imageSmoothingEnabled = false;
  // The banner is an element between the two canvases: what the core put
  // beneath it goes on the road's.
  f.sprites.forEach((s, i) => (i < f.below ? r : u).drawImage(bitmapFor(s.picture), s.left, s.top));
  const car = f.car;
  if (car) {
    const sw = car.surfaceWidth, sh = car.surfaceHeight;
    if (car.revision !== carRevision || carCanvas.width !== sw || carCanvas.height !== sh) {
      carRevision = car.revision;
      carCanvas.width = sw;
      carCanvas.height = sh;
      const ptr = Module._sk_car_rgba();
      if (ptr) {
        const img = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer.slice(ptr, ptr + sw * sh * 4)), sw, sh);
        carCanvas.getContext('2d').putImageData(img, 0, 0);
      }
    }
    u.drawImage(carCanvas, car.left, car.top, car.width, car.height);
  }
  if (f.banner) {
    const banner = $('lblStart');
    banner.style.left = f.banner.left + 'px';
    banner.style.top = f.banner.top + 'px';
  }
  if (frameStats) frameStats.push(performance.now() - t0);
}

function animate() {
  requestAnimationFrame(animate);
  if (!session.running) return;
  const ptr = Module._sk_frame();
  if (!ptr) return;
  const len = Module.HEAP32[ptr >> 2];
  paint(Module.HEAP32.subarray(ptr >> 2, (ptr >> 2) + len));
}

export function startPainting() { requestAnimationFrame(animate); }

// The benchmark's paint times: on starts a count, off hands it over.
export function benchFrames(on) {
  frameStats = on ? [] : frameStats;
  return frameStats;
}
