// The playfield's block as the core hands it over (web/Frame.h), read by the
// names the build wrote from it; pure, so that node can hold the reader to a
// block the core made.
import { Frame } from './generated.js';

export function readFrame(f) {
  const dashTops = [];
  for (let i = 0; i < Frame.Dashes; ++i) dashTops.push(f[Frame.DashTops + i]);
  const car = f[Frame.CarShown] ? {
    left: f[Frame.CarLeft], top: f[Frame.CarTop], width: f[Frame.CarWidth], height: f[Frame.CarHeight],
    surfaceWidth: f[Frame.CarSurfaceWidth], surfaceHeight: f[Frame.CarSurfaceHeight], revision: f[Frame.CarRevision],
  } : null;
  const banner = f[Frame.BannerShown] ? {
    left: f[Frame.BannerLeft], top: f[Frame.BannerTop], width: f[Frame.BannerWidth], height: f[Frame.BannerHeight],
  } : null;
  const sprites = [];
  for (let s = 0; s < f[Frame.SpriteCount]; ++s) {
    const at = Frame.Sprites + Frame.SpriteWords * s;
    sprites.push({ left: f[at + Frame.SpriteLeft], top: f[at + Frame.SpriteTop], picture: f[at + Frame.SpritePicture] });
  }
  return { dashTops, car, banner, below: f[Frame.BelowBanner], sprites };
}
