// Watching a replay: the page starts afresh with the file kept for the one
// load, or with a replay link in its address, and the core, finding the
// replay in /watch, checks it as the desktop's --replay does and shows it in
// place of a game, or says in the game's message box why not.
import { $ } from './dom.js';
import { Kind, Keys, Limits } from './generated.js';
import { post, session, askOverGame } from './events.js';
import { messageBox, closeMessageBox } from './windows.js';
import { keepWatch, takeWatch } from './store.js';
import { LINK_PREFIX, replayOfFragment } from './links.js';

// This tab's replay to watch after the reload, by its key in the store.
const WATCH_KEY = 'skidpelt-watch';
// The name a replay from a link goes by, as a dropped one goes by its file's.
const LINK_NAME = 'Replay link';

// While a replay runs only F4 and Escape mean anything: they pause and stop it.
export function watchKey(ev) {
  if (ev.key !== 'Escape' && ev.code !== 'F4') return;
  ev.preventDefault();
  post({ kind: Kind.KeyDown, a: ev.key === 'Escape' ? Keys.Escape : Keys.F4, b: 0, c: 1 });
}

// The page's own words in the game's message box, the game held beneath it.
export function askInGame(text, yesNo) {
  return askOverGame(() => messageBox(text, 'Skidpelt', yesNo), closeMessageBox);
}

// The page starts afresh to watch: a game being played would go unsaved.
function mayEndGame(what) {
  if (!session.played || session.ended || session.watching) return Promise.resolve(true);
  return askInGame('Watching ' + what + ' ends this game, and its replay is not saved. Watch it?', true);
}

function startAfresh() { location.reload(); }

export function watchReplay(file) {
  return mayEndGame(file.name).then((yes) => {
    if (!yes) return null;
    // No larger than the reader takes: it refuses one a byte larger in its own words.
    return file.slice(0, Limits.replayBytes + 1).arrayBuffer().then((b) => {
      const id = String(Date.now()) + '-' + Math.random().toString(36).slice(2);
      return keepWatch(id, file.name, new Uint8Array(b)).then(() => {
        sessionStorage.setItem(WATCH_KEY, id);
        startAfresh();
      });
    }).catch((e) => askInGame(file.name + ': cannot be kept in this browser to watch: ' + e.message, false));
  });
}

// A link opened in a page already open changes only its fragment.
window.addEventListener('hashchange', () => {
  if (!location.hash.startsWith(LINK_PREFIX)) return;
  mayEndGame('the replay link').then((yes) => {
    if (yes) startAfresh();
    else history.replaceState(null, '', location.pathname + location.search);
  });
});

// The replay the page was started with: a file kept for this reload, else the
// one in the address, which then leaves it, so that the page starts a game of
// its own when the replay is over. Null when there is none.
export function replayToTake() {
  let id = null;
  try {
    id = sessionStorage.getItem(WATCH_KEY);
    sessionStorage.removeItem(WATCH_KEY);
  } catch (e) {}
  if (id) {
    return takeWatch(id).catch((e) => {
      console.warn('skidpelt: the replay to watch cannot be read back from this browser: ' + e.message);
      return null;
    });
  }
  const hash = location.hash;
  if (!hash.startsWith(LINK_PREFIX)) return Promise.resolve(null);
  history.replaceState(null, '', location.pathname + location.search);
  return replayOfFragment(hash, Limits.replayBytes + 1).then((bytes) => ({ name: LINK_NAME, bytes }));
}

// Into /watch, for the core to find; a name the core's paths cannot hold
// goes by a plain one.
export function placeReplay(replay, nameRefusal) {
  if (!replay) return;
  const name = nameRefusal(replay.name) ? 'replay.skr' : replay.name;
  Module.FS.mkdirTree('/watch');
  Module.FS.writeFile('/watch/' + name, replay.bytes);
}

$('openReplay').addEventListener('click', () => $('replayFile').click());
$('replayFile').addEventListener('change', (ev) => {
  if (ev.target.files[0]) watchReplay(ev.target.files[0]);
  ev.target.value = '';
});
