// Sound over Web Audio: the hits as waves, the round's tune rendered at build
// time and looped without a gap. The core drives both players with the
// desktop's command protocol (CommandPlayer) and hears when one ends.
import { Kind, Media } from './generated.js';
import { post, dropQueued } from './events.js';
import { dataManifest, fetchBytes, waveBytes, whenWave } from './files.js';

let audio = null;
const decoded = {};  // path -> {buffer}
let hit = null;      // the sound playing, which a new one cuts off
let allowed = false; // the player has pressed a key or clicked
let resting = null;  // the timer that suspends the context once all is quiet

function audioContext() {
  if (!audio && (window.AudioContext || window.webkitAudioContext)) {
    audio = new (window.AudioContext || window.webkitAudioContext)();
    audio.master = audio.createGain();
    audio.master.connect(audio.destination);
    settle();
  }
  return audio;
}

// A running context wakes the page and the browser's audio service every few
// milliseconds, silence or not: it runs only while something sounds, and
// rests a little after the last sound so that the next hit need not wait
// for it to wake.
const REST_AFTER_MS = 3000;
function sounding() { return !!(hit || players[0].source || players[1].source); }
function settle() {
  if (!audio || audio.state === 'closed') return;
  if (audio.state === 'running') allowed = true;  // a browser that lets the page sound at once
  if (sounding()) {
    if (resting) clearTimeout(resting);
    resting = null;
    if (allowed && audio.state === 'suspended') resume();
  } else if (!resting && audio.state !== 'suspended') {
    resting = setTimeout(() => {
      resting = null;
      if (!sounding() && audio.state === 'running') audio.suspend().catch(() => {});
    }, REST_AFTER_MS);
  }
}

// Firefox rejects every request to the context still waiting when the page
// goes, where no audio device ever answered them: each is caught, and one
// waits at a time.
let resuming = false;
function resume() {
  if (resuming) return;
  resuming = true;
  audio.resume().catch(() => {}).then(() => { resuming = false; });
}

// Browsers let a page sound only after the player's first key or click.
export function startAudio() {
  allowed = true;
  const a = audioContext();
  if (a && a.state === 'suspended' && sounding()) resume();
}

// A tune still on its way when the page goes is no fault of the tune's.
let leaving = false;
window.addEventListener('pagehide', () => { leaving = true; });
document.addEventListener('mousedown', startAudio, true);
document.addEventListener('touchstart', startAudio, true);

function decodedSound(path) {
  const a = audioContext();
  if (!a) return null;
  let d = decoded[path];
  if (d) return d;
  const raw = waveBytes(path);
  if (!raw) {
    whenWave(path, () => decodedSound(path));  // still on its way
    return null;
  }
  d = decoded[path] = { buffer: null };
  a.decodeAudioData(raw.slice().buffer).then((b) => { d.buffer = b; }, () => {
    console.warn('skidpelt: cannot play sound ' + path + ': not a sound file');
  });
  return d;
}

export function preloadSound(path) { decodedSound(path); }

export function playSound(path) {
  const d = decodedSound(path);
  if (!d || !d.buffer) return;
  if (hit) {
    try { hit.stop(); } catch (e) {}
  }
  const src = audio.createBufferSource();
  src.buffer = d.buffer;
  const g = audio.createGain();
  g.gain.value = 0.5;
  src.connect(g).connect(audio.master);
  src.onended = () => {
    if (hit !== src) return;
    hit = null;
    settle();
  };
  src.start();
  hit = src;
  settle();
}

// The players: 0 plays the round's tune, looping it without a gap from the
// loop points it was rendered with; 1 holds waves.
const players = [{ file: null, source: null, buffer: null, offset: 0, startedAt: 0, paused: false, ended: true, tune: null },
                 { file: null, source: null, buffer: null, offset: 0, startedAt: 0, paused: false, ended: true }];
const tunes = {};  // name -> {buffer, info, waiting}

function tuneFor(file) {
  const manifest = dataManifest();
  const m = /([^\/]+)\.mid$/i.exec(file);
  if (!m || !manifest || !manifest.tunes || !manifest.tunes[m[1]]) return null;
  const name = m[1];
  let t = tunes[name];
  if (t) return t;
  const info = manifest.tunes[name];
  t = tunes[name] = { buffer: null, info, waiting: [] };
  const a = audioContext();
  fetchBytes('data/music/' + info.file).then((bytes) => a.decodeAudioData(bytes.buffer)).then((b) => {
    t.buffer = b;
    t.waiting.forEach((f) => f());
    t.waiting = [];
  }, (e) => { if (!leaving) console.warn('skidpelt: cannot play tune ' + file + ': ' + e); });
  return t;
}

