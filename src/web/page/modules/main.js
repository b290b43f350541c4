// The page's side of the web edition. No rule of the game lives here: the page
// turns the browser's events into the core's events, paints the core's screen
// model, and does what the core asks of its platform (Bridge.h, through
// library.js, which calls window.SkidpeltPage). This module puts the sections
// together and then loads the core.
import { Kind, Win } from './generated.js';
import { session, post, waitEvent } from './events.js';
import { armTimer } from './timers.js';
import { layout, rescale } from './stage.js';
import { setText, setShown, setChecked, setCaption, place, textWidth, textHeight, windowMetrics } from './texts.js';
import { benchFrames, startPainting } from './paint.js';
import { setGauge } from './gauges.js';
import './menus.js';
import './keys.js';
import './touch.js';
import './fullscreen.js';
import { openWindow, closeWindow, addCar, setCarImage, messageBox, closeMessageBox } from './windows.js';
import { media, playSound, preloadSound } from './sound.js';
import { picture, decodeBytes, writeFile, loadGameData, loadLateData, fetchOwnFile } from './files.js';
import { ownNames } from './store.js';
import { placeOwnFiles, nameRefusal } from './cars.js';
import { replayToTake, placeReplay } from './replays.js';
import { padFocus, padActivate, padCancel, startPads } from './pads.js';
import { programEnded } from './ending.js';

// The player's files are only named here: the game reads one when it needs it.
const found = { names: [], replay: null };
function loadData() {
  const names = ownNames().then((n) => { found.names = n; }, (e) => {
    console.warn('skidpelt: the cars kept in this browser cannot be read: ' + e.message);
  });
  const replay = replayToTake().then((r) => { found.replay = r; });
  return Promise.all([loadGameData(), names, replay]);
}

// The core's own rules judge the names, so the files are placed once it is up.
function placeFound() {
  placeOwnFiles(found.names);
  placeReplay(found.replay, nameRefusal);
}

// The service worker fetches the whole site, the tunes too, to keep it: once
// the main window is up, so that a first visit's splash does not wait behind
// it; the sounds too, which the first hit is a car's choice away from.
let kept = false;
function keepOffline() {
  if (kept || !navigator.serviceWorker || location.protocol === 'file:') return;
  kept = true;
  navigator.serviceWorker.register('sw.js').catch((e) => {
    console.warn('skidpelt: the game cannot be kept for playing offline: ' + e.message);
  });
}

function start() {
  session.running = true;
  startPainting();
  startPads();
}

function openPageWindow(kind) {
  openWindow(kind);
  if (kind === Win.Main) {
    keepOffline();
    loadLateData();
  }
}

window.SkidpeltPage = {
  waitEvent, post, armTimer, setText, setShown, setChecked, setGauge, setCaption, place, openWindow: openPageWindow, closeWindow,
  addCar, setCarImage, messageBox, closeMessageBox, textWidth, textHeight, windowMetrics, media, playSound,
  preloadSound, picture, programEnded, loadData, start, writeFile, decodeBytes, Kind, padFocus, padActivate,
  padCancel, watching: () => { session.watching = true; }, benchFrames, fetchOwnFile,
};

window.addEventListener('resize', layout);
// A window moved to a screen of another density paints anew at its pixels.
if (window.matchMedia) {
  const watchDensity = () => {
    const q = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const on = () => { q.removeEventListener('change', on); rescale(); watchDensity(); };
    q.addEventListener('change', on);
  };
  watchDensity();
}
document.addEventListener('visibilitychange', () => post({ kind: Kind.Hidden, a: document.hidden ? 1 : 0 }));

// The core starts once the game's files are in its file system.
window.Module = {
  onRuntimeInitialized: placeFound,
  preRun: [() => {
    Module.addRunDependency('skidpelt-data');
    loadData().then(() => {
      start();
      Module.removeRunDependency('skidpelt-data');
    }, (e) => {
      console.warn('skidpelt: the game\'s files cannot be loaded: ' + e.message);
      start();
      Module.removeRunDependency('skidpelt-data');
    });
  }],
  print: (t) => console.log(t),
  printErr: (t) => console.warn(t),
};
const core = document.createElement('script');
core.src = 'skidpelt.js';
document.body.appendChild(core);
