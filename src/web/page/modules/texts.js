// The texts and marks the core writes into the page's elements, and the
// measures it asks for, taken as the desktop's font metrics take them.
import { $ } from './dom.js';
import { Layout } from './generated.js';

export function setText(id, text) {
  const el = $(id);
  if (!el) return;
  if (el.tagName === 'TEXTAREA') el.value = text;
  else el.textContent = text;
}

export function setShown(id, shown) {
  const el = $(id);
  if (el) el.hidden = !shown;
}

// A list's row is selected; a menu item is checked.
export function setChecked(id, checked) {
  const el = $(id);
  if (!el) return;
  if (el.tagName === 'LI') el.setAttribute('aria-selected', checked ? 'true' : 'false');
  else el.setAttribute('aria-checked', checked ? 'true' : 'false');
}

export function setCaption(text) {
  $('caption').textContent = text;
  document.title = text;
}

export function place(id, left, top) {
  const el = $(id);
  if (!el) return;
  el.style.left = left + 'px';
  el.style.top = top + 'px';
}

const measure = document.createElement('canvas').getContext('2d');
const bannerFont = Layout.bannerPixels + 'px "Skidpelt Tahoma", Tahoma, sans-serif';

export function textWidth(text) {
  measure.font = bannerFont;
  return measure.measureText(text).width;
}

// The face's line, as the desktop's metrics give it; the face's usual one
// where the browser cannot tell.
export function textHeight() {
  measure.font = bannerFont;
  const m = measure.measureText('Hg');
  if (m.fontBoundingBoxAscent !== undefined) return m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
  return 29;
}

// The core asks for these with every animal it places, many times a second:
// read from the layout only when the window may have moved or changed, as
// reading them after any change to the page makes the browser lay it out.
let metrics = null, metricsKey = '';
export function windowMetrics() {
  const main = $('frmSkidpelt'), st = main.style;
  const key = `${main.hidden} ${st.left} ${st.top} ${main.className} ${document.body.className}`;
  if (!metrics || key !== metricsKey) {
    metrics = [main.offsetWidth, main.offsetHeight, main.offsetTop];
    metricsKey = main.hidden ? '' : key;  // a hidden window's are measured again once it shows
  }
  return metrics;
}