function stopSource(p) {
  if (p.source) {
    p.source.onended = null;
    try { p.source.stop(); } catch (e) {}
    p.source.disconnect();
    p.source = null;
  }
  if (p.loopTimer) clearTimeout(p.loopTimer);
  p.loopTimer = null;
  settle();
}

function startSource(p, which, offset) {
  const a = audioContext();
  if (!a) return;
  stopSource(p);
  const buffer = which === 0 ? (p.tune && p.tune.buffer) : p.buffer;
  if (!buffer) {
    // A tune still on its way starts where it would have been by now.
    if (which === 0 && p.tune) p.tune.waiting.push(() => { if (!p.paused && !p.ended) startSource(p, which, offset); });
    return;
  }
  const src = a.createBufferSource();
  src.buffer = buffer;
  const g = a.createGain();
  g.gain.value = which === 0 ? 1 : 0.5;
  src.connect(g).connect(a.master);
  if (which === 0) {
    const rate = p.tune.info.rate;
    src.loop = true;
    src.loopStart = p.tune.info.loopStart / rate;
    src.loopEnd = p.tune.info.loopEnd / rate;
    src.start(0, offset);
    p.startedAt = a.currentTime - offset;
    scheduleLoopDone(p, offset);
  } else {
    src.onended = () => {
      if (p.source !== src) return;
      p.source = null;
      p.ended = true;
      settle();
      post({ kind: Kind.PlayerDone, a: 1 });
    };
    src.start(0, offset);
    p.startedAt = a.currentTime - offset;
  }
  p.source = src;
  settle();
}

// Each pass over the loop point is the tune's end as the game knows it.
function scheduleLoopDone(p, offset) {
  const info = p.tune.info, rate = info.rate;
  const first = info.loopEnd / rate, len = (info.loopEnd - info.loopStart) / rate;
  const pos = offset;
  let next = first;
  while (next <= pos) next += len;
  p.loopTimer = setTimeout(function tick() {
    p.loopTimer = null;
    if (!p.source) return;
    post({ kind: Kind.PlayerDone, a: 0 });
    p.loopTimer = setTimeout(tick, len * 1000);
  }, (next - pos) * 1000);
}

function position(p) {
  const a = audioContext();
  if (!a || !p.source) return p.offset;
  let t = a.currentTime - p.startedAt;
  if (p.tune && p.tune.info) {
    const info = p.tune.info, rate = info.rate, end = info.loopEnd / rate, len = (info.loopEnd - info.loopStart) / rate;
    while (t >= end) t -= len;
  }
  return t;
}

// A player stopped before the core heard it end must not end afterwards.
function dropDone(which) {
  dropQueued((e) => e.kind === Kind.PlayerDone && e.a === which);
}

export function media(which, op, file) {
  const p = players[which];
  switch (op) {
    case Media.Load:
      if (which === 0) {
        p.tune = tuneFor(file);
        return !!p.tune;
      }
      {
        const d = decodedSound(file);
        p.buffer = d && d.buffer;
        return !!p.buffer;
      }
    case Media.Unload:
      stopSource(p);
      p.tune = null;
      p.buffer = null;
      return false;
    case Media.Start:  // from the top
      p.paused = false;
      p.ended = false;
      p.offset = 0;
      startSource(p, which, 0);
      return false;
    case Media.Pause:
      p.offset = position(p);
      p.paused = true;
      stopSource(p);
      dropDone(which);
      return false;
    case Media.Resume:
      p.paused = false;
      startSource(p, which, p.offset);
      return false;
    case Media.Halt:
      stopSource(p);
      p.ended = true;
      p.paused = false;
      dropDone(which);
      return false;
    case Media.Sounding:  // playing or paused, not yet at its end
      return !p.ended;
  }
  return false;
}

export function silence() {
  players.forEach(stopSource);
  if (resting) clearTimeout(resting);
  resting = null;
  if (audio) audio.close().catch(() => {});
}
