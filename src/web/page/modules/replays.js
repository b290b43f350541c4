// Watching a replay: the page starts afresh with the file kept for the one
// load, and the core, finding it in /watch, shows it in place of a game.
import { $ } from './dom.js';
import { Kind, Keys } from './generated.js';
import { post, session } from './events.js';

const WATCH_KEY = 'skidpelt-watch';

// While a replay runs only F4 and Escape mean anything: they pause and stop it.
export function watchKey(ev) {
  if (ev.key !== 'Escape' && ev.code !== 'F4') return;
  ev.preventDefault();
  post({ kind: Kind.KeyDown, a: ev.key === 'Escape' ? Keys.Escape : Keys.F4, b: 0, c: 1 });
}

export function watchReplay(file) {
  // The page starts afresh to watch: a game being played would go unsaved.
  if (session.played && !session.ended && !session.watching &&
      !confirm('Watching ' + file.name + ' ends this game, and its replay is not saved. Watch it?')) {
    return Promise.resolve();
  }
  return file.arrayBuffer().then((b) => {
    const bytes = new Uint8Array(b);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    try {
      sessionStorage.setItem(WATCH_KEY, JSON.stringify({ name: file.name, bytes: btoa(text) }));
    } catch (e) {
      console.warn('skidpelt: ' + file.name + ': too large to watch in the browser');
      return;
    }
    location.reload();
  });
}

// The replay the page was started with, for the core to find in /watch. A
// name that could leave the folder is no replay's.
export function takeReplay() {
  let kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(WATCH_KEY) || 'null');
    sessionStorage.removeItem(WATCH_KEY);
  } catch (e) {}
  if (!kept || typeof kept.name !== 'string' || kept.name.indexOf('/') >= 0 || kept.name === '.' || kept.name === '..') return;
  const text = atob(kept.bytes), bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  Module.FS.mkdirTree('/watch');
  Module.FS.writeFile('/watch/' + kept.name, bytes);
}

$('openReplay').addEventListener('click', () => $('replayFile').click());
$('replayFile').addEventListener('change', (ev) => {
  if (ev.target.files[0]) watchReplay(ev.target.files[0]);
  ev.target.value = '';
});
