// The page's own elements, and the one way the page makes new ones.

export const $ = (id) => document.getElementById(id);

// Everything the game shows lies on the stage, which scales as one.
export const stage = $('stage');

export function el(tag, cls, css, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (css) e.style.cssText = css;
  if (text !== undefined) e.textContent = text;
  return e;
}
