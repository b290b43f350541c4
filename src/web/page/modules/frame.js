// The playfield's block as the core hands it over (web/Frame.h), read by the
// names the build wrote from it; pure, so that node can hold the reader to a
// block the core made.
import { Frame } from './generated.js';

export function emptyFrame() {
  return { dashTops: [], car: null, banner: null, below: 0, sprites: [] };
}

// Into `into`, whose objects are reused frame after frame, so that reading a
// frame at full speed makes no garbage.
export function readFrame(f, into = emptyFrame()) {
  into.dashTops.length = Frame.Dashes;
  for (let i = 0; i < Frame.Dashes; ++i) into.dashTops[i] = f[Frame.DashTops + i];
  if (f[Frame.CarShown]) {
    const car = into.car || (into.car = {});
    car.left = f[Frame.CarLeft];
    car.top = f[Frame.CarTop];
    car.width = f[Frame.CarWidth];
    car.height = f[Frame.CarHeight];
    car.surfaceWidth = f[Frame.CarSurfaceWidth];
    car.surfaceHeight = f[Frame.CarSurfaceHeight];
    car.revision = f[Frame.CarRevision];
  } else {
    into.car = null;
  }
  if (f[Frame.BannerShown]) {
    const banner = into.banner || (into.banner = {});
    banner.left = f[Frame.BannerLeft];
    banner.top = f[Frame.BannerTop];
    banner.width = f[Frame.BannerWidth];
    banner.height = f[Frame.BannerHeight];
  } else {
    into.banner = null;
  }
  into.below = f[Frame.BelowBanner];
  const n = f[Frame.SpriteCount], sprites = into.sprites;
  for (let s = 0; s < n; ++s) {
    const at = Frame.Sprites + Frame.SpriteWords * s;
    const sp = sprites[s] || (sprites[s] = {});
    sp.left = f[at + Frame.SpriteLeft];
    sp.top = f[at + Frame.SpriteTop];
    sp.picture = f[at + Frame.SpritePicture];
  }
  sprites.length = n;
  return into;
}
