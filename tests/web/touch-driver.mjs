// A player's thumbs on the page's touch controls: it watches what the page
// paints on the playfield, as a player watches the road, and steers with
// "Steer left" and "Steer right" for the nearest animal it can reach, away
// from cones, holding "Accelerate" to keep its speed. It never reads the
// game's own state, only what is drawn and the speed gauge.
import { middleOf } from './harness.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Put into the page before it loads: each frame the painter takes from the
// core, read as the painter reads it, the pictures by their size, in the
// playfield's pixels.
export function watchDrawing() {
  const seen = window.skidpeltSeen = { car: null, sprites: [], cone: [], blood: [] };
  // The pictures nothing is to be steered for, known by their size as a player knows them by their look.
  const sizeOf = (file, into) => fetch('data/graphics/' + file).then((r) => r.blob()).then(createImageBitmap)
    .then((b) => into.push(b.width + 'x' + b.height));
  const watch = setInterval(() => {
    if (!window.Module || !Module._sk_frame) return;
    clearInterval(watch);
    sizeOf('obs/cone.gif', seen.cone);
    sizeOf('animals/rabblood.gif', seen.blood);
    sizeOf('animals/rabblood2.gif', seen.blood);
    import('./modules/frame.js').then(({ readFrame }) => {
      // The core's export replaces itself on its first call: whatever it
      // becomes, the painter gets this.
      let take = Module._sk_frame;
      const watched = () => {
        const ptr = take();
        if (ptr) {
          const f = readFrame(Module.HEAP32.subarray(ptr >> 2));
          seen.car = f.car && { x: f.car.left, y: f.car.top, w: f.car.width, h: f.car.height };
          seen.sprites = f.sprites.map((sp) => ({ x: sp.left, y: sp.top, w: Module._sk_picture_width(sp.picture),
            h: Module._sk_picture_height(sp.picture) }));
        }
        return ptr;
      };
      Object.defineProperty(Module, '_sk_frame', { get: () => watched, set: (f) => { take = f; } });
    });
  }, 5);
}


// Drives until `done()` (checked between looks) holds, or `ms` have gone.
export async function driveByTouch(page, hands, { done, ms = 180000, cruise = 150 } = {}) {
  const at = {};
  for (const name of ['Up', 'Left', 'Right']) at[name] = await middleOf(page, `#touchDpad${name}`);
  const held = {};
  const hold = async (name, on) => {
    if (!!held[name] === on) return;
    if (on) held[name] = await hands.down(at[name].x, at[name].y);
    else {
      await hands.up(held[name]);
      delete held[name];
    }
  };
  const until = Date.now() + ms;
  try {
    while (Date.now() < until && !(await done())) {
      const look = await page.evaluate(() => ({
        ...window.skidpeltSeen, speed: +document.querySelector('#Gauge1').getAttribute('aria-valuenow'),
        paused: document.querySelector('#mnuPause').getAttribute('aria-checked') === 'true',
      }));
      if (!look.car || look.paused) {
        await sleep(50);
        continue;
      }
      const car = look.car, mid = car.x + car.w / 2;
      const isCone = (s) => look.cone.includes(s.w + 'x' + s.h), isBlood = (s) => look.blood.includes(s.w + 'x' + s.h);
      let aim = null;
      // Cones straight ahead first: out of their way.
      const cone = look.sprites.find((s) => isCone(s) && s.y + s.h > car.y - 120 && s.y < car.y + car.h &&
        s.x < car.x + car.w + 6 && s.x + s.w > car.x - 6);
      if (cone) aim = cone.x + cone.w / 2 > mid ? mid - 60 : mid + 60;
      else {
        // The nearest animal still ahead, aimed a little to its left: it runs that way.
        const ahead = look.sprites.filter((s) => !isCone(s) && !isBlood(s) && s.y + s.h > car.y - 260 && s.y < car.y + car.h);
        ahead.sort((a, b) => b.y - a.y);
        if (ahead.length) aim = ahead[0].x + ahead[0].w / 2 - 12;
      }
      await hold('Left', aim !== null && aim < mid - 6);
      await hold('Right', aim !== null && aim > mid + 6);
      await hold('Up', look.speed < cruise);
      await sleep(30);
    }
  } finally {
    for (const name of Object.keys(held)) await hold(name, false);
  }
}
