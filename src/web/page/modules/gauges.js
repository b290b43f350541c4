// The gauges: the needle drawn on a canvas, the caption and the marks real
// text, laid out as the desktop's needle gauge lays them out.
import { $ } from './dom.js';
import { Layout, MainWindow } from './generated.js';
import { view, onRescale } from './stage.js';
import { bitmapContext } from './paint.js';

const T = Layout.twipsPerPixel;
const W = Layout.gauge1.width / T, H = Layout.gauge1.height / T;

// The faces, and the ranges until the core writes its own.
const gauges = {};
for (const n of [1, 2]) {
  const g = gauges[n] = { el: $('Gauge' + n), ...MainWindow.gauges[n] };
  g.el.setAttribute('aria-label', g.caption);
  g.el.setAttribute('aria-valuemin', g.min);
  g.el.setAttribute('aria-valuemax', g.max);
  g.el.setAttribute('aria-valuenow', g.value);
}
const measure = document.createElement('canvas').getContext('2d');

function gaugeLayout(g) {
  measure.font = Layout.gaugePixels + 'px "Skidpelt Tahoma", Tahoma, sans-serif';
  const cap = measure.measureText(g.caption);
  const capTop = H - 2 - cap.actualBoundingBoxAscent;
  const l = { cx: W / 2, cy: Math.floor(capTop - 1.5 - 2.5) + 0.5, marks: [] };
  l.r = Math.max(4, Math.min(W / 2 - 1, l.cy - 1));
  l.capX = Math.round(W / 2 - cap.width / 2);
  l.capY = H - 2;
  const n = g.marks.length;
  for (let i = 0; i < n; ++i) {
    const f = i / (n - 1), a = Math.PI * (1 - f);
    const x = l.cx + l.r * 0.62 * Math.cos(a), y = l.cy - l.r * 0.62 * Math.sin(a);
    const m = measure.measureText(g.marks[i]);
    const mx = Math.min(Math.max(x - m.width / 2, 1), W - m.width - 1);
    let base = y + (m.actualBoundingBoxAscent - m.actualBoundingBoxDescent) / 2;
    // The marks at the ends lift off the needle's rest line.
    base = Math.min(base, l.cy - 1 - 1.5 - m.actualBoundingBoxDescent);
    l.marks.push([Math.round(mx), Math.floor(base)]);
  }
  return l;
}

function buildGauge(g) {
  const l = gaugeLayout(g);
  g.layout = l;
  const mk = (text, x, baseline) => {
    const s = document.createElement('span');
    s.textContent = text;
    s.style.left = x + 'px';
    s.style.top = (baseline - Layout.gaugePixels) + 'px';
    s.setAttribute('aria-hidden', 'true');
    g.el.appendChild(s);
  };
  mk(g.caption, l.capX, l.capY);
  g.marks.forEach((m, i) => mk(m, l.marks[i][0], l.marks[i][1]));
}

// The marks are measured in the page's font, which is there once the main
// window first shows.
export function buildGauges() {
  if (gauges[1].layout) return;
  buildGauge(gauges[1]);
  buildGauge(gauges[2]);
}

// The face and its marks, drawn once for each density; a new value draws
// only the face again and the needle over it.
function drawFace(g) {
  const k = view.density, face = g.face || (g.face = document.createElement('canvas'));
  face.width = Math.round(W * k);
  face.height = Math.round(H * k);
  const x = face.getContext('2d'), l = g.layout;
  x.setTransform(k, 0, 0, k, 0, 0);
  x.fillStyle = Layout.windowColour;
  x.fillRect(0, 0, W, H);
  x.beginPath();
  x.moveTo(l.cx, l.cy);
  x.arc(l.cx, l.cy, l.r, Math.PI, 0);
  x.closePath();
  x.fillStyle = '#fff';
  x.fill();
  x.strokeStyle = '#000';
  x.lineWidth = 1;
  x.stroke();
  const n = g.marks.length;
  for (let i = 0; i < n; ++i) {
    const a = Math.PI * (1 - i / (n - 1));
    x.beginPath();
    x.moveTo(l.cx + l.r * Math.cos(a), l.cy - l.r * Math.sin(a));
    x.lineTo(l.cx + l.r * 0.85 * Math.cos(a), l.cy - l.r * 0.85 * Math.sin(a));
    x.stroke();
  }
  const c = g.el.querySelector('canvas');
  c.width = face.width;
  c.height = face.height;
  // Drawn apart and handed to the canvas whole: a canvas drawn on in 2D costs
  // the browser something with every frame of the playfield, changed or not.
  if (g.shown === undefined) g.shown = bitmapContext(c) || null;
  if (g.shown) {
    g.back = g.back || new OffscreenCanvas(1, 1);
    g.back.width = face.width;
    g.back.height = face.height;
  }
  g.ctx = g.shown ? g.back.getContext('2d') : c.getContext('2d');
  g.drawn = null;
}

function drawGauge(g) {
  const f = g.max <= 0 || g.max <= g.min ? 0 : Math.min(1, Math.max(0, (g.value - g.min) / (g.max - g.min)));
  if (f === g.drawn) return;
  g.drawn = f;
  const x = g.ctx, l = g.layout, k = view.density;
  x.setTransform(1, 0, 0, 1, 0, 0);
  x.drawImage(g.face, 0, 0);
  x.setTransform(k, 0, 0, k, 0, 0);
  const na = Math.PI * (1 - f);
  x.beginPath();
  x.strokeStyle = '#f00';
  x.lineWidth = 2;
  x.lineCap = 'round';
  x.moveTo(l.cx, l.cy);
  x.lineTo(l.cx + l.r * 0.9 * Math.cos(na), l.cy - l.r * 0.9 * Math.sin(na));
  x.stroke();
  x.beginPath();
  x.fillStyle = '#000';
  x.arc(l.cx, l.cy, 2.5, 0, 2 * Math.PI);
  x.fill();
  if (g.shown) g.shown.transferFromImageBitmap(g.back.transferToImageBitmap());
}

function drawGauges() {
  for (const k in gauges) {
    const g = gauges[k];
    if (!g.layout) continue;
    drawFace(g);
    drawGauge(g);
  }
}
onRescale(drawGauges);

export function setGauge(which, min, max, value) {
  const g = gauges[which];
  g.min = min;
  g.max = max;
  g.value = value;
  g.el.setAttribute('aria-valuemin', min);
  g.el.setAttribute('aria-valuemax', max);
  g.el.setAttribute('aria-valuenow', value);
  g.el.setAttribute('aria-valuetext', value + ' of ' + max);
  if (g.layout) {
    if (!g.face) drawFace(g);
    drawGauge(g);
  }
}
